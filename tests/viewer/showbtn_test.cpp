// The picture viewer run headless on picture-sequence files made here: screens, keys, exit codes,
// pictures larger than the screen, bad records and failed set-ups.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/picture.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace {

using Pixel = std::function<int(int, int)>;  // palette index at (x, y)

struct Record {
    int w, h;
    Pixel pixel;
    int keep = -1;  // pixel bytes actually written (-1: all)
};

uint8_t palValue(int i) { return uint8_t((i * 7 + i / 3) % 64); }

class Viewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pal;
        for (int i = 0; i < 768; ++i)
            pal += char(palValue(i));
        write("mirpal.dat", pal);
    }
    void write(const std::string& name, const std::string& bytes) { dir_.write(name, bytes); }

    static std::string records(const std::vector<Record>& rs, const std::string& tail = "")
    {
        std::string out;
        for (const Record& r : rs) {
            append16(out, uint32_t(r.w));
            append16(out, uint32_t(r.h));
            const long n = r.keep >= 0 ? r.keep : long(r.w) * r.h;
            for (long i = 0; i < n; ++i)
                out += char(r.pixel(int(i % r.w), int(i / r.w)));
        }
        return out + tail;
    }

    Outcome run(const std::vector<std::string>& args, const std::string& keys,
                const std::map<std::string, std::string>& env = {})
    {
        Program p;
        p.path = binProgram("picview");
        p.args = args;
        p.dir = dir_.path().string();
        p.script = keys;
        p.env = {{"PC_IDLE_LIMIT", "2000"}};
        for (const auto& [k, v] : env)
            p.env[k] = v;
        return ::run(p);
    }

    // Checks a dumped screen against the palette indices the picture should show.
    void expectScreen(const std::string& name, const Pixel& index)
    {
        const Picture screen = readPng(dir_ / name);
        ASSERT_EQ(screen.width, 640);
        ASSERT_EQ(screen.height, 480);
        const std::vector<uint8_t>& rgb = screen.rgb;
        int wrong = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const int i = index(x, y);
                for (int k = 0; k < 3; ++k) {
                    const uint8_t v = palValue(i * 3 + k);
                    if (rgb[(size_t(y) * 640 + x) * 3 + k] != uint8_t(v << 2 | v >> 4) &&
                        wrong++ < 5)
                        ADD_FAILURE() << name << " at " << x << "," << y << " wants index " << i;
                }
            }
        EXPECT_EQ(wrong, 0) << name;
    }

    TempDir dir_{"picview"};
};

int big(int x, int y) { return (x * 3 + y * 7) % 256; }
int mid(int x, int y) { return (x + y * 2 + 5) % 256; }

TEST_F(Viewer, ShowsEachRecordForOneKey)
{
    write("seq.dat",
          records({{640, 480, big}, {100, 50, mid}, {1, 1, [](int, int) { return 200; }}}));
    const Outcome r =
        run({"seq.dat"}, "dump s1.png; key space; dump s2.png; key a; dump s3.png; key enter");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    expectScreen("s1.png", big);
    expectScreen("s2.png", [](int x, int y) { return x < 100 && y < 50 ? mid(x, y) : 0; });
    expectScreen("s3.png", [](int x, int y) { return x == 0 && y == 0 ? 200 : 0; });
}

TEST_F(Viewer, WrongCommandLineEndsAtOnce)
{
    write("seq.dat", records({{2, 2, mid}}));
    for (const auto& args :
         {std::vector<std::string>{}, std::vector<std::string>{"seq.dat", "more"}}) {
        const Outcome r = run(args, "");
        EXPECT_EQ(r.code, 0) << args.size();
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(Viewer, OddFiles)
{
    const auto zero = [](int, int) { return 0; };
    struct Case {
        const char* name;
        std::string bytes;
        std::string keys;
        const char* says;  // part of standard output
    } cases[] = {
        // The two lines for a damaged file depart on purpose: a viewer started by hand tells
        // its user why the show stopped early, rather than only ending it.
        {"empty", "", "", ""},
        {"trailing bytes", records({{2, 2, mid}}, "xyz"), "key space", ""},
        {"negative size", records({{2, 2, mid}}) + records({{-3, 2, zero, 0}}), "key space",
         "Bad picture size -3 x 2"},
        {"larger than the file", records({{300, 300, mid, 10}}), "key space", "cut short"},
    };
    for (const Case& c : cases) {
        write("seq.dat", c.bytes);
        const Outcome r = run({"seq.dat"}, c.keys);
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << ": " << r.out;
        if (!*c.says) {
            EXPECT_EQ(r.out, "") << c.name;
        }
    }
}

TEST_F(Viewer, CutRecordIsZeroFilledAndLargeOnesAreCut)
{
    // 10 x 10 with 30 pixel bytes: three rows, then zeros (never the allocator's fill).
    write("cut.dat", records({{10, 10, mid, 30}}));
    Outcome r = run({"cut.dat"}, "dump c.png; key space");
    EXPECT_EQ(r.code, 1);
    ASSERT_NE(palValue(0xA3 * 3), palValue(0));
    expectScreen("c.png", [](int x, int y) { return x < 10 && y < 3 ? mid(x, y) : 0; });

    // A picture larger than the screen shows its top-left part, and the next one still follows.
    write("large.dat", records({{700, 500, big}, {3, 2, mid}}));
    r = run({"large.dat"}, "dump l1.png; key space; dump l2.png; key space");
    EXPECT_EQ(r.code, 1);
    expectScreen("l1.png", big);
    expectScreen("l2.png", [](int x, int y) { return x < 3 && y < 2 ? mid(x, y) : 0; });
}

// Each picture's record is width x height bytes whatever part of it the screen shows: after a
// picture taller than the screen but not wider, and one wider but not taller, the next record
// starts past all of its rows.
TEST_F(Viewer, TheNextPictureFollowsOneTallerOrWiderThanTheScreen)
{
    const auto small = [](int x, int y) { return x < 3 && y < 2 ? mid(x, y) : 0; };
    struct Case {
        const char* what;
        Record large;
        Pixel shown;
    };
    const Case cases[] = {
        {"taller", {100, 500, big}, [](int x, int y) { return x < 100 ? big(x, y) : 0; }},
        {"wider", {700, 10, big}, [](int x, int y) { return y < 10 ? big(x, y) : 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("large.dat", records({c.large, {3, 2, mid}}));
        const Outcome r = run({"large.dat"}, "dump t1.png; key space; dump t2.png; key space");
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        expectScreen("t1.png", c.shown);
        expectScreen("t2.png", small);
    }
}

TEST_F(Viewer, FailedSetUpSaysWhyAndEndsWithZero)
{
    write("seq.dat", records({{2, 2, mid}}));
    Outcome r = run({"seq.dat"}, "", {{"PC_VBE", "none"}});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Unsupported VESA function!\nVesa driver not installed!\n");

    dir_.remove("mirpal.dat");
    r = run({"seq.dat"}, "");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Failed to open the file mirpal.dat.\n");
}

// A picture file that cannot be opened shows nothing and ends with the code of a show, 1.
// Departs from ending without a word: the viewer is started by hand, and a name typed wrong
// would only flash the graphics screen; the file is named.
TEST_F(Viewer, APictureFileThatCannotBeOpenedIsNamed)
{
    const Outcome r = run({"nothing.dat"}, "");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "Failed to open the file nothing.dat.\n");
}

}  // namespace
