// The DOS name resolver, the file services on top of it, and safe writing.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc_fixture.h"
#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

class FilesTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        fs::create_directories(root / "data" / "Bin" / "MAP");
        fs::create_directories(root / "data" / "save");
        fs::create_directories(root / "cd" / "bin" / "map");
        std::ofstream(root / "data" / "Bin" / "MAP" / "City0.SQ2") << "hd";
        std::ofstream(root / "cd" / "bin" / "map" / "city1.sq2") << "cd";
        std::ofstream(root / "secret") << "x";
        pc::settings().dataDir = (root / "data").string();
        pc::settings().cdDir = (root / "cd").string();
        pc::settings().cdLetter = 'E';
    }
    TempDir temp{"pcfiles"};
    const fs::path root = temp.path();
};

TEST_F(FilesTest, NamesResolveWithoutRegardToCase)
{
    struct Case {
        const char* name;
        bool found;
        const char* content;
    } cases[] = {
        {"bin\\map\\city0.sq2", true, "hd"},
        {"BIN/Map/CITY0.sq2", true, "hd"},
        {"bin\\\\map\\city0.sq2", true, "hd"},  // a doubled separator
        {"C:\\bin\\map\\city0.sq2", true, "hd"},
        {"E:\\bin\\map\\city1.sq2", true, "cd"},
        {"e:bin\\map\\city1.sq2", true, "cd"},
        {"F:\\bin\\map\\city0.sq2", false, nullptr},  // no such drive
        {"bin\\map\\city9.sq2", false, nullptr},
        {"..\\secret", false, nullptr},  // out of the data directory
        {"bin\\..\\..\\secret", false, nullptr},
        {"/etc/passwd", false, nullptr},
        {"", false, nullptr},
    };
    for (const auto& c : cases) {
        std::string p = pc::resolvePath(c.name);
        EXPECT_EQ(!p.empty(), c.found) << c.name;
        EXPECT_EQ(pc::fileExists(c.name), c.found) << c.name;
        if (c.found) {
            std::ifstream in(p);
            std::string s;
            in >> s;
            EXPECT_EQ(s, c.content) << c.name;
        }
    }
    EXPECT_FALSE(pc::fileExists("bin"));  // a directory is not a file
    // A name the user typed may leave the data directory.
    EXPECT_TRUE(pc::fileExists((root / "secret").string(), true));
    EXPECT_TRUE(pc::fileExists("../secret", true));
}

TEST_F(FilesTest, CreateUsesExistingDirectoriesOnly)
{
    int h = pc::dosOpen("SAVE\\DATA.3", 610);
    ASSERT_GE(h, 0);
    EXPECT_EQ(pc::dosWrite(h, "abcdef", 6), 6);
    EXPECT_EQ(pc::dosSeek(h, 2, 0), 2);
    char buf[8] = {};
    EXPECT_EQ(pc::dosRead(h, buf, 8), 4);
    EXPECT_STREQ(buf, "cdef");
    EXPECT_EQ(pc::dosLength(h), 6);
    EXPECT_EQ(pc::dosClose(h), 0);
    EXPECT_TRUE(fs::exists(root / "data" / "save" / "DATA.3"));  // the directory's own spelling
    EXPECT_EQ(pc::dosOpen("newdir\\x.dat", 610), -1);
    EXPECT_FALSE(fs::exists(root / "data" / "newdir"));
    EXPECT_EQ(pc::dosOpen("..\\x.dat", 610), -1);
    EXPECT_EQ(pc::dosOpen("save\\nothing", 512), -1);
}

TEST_F(FilesTest, RenameReplacesAndStreamsWork)
{
    FILE* f = pc::dosFopen("save\\seq.tmp", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    std::ofstream(root / "data" / "save" / "seq.dat") << "old";
    EXPECT_TRUE(pc::dosRename("SAVE\\SEQ.TMP", "save\\SEQ.DAT"));
    std::ifstream in(root / "data" / "save" / "seq.dat");
    std::string s;
    in >> s;
    EXPECT_EQ(s, "new");
    EXPECT_TRUE(pc::dosRemove("save\\seq.dat"));
    EXPECT_FALSE(pc::dosRemove("save\\seq.dat"));
}

// Safe writing: the old file stays whole whatever fails, and nothing is left beside it.
class SafeFileTest : public FilesTest {
protected:
    void TearDown() override
    {
        pc::failWriteStep(pc::WriteStep::Any, 0);
        FilesTest::TearDown();
    }
    fs::path save() const { return root / "data" / "save"; }
    std::string read(const fs::path& p) const
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names in the save folder, so a temporary left behind shows.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(save()))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Writes the slot in three pieces, as a save game does.
    static bool writeSlot(const std::string& text, std::string* why)
    {
        pc::SafeFile f("SAVE\\DATA.3");
        for (size_t at = 0; at < text.size(); at += 4)
            if (!f.write(text.data() + at, uint32_t(std::min<size_t>(4, text.size() - at))))
                break;
        const bool ok = !f.failed() && f.commit();
        *why = f.error();
        return ok;
    }
};

TEST_F(SafeFileTest, WritesANewFileAndReplacesAnOldOne)
{
    std::string why;
    EXPECT_TRUE(pc::writeFileSafely("save\\data.3", "first", 5, &why)) << why;
    EXPECT_EQ(read(save() / "data.3"), "first");
    EXPECT_TRUE(writeSlot("the second game", &why)) << why;
    EXPECT_EQ(read(save() / "data.3"), "the second game");  // the folder's own spelling
    EXPECT_EQ(names(), std::vector<std::string>{"data.3"});

    fs::permissions(save() / "data.3", fs::perms(0600));
    EXPECT_TRUE(pc::writeFileSafely("save\\data.3", "", 0, &why)) << why;
    EXPECT_EQ(read(save() / "data.3"), "");
    EXPECT_EQ(fs::status(save() / "data.3").permissions() & fs::perms::all, fs::perms(0600));
}

TEST_F(SafeFileTest, AFailureAtAnyStepLeavesTheOldFileWhole)
{
    std::ofstream(save() / "DATA.3") << "the old game";
    const std::string text = "a new game, longer than one piece";
    int steps = 0;
    for (int n = 1; n < 100; ++n) {
        pc::failWriteStep(pc::WriteStep::Any, n);
        std::string why;
        if (writeSlot(text, &why)) {
            steps = n;
            break;
        }
        EXPECT_EQ(read(save() / "DATA.3"), "the old game") << "step " << n;
        EXPECT_EQ(names(), std::vector<std::string>{"DATA.3"}) << "step " << n;
        EXPECT_EQ(why.rfind("SAVE\\DATA.3: ", 0), 0u) << why;
    }
    // Create, nine writes, flush, rename: the save went through once no step failed.
    EXPECT_EQ(steps, 13);
    EXPECT_EQ(read(save() / "DATA.3"), text);
    EXPECT_EQ(names(), std::vector<std::string>{"DATA.3"});
}

TEST_F(SafeFileTest, EachStepSaysWhatFailed)
{
    struct Case {
        pc::WriteStep step;
        int n;
        const char* says;
    } cases[] = {
        {pc::WriteStep::Create, 1, "cannot create a temporary file"},
        {pc::WriteStep::Write, 2, "cannot write: No space left on device"},
        {pc::WriteStep::Flush, 1, "cannot flush to the disk"},
        {pc::WriteStep::Rename, 1, "cannot put the new file in place"},
    };
    std::ofstream(save() / "DATA.3") << "old";
    for (const Case& c : cases) {
        pc::failWriteStep(c.step, c.n);
        std::string why;
        EXPECT_FALSE(writeSlot("new bytes", &why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_EQ(read(save() / "DATA.3"), "old");
        EXPECT_EQ(names(), std::vector<std::string>{"DATA.3"});
    }
}

TEST_F(SafeFileTest, AFileNotCommittedChangesNothing)
{
    std::ofstream(save() / "data.3") << "old";
    {
        pc::SafeFile f("save\\data.3");
        EXPECT_TRUE(f.write("new", 3));
    }
    EXPECT_EQ(read(save() / "data.3"), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"data.3"});
}

TEST_F(SafeFileTest, NamesThatCannotBeWrittenAreRefused)
{
    for (const char* name : {"nofolder\\data.3", "..\\data.3", "save", ""}) {
        std::string why;
        EXPECT_FALSE(pc::writeFileSafely(name, "x", 1, &why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
    EXPECT_FALSE(fs::exists(root / "data" / "nofolder"));
    EXPECT_FALSE(fs::exists(root / "data.3"));
    EXPECT_TRUE(names().empty());
}

TEST_F(SafeFileTest, ALinkStaysALinkToTheNewFile)
{
    fs::create_directories(root / "elsewhere");
    std::ofstream(root / "elsewhere" / "slot") << "old";
    fs::create_symlink(root / "elsewhere" / "slot", save() / "data.3");
    std::string why;
    EXPECT_TRUE(pc::writeFileSafely("save\\data.3", "new", 3, &why)) << why;
    EXPECT_TRUE(fs::is_symlink(save() / "data.3"));
    EXPECT_EQ(read(root / "elsewhere" / "slot"), "new");
}
