// The packed archive of the sample set: header, index and members laid out as the readers
// expect, with members that exist only inside it.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/mkdata/reference.h"

namespace {

namespace fs = std::filesystem;

// An index entry: the member's name, its offset counted from the start of the data area (not from
// the file start), and its length in bytes.
struct Entry {
    std::string name;
    uint32_t offset, size;
};

// Picture-sequence records back to back, ending exactly at the end.
bool isPictureSequence(const std::vector<uint8_t>& b, size_t from, size_t to)
{
    size_t at = from;
    // Each record is a 4-byte header (little-endian 16-bit width and height) followed by
    // width*height pixel bytes. For example, a 100x50 record takes 4 + 5000 = 5004 bytes.
    while (at < to) {
        if (to - at < 4)
            return false;
        const int w = ref::le16(b, at), h = ref::le16(b, at + 2);
        // The room check subtracts rather than adds, so a huge width*height cannot wrap past `to`.
        if (w < 1 || h < 1 || w > 640 || h > 480 || to - at - 4 < size_t(w) * size_t(h))
            return false;
        at += 4 + size_t(w) * size_t(h);
    }
    // If `to` equals `from`, the loop never runs, so an empty member is rejected here.
    return at == to && to > from;
}

TEST(Archive, HeaderIndexAndMembersFillTheFileExactly)
{
    const std::vector<uint8_t> b = ref::readFile(ref::dataDir() / "gamefile.dat");
    ASSERT_GE(b.size(), 10u);
    ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "fhdl");
    const int count = ref::le16(b, 4);
    const uint32_t dataStart = ref::le32(b, 6);
    ASSERT_GE(count, 1);
    // The header is 10 bytes: the tag, a 16-bit count and a 32-bit data start. Each index entry is
    // 48 bytes, so 3 members put the data at 10 + 144 = 154.
    ASSERT_EQ(dataStart, 10u + 48u * uint32_t(count));
    std::vector<Entry> entries;
    uint32_t expectedOffset = 0;
    for (int i = 0; i < count; ++i) {
        const size_t at = 10 + 48 * size_t(i);
        // The name field is 40 bytes, with the offset at byte 40 and the size at byte 44.
        const auto nameEnd = std::find(b.begin() + long(at), b.begin() + long(at + 40), 0);
        ASSERT_NE(nameEnd, b.begin() + long(at + 40)) << "entry " << i << ": name without its NUL";
        EXPECT_TRUE(
            std::all_of(nameEnd, b.begin() + long(at + 40), [](uint8_t c) { return c == 0; }));
        Entry e{std::string(b.begin() + long(at), nameEnd), ref::le32(b, at + 40),
                ref::le32(b, at + 44)};
        EXPECT_FALSE(e.name.empty());
        EXPECT_EQ(e.name.find('/'), std::string::npos)
            << e.name << ": the programs name members with '\\'";
        // Members are packed in index order, so each offset is the sum of all earlier sizes.
        EXPECT_EQ(e.offset, expectedOffset) << e.name;
        expectedOffset += e.size;
        entries.push_back(e);
    }
    EXPECT_EQ(dataStart + expectedOffset, b.size());

    const ref::LooseFiles loose(ref::dataDir());
    int archiveOnly = 0;
    for (const Entry& e : entries) {
        for (const Entry& o : entries)
            if (&o != &e) {
                // Names must differ even when compared without regard to case.
                EXPECT_NE(ref::lowerCase(e.name), ref::lowerCase(o.name))
                    << "two members answer to " << e.name;
            }
        if (e.name.size() > 4 && e.name.substr(e.name.size() - 4) == ".seq") {
            EXPECT_TRUE(
                isPictureSequence(b, dataStart + e.offset, size_t(dataStart) + e.offset + e.size))
                << e.name;
        }
        if (loose.find(e.name).empty())
            ++archiveOnly;
    }
    EXPECT_GE(archiveOnly, 1) << "no member exists only in the archive";
}

}  // namespace
