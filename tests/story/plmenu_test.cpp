// The story battle's command menu and target pointer: their keys as tables (moves, wraps, the
// arrow skipping the fallen both ways, choosing and Esc), what they draw where, and a missing
// picture file ending the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/plmenu.h"
#include "tests/lib/event_fixture.h"
#include "tests/story/plpics_fixture.h"

namespace {

using story::PlPnt;
using story::WarMenu;

struct Key {
    uint8_t scan, ascii;
};
constexpr Key kLeft{75, 0}, kRight{77, 0}, kUp{72, 0}, kDown{80, 0};
constexpr Key kEnter{28, 13}, kSpace{57, 32}, kEsc{1, 27}, kTab{16, 0}, kOther{30, 'a'};

class PlMenuTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        saved_ = pc::settings();
        dir_.write("warmenu.raw", menuFile());
        dir_.write("plpnt.raw", pointerFile());
        pc::settings().dataDir = dir_.path().string();
        GViewPort::bar(0, 0, 639, 479, 3);
    }
    void TearDown() override
    {
        pc::settings() = saved_;
        EventTest::TearDown();
    }

    TempDir dir_{"plmenu"};
    pc::Settings saved_;
};

TEST_F(PlMenuTest, TheMenuMovesWrapsAndChooses)
{
    struct Case {
        std::vector<Key> keys;
        short current, chosen, done;
    };
    const Case cases[] = {
        {{}, 0, -1, 0},
        {{kDown}, 1, -1, 0},
        {{kUp}, 3, -1, 0},                         // row 0 wraps to 3
        {{kDown, kDown, kDown, kDown}, 0, -1, 0},  // row 3 wraps to 0
        {{kRight}, 4, -1, 0},                      // the other column
        {{kLeft}, 4, -1, 0},                       // either arrow switches it
        {{kRight, kRight}, 0, -1, 0},
        {{kRight, kDown, kDown, kDown, kEnter}, 7, 7, 1},
        {{kDown, kDown, kSpace}, 2, 2, 1},
        {{kDown, kEsc}, 1, -1, 0},
        {{kTab, kOther, kDown}, 1, -1, 0},  // other keys change nothing
    };
    for (const Case& c : cases) {
        WarMenu* m = new WarMenu(nullptr);
        for (const Key& k : c.keys)
            m->key(k.scan, k.ascii);
        EXPECT_EQ(m->current(), c.current) << c.keys.size();
        EXPECT_EQ(m->chosen(), c.chosen) << c.keys.size();
        EXPECT_EQ(m->isDone(), c.done) << c.keys.size();
        // The current command lit, the one before it (command 0 or the last) in its normal look.
        EXPECT_EQ(pixel(WarMenu::buttonX(m->current()) + 5, WarMenu::buttonY(m->current()) + 5),
                  c.chosen == -1 && c.keys.size() && c.keys.back().scan == kEsc.scan
                      ? buttonColour(m->current(), 0)
                      : buttonColour(m->current(), 1));
        m->destroy();
        // Destroyed, the menu leaves every command in its normal look.
        EXPECT_EQ(pixel(WarMenu::buttonX(c.current) + 5, WarMenu::buttonY(c.current) + 5),
                  buttonColour(c.current, 0));
    }
}

TEST_F(PlMenuTest, TheMenuRunsModallyUntilAChoice)
{
    ASSERT_TRUE(WarMenu::drawAll(-1));
    for (short k = 0; k < 8; ++k)
        EXPECT_EQ(pixel(WarMenu::buttonX(k), WarMenu::buttonY(k)), buttonColour(k, 0));
    slowScript("key Right; key Down; key Enter");
    WarMenu* m = new WarMenu(nullptr);
    m->modal();
    EXPECT_EQ(m->chosen(), 5);
    m->destroy();
}

TEST_F(PlMenuTest, ThePointerSkipsTheFallenBothWaysAndWraps)
{
    struct Case {
        std::vector<int16_t> alive;
        std::vector<Key> keys;
        std::vector<short> at;  // current after each key
        short start;
    };
    const Case cases[] = {
        // All living: plain steps and the wraps at both ends.
        {{1, 1, 1, 1, 1}, {kRight, kRight, kRight, kRight, kRight}, {1, 2, 3, 4, 0}, 0},
        {{1, 1, 1, 1, 1}, {kLeft, kLeft}, {4, 3}, 0},
        // The first has fallen: the pointer starts on the next living one.
        {{0, 1, 0, 1, 1}, {kRight, kRight, kRight}, {3, 4, 1}, 1},
        {{0, 1, 0, 1, 1}, {kLeft, kLeft, kLeft}, {4, 3, 1}, 1},
        // Left from the first living one searches from the top down.
        {{0, 0, 1, 0, 0}, {kLeft, kRight, kLeft}, {2, 2, 2}, 2},
        // One living fighter keeps the pointer whatever the key.
        {{0, 0, 0, 1}, {kLeft, kRight, kUp, kDown}, {3, 3, 3, 3}, 3},
        {{1}, {kLeft, kRight}, {0, 0}, 0},
        {{1, 0, 0, 0, 1}, {kRight, kRight, kLeft, kLeft}, {4, 0, 4, 0}, 0},
    };
    for (const Case& c : cases) {
        PlPnt* p = new PlPnt(0, short(c.alive.size()), c.alive.data(), 40, 80, nullptr);
        EXPECT_EQ(p->getCurrent(), c.start);
        for (size_t k = 0; k < c.keys.size(); ++k) {
            p->key(c.keys[k].scan, c.keys[k].ascii);
            EXPECT_EQ(p->getCurrent(), c.at[k]) << "case starting " << c.start << " key " << k;
        }
        p->destroy();
    }
}

TEST_F(PlMenuTest, ThePointerDrawsOverTheChosenSideAndPutsTheScreenBack)
{
    struct Case {
        short side, width, index;
        int x, y;
    };
    const Case cases[] = {
        {1, 40, 0, 433, 120},      {1, 40, 3, 433 + 126, 140}, {0, 40, 1, 18 + 42, 140},
        {0, 148, 1, 40 + 150, 20}, {0, 200, 0, 40, 0},
    };
    for (const Case& c : cases) {
        int16_t alive[5] = {0, 0, 0, 0, 0};
        alive[c.index] = 1;
        GViewPort::bar(0, 0, 639, 479, 3);
        PlPnt* p = new PlPnt(c.side, 5, alive, c.width, 80, nullptr);
        EXPECT_EQ(pixel(c.x, c.y), kArrowColour) << c.side << " " << c.index;
        EXPECT_EQ(pixel(c.x + 39, c.y + 59), kArrowColour);
        p->key(kEnter.scan, kEnter.ascii);
        EXPECT_EQ(p->chosen(), c.index);
        EXPECT_EQ(pixel(c.x, c.y), 3) << "the screen under the arrow is back";
        p->destroy();
        EXPECT_EQ(pixel(c.x, c.y), 3);
    }
    int16_t alive[3] = {1, 1, 1};
    PlPnt* p = new PlPnt(1, 3, alive, 40, 80, nullptr);
    p->key(kRight.scan, kRight.ascii);
    p->key(kEsc.scan, kEsc.ascii);
    EXPECT_EQ(p->chosen(), -1);
    EXPECT_EQ(pixel(433 + 42, 140), 3);
    p->destroy();
}

TEST_F(PlMenuTest, APointerOverNobodyChoosesNothing)
{
    int16_t fallen[3] = {0, 0, 0};
    PlPnt* p = new PlPnt(0, 3, fallen, 40, 80, nullptr);
    EXPECT_FALSE(p->anyAlive());
    p->key(kEnter.scan, kEnter.ascii);
    EXPECT_EQ(p->chosen(), -1);
    p->destroy();
    // Run modally, Enter, Space or Esc ends it with nothing chosen.
    for (const char* key : {"key Esc", "key Enter", "key Space"}) {
        SCOPED_TRACE(key);
        PlPnt* q = new PlPnt(0, 3, fallen, 40, 80, nullptr);
        slowScript(key);
        q->modal();
        EXPECT_EQ(q->chosen(), -1);
        q->destroy();
    }
    // The one living fighter of a side of one is chosen.
    int16_t one[1] = {1};
    PlPnt* q = new PlPnt(1, 1, one, 40, 80, nullptr);
    q->key(kEnter.scan, kEnter.ascii);
    EXPECT_EQ(q->chosen(), 0);
    q->destroy();
}

// The menu and the pointer are windows of 640 x 480 at 0, 0.
TEST_F(PlMenuTest, TheMenuAndThePointerCoverTheScreen)
{
    int16_t alive[2] = {1, 1};
    WarMenu* m = new WarMenu(nullptr);
    PlPnt* p = new PlPnt(0, 2, alive, 40, 80, nullptr);
    for (GWindow* w : {static_cast<GWindow*>(m), static_cast<GWindow*>(p)}) {
        short x1, y1, x2, y2;
        w->boundry(&x1, &y1, &x2, &y2);
        EXPECT_EQ(x1, 0);
        EXPECT_EQ(y1, 0);
        EXPECT_EQ(x2, 639);
        EXPECT_EQ(y2, 479);
    }
    p->destroy();
    m->destroy();
}

using PlMenuDeathTest = PlMenuTest;

TEST_F(PlMenuDeathTest, AMissingPictureFileEndsTheProgram)
{
    struct Case {
        const char* file;
        std::string bytes;  // "" removes it
        bool menu;
    };
    const Case cases[] = {
        {"warmenu.raw", "", true},
        {"warmenu.raw", menuFile().substr(0, 110000), true},
        {"plpnt.raw", "", false},
        {"plpnt.raw", pointerFile().substr(0, 14000), false},
    };
    for (const Case& c : cases) {
        if (c.bytes.empty())
            dir_.remove(c.file);
        else
            dir_.write(c.file, c.bytes);
        int16_t alive[1] = {1};
        EXPECT_EXIT(
            {
                std::fflush(stdout);
                if (c.menu)
                    new WarMenu(nullptr);
                else
                    new PlPnt(0, 1, alive, 40, 80, nullptr);
            },
            testing::ExitedWithCode(1), "")
            << c.file;
        dir_.write("warmenu.raw", menuFile());
        dir_.write("plpnt.raw", pointerFile());
    }
}

}  // namespace
