// The script engine on the real main view: a speech's closing key never reaches the view, not
// even after a battle fought while the speech was open, a game lost deep inside nested boxes
// ends every loop of the mode, a treasure with an inventory of things that cannot be thrown
// away, and a party walked by the view's own keys.
#include <gtest/gtest.h>

#include "lib/gtimer.h"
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
