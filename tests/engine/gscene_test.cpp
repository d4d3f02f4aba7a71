// Frame files: the header and its 80 entries, the links, looking links up in file order, the
// single link back, and reads that fail.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine_files.h"
#include "lib/file.h"
#include "engine/gscene.h"

namespace {

struct Link {
    int flag, x, y, toX, toY;
    std::string frame;
    int facing, back, isBack;
    std::string roles;
    int a, b;
};

std::string linkBytes(const Link& l)
{
    Bytes b;
    b.i16(l.flag).i16(l.x).i16(l.y).i16(l.toX).i16(l.toY).name(l.frame, 13);
    b.u8(l.facing).u8(l.back).u8(l.isBack).name(l.roles, 13).i16(l.a).i16(l.b);
    return b.s;
}

std::string frameFile(int kind, int city, const std::string& scene, int music,
                      const std::vector<Link>& links, int declared = -1)
{
    Bytes b;
    b.i16(kind)
        .i16(city)
        .u8(declared >= 0 ? declared : int(links.size()))
        .name(scene, 13)
        .i16(music);
    for (int i = 0; i < 80; ++i)
        b.i16(i == 3 ? 42 : i == 79 ? -5 : 0).name(i == 3 ? "movie.mv" : i == 79 ? "last" : "", 13);
    for (const Link& l : links)
        b.raw(linkBytes(l));
    return b.s;
}

const std::vector<Link> kLinks = {
    {0, 5, 6, 10, 11, "area1.frm", 1, 0, 0, "area1.rle", 7, -8},
    {12, 2, 2, 3, 3, "court.frm", 9, 1, 0, "none", 0, 0},
    {13, 5, 6, 20, 21, "other.frm", 2, 0, 1, "x.rle", 0, 0},
};

}  // namespace

TEST(GScene, ReadsTheHeaderEntriesAndLinks)
{
    const std::string bytes = frameFile(4, 7, "city7.sq2", 9, kLinks);
    ASSERT_EQ(bytes.size(), 1220u + 3 * 43);
    MemStream s(bytes);
    GScene sc;
    ASSERT_EQ(sc.read(s, "frame\\sub\\city7.frm"), 1);
    EXPECT_EQ(sc.getKind(), 4);
    EXPECT_EQ(sc.getCity(), 7);
    EXPECT_EQ(sc.getMusic(), 9);
    EXPECT_STREQ(sc.getSceneFile(), "city7.sq2");
    EXPECT_STREQ(sc.getName(), "city7.frm");
    EXPECT_EQ(sc.getLinkCount(), 3);
    EXPECT_EQ(sc.countEntries(), 2);
    EXPECT_STREQ(sc.getEntryName(3), "movie.mv");
    EXPECT_EQ(sc.getEntryFlag(3), 42);
    EXPECT_STREQ(sc.getEntryName(79), "last");
    EXPECT_EQ(sc.getEntryFlag(79), -5);
    const SCENE_LINK& l = sc.getLinks()[0];
    EXPECT_EQ(l.x, 5);
    EXPECT_EQ(l.toY, 11);
    EXPECT_STREQ(l.frame, "area1.frm");
    EXPECT_STREQ(l.roleFile, "area1.rle");
    EXPECT_EQ(l.spare1, 7);
    EXPECT_EQ(l.spare2, -8);
    const SCENE_LINK& m = sc.getLinks()[1];
    EXPECT_EQ(m.flag, 12);
    EXPECT_EQ(int(m.facing), 9);
    EXPECT_EQ(m.backLink, 1);
    EXPECT_EQ(sc.getLinks()[2].isBack, 1);
    // The record goes back to the same 43 bytes.
    uint8_t out[43];
    encodeSceneLink(sc.getLinks()[2], out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 43), bytes.substr(1220 + 2 * 43, 43));
}

TEST(GScene, LinksOnOneCellAreFoundInFileOrder)
{
    MemStream s(frameFile(4, 0, "a.sq2", 0, kLinks));
    GScene sc;
    ASSERT_EQ(sc.read(s, "a.frm"), 1);
    SCENE_LINK* l = sc.findLink(5, 6);
    ASSERT_NE(l, nullptr);
    EXPECT_STREQ(l->frame, "area1.frm");
    EXPECT_EQ(sc.getLinkIndex(), 0);
    l = sc.nextLink(5, 6);
    ASSERT_NE(l, nullptr);
    EXPECT_STREQ(l->frame, "other.frm");
    EXPECT_EQ(sc.getLinkIndex(), 2);
    EXPECT_EQ(sc.nextLink(5, 6), nullptr);
    EXPECT_EQ(sc.getLinkIndex(), 2);
    EXPECT_EQ(sc.findLink(9, 9), nullptr);
    EXPECT_EQ(sc.getLinkIndex(), -1);
}

TEST(GScene, SetLinkLeavesExactlyOneLink)
{
    MemStream s(frameFile(4, 0, "a.sq2", 0, kLinks));
    GScene sc;
    ASSERT_EQ(sc.read(s, "a.frm"), 1);
    SCENE_LINK back = sc.getLinks()[1];
    back.x = 40;
    back.isBack = 1;
    EXPECT_EQ(sc.setLink(&back), 1);
    EXPECT_EQ(sc.getLinkCount(), 1);
    EXPECT_EQ(sc.findLink(5, 6), nullptr);
    ASSERT_NE(sc.findLink(40, 2), nullptr);
    EXPECT_STREQ(sc.getLinks()[0].frame, "court.frm");
    EXPECT_EQ(sc.setLink(&sc.getLinks()[0]), 1);  // its own record
    EXPECT_EQ(int(sc.getLinks()[0].x), 40);
}

// A frame read aside and swapped in stands as if read in place: the role file and the link
// last found are no part of a frame file, and stay with each scene.
TEST(GScene, SwapExchangesEverythingReadFromTheFrames)
{
    MemStream a(frameFile(4, 7, "city7.sq2", 9, kLinks)), b(frameFile(0, -1, "area2.sq2", 3, {}));
    GScene live, aside;
    ASSERT_EQ(live.read(a, "frame\\city7.frm"), 1);
    ASSERT_EQ(aside.read(b, "area2.frm"), 1);
    live.findLink(2, 2);
    live.setRoleFile("city7.rle");
    const SCENE_LINK* links = live.getLinks();

    live.swap(aside);
    EXPECT_EQ(live.getKind(), 0);
    EXPECT_EQ(live.getCity(), -1);
    EXPECT_EQ(live.getMusic(), 3);
    EXPECT_EQ(live.getLinkCount(), 0);
    EXPECT_STREQ(live.getSceneFile(), "area2.sq2");
    EXPECT_STREQ(live.getName(), "area2.frm");
    EXPECT_STREQ(live.getRoleFile(), "city7.rle");
    EXPECT_EQ(live.getLinkIndex(), 1);
    EXPECT_EQ(live.countEntries(), 2);
    EXPECT_EQ(aside.getKind(), 4);
    EXPECT_EQ(aside.getLinks(), links) << "the link block moves, it is not copied";
    EXPECT_EQ(aside.getLinkCount(), 3);
    EXPECT_EQ(aside.getLinkIndex(), -1);
    EXPECT_STREQ(aside.getName(), "city7.frm");
    EXPECT_STREQ(aside.getRoleFile(), "");
    EXPECT_STREQ(aside.getEntryName(3), "movie.mv");
}

// Reading a frame file and setting the single link leave the index of the link last found.
TEST(GScene, ReadAndSetLinkLeaveTheLinkLastFound)
{
    GScene sc;
    EXPECT_EQ(sc.getLinkIndex(), -1);
    MemStream a(frameFile(4, 0, "a.sq2", 0, kLinks)), b(frameFile(5, 1, "b.sq2", 0, {}));
    ASSERT_EQ(sc.read(a, "a.frm"), 1);
    ASSERT_NE(sc.findLink(5, 6), nullptr);
    ASSERT_NE(sc.nextLink(5, 6), nullptr);
    ASSERT_EQ(sc.getLinkIndex(), 2);
    ASSERT_EQ(sc.read(b, "b.frm"), 1);
    EXPECT_EQ(sc.getLinkIndex(), 2);
    SCENE_LINK back{};
    back.x = 8;
    back.y = 9;
    ASSERT_EQ(sc.setLink(&back), 1);
    EXPECT_EQ(sc.getLinkIndex(), 2);
    // Past the one link: nothing more on its cell until findLink starts again.
    EXPECT_EQ(sc.nextLink(8, 9), nullptr);
    EXPECT_NE(sc.findLink(8, 9), nullptr);
    EXPECT_EQ(sc.getLinkIndex(), 0);
}

// The frame's name is what follows the last backslash of its file name; a slash is a
// character of the name like any other.
TEST(GScene, TheFrameNameFollowsTheLastBackslash)
{
    const struct {
        const char* file;
        const char* name;
    } cases[] = {
        {"frame\\sub\\city7.frm", "city7.frm"},
        {"city7.frm", "city7.frm"},
        {"frame/city7.frm", "frame/city7.frm"},
        {"a/b\\c/d.frm", "c/d.frm"},
        {"frame\\", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        MemStream s(frameFile(4, 0, "a.sq2", 0, kLinks));
        GScene sc;
        ASSERT_EQ(sc.read(s, c.file), 1);
        EXPECT_STREQ(sc.getName(), c.name);
    }
}

// A frame without links reads, with no link block. A read that fails leaves the scene as it
// was, unlike the plain steps, which would have taken the new header and dropped the links.
TEST(GScene, NoLinksAndFailedReads)
{
    GScene sc;
    {
        MemStream s(frameFile(4, 3, "good.sq2", 2, kLinks));
        ASSERT_EQ(sc.read(s, "good.frm"), 1);
    }
    const std::string none = frameFile(0, -1, "none.sq2", 1, {});
    const std::string bad[] = {
        none.substr(0, 1219),                                              // short header
        frameFile(5, 1, "x.sq2", 3, kLinks).substr(0, 1220 + 3 * 43 - 1),  // short links
        frameFile(5, 1, "x.sq2", 3, kLinks, 4),  // more links declared than there are
    };
    for (const std::string& b : bad) {
        MemStream s(b);
        EXPECT_EQ(sc.read(s, "bad.frm"), 0);
        EXPECT_EQ(sc.getKind(), 4);
        EXPECT_EQ(sc.getCity(), 3);
        EXPECT_EQ(sc.getMusic(), 2);
        EXPECT_STREQ(sc.getSceneFile(), "good.sq2");
        EXPECT_STREQ(sc.getName(), "good.frm");
        EXPECT_EQ(sc.getLinkCount(), 3);
        EXPECT_NE(sc.findLink(2, 2), nullptr);
    }
    MemStream s(none);
    ASSERT_EQ(sc.read(s, "none.frm"), 1);
    EXPECT_EQ(sc.getLinkCount(), 0);
    EXPECT_EQ(sc.getLinks(), nullptr);
    EXPECT_EQ(sc.findLink(5, 6), nullptr);
    EXPECT_EQ(sc.getCity(), -1);
}

TEST(GScene, NamesEndInsideTheirFields)
{
    Link l = kLinks[0];
    l.frame = std::string(13, 'f');
    l.roles = std::string(13, 'r');
    Bytes b;
    b.i16(4).i16(0).u8(1).name(std::string(13, 's'), 13).i16(0);
    for (int i = 0; i < 80; ++i)
        b.i16(0).name(std::string(13, 'e'), 13);
    b.raw(linkBytes(l));
    MemStream s(b.s);
    GScene sc;
    ASSERT_EQ(sc.read(s, "x.frm"), 1);
    EXPECT_EQ(std::string(sc.getSceneFile()), std::string(12, 's'));
    EXPECT_EQ(std::string(sc.getEntryName(0)), std::string(12, 'e'));
    EXPECT_EQ(std::string(sc.getLinks()[0].frame), std::string(12, 'f'));
    EXPECT_EQ(std::string(sc.getLinks()[0].roleFile), std::string(12, 'r'));
    sc.setRoleFile(std::string(100, 'n').c_str());
    EXPECT_EQ(std::string(sc.getRoleFile()), std::string(79, 'n'));
}

class GSceneFileTest : public DataDirTest {};

TEST_F(GSceneFileTest, AFrameFileKeepsItsNameWithoutDirectories)
{
    put("frame/city1.frm", frameFile(4, 1, "city1.sq2", 0, kLinks));
    File f("frame\\city1.frm");
    ASSERT_EQ(f.open(File::kRead), 1);
    f.at(100);  // read starts from the beginning whatever the position
    GScene sc;
    ASSERT_EQ(sc.read(&f), 1);
    EXPECT_STREQ(sc.getName(), "city1.frm");
    EXPECT_EQ(sc.getCity(), 1);
    File closed("frame\\city1.frm");
    EXPECT_EQ(sc.read(&closed), 0);
    EXPECT_EQ(sc.read(nullptr), 0);
}

// The sample frames: each names a scene file that exists and music the game knows, and each
// link leads to a frame file and a role file that exist.
TEST(GSceneSample, SampleLinksLeadToFilesThatExist)
{
    useSampleData();
    int frames = 0, backLinks = 0;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(HAL_DATA_DIR) / "frame")) {
        const std::string name = e.path().filename().string();
        SCOPED_TRACE(name);
        GScene sc;
        File f("frame\\" + name);
        ASSERT_EQ(f.open(File::kRead), 1);
        ASSERT_EQ(sc.read(&f), 1);
        ++frames;
        EXPECT_EQ(sc.getName(), name);
        EXPECT_GE(sc.getMusic(), 0);
        EXPECT_LE(sc.getMusic(), 18);
        EXPECT_TRUE(sc.getKind() == 0 || sc.getKind() == 4 || sc.getKind() == 5) << sc.getKind();
        EXPECT_TRUE(pc::fileExists(std::string("bin\\map\\") + sc.getSceneFile()));
        EXPECT_GT(sc.getLinkCount(), 0);
        for (int i = 0; i < sc.getLinkCount(); ++i) {
            const SCENE_LINK& l = sc.getLinks()[i];
            EXPECT_TRUE(pc::fileExists(std::string("frame\\") + l.frame)) << l.frame;
            EXPECT_TRUE(std::string(l.roleFile) == "none" ||
                        pc::fileExists(std::string("peo\\") + l.roleFile))
                << l.roleFile;
            EXPECT_LE(int(l.facing), 3);
            backLinks += l.backLink;
        }
    }
    EXPECT_GE(frames, 2);
    EXPECT_GT(backLinks, 0);
    GScene city;
    File f("frame\\city0.frm");
    ASSERT_EQ(f.open(File::kRead), 1);
    ASSERT_EQ(city.read(&f), 1);
    EXPECT_EQ(city.getKind(), 4);
    EXPECT_EQ(city.getCity(), 0);
    EXPECT_STREQ(city.getSceneFile(), "city0.sq2");
}
