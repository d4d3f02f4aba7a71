// Running the sample data maker: the same bytes on every run, the whole set, kept saves, files
// it did not make left alone, files of a former run it no longer makes removed, a failed write
// that replaces nothing, and clear failures for bad command lines, a missing Unifont file and
// faulty sentence texts.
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
              const std::map<std::string, std::string>& env = {}, const std::string& dir = "")
{
    Program p;
    p.path = binProgram("mkdata");
    p.args = args;
    p.env = env;
    p.dir = dir;
    const Outcome r = run(p);
    return {r.code, r.out + r.err};
}

std::string text(const fs::path& p)
{
    const std::vector<uint8_t> b = ref::readFile(p);
    return {b.begin(), b.end()};
}

class MkdataTest : public ::testing::Test {
protected:
    TempDir temp_{"mkdata_test"};
    const fs::path dir_ = temp_.path();
};

// The FNV-1a hash the maker's done list gives each file.
template <class Bytes>
uint64_t fnv1a(const Bytes& b)
{
    uint64_t h = 1469598103934665603ull;
    for (auto c : b)
        h = (h ^ uint8_t(c)) * 1099511628211ull;
    return h;
}

// Path (relative, '/' separated) to size and FNV-1a hash of every file below `root`.
std::map<std::string, std::pair<size_t, uint64_t>> checksums(const fs::path& root)
{
    std::map<std::string, std::pair<size_t, uint64_t>> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file())
            continue;
        const std::vector<uint8_t> b = ref::readFile(e.path());
        out[fs::relative(e.path(), root).generic_string()] = {b.size(), fnv1a(b)};
    }
    return out;
}

// A line of the done list, as the maker writes it, vouching for `bytes` under `name`.
std::string doneLine(const std::string& name, const std::string& bytes)
{
    char line[64];
    std::snprintf(line, sizeof line, "%zu %016llx ", bytes.size(),
                  static_cast<unsigned long long>(fnv1a(bytes)));
    return line + name + "\n";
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
        {{}, "", 2, "usage: mkdata [--overwrite] OUT_DIR [STORY_DIR]"},
        {{"--help"}, "", 0, "usage: mkdata [--overwrite] OUT_DIR [STORY_DIR]"},
        {{"a", "-h"}, "", 0, "usage: mkdata"},
        {{"--overwrite"}, "", 2, "usage: mkdata"},
        {{"--force", "a"}, "", 2, "mkdata: --force is not a setting"},
        {{"a", "b", "c"}, "", 2, "usage: mkdata"},
        {{"a", ""}, "", 2, "usage: mkdata"},
        {{"a", "a"}, "", 2, "mkdata: OUT_DIR and STORY_DIR are the same folder"},
        {{"b", "./b/"}, "", 2, "mkdata: OUT_DIR and STORY_DIR are the same folder"},
        {{(dir_ / "plain" / "out").string()}, "", 1, "cannot make the directory"},
        {{(dir_ / "out").string()}, (dir_ / "none.hex").string(), 1, "unifont"},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> env;
        if (!c.unifont.empty())
            env["MKDATA_UNIFONT"] = c.unifont;
        const Result r = mkdata(c.args, env, dir_.string());
        const std::string what = c.args.empty() ? "no arguments" : c.args[0];
        EXPECT_EQ(r.code, c.code) << what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << what << "\n" << r.output;
    }
    // Not one of them wrote a folder: not "--help", not "a", not "out".
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"plain"});
}

// A folder holding files the maker did not make (the user's own data) is refused as a whole,
// naming them, until --overwrite is given; files outside the set are never touched, and the
// maker's own set, even an older one, is replaced without asking.
TEST_F(MkdataTest, FilesItDidNotMakeAreReplacedOnlyWhenToldTo)
{
    const fs::path user = dir_ / "user";
    fs::create_directories(user / "sound");
    std::ofstream(user / "chinese.pat") << "my font";
    std::ofstream(user / "sound" / "notes.txt") << "mine";
    Result r = mkdata({user.string()});
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("holds files this tool did not make (chinese.pat)"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("--overwrite"), std::string::npos) << r.output;
    EXPECT_EQ(text(user / "chinese.pat"), "my font");
    EXPECT_FALSE(fs::exists(user / "mirpal.dat"));  // nothing at all was written

    // The role-playing mode's folder is checked before either set is written.
    r = mkdata({(dir_ / "fresh").string(), user.string()});
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_FALSE(fs::exists(dir_ / "fresh"));

    r = mkdata({"--overwrite", user.string()});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(text(user / "chinese.pat"), "my font");
    EXPECT_EQ(text(user / "sound" / "notes.txt"), "mine");

    // Its own set again: replaced without asking, where an older run wrote other bytes (its
    // done list vouches for them) and where no list says so but the bytes are the same.
    const std::string list = text(user / ".mkdata");
    ASSERT_NE(list.find(" chinese.pat\n"), std::string::npos) << list;
    const std::vector<uint8_t> palette = ref::readFile(user / "mirpal.dat");
    std::ofstream(user / "mirpal.dat", std::ios::trunc) << "older";
    std::ofstream(user / ".mkdata", std::ios::app) << doneLine("mirpal.dat", "older");
    r = mkdata({user.string()});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(ref::readFile(user / "mirpal.dat"), palette);
    fs::remove(user / ".mkdata");
    r = mkdata({user.string()});
    ASSERT_EQ(r.code, 0) << r.output;

    // A file of the set the user changed since is theirs again.
    std::ofstream(user / "no.pat", std::ios::trunc) << "edited";
    r = mkdata({user.string()});
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("(no.pat)"), std::string::npos) << r.output;
    EXPECT_EQ(text(user / "no.pat"), "edited");
}

// Running again over its own set leaves nothing of the former run that this run does not make
// (a picture it has since renamed would still let every test pass), but only what the done list
// vouches for, as it was written: files it did not make, files the user changed since, names
// outside the folder and the saves stay, even when the list names them.
TEST_F(MkdataTest, FilesItMadeBeforeAndNoLongerMakesAreRemoved)
{
    const fs::path out = dir_ / "out";
    ASSERT_EQ(mkdata({out.string()}).code, 0);
    struct Planted {
        std::string name, bytes;
        bool listed, listedAsWritten, stays;
    } planted[] = {
        {"icons.raw", "the command icons under an old name", true, true, false},
        {"mov/old.flc", "an animation no longer made", true, true, false},
        {"mine.txt", "the user's own notes", false, false, true},
        {"edited.raw", "changed since it was made", true, false, true},
        {"SAVE/DATA.1", "a player's save", true, true, true},
        {"save/seq.dat", "the last slot", true, true, true},
        {"../outside.raw", "beside the folder", true, true, true},
        {"linked/theirs.raw", "in a folder a link in the set leads to", true, true, true},
    };
    fs::create_directories(dir_ / "elsewhere");
    fs::create_directory_symlink(dir_ / "elsewhere", out / "linked");
    std::string list = text(out / ".mkdata");
    for (const Planted& p : planted) {
        fs::create_directories((out / p.name).parent_path());
        std::ofstream(out / p.name, std::ios::binary) << p.bytes;
        if (p.listed)
            list += doneLine(p.name, p.listedAsWritten ? p.bytes : "what it first held");
    }
    std::ofstream(out / ".mkdata", std::ios::trunc) << list;

    const Result r = mkdata({out.string()});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output, "");
    for (const Planted& p : planted) {
        EXPECT_EQ(fs::exists(out / p.name), p.stays) << p.name;
        if (p.stays && fs::exists(out / p.name)) {
            EXPECT_EQ(text(out / p.name), p.bytes) << p.name;
        }
    }
    EXPECT_TRUE(fs::exists(out / "icon.raw"));  // the set itself is whole
    EXPECT_EQ(text(out / ".mkdata").find("icons.raw"), std::string::npos);
}

// A write that fails half way (here the file size limit, as a full disk would) names the
// system's reason, replaces no file of the old set and leaves no temporary behind.
TEST_F(MkdataTest, AFailedWriteReplacesNothing)
{
    const fs::path out = dir_ / "out";
    ASSERT_EQ(mkdata({out.string()}).code, 0);
    std::ofstream(out / "chinese.len", std::ios::trunc) << "changed";
    const auto before = checksums(out);

    Program p;
    p.path = "/bin/bash";
    // Writing past the limit fails with EFBIG once the signal it raises is ignored.
    p.args = {"-c", "trap '' XFSZ; ulimit -f 64; exec \"$0\" --overwrite \"$1\"",
              binProgram("mkdata"), out.string()};
    const Outcome r = run(p);
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no file of the folder was replaced"), std::string::npos) << r.err;
    EXPECT_EQ(checksums(out), before);
    for (const auto& e : fs::recursive_directory_iterator(out))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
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
