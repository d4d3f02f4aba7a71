// The DOS name resolver and the file services on top of it.
#include <filesystem>
#include <fstream>

#include "pc_fixture.h"

namespace fs = std::filesystem;

class FilesTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        root = fs::temp_directory_path() / ("pcfiles_" + std::to_string(::getpid()));
        fs::remove_all(root);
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
    void TearDown() override
    {
        fs::remove_all(root);
        MachineTest::TearDown();
    }
    fs::path root;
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
