// The script engine on the real main view: a speech's closing key never reaches the view, not
// even after a battle fought while the speech was open, a script's speech box with the portrait
// of any role (and without one for a role that has none), a game lost deep inside nested boxes
// ends every loop of the mode, a treasure with an inventory of things that cannot be thrown
// away, and a party walked by the view's own keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "lib/gtimer.h"
#include "pc/pc.h"
#include "story/fight.h"
#include "story/story.h"
#include "view_fixture.h"

using namespace story;

namespace {

class LosingBattle : public StoryBattle {
public:
    void fight(FIGHT_PARAMS& p) override { p.result = kLost; }
};

class StoryViewTest : public ViewTest {
protected:
    void TearDown() override
    {
        storyBattle = nullptr;
        gameEnded = stopScript = gameOver = 0;
        ViewTest::TearDown();
    }
};

TEST_F(StoryViewTest, ASpeechKeepsItsClosingKeyFromTheView)
{
    Story engine(view_);
    ROLE_RECORD r = blankRoleRecord();
    r.x = leader().aheadX();
    r.y = leader().aheadY();
    r.id = 30;
    r.person = 30;
    sceneRoles()[5].setup(&r, currentPeople);
    view_->registerRoles();
    // Space closes the speech; were the view valid meanwhile, it would talk to role 30.
    script("key Space");
    engine.say(21, 1, 1, nullptr, nullptr, 0);
    EXPECT_TRUE(script_.only("talk").empty());
    EXPECT_EQ(view_->valid(), 1);
    EXPECT_EQ(pdState.lastSentence[21], 1);
}

// Below 0 a speech stands a second (100 clock ticks) and goes without a key; in the demo every
// speech closes by itself after 100 ticks, one that would wait for a key too. No key is given:
// a box that waited for one would fail the test.
TEST_F(StoryViewTest, ASpeechOfNegativeTicksOrInTheDemoNeedsNoKey)
{
    Story engine(view_);
    struct Case {
        const char* what;
        short demo, ticks;
    };
    const Case cases[] = {
        {"ticks -1", 0, -1}, {"the demo, ticks 0", 1, 0}, {"the demo, ticks 40", 1, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        demoMode = c.demo;
        pdState.lastSentence[21] = 9;
        const int32_t start = pc::clock();
        engine.say(21, 1, 1, nullptr, nullptr, c.ticks);
        const int32_t took = pc::clock() - start;
        EXPECT_GE(took, 100);
        EXPECT_LT(took, 110);
        EXPECT_EQ(pdState.lastSentence[21], 1);
    }
    demoMode = 0;
}

// A script's speech is its own box, not the talk's: in layout 1 the wide box (480 x 170) with
// the speaker's portrait at (10, 10) for any role, above the command bar at (159, 309) for a
// party member, else at (0, 0); in another layout the narrow box (400 x 100) at (239, 379) or
// (0, 0). A speaker without a portrait gets the same wide box with the portrait's place empty.
TEST_F(StoryViewTest, AScriptsSpeechIsTheWideBoxWithThePortraitOfAnyRole)
{
    Story engine(view_);
    for (int i = 0; i < kMovies; ++i)
        movies()[i].stop();  // the screen outside the box stays as it was
    std::ifstream heads(dir() / "head.dat", std::ios::binary);
    auto head = [&heads](short n) {
        std::vector<uint8_t> picture(18754);
        heads.seekg(std::streamoff(n) * 18754);
        heads.read(reinterpret_cast<char*>(picture.data()), std::streamsize(picture.size()));
        return picture;
    };
    struct Case {
        const char* what;
        short role;
        bool member;
        short text, layout;
        int x, y, w, h;
        short portrait;  // -1 none
    };
    const Case cases[] = {
        {"a role above 161 in the party", 162, true, 1, 1, 159, 309, 480, 170, 162},
        {"and away from it", 162, false, 1, 1, 0, 0, 480, 170, 162},
        {"sentence 1669 is said by whoever the script names", 30, true, 1669, 1, 159, 309, 480, 170,
         30},
        {"another layout: the narrow box", 30, true, 1, 0, 239, 379, 400, 100, -1},
        {"a role without a portrait", 200, false, 1, 1, 0, 0, 480, 170, -1},
    };
    std::vector<uint8_t> away162;  // the second case's screen, to set the last one beside
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.member) {
            ROLE_RECORD r = blankRoleRecord();
            r.id = c.role;
            r.person = c.role;
            r.kind = 1;
            r.x = leader().getX();
            r.y = leader().getY();
            partyRoles()[1].setup(&r, currentPeople);
            pdataObj().compactParty();
        }
        view_->update();
        const std::vector<uint8_t> before = screenBytes();
        std::fill(std::begin(pdState.lastSentence), std::end(pdState.lastSentence), int16_t(9));
        ScreenGrab grab;
        script("wait 300; key Space");
        engine.say(c.role, c.text, c.layout, nullptr, nullptr, 0);
        if (c.member)
            engine.leaveParty(c.role);
        ASSERT_EQ(grab.shot.size(), before.size());
        const std::vector<uint8_t>& shot = grab.shot;
        // Only the box changed the screen, and it fills its rectangle to the edges.
        EXPECT_EQ(changedRect(before, shot),
                  (std::vector<int>{c.x, c.y, c.x + c.w - 1, c.y + c.h - 1}));
        if (c.portrait >= 0) {
            // Every pixel the portrait holds (colour 0 is clear) stands at (10, 10) in the box,
            // but for its two left corners, under the frame's corner pieces (12 x 12).
            const std::vector<uint8_t> face = head(c.portrait);
            int wrong = 0, opaque = 0;
            for (int y = 2; y < 148; ++y)
                for (int x = 2; x < 125; ++x)
                    if (const uint8_t p = face[4 + size_t(y) * 125 + x]; p != 0) {
                        ++opaque;
                        wrong += shot[size_t(c.y + 10 + y) * 640 + c.x + 10 + x] != p;
                    }
            EXPECT_GT(opaque, 0);
            EXPECT_EQ(wrong, 0) << "of " << opaque;
        }
        if (c.role == 162 && !c.member)
            away162 = shot;
        if (c.role == 200) {
            // The same box as role 162's away from the party, but for the portrait's pixels.
            ASSERT_EQ(away162.size(), shot.size()) << "role 162's box away from the party";
            const std::vector<uint8_t> face = head(162);
            int differ = 0, portraitLeft = 0, opaque = 0;
            for (size_t i = 0; i < shot.size(); ++i) {
                const int x = int(i % 640), y = int(i / 640);
                const bool inFace = x >= 10 && x < 135 && y >= 10 && y < 160 &&
                                    face[4 + size_t(y - 10) * 125 + (x - 10)] != 0;
                if (!inFace) {
                    differ += shot[i] != away162[i];
                } else {
                    ++opaque;
                    portraitLeft += shot[i] == away162[i];
                }
            }
            EXPECT_EQ(differ, 0);
            EXPECT_LT(portraitLeft, opaque / 10) << "of " << opaque;
            EXPECT_EQ(engine.lastSpeaker, 200);
        }
        // The last talk goes to the speaker the script named.
        if (c.role < kRoles) {
            EXPECT_EQ(pdState.lastSentence[c.role], c.text);
        }
        EXPECT_EQ(pdState.lastSentence[49], c.role == 49 ? c.text : 9);
    }
}

// Opens a box, inside it a second one, and inside that loses a battle the story does not
// survive; each once, from timers of the event loop.
class NestedLoss : public TheObj {
public:
    explicit NestedLoss(Story& e) : engine(e)
    {
        GTimer::add(this, objMethod(&NestedLoss::openOuter), 5);
        GTimer::add(this, objMethod(&NestedLoss::openInner), 5);
        GTimer::add(this, objMethod(&NestedLoss::lose), 5);
    }
    ~NestedLoss() override { GTimer::removeAll(this); }
    short openOuter()
    {
        if (!outer) {
            outer = 1;
            engine.showMessage(100, 100, 300, 60, 2, nullptr, nullptr, 0);
            outerClosed = 1;
        }
        return 1;
    }
    short openInner()
    {
        if (outer && !inner) {
            inner = 1;
            engine.showMessage(120, 200, 300, 60, 3, nullptr, nullptr, 0);
            innerClosed = 1;
        }
        return 1;
    }
    short lose()
    {
        if (inner && !lost) {
            lost = 1;
            engine.runBattle(4, -1);
        }
        return 1;
    }
    Story& engine;
    int outer = 0, inner = 0, lost = 0, outerClosed = 0, innerClosed = 0;
};

TEST_F(StoryViewTest, AGameLostInsideNestedBoxesEndsEveryLoop)
{
    Story engine(view_);
    LosingBattle battle;
    storyBattle = &battle;
    NestedLoss stages(engine);
    notifier().start();  // would never end with the outer box still running
    EXPECT_EQ(stages.lost, 1);
    EXPECT_EQ(stages.innerClosed, 1);
    EXPECT_EQ(stages.outerClosed, 1);
    EXPECT_EQ(gameEnded, 1);
}

class WonBattle : public StoryBattle {
public:
    void fight(FIGHT_PARAMS& p) override { p.result = kWon; }
};

// Fights a battle once, from a timer of the event loop.
class TimedBattle : public TheObj {
public:
    explicit TimedBattle(Story& e) : engine(e)
    {
        GTimer::add(this, objMethod(&TimedBattle::fight), 5);
    }
    ~TimedBattle() override { GTimer::removeAll(this); }
    short fight()
    {
        if (!fought) {
            fought = 1;
            engine.runBattle(7, -1);
        }
        return 1;
    }
    Story& engine;
    int fought = 0;
};

TEST_F(StoryViewTest, ABattleFoughtWhileASpeechIsOpenLeavesItsClosingKeyToTheSpeech)
{
    Story engine(view_);
    WonBattle battle;
    storyBattle = &battle;
    ROLE_RECORD r = blankRoleRecord();
    r.x = leader().aheadX();
    r.y = leader().aheadY();
    r.id = 30;
    r.person = 30;
    sceneRoles()[5].setup(&r, currentPeople);
    view_->registerRoles();
    TimedBattle timed(engine);
    // The battle is over long before Space closes the speech; were the view valid again after
    // the battle, the key would reach it too and it would talk to role 30 (the Enter keys
    // would close that talk's boxes).
    script("wait 3000; key Space; wait 300; key Enter; wait 300; key Enter");
    engine.say(21, 1, 1, nullptr, nullptr, 0);
    EXPECT_EQ(timed.fought, 1);
    EXPECT_TRUE(script_.only("talk").empty());
    EXPECT_EQ(view_->valid(), 1);
}

TEST_F(StoryViewTest, ATreasureWithNothingThatCanBeThrownAwayLeavesTheNewItem)
{
    Story engine(view_);
    // Item 88 cannot be sold or thrown away.
    for (short i = 0; i < kInventory; ++i)
        pdState.items[i] = 88;
    pdState.itemCount = kInventory;
    script("wait 100; key Enter");  // closes the full inventory's message
    EXPECT_EQ(engine.giveItem(12), 0);
    EXPECT_EQ(pdataObj().findItem(12), -1);
    EXPECT_EQ(pdState.itemCount, kInventory);
}

// With the inventory full, a treasure asks the player to throw away one item, not more: once one
// has gone the list closes and the new item takes its place.
TEST_F(StoryViewTest, ATreasureWithAFullInventoryAsksForOneItemToGo)
{
    Story engine(view_);
    // Item 88 cannot be thrown away; items 1 and 5 in the second and third places can.
    for (short i = 0; i < kInventory; ++i)
        pdState.items[i] = 88;
    pdState.items[1] = 1;
    pdState.items[2] = 5;
    pdState.itemCount = kInventory;
    // The message closes with Enter; in the list Right goes to item 1, Enter asks and the first
    // answer throws it away. A second round of the list would find no key left.
    script("wait 100; key Enter");
    slowScript("key Right; key Enter; key Enter");
    EXPECT_EQ(engine.giveItem(12), 1);
    EXPECT_EQ(pdataObj().findItem(1), -1);
    EXPECT_GE(pdataObj().findItem(5), 0);
    EXPECT_GE(pdataObj().findItem(12), 0);
    EXPECT_EQ(pdState.itemCount, kInventory);
}

// A role taken off the map leaves the view's scene roles as every role still on it, in slot
// order and numbered from 0, and one fewer counted.
TEST_F(StoryViewTest, ARoleOffTheMapLeavesTheOthersToTheViewInSlotOrder)
{
    Story engine(view_);
    for (short i = 0; i < kSceneSlots; ++i)
        sceneRoles()[i].setup(nullptr, nullptr);
    const short slots[3] = {0, 2, 4}, ids[3] = {30, 31, 32};
    for (int k = 0; k < 3; ++k) {
        ROLE_RECORD r = blankRoleRecord();
        r.x = short(10 + k);
        r.y = 10;
        r.id = ids[k];
        r.person = ids[k];
        sceneRoles()[slots[k]].setup(&r, currentPeople);
    }
    pdState.sceneRoleCount = 3;
    engine.removeRole(31);
    EXPECT_EQ(pdState.sceneRoleCount, 2);
    EXPECT_FALSE(sceneRoles()[2].isActive());
    EXPECT_EQ(view_->getSceneRole(0), &sceneRoles()[0]);
    EXPECT_EQ(view_->getSceneRole(1), &sceneRoles()[4]);
    EXPECT_EQ(view_->getSceneRole(2), nullptr);
}

TEST_F(StoryViewTest, TheLeaderWalksByTheViewsOwnKeys)
{
    Story engine(view_);
    const short x = leader().getX(), y = leader().getY();
    engine.moveRole(0, 0, 2, 0, 1);  // facing up already: two steps
    EXPECT_EQ(leader().getX(), x);
    EXPECT_EQ(leader().getY(), y - 2);
    EXPECT_EQ(script_.only("onStep").size(), 2u);
}

}  // namespace
