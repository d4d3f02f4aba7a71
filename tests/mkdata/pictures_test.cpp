// The viewer's sample picture file: records of several sizes back to back, pictures that
// show something and reach their edges.
#include <gtest/gtest.h>

#include <set>

#include "tests/mkdata/reference.h"

namespace {

struct Record {
    int w, h;
    std::vector<uint8_t> px;
};

std::vector<Record> records(const std::vector<uint8_t>& b)
{
    std::vector<Record> out;
    size_t at = 0;
    while (at + 4 <= b.size()) {
        Record r{ref::le16(b, at), ref::le16(b, at + 2), {}};
        if (r.w < 1 || r.h < 1 || r.w > 640 || r.h > 480 || b.size() - at - 4 < size_t(r.w * r.h))
            break;
        r.px.assign(b.begin() + long(at + 4), b.begin() + long(at + 4 + size_t(r.w * r.h)));
        at += 4 + size_t(r.w * r.h);
        out.push_back(std::move(r));
    }
    EXPECT_EQ(at, b.size()) << "bytes after the last whole record";
    return out;
}

TEST(Pictures, SampleFileHoldsFullScreenSmallAndOnePixelPictures)
{
    const std::vector<Record> recs = records(ref::readFile(ref::dataDir() / "sample.seq"));
    ASSERT_GE(recs.size(), 4u);
    int full = 0;
    bool small = false, dot = false;
    for (const Record& r : recs) {
        if (r.w == 640 && r.h == 480) {
            ++full;
            std::set<uint8_t> colours(r.px.begin(), r.px.end());
            EXPECT_GE(colours.size(), 8u) << "picture " << full << " shows next to nothing";
        }
        small = small || (r.w == 100 && r.h == 50);
        dot = dot || (r.w == 1 && r.h == 1);
    }
    EXPECT_GE(full, 3);
    EXPECT_TRUE(small);
    EXPECT_TRUE(dot);
    // The first picture is the test card: its corners are marked to the last pixel, so a cut
    // or shifted picture shows.
    const Record& card = recs.front();
    ASSERT_EQ(card.w, 640);
    const uint8_t bg = card.px[size_t(100 * 640 + 20)];
    for (size_t at : {size_t(0), size_t(639), size_t(479 * 640), size_t(479 * 640 + 639)})
        EXPECT_NE(card.px[at], bg) << "corner " << at;
}

}  // namespace
