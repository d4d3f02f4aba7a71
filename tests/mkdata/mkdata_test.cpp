// Running the sample data maker: the same bytes on every run, the whole set, kept saves, and
// clear failures for bad command lines, a missing Unifont file and faulty sentence texts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/mkdata/reference.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int code = -1;
    std::string output;  // standard output, then standard error
};

Result mkdata(const std::vector<std::string>& args,
              const std::map<std::string, std::string>& env = {})
{
    Program p;
    p.path = binProgram("mkdata");
    p.args = args;
    p.env = env;
    const Outcome r = run(p);
    return {r.code, r.out + r.err};
}

class MkdataTest : public ::testing::Test {
protected:
    TempDir temp_{"mkdata_test"};
    const fs::path dir_ = temp_.path();
};

// Path (relative, '/' separated) to size and FNV-1a hash of every file below `root`.
std::map<std::string, std::pair<size_t, uint64_t>> checksums(const fs::path& root)
{
    std::map<std::string, std::pair<size_t, uint64_t>> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file())
            continue;
        const std::vector<uint8_t> b = ref::readFile(e.path());
        uint64_t h = 1469598103934665603ull;
        for (uint8_t c : b)
            h = (h ^ c) * 1099511628211ull;
        out[fs::relative(e.path(), root).generic_string()] = {b.size(), h};
    }
    return out;
}

TEST_F(MkdataTest, TwoRunsWriteTheSameBytesAndTheWholeSet)
{
    for (const char* d : {"a", "b"}) {
        const Result r = mkdata({(dir_ / d).string(), (dir_ / d).string() + "s"});
        ASSERT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(r.output, "");
    }
    const auto a = checksums(dir_ / "a"), b = checksums(dir_ / "b");
    EXPECT_EQ(a, b);
    // The role-playing mode's set: its own fonts and palette, and files that share the
    // strategy game's names with other contents.
    const auto as = checksums(dir_ / "as");
    EXPECT_EQ(as, checksums(dir_ / "bs"));
    for (const char* name :
         {"chinese.len",   "chinese.ndx",     "chinese.pat",  "no.pat",        "mirpal.dat",
          "menu.dat",      "baseimg.dat",     "border.dat",   "put1.dat",      "stat.dat",
          "head.dat",      "plgood.dat",      "plgoods.dat",  "plmap.raw",     "map/world.cel",
          "map/story.peo", "map/uk.peo",      "map/boat.peo", "frame/god.frm", "peo/god.rle",
          "map/god.scn",   "wav/treasure.wav"})
        EXPECT_TRUE(as.count(name)) << name;
    EXPECT_NE(as.at("chinese.ndx"), a.at("chinese.ndx"));
    EXPECT_TRUE(fs::is_directory(dir_ / "as" / "SAVE"));
    uintmax_t bytes = 0;
    for (const auto& [name, size] : as)
        bytes += size.first;
    EXPECT_LT(bytes, 40u << 20);  // small enough to make in seconds
    for (const char* name : {"chinese.len", "chinese.ndx", "chinese.pat", "no.pat", "mirpal.dat",
                             "mirel2.pal", "gamefile.dat", "sample.seq"})
        EXPECT_TRUE(a.count(name)) << name;
    ASSERT_TRUE(fs::is_directory(dir_ / "a" / "SAVE"));
    EXPECT_TRUE(fs::is_empty(dir_ / "a" / "SAVE"));
}

TEST_F(MkdataTest, RunningAgainKeepsTheSaves)
{
    fs::create_directories(dir_ / "SAVE");
    std::ofstream(dir_ / "SAVE" / "DATA.1") << "saved";
    ASSERT_EQ(mkdata({dir_.string()}).code, 0);
    EXPECT_EQ(ref::readFile(dir_ / "SAVE" / "DATA.1").size(), 5u);
    EXPECT_TRUE(fs::exists(dir_ / "chinese.pat"));
}

TEST_F(MkdataTest, BadCommandLinesAndAMissingFontFailClearly)
{
    std::ofstream(dir_ / "plain") << "x";
    struct Case {
        std::vector<std::string> args;
        std::string unifont;
        int code;
        std::string says;
    } cases[] = {
        {{}, "", 2, "usage: mkdata OUT_DIR"},
        {{"a", "b", "c"}, "", 2, "usage: mkdata OUT_DIR [STORY_DIR]"},
        {{"a", ""}, "", 2, "usage: mkdata OUT_DIR"},
        {{(dir_ / "plain" / "out").string()}, "", 1, "cannot make the directory"},
        {{(dir_ / "out").string()}, (dir_ / "none.hex").string(), 1, "unifont"},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> env;
        if (!c.unifont.empty())
            env["MKDATA_UNIFONT"] = c.unifont;
        const Result r = mkdata(c.args, env);
        const std::string what = c.args.empty() ? "no arguments" : c.args[0];
        EXPECT_EQ(r.code, c.code) << what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << what << "\n" << r.output;
    }
}

// Faults in the sentence texts name the file and line and stop the run.
TEST_F(MkdataTest, FaultySentenceTextsAreRefusedWithTheirLine)
{
    std::string many;  // 256 glyphs
    for (int i = 0; i < 256; ++i)
        many += "\xE4\xB8\x80";
    struct Case {
        std::string text, says;
    } cases[] = {
        {"12 好\n3000 過頭\n", "sentences.txt:2: sentence 3000 is past the last one"},
        {"12 好\n12 又來\n", "sentences.txt:2: sentence 12 is given twice"},
        {"7 {x}\n", "sentences.txt:1: unknown mark"},
        {"7 {=8}\n", "sentences.txt:1: {=8} names a sentence the file does not give"},
        {"7 甲\n8 {=7}\n9 {=8}\n", "sentences.txt:3: unknown mark"},
        {"7\n", "sentences.txt:1: expected a sentence number"},
        {"7 \xEE\x80\x80\n", "no glyph for U+E000"},
        {"7 " + many + "\n", "more than 255 glyphs"},
        {"7 \xE4\xB8\n", "sentences.txt:1: malformed UTF-8"},
    };
    for (const Case& c : cases) {
        const fs::path src = dir_ / "src";
        fs::create_directories(src);
        std::ofstream(src / "sentences.txt", std::ios::binary | std::ios::trunc) << c.text;
        const Result r = mkdata({(dir_ / "out").string()}, {{"MKDATA_SOURCE_DIR", src.string()}});
        EXPECT_EQ(r.code, 1) << c.text << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.text << "\n" << r.output;
    }
}

}  // namespace
