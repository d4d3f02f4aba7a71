// Files and the packed archive: loose files against members, handles, name matching, positions,
// buffered reads, damaged archives, and the life of the archive's index.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lib/file.h"
#include "lib/gmem.h"
#include "pc/pc.h"
#include "tests/support/bytes.h"
#include "tests/support/capture.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

namespace {

struct Member {
    std::string name;  // stored as given, padded with NULs to 40 bytes (40 characters: no NUL)
    std::string data;
};

// "fhdl", count, data start, 48-byte index records, then the members' data in order.
std::string archive(const std::vector<Member>& members)
{
    std::string s = "fhdl";
    append16(s, uint16_t(members.size()));
    append32(s, uint32_t(10 + 48 * members.size()));
    uint32_t offset = 0;
    for (const Member& m : members) {
        std::string name = m.name;
        name.resize(40, '\0');
        s += name;
        append32(s, offset);
        append32(s, uint32_t(m.data.size()));
        offset += uint32_t(m.data.size());
    }
    for (const Member& m : members)
        s += m.data;
    return s;
}

std::string pattern(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = char((i * 7 + seed * 13 + i / 251) & 0xFF);
    return s;
}

class FileTest : public testing::Test {
protected:
    void SetUp() override { pc::settings().dataDir = dir_.string(); }
    void TearDown() override
    {
        EXPECT_EQ(File::gFileInstNum, 0);
        EXPECT_EQ(File::gFileIdx, nullptr);
        EXPECT_EQ(GMEM::memNum, 0);
        pc::settings().dataDir.clear();
    }
    void write(const std::string& rel, const std::string& bytes)
    {
        fs::create_directories(fs::path(dir_ / rel).parent_path());
        std::ofstream(dir_ / rel, std::ios::binary) << bytes;
    }
    std::string hostRead(const std::string& rel)
    {
        std::ifstream in(dir_ / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Opens `name` and reads it whole; "<no>" when it does not open.
    static std::string slurp(const char* name, short* handle = nullptr)
    {
        File f(name);
        if (!f.open(512))
            return "<no>";
        if (handle)
            *handle = f.handle();
        std::string out;
        char buf[300];
        for (int32_t n; (n = f.read(buf, sizeof buf)) > 0;)
            out.append(buf, size_t(n));
        return out;
    }

    TempDir temp_{"file_test"};
    const fs::path dir_ = temp_.path();
};

TEST_F(FileTest, LooseFileWinsOverMember)
{
    write("gamefile.dat", archive({{"mirpal.dat", "from archive"}}));
    write("mirpal.dat", "loose");
    short h = -1;
    EXPECT_EQ(slurp("mirpal.dat", &h), "loose");
    EXPECT_GE(h, 0);
    EXPECT_LT(h, 1000);
    fs::remove(dir_ / "mirpal.dat");
    EXPECT_EQ(slurp("mirpal.dat", &h), "from archive");
    EXPECT_EQ(h, 1000);
}

TEST_F(FileTest, MemberHandlesStartAt1000AndFreedSlotsAreReused)
{
    write("gamefile.dat", archive({{"a", "A"}, {"b", "B"}, {"c", "C"}}));
    auto a = std::make_unique<File>("a");
    File b("b"), c("c");
    ASSERT_EQ(a->open(512), 1);
    ASSERT_EQ(b.open(512), 1);
    EXPECT_EQ(a->handle(), 1000);
    EXPECT_EQ(b.handle(), 1001);
    EXPECT_EQ(a->isOpen(), 1);  // 1 while open, a member as a loose file
    a->close();
    EXPECT_EQ(a->isOpen(), 0);
    a->close();  // harmless
    ASSERT_EQ(c.open(512), 1);
    EXPECT_EQ(c.handle(), 1000);
    // Opening an open file does nothing but keep the mode.
    EXPECT_EQ(c.open(610), 0);
    EXPECT_EQ(c.mode(), 610);
    EXPECT_EQ(c.handle(), 1000);
    a.reset();  // the archive lives on with b and c

    // 256 members at once, no more.
    std::vector<std::unique_ptr<File>> many;
    for (int i = 0; i < 254; ++i) {
        many.push_back(std::make_unique<File>("a"));
        ASSERT_EQ(many.back()->open(512), 1) << i;
    }
    EXPECT_EQ(many.back()->handle(), 1255);
    File over("a");
    std::strcpy(TheObj::globalErrorMsg, "");
    EXPECT_EQ(over.open(512), 0);
    EXPECT_EQ(over.handle(), -1);
    EXPECT_STREQ(TheObj::globalErrorMsg, "<can not open file>");
    many.pop_back();
    EXPECT_EQ(over.open(512), 1);
    EXPECT_EQ(over.handle(), 1255);

    // A handle past the last slot frees nothing, and without an index no slot is a member.
    File::closeGFile(1256);
    EXPECT_EQ(File::gFileNum, 3);
    EXPECT_EQ(File::seekGFile(1255, 0, 0), 0u);
    GFILE_IDX* const idx = File::gFileIdx;
    File::gFileIdx = nullptr;
    EXPECT_EQ(File::seekGFile(1255, 0, 0), 0xFFFFFFFFu);
    char one = 0;
    EXPECT_EQ(File::readGFile(1255, &one, 1), -1);
    File::gFileIdx = idx;
}

// Opening looks a member up by the request's first 39 characters, a doubled backslash taken as
// one (both characters counting toward the 39). The size and the existence test take the request
// whole, without case but with no cut and no folding.
TEST_F(FileTest, MemberNamesMatchWithoutCaseOrDoubledSeparators)
{
    const std::string name39 = "frame\\" + std::string(29, 'x') + ".frm";  // 39 characters
    const std::string name40 = std::string(36, 'y').append(".frm");        // fills the field
    const std::string name38 = "frame\\" + std::string(28, 'x') + ".frm";  // 38 characters
    ASSERT_EQ(name39.size(), 39u);
    ASSERT_EQ(name40.size(), 40u);
    write("gamefile.dat", archive({{"bin\\map\\city0.sq2", "city"},
                                   {name39, "39"},
                                   {name40, "40"},
                                   {name38, "38"},
                                   {"frame\\short", "s"},
                                   {"az.pal", "az"}}));
    struct Case {
        std::string request;
        const char* opens;  // what open reads, "<no>" when it fails
        const char* whole;  // the member size and the existence test find, "<no>" for none
    };
    const std::string X28(28, 'X'), X29(29, 'X');
    const Case cases[] = {
        {"bin\\map\\city0.sq2", "city", "city"},
        {"BIN\\MAP\\CITY0.SQ2", "city", "city"},
        {"BIN\\\\MAP\\\\CITY0.SQ2", "city", "<no>"},
        {"bin/map/city0.sq2", "<no>", "<no>"},  // a slash is not a backslash
        {"bin\\map\\city0.sq", "<no>", "<no>"},
        {"bin\\map\\city0.sq22", "<no>", "<no>"},
        {"bin\\\\\\map\\city0.sq2", "<no>", "<no>"},  // a pair and one more: two separators
        {name39, "39", "39"},
        // Cut to 39 characters: the rest of a longer request is never looked at.
        {name39 + "z", "39", "<no>"},
        {"FRAME\\" + X29 + ".FRM.OLD", "39", "<no>"},
        // The 39 are counted as typed, both characters of a doubled backslash too.
        {"FRAME\\\\" + X28 + ".FRM", "38", "<no>"},   // 39 typed, 38 meant
        {"FRAME\\\\" + X28 + ".FRMZ", "38", "<no>"},  // 40 typed, cut to the 39 above
        {"FRAME\\\\" + X29 + ".FRM", "<no>", "<no>"},  // cut to 38 meant: "...xx.fr"
        // A stored name of 40 characters has no end in its field and equals nothing.
        {name40, "<no>", "<no>"},
        {"frame\\short", "s", "s"},
        {"frame\\\\short", "s", "<no>"},
        {"AZ.PAL", "az", "az"},  // the whole alphabet folds, its ends too
    };
    File keep("keep");  // one index for all cases
    for (const Case& c : cases) {
        EXPECT_EQ(slurp(c.request.c_str()), c.opens) << c.request;
        File f(c.request);
        const bool found = std::string(c.whole) != "<no>";
        EXPECT_EQ(f.hasExisted(), found ? 1 : 0) << c.request;
        EXPECT_EQ(f.size(), found ? int32_t(std::strlen(c.whole)) : 0) << c.request;
        EXPECT_EQ(File::accessGFile(c.request.c_str()), found ? 1 : 0) << c.request;
        EXPECT_EQ(File::sizeGFile(c.request.c_str()), found ? std::strlen(c.whole) : 0u)
            << c.request;
    }
}

TEST_F(FileTest, WritingModeCreatesALooseFileAndLeavesTheArchiveAlone)
{
    const std::string arc = archive({{"save\\data.1", "old"}});
    write("gamefile.dat", arc);
    fs::create_directories(dir_ / "SAVE");
    {
        File f("save\\data.1");
        ASSERT_EQ(f.open(610), 1);
        EXPECT_LT(f.handle(), 1000);
        EXPECT_EQ(f.write("new!", 4), 4);
        EXPECT_EQ(f.write('?'), 1);
        EXPECT_EQ(f.write("x", -1), 0);
    }
    EXPECT_EQ(hostRead("SAVE/data.1"), "new!?");
    EXPECT_EQ(hostRead("gamefile.dat"), arc);
    EXPECT_EQ(slurp("save\\data.1"), "new!?");  // the loose file now wins

    File member("save\\DATA.1");
    fs::remove(dir_ / "SAVE" / "data.1");
    ASSERT_EQ(member.open(512), 1);
    EXPECT_EQ(member.write("zz", 2), 0);  // members are read-only
    File closed("save\\data.1");
    EXPECT_EQ(closed.write("zz", 2), 0);
}

TEST_F(FileTest, MemberPositionsRunFromZeroToItsSizeAndReadsStopAtTheEnd)
{
    const std::string data = pattern(100, 1);
    write("gamefile.dat", archive({{"first", "12345"}, {"m", data}, {"last", "tail"}}));
    File f("m");
    ASSERT_EQ(f.open(512), 1);
    EXPECT_EQ(f.at(0), 0u);
    // The end itself is a place, as it is for a loose file, rather than a seek that fails
    // there: a reader stepping to the end of its data would take the member for a cut one.
    EXPECT_EQ(f.at(100), 100u);
    EXPECT_EQ(f.at(), 100u);
    char buf[256];
    EXPECT_EQ(f.read(buf, 10), 0);
    EXPECT_EQ(f.at(101), 0xFFFFFFFFu);
    EXPECT_EQ(f.at(50), 50u);
    std::memset(buf, 0x5A, sizeof buf);
    EXPECT_EQ(f.read(buf, 200), 50);
    EXPECT_EQ(std::string(buf, 50), data.substr(50));
    EXPECT_EQ(buf[50], 0x5A);  // nothing of the next member
    EXPECT_EQ(f.read(buf, 200), 0);

    // Past the end, and counting back beyond the start, nothing is read.
    for (uint32_t pos : {150u, 0xFFFFFFF0u}) {
        EXPECT_EQ(f.at(pos), 0xFFFFFFFFu);
        std::memset(buf, 0x5A, sizeof buf);
        EXPECT_EQ(f.read(buf, 20), 0) << pos;
        EXPECT_EQ(buf[0], 0x5A);
    }
    EXPECT_EQ(File::seekGFile(f.handle(), 10, 2), 90u);
    EXPECT_EQ(f.read(buf, 20), 10);
    EXPECT_EQ(std::string(buf, 10), data.substr(90));
    EXPECT_EQ(File::seekGFile(f.handle(), 101, 2), 0xFFFFFFFFu);
    EXPECT_EQ(f.read(buf, 20), 0);
    EXPECT_EQ(File::seekGFile(f.handle(), 0, 0), 0u);
    EXPECT_EQ(File::seekGFile(f.handle(), 30, 1), 30u);
    EXPECT_EQ(File::seekGFile(f.handle(), 30, 7), 30u);  // an unknown origin leaves it
    EXPECT_EQ(File::readGFile(999, buf, 1), -1);
    EXPECT_EQ(File::readGFile(1005, buf, 1), -1);  // a free slot
    EXPECT_EQ(File::seekGFile(1256, 0, 0), 0xFFFFFFFFu);

    // A member placed past its end behind a read buffer's back: its place is the failed
    // seek's -1, with nothing taken off for the bytes still in the buffer.
    ASSERT_EQ(f.at(0), 0u);
    ASSERT_EQ(f.bufferMode(32), 1);
    ASSERT_EQ(f.read(buf, 10), 10);  // 22 of the buffer's 32 bytes unread
    EXPECT_EQ(f.at(), 10u);
    EXPECT_EQ(File::seekGFile(f.handle(), 150, 0), 0xFFFFFFFFu);
    EXPECT_EQ(f.at(), 0xFFFFFFFFu);

    f.close();
    EXPECT_EQ(f.at(), 0u);
    EXPECT_EQ(f.at(3), 0u);
    EXPECT_EQ(f.read(buf, 3), 0);
}

TEST_F(FileTest, BufferedReadsReturnTheFileInOrder)
{
    const std::string data = pattern(5000, 2);
    write("loose.bin", data);
    write("gamefile.dat", archive({{"pad", "0123456789"}, {"member.bin", data}}));
    for (const char* name : {"loose.bin", "member.bin"}) {
        SCOPED_TRACE(name);
        File f(name);
        ASSERT_EQ(f.open(512), 1);
        ASSERT_EQ(f.bufferMode(1024), 1);
        std::vector<char> buf(6000);
        EXPECT_EQ(f.read(buf.data(), 10), 10);
        EXPECT_EQ(f.read(buf.data(), 2000), 2000);  // more than the buffer holds
        EXPECT_EQ(std::string(buf.data(), 2000), data.substr(10, 2000));
        EXPECT_EQ(f.at(), 2010u);

        // Reads of every size, across refills, give the bytes in order.
        uint32_t pos = 2010;
        for (int32_t n : {1, 1023, 1024, 7, 0, 500, 3, 1025, 100}) {
            const int32_t want = std::min<int32_t>(n, int32_t(data.size() - pos));
            if (n == 0)
                captureStdout();  // a buffered read of nothing makes the copy complain
            const int32_t got = f.read(buf.data(), n);
            if (n == 0) {
                EXPECT_NE(capturedStdout().find("zero length"), std::string::npos);
            }
            ASSERT_EQ(got, want) << n;
            EXPECT_EQ(std::string(buf.data(), size_t(want)), data.substr(pos, size_t(want))) << n;
            pos += uint32_t(want);
            EXPECT_EQ(f.at(), pos) << n;
        }
        EXPECT_EQ(f.read(buf.data(), 100), 0);
        EXPECT_EQ(f.at(), 5000u);

        // A seek outside what is buffered drops it.
        EXPECT_EQ(f.at(3), 3u);
        EXPECT_EQ(f.read(buf.data(), 4), 4);
        EXPECT_EQ(std::string(buf.data(), 4), data.substr(3, 4));
        // A new buffer size continues at the next unread byte. (Departs from dropping what
        // the old buffer held: the bytes 7 to 1026 would never be read.)
        EXPECT_EQ(f.bufferMode(16), 1);
        EXPECT_EQ(f.read(buf.data(), 20), 20);
        EXPECT_EQ(std::string(buf.data(), 20), data.substr(7, 20));
        EXPECT_EQ(f.bufferMode(0), 0);
        EXPECT_EQ(f.read(buf.data(), 5), 5);
        EXPECT_EQ(std::string(buf.data(), 5), data.substr(27, 5));
        EXPECT_EQ(f.read(buf.data(), -1), 0);
    }
}

// A seek among the bytes the buffer holds reads them from the buffer: the file changed on the
// disk behind it shows only past the buffer, or after a seek outside it. (Departs from dropping
// the buffer at every seek, which would read the changed bytes at once.)
TEST_F(FileTest, ASeekInsideTheBufferReadsFromIt)
{
    const std::string before = pattern(3000, 5), after = pattern(3000, 9);
    ASSERT_NE(before.substr(0, 1100), after.substr(0, 1100));
    for (const char* name : {"loose.bin", "member.bin"}) {
        SCOPED_TRACE(name);
        const bool member = std::string(name) == "member.bin";
        auto put = [&](const std::string& data) {
            if (member)
                write("gamefile.dat", archive({{"pad", "0123"}, {"member.bin", data}}));
            else
                write("loose.bin", data);
        };
        put(before);
        File f(name);
        ASSERT_EQ(f.open(512), 1);
        ASSERT_EQ(f.bufferMode(1024), 1);
        std::vector<char> buf(100);
        ASSERT_EQ(f.read(buf.data(), 100), 100);  // the buffer holds bytes 0 to 1023
        put(after);

        for (uint32_t at : {10u, 0u, 1000u}) {
            EXPECT_EQ(f.at(at), at);
            EXPECT_EQ(f.at(), at);
            ASSERT_EQ(f.read(buf.data(), 20), 20);
            EXPECT_EQ(std::string(buf.data(), 20), before.substr(at, 20)) << at;
        }
        // Its end: the next read fills the buffer from the disk.
        EXPECT_EQ(f.at(1024), 1024u);
        ASSERT_EQ(f.read(buf.data(), 20), 20);
        EXPECT_EQ(std::string(buf.data(), 20), after.substr(1024, 20));
        // Back before the new buffer's first byte: read anew.
        EXPECT_EQ(f.at(1023), 1023u);
        ASSERT_EQ(f.read(buf.data(), 20), 20);
        EXPECT_EQ(std::string(buf.data(), 20), after.substr(1023, 20));
        EXPECT_EQ(f.at(), 1043u);
    }
}

TEST_F(FileTest, WriteAfterBufferedReadsLandsAtTheReadPosition)
{
    write("rw.bin", "abcdefghij");
    {
        File f("rw.bin");
        ASSERT_EQ(f.open(0x0202), 1);
        ASSERT_EQ(f.bufferMode(64), 1);
        char buf[4];
        ASSERT_EQ(f.read(buf, 3), 3);
        EXPECT_EQ(f.write("XY", 2), 2);
        EXPECT_EQ(f.at(), 5u);
    }
    EXPECT_EQ(hostRead("rw.bin"), "abcXYfghij");
}

TEST_F(FileTest, ArchiveProblemsAreReportedOnceAndLooseFilesStillOpen)
{
    const std::string good = archive({{"m", "member"}});
    std::string negative = good;
    negative[4] = char(0xFF);
    negative[5] = char(0xFF);

    struct Case {
        const char* what;
        std::string bytes;
        std::string report;
    };
    const Case cases[] = {
        {"wrong magic", "fhdL" + good.substr(4), "ERROR: Invalid file gamefile.dat.\n"},
        {"too short for the magic", "fhd", "ERROR: Failed to read gamefile.dat.\n"},
        {"no count", "fhdl", "ERROR: Failed to read gamefile.dat.\n"},
        {"no data start", good.substr(0, 8), "ERROR: Failed to read gamefile.dat.\n"},
        {"short index", good.substr(0, 40), "ERROR: Failed to read header -- gamefile.dat.\n"},
        // Kept from asking the allocator for nearly 4 GB.
        {"negative count", negative, "ERROR: Invalid file gamefile.dat.\n"},
    };
    write("loose.txt", "here");
    for (const Case& c : cases) {
        write("gamefile.dat", c.bytes);
        captureStdout();
        {
            File first("m");
            File second("loose.txt");  // the archive is read once while a File lives
            EXPECT_EQ(first.open(512), 0) << c.what;
            EXPECT_EQ(first.hasExisted(), 0) << c.what;
            EXPECT_EQ(first.size(), 0) << c.what;
            EXPECT_EQ(second.open(512), 1) << c.what;
        }
        EXPECT_EQ(capturedStdout(), c.report) << c.what;
        EXPECT_EQ(GMEM::memNum, 0) << c.what;
    }
    // An empty index: the allocator reports the request for no bytes, then the archive says
    // it has no memory, and no member opens.
    write("gamefile.dat", archive({}));
    int emptyOpens = -1, emptyHas = -1;
    std::string loose;
    captureStdout();
    {
        File first("m");
        emptyOpens = first.open(512);
        emptyHas = first.hasExisted();
        loose = slurp("loose.txt");
    }
    const std::string out = capturedStdout();
    EXPECT_EQ(emptyOpens, 0);
    EXPECT_EQ(emptyHas, 0);
    EXPECT_EQ(loose, "here");
    const std::string head = "\x07 Memory memager: alloc zero length memory!!!\nfile (";
    const std::string tail = ")\nERROR: Not enough memory for gamefile.dat.\n";
    EXPECT_EQ(out.substr(0, head.size()), head) << out;
    ASSERT_GE(out.size(), head.size() + tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
    EXPECT_EQ(GMEM::memNum, 0);

    // No archive at all is no problem.
    fs::remove(dir_ / "gamefile.dat");
    captureStdout();
    EXPECT_EQ(slurp("loose.txt"), "here");
    EXPECT_EQ(slurp("m"), "<no>");
    EXPECT_EQ(capturedStdout(), "");
    {
        File alone("loose.txt");
        EXPECT_EQ(File::gFileHandle, -1);
        EXPECT_EQ(File::gFileNum, 0);
        EXPECT_EQ(File::gFileBegin, 0u);
    }
    // The good one opens its member.
    write("gamefile.dat", good);
    EXPECT_EQ(slurp("m"), "member");
}

// The index is taken as it is read. A member that runs past the end of the archive opens and
// gives the bytes the archive holds, then nothing; its size is the one the index gives; and it
// keeps none of the other members from opening.
TEST_F(FileTest, MembersPastTheArchiveEndGiveShortReads)
{
    const std::string good = archive({{"a", "12345"}, {"b", "67890"}});  // data start 106
    ASSERT_EQ(good.size(), 116u);
    std::string longer = good;
    longer[10 + 48 + 44] = 9;  // b: 9 bytes, of which the archive holds 5
    std::string farOffset = good;
    farOffset[10 + 48 + 41] = 0x10;  // b: offset 5 + 4096, far past the end
    std::string farStart = good;
    farStart[7] = 0x10;  // data start 106 + 4096: no member's bytes are in the file

    struct Case {
        const char* what;
        std::string bytes;
        const char* a;  // what each member reads
        const char* b;
        int32_t bSize;
    };
    const Case cases[] = {
        {"sound", good, "12345", "67890", 5},
        {"b runs 4 bytes past the end", longer, "12345", "67890", 9},
        {"b lies past the end", farOffset, "12345", "", 5},
        {"every member past the end", farStart, "", "", 5},
    };
    for (const Case& c : cases) {
        write("gamefile.dat", c.bytes);
        // Everything is taken inside the capture and checked after it ends.
        int num = 0, exists = 0, opened = 0;
        int32_t size = 0, first = -2, second = -2;
        std::string a, b;
        captureStdout();
        {
            File keep("keep");
            num = File::gFileNum;
            a = slurp("a");
            b = slurp("b");
            File f("b");
            size = f.size();
            exists = f.hasExisted();
            opened = f.open(512);
            char buf[16];
            first = f.read(buf, 16);
            second = f.read(buf, 16);
        }
        EXPECT_EQ(capturedStdout(), "") << c.what;
        EXPECT_EQ(num, 2) << c.what;
        EXPECT_EQ(a, c.a) << c.what;
        EXPECT_EQ(b, c.b) << c.what;
        EXPECT_EQ(size, c.bSize) << c.what;
        EXPECT_EQ(exists, 1) << c.what;
        EXPECT_EQ(opened, 1) << c.what;
        EXPECT_EQ(first, int32_t(std::strlen(c.b))) << c.what;
        EXPECT_EQ(second, 0) << c.what;
    }
}

TEST_F(FileTest, IndexIsReadAgainAfterTheLastFileIsGone)
{
    write("gamefile.dat", archive({{"one", "1"}}));
    {
        File holder("x");
        EXPECT_EQ(slurp("one"), "1");
        write("gamefile.dat", archive({{"pad", "pp"}, {"two", "2"}}));
        EXPECT_EQ(slurp("two"), "<no>");  // the index in use is the one read first
        EXPECT_EQ(File::gFileNum, 1);
    }
    EXPECT_EQ(File::gFileHandle, -1);
    EXPECT_EQ(slurp("one"), "<no>");
    EXPECT_EQ(slurp("two"), "2");
    File f("two");
    EXPECT_EQ(File::gFileNum, 2);
    EXPECT_EQ(File::gFileBegin, 10u + 2 * 48);
    EXPECT_STREQ(File::getFileIdx(1)->name, "two");
    EXPECT_EQ(File::getFileIdx(1)->offset, 2u);
    EXPECT_EQ(File::getFileIdx(1)->size, 1u);
}

TEST_F(FileTest, SizeAndExistenceWorkOnTheNameOpenOrNot)
{
    write("gamefile.dat", archive({{"inside", std::string(33, 'i')}}));
    write("outside", std::string(12, 'o'));
    File none("nowhere"), loose("OUTSIDE"), member("inside");
    EXPECT_EQ(none.size(), 0);
    EXPECT_EQ(none.hasExisted(), 0);
    EXPECT_EQ(loose.size(), 12);
    EXPECT_EQ(loose.hasExisted(), 1);
    EXPECT_EQ(member.size(), 33);
    EXPECT_EQ(member.hasExisted(), 1);
    ASSERT_EQ(member.open(512), 1);
    EXPECT_EQ(member.size(), 33);
    EXPECT_STREQ(loose.name(), "OUTSIDE");

    // A name on disk that cannot be opened (a socket refuses even the superuser).
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = (dir_ / "locked").string();
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    File locked("locked");
    EXPECT_EQ(locked.size(), -1);
    EXPECT_EQ(locked.hasExisted(), 1);
    EXPECT_EQ(locked.open(512), 0);
    close(sock);
}

TEST_F(FileTest, FileWithoutNameFailsCleanly)
{
    write("gamefile.dat", archive({{"", "empty name"}}));
    File f;
    std::strcpy(TheObj::globalErrorMsg, "");
    EXPECT_EQ(f.open(512), 0);
    EXPECT_STREQ(TheObj::globalErrorMsg, "<can not open file>");
    EXPECT_EQ(f.open(610), 0);
    EXPECT_EQ(f.size(), 0);
    EXPECT_EQ(f.hasExisted(), 0);
    EXPECT_STREQ(f.name(), "");
    File nul(static_cast<const char*>(nullptr));
    EXPECT_EQ(nul.open(512), 0);
    // A long name is kept whole.
    const std::string longName = "frame\\" + std::string(150, 'n');
    File l(longName);
    EXPECT_EQ(std::string(l.name()), longName);
}

TEST_F(FileTest, DestroyReleasesTheFile)
{
    write("gamefile.dat", archive({{"m", "x"}}));
    File* f = new File("m");
    ASSERT_EQ(f->open(512), 1);
    ASSERT_EQ(f->bufferMode(32), 1);
    EXPECT_EQ(GMEM::memNum, 2);  // index and buffer
    EXPECT_EQ(f->destroy(), 1);
    EXPECT_EQ(File::gFileHdl[0].inUse, 0);
}

using FileDeathTest = FileTest;

TEST_F(FileDeathTest, IndexEntryOutsideTheIndexIsAnAssertion)
{
    write("gamefile.dat", archive({{"m", "x"}}));
    EXPECT_EXIT(
        {
            dup2(2, 1);
            File f("m");
            File::getFileIdx(1);
        },
        testing::ExitedWithCode(3), "Assertion failed: file, line 506!");
}

}  // namespace
