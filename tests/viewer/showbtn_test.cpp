// The picture viewer run headless on picture-sequence files made here: screens, keys, exit codes,
// bad records and failed set-ups.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Pixel = std::function<int(int, int)>;  // palette index at (x, y)

struct Record {
    int w, h;
    Pixel pixel;
    int keep = -1;  // pixel bytes actually written (-1: all)
};

struct Outcome {
    int code;
    std::string out;
};

uint8_t palValue(int i) { return uint8_t((i * 7 + i / 3) % 64); }

class Viewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("picview_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::string pal;
        for (int i = 0; i < 768; ++i)
            pal += char(palValue(i));
        write("mirpal.dat", pal);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    static std::string records(const std::vector<Record>& rs, const std::string& tail = "")
    {
        std::string out;
        for (const Record& r : rs) {
            out += char(r.w & 0xFF);
            out += char((r.w >> 8) & 0xFF);
            out += char(r.h & 0xFF);
            out += char((r.h >> 8) & 0xFF);
            const long n = r.keep >= 0 ? r.keep : long(r.w) * r.h;
            for (long i = 0; i < n; ++i)
                out += char(r.pixel(int(i % r.w), int(i / r.w)));
        }
        return out + tail;
    }

    Outcome run(const std::vector<std::string>& args, const std::string& keys,
                const std::map<std::string, std::string>& env = {})
    {
        std::string cmd = "cd '" + dir_.string() +
                          "' && env PC_FRONTEND=headless PC_IDLE_LIMIT=2000 PC_KEYS='" + keys + "'";
        for (const auto& [k, v] : env)
            cmd += " " + k + "='" + v + "'";
        cmd += " '" HAL_BIN_DIR "/picview'";
        for (const std::string& a : args)
            cmd += " '" + a + "'";
        cmd += " > out.txt 2> err.txt";
        const int status = std::system(cmd.c_str());
        std::ifstream in(dir_ / "out.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
    }

    // Checks a dumped screen against the palette indices the picture should show.
    void expectScreen(const std::string& name, const Pixel& index)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir_ / name).c_str())) << name;
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
        ASSERT_EQ(image.width, 640u);
        ASSERT_EQ(image.height, 480u);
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

    fs::path dir_;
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

TEST_F(Viewer, FailedSetUpSaysWhyAndEndsWithZero)
{
    write("seq.dat", records({{2, 2, mid}}));
    Outcome r = run({"seq.dat"}, "", {{"PC_VBE", "none"}});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Unsupported VESA function!\nVesa driver not installed!\n");

    fs::remove(dir_ / "mirpal.dat");
    r = run({"seq.dat"}, "");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Failed to open the file mirpal.dat.\n");

    write("mirpal.dat", std::string(768, '\0'));
    r = run({"nothing.dat"}, "");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "Failed to open the file nothing.dat.\n");
}

}  // namespace
