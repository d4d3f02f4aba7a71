// The cut-scenes on the real main view over the mode's sample set: golden frames of a one-shot
// movie (an explosion), an FLC clip (a role going up in smoke) and a flight, and the demo run
// through its places to a new game. HAL_UI_PREVIEW=dir keeps every screen there for the eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "story/pdata.h"
#include "story/story.h"
#include "tests/support/golden.h"
#include "tests/support/picture.h"
#include "view_fixture.h"

using namespace story;

namespace {

// The engine of the sample set, writing the screen at its n-th wait, and noting where the party
// is whenever an action record starts.
class ShotStory : public Story {
public:
    using Story::Story;

    int dumpAt = -1;
    std::string dumpTo;
    struct Stop {
        short action, scene, leaderId, x, y;
    };
    std::vector<Stop> stops;
    std::function<void(short action)> onAction;

    short runAction(short id, short kind) override
    {
        const GRole& leader = partyRoles()[0];
        stops.push_back({id, pdState.sceneNumber, leader.getId(), leader.getX(), leader.getY()});
        if (onAction)
            onAction(id);
        return Story::runAction(id, kind);
    }

    std::function<void()> onDemoEnd;
    short runDemo() override
    {
        const short r = Story::runDemo();
        if (onDemoEnd)
            onDemoEnd();
        return r;
    }

    std::string clipDumpTo;

protected:
    short playClip(short x, short y, const char* path, short firstOnly) override
    {
        const short played = Story::playClip(x, y, path, firstOnly);
        if (!clipDumpTo.empty()) {
            EXPECT_TRUE(pc::dumpPng(clipDumpTo));
        }
        return played;
    }
    void wait(short ms) override
    {
        Story::wait(ms);
        if (++waits_ == dumpAt) {
            EXPECT_TRUE(pc::dumpPng(dumpTo));
        }
    }

private:
    int waits_ = 0;
};

class CutScreen : public ViewTest {
protected:
    void TearDown() override
    {
        demoMode = 0;
        gameOver = 0;
        ViewTest::TearDown();
    }
    // A scene role `id` on (x, y) facing down, drawn by the view.
    void stand(short id, short x, short y)
    {
        ROLE_RECORD r = blankRoleRecord();
        r.x = x;
        r.y = y;
        r.id = id;
        r.person = id;
        r.facing = 1;
        const short slot = pdataObj().firstFreeSceneRole();
        ASSERT_GE(slot, 0);
        sceneRoles()[slot].setup(&r, currentPeople);
        pdState.sceneRoleCount = short(pdState.sceneRoleCount + 1);
        view_->registerRoles();
        view_->update();
    }
    std::string shot(const std::string& name) const { return (dir() / name).string(); }
    // The picture written as `name`, kept in HAL_UI_PREVIEW as well.
    Picture taken(const std::string& name) const
    {
        if (const char* keep = std::getenv("HAL_UI_PREVIEW"))
            std::filesystem::copy_file(shot(name), std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        return readPng(shot(name));
    }
};

TEST_F(CutScreen, AnExplosionPlaysOverTheCellItsRoleLeft)
{
    ShotStory engine(view_);
    stand(36, 52, 82);
    engine.dumpTo = shot("explosion.png");
    engine.dumpAt = 6;  // the fire ball at its fullest
    engine.explodeRole(36);
    EXPECT_LT(pdataObj().findSceneRole(36), 0);
    EXPECT_TRUE(matchesGoldenPicture("story/golden/cut_explosion.png", taken("explosion.png")));
}

TEST_F(CutScreen, ARoleRisesHoversAndFliesOffSpinning)
{
    ShotStory engine(view_);
    stand(30, 56, 83);
    engine.dumpTo = shot("flight.png");
    engine.dumpAt = 24;  // twenty steps of rising and hovering, the pause, three of the flight
    engine.flyAway(30, 320, 0, 1);
    const short s = pdataObj().findSceneRole(30);
    ASSERT_GE(s, 0);
    EXPECT_EQ(sceneRoles()[s].getState(), 0);  // hidden; the caller takes it away
    EXPECT_TRUE(matchesGoldenPicture("story/golden/cut_flight.png", taken("flight.png")));
}

TEST_F(CutScreen, RoleThirtyFourGoesUpInSmoke)
{
    ShotStory engine(view_);
    stand(34, 56, 83);
    // The clip's last frame stays on the screen until the routine draws the map again.
    engine.clipDumpTo = shot("smoke.png");
    engine.vanishRole34();
    EXPECT_LT(pdataObj().findSceneRole(34), 0);
    EXPECT_TRUE(matchesGoldenPicture("story/golden/cut_smoke.png", taken("smoke.png")));
}

// The made-up links: the big map crossed hidden, with the way back left in slot 99; the special
// scene, the leader arriving at (159, 111) facing left.
TEST_F(CutScreen, MadeUpLinksLeadToTheBigMapAndTheSpecialScene)
{
    ShotStory engine(view_);
    engine.enterBigMap();
    EXPECT_EQ(pdState.sceneNumber, 700);
    EXPECT_STREQ(pdState.frameFile, "bigmap2.frm");
    EXPECT_EQ(leader().getX(), 101);
    EXPECT_EQ(leader().getY(), 5);
    EXPECT_EQ(leader().getState(), 0);
    // Only the party crosses hidden: the roles of big6.rle stand there to be seen.
    const short five = pdataObj().findSceneRole(5);
    ASSERT_GE(five, 0);
    EXPECT_EQ(sceneRoles()[five].getState(), 1);
    EXPECT_TRUE(std::filesystem::exists(dir() / "SAVE" / "DATA.99"));
    EXPECT_TRUE(pc::dumpPng(shot("bigmap.png")));
    taken("bigmap.png");

    EXPECT_EQ(engine.enterSpecialScene(), 1);
    EXPECT_EQ(pdState.sceneNumber, 706);
    EXPECT_STREQ(pdState.frameFile, "oldhome.frm");
    EXPECT_EQ(leader().getX(), 159);
    EXPECT_EQ(leader().getY(), 111);
    EXPECT_EQ(leader().getFacing(), 2);
    EXPECT_GE(pdataObj().findSceneRole(11), 0);  // oldhome.rle
    EXPECT_TRUE(pc::dumpPng(shot("oldhome.png")));
    taken("oldhome.png");
}

TEST_F(CutScreen, TheDemoWalksItsPlacesAndEndsInANewGame)
{
    ShotStory engine(view_);
    storyObj = &engine;
    demoMode = 1;
    engine.onAction = [&](short action) {
        const std::string name = "demo" + std::to_string(action - 20000) + ".png";
        EXPECT_TRUE(pc::dumpPng(shot(name)));
    };
    // As the program runs it: the view's demo timer starts the run while the demo flag is set.
    engine.onDemoEnd = [] {
        demoMode = 0;
        notifier().stop();
    };
    notifier().start();
    storyObj = &script_;

    // Each place's walk ends where its action record starts: the village green, the hall, its
    // garden behind (a second walk there), the inner hall and the room of the house.
    struct Stop {
        short action, scene, leaderId, x, y;
    };
    const Stop expected[] = {{20001, 801, 1, 20, 22},
                             {20002, 803, 1, 8, 8},
                             {20003, 804, 1, 8, 5},
                             {20004, 705, 1, 72, 41},
                             {20005, 21, 1, 24, 13}};
    ASSERT_EQ(engine.stops.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].action);
        EXPECT_EQ(engine.stops[i].action, expected[i].action);
        EXPECT_EQ(engine.stops[i].scene, expected[i].scene);
        EXPECT_EQ(engine.stops[i].leaderId, expected[i].leaderId);
        EXPECT_EQ(engine.stops[i].x, expected[i].x);
        EXPECT_EQ(engine.stops[i].y, expected[i].y);
    }
    // Whatever the demo did is gone: a new game on the start scene.
    EXPECT_EQ(pdState.sceneNumber, 1);
    EXPECT_STREQ(pdState.frameFile, "god.frm");
    EXPECT_EQ(pdState.partyCount, 1);
    EXPECT_EQ(pdState.flags[92], 0);
    EXPECT_EQ(leader().getX(), 54);
    EXPECT_EQ(leader().getY(), 84);
    for (int n = 1; n <= 5; ++n)
        taken("demo" + std::to_string(n) + ".png");
    EXPECT_TRUE(matchesGoldenPicture("story/golden/cut_demo_hall.png", taken("demo4.png")));
}

}  // namespace
