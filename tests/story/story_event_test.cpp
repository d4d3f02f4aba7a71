// The script engine's scripted events: one case per event with what it leaves (party, map,
// flags, statistics, inventory, the calls it makes), the trial of three duels by its results,
// role 65's choice, the end of the game, and the return from a flash-back over a real slot 99 or
// its copy held in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "story/fight.h"
#include "story/pdata.h"
#include "story/story.h"
#include "story_script.h"
#include "tests/support/capture.h"
#include "view_fixture.h"
#include "wayback.h"

using namespace story;
using scripttest::RecordingStory;
using scripttest::ScriptTest;

namespace {

class EventTestBase : public ScriptTest {
public:
    void SetUp() override
    {
        ScriptTest::SetUp();
        engine.recordWaits = false;
        engine.recordEvents = false;
        engine.recordActions = true;
    }
    static void member(short slot, short id)
    {
        putRole(slot, id, short(20 + slot), 20);
        ASSERT_TRUE(story::pdataObj().findSceneRole(id) >= 0);
    }
    void join(short id)
    {
        putRole(100, id, 21, 20);
        engine.joinParty(id);
    }
    static bool onMap(short id) { return pdataObj().findSceneRole(id) >= 0; }
    // A file of the mode's sample set in the test's directory.
    void sample(const std::string& name) { copySample(name); }
    static const GRole& scene(short id)
    {
        static GRole none;
        const short s = pdataObj().findSceneRole(id);
        return s >= 0 ? sceneRoles()[s] : none;
    }
    static bool inParty(short id) { return pdataObj().findPartyRole(id) >= 0; }
};

TEST_F(EventTestBase, EachEventLeavesTheStoryAsItShould)
{
    struct Case {
        short event;
        std::function<void(EventTestBase&)> before;
        std::string calls;  // say, vanish, event, action, message, roles, choose, clip
        std::function<void()> check;
    };
    const Case cases[] = {
        {2, [](auto&) { putRole(1, 28, 5, 5); }, "vanish 28", [] { EXPECT_FALSE(onMap(28)); }},
        {6,
         [](auto&) {
             for (short r = 22; r <= 26; ++r)
                 putRole(short(r - 20), r, 30, short(r));
         },
         "",
         [] {
             EXPECT_GE(pdataObj().findItem(44), 0);
             for (short r = 22; r <= 26; ++r)
                 EXPECT_FALSE(onMap(r));
         }},
        {9, [](EventTestBase& t) { t.join(4); }, "", [] { EXPECT_FALSE(inParty(4)); }},
        {12,
         [](EventTestBase&) {
             putRole(1, 1, 9, 9);
             roleStats[0].level = 20;
             roleStats[0].weapon = 3;
         },
         "roles ev12.rle",
         [] {
             EXPECT_EQ(roleStats[1].level, 22);
             EXPECT_EQ(roleStats[1].weapon, 3);
             EXPECT_TRUE(inParty(1));
             EXPECT_FALSE(inParty(0));
         }},
        {15, [](auto&) { pdataObj().addItem(44); }, "",
         [] { EXPECT_EQ(pdataObj().findItem(44), -1); }},
        {17,
         [](EventTestBase&) {
             for (short r : {25, 26, 62})
                 putRole(short(r % 10), r, 5, 5);
             putRole(9, 8, 6, 6);
         },
         "vanish 26; vanish 25; vanish 62",
         [] {
             EXPECT_TRUE(inParty(8));
             EXPECT_EQ(pdState.cdTrack, 22);
         }},
        {19, nullptr, "roles ev19.rle",
         [] { EXPECT_EQ(roleStats[1].attr2, builtinRoleStats[1].attr2 + 5); }},
        {23, nullptr, "",
         [] {
             EXPECT_GE(pdataObj().findItem(12), 0);
             EXPECT_GE(pdataObj().findItem(13), 0);
         }},
        {28,
         [](auto&) {
             putRole(1, 8, 5, 5);
             putRole(2, 4, 6, 5);
             roleStats[8].attr1 = 99;
         },
         "",
         [] {
             EXPECT_EQ(roleStats[8].attr1, 100);
             EXPECT_TRUE(inParty(8));
             EXPECT_FALSE(onMap(4));
             EXPECT_EQ(pdState.flags[322], 1);
             EXPECT_STREQ(pdState.roleFile, "none");
         }},
        {29,
         [](auto&) {
             for (SEARCH_SPOT& s : searchSpots)
                 if (s.content == 78)
                     s.available = 0;
         },
         "",
         [] {
             EXPECT_GE(pdataObj().findItem(79), 0);
             int open = 0, all = 0;
             for (const SEARCH_SPOT& s : searchSpots)
                 if (s.content == 78)
                     ++all, open += s.available;
             EXPECT_EQ(open, all > 0 ? 1 : 0);
         }},
        {31, [](auto&) { putRole(1, 8, 5, 5); }, "action 541 1", nullptr},
        {32,
         [](auto&) {
             for (short r : {12, 13, 14})
                 putRole(short(r - 10), r, 5, 5);
         },
         "",
         [] {
             EXPECT_EQ(pdState.partyCount, 4);
             EXPECT_EQ(pdState.flags[65], 1);
         }},
        {37,
         [](EventTestBase& t) {
             t.engine.choices = {0};
             putRole(1, 17, 5, 5);
         },
         "choose; say 1:932",
         [] {
             EXPECT_TRUE(inParty(17));
             EXPECT_EQ(pdState.flags[48], 1);
             EXPECT_EQ(pdState.flags[70], 1);
         }},
        {37, [](EventTestBase& t) { t.engine.choices = {-1}; }, "choose; say 1:934; say 17:935",
         [] { EXPECT_EQ(pdState.flags[70], 0); }},
        {41, [](auto&) { putRole(1, 30, 5, 5); }, "vanish 30",
         [] {
             EXPECT_EQ(pdState.itemCount, 4);
             EXPECT_FALSE(onMap(30));
         }},
        {55,
         [](EventTestBase& t) {
             t.engine.choices = {1};
             t.battle.outcomes.push_back({kWon, 0});
         },
         "choose; say 40:1096; vanish 40; say 40:1098", nullptr},
        {55, [](EventTestBase& t) { t.engine.choices = {0}; }, "choose; say 40:1093; say 1:1094",
         nullptr},
        {56, [](EventTestBase& t) { t.join(8); }, "",
         [] {
             const short s = pdataObj().findSceneRole(8);
             ASSERT_GE(s, 0);
             EXPECT_EQ(sceneRoles()[s].getRecord()->entries[0].value, 1117);
         }},
        {66, [](EventTestBase& t) { t.join(6); },
         "say 27:1311; say 6:1312; message 2112; say 27:1314; say 1:1315; say 27:1316; say 1:1317; "
         "say 27:1318",
         [] { EXPECT_EQ(pdState.flags[314], 1); }},
        {66, nullptr, "", [] { EXPECT_EQ(pdState.flags[314], 0); }},
        {73,
         [](EventTestBase&) {
             for (short r : {3, 9, 27, 15, 16, 6})
                 putRole(short(r), r, 5, 5);
             pdState.flags[310] = 1;
         },
         "",
         [] {
             EXPECT_EQ(pdState.partyCount, 6);
             EXPECT_FALSE(inParty(6));
         }},
        {76,
         [](auto&) {
             for (short r = 601; r <= 604; ++r)
                 putRole(short(r - 600), r, 5, 5);
         },
         "", [] { EXPECT_EQ(pdState.sceneRoleCount, 0); }},
        {87,
         [](EventTestBase& t) {
             t.join(3);
             putRole(2, 9, 5, 5);
             putRole(3, 27, 6, 5);
             pdataObj().addItem(53);
         },
         "vanish 3; vanish 9",
         [] {
             EXPECT_FALSE(inParty(3));
             EXPECT_TRUE(inParty(27));
             EXPECT_EQ(pdataObj().findItem(53), -1);
         }},
        {99, [](auto&) { putRole(1, 18, 5, 5); }, "",
         [] {
             EXPECT_TRUE(inParty(18));
             EXPECT_EQ(pdState.flags[330], 1);
         }},
        {110,
         [](EventTestBase& t) {
             t.join(1);
             t.join(30);
         },
         "",
         [] {
             EXPECT_EQ(pdState.partyCount, 1);
             EXPECT_EQ(partyRoles()[0].getId(), 1);
             EXPECT_TRUE(onMap(0));
             EXPECT_TRUE(onMap(30));
         }},
        {111,
         [](auto&) {
             roleStats[1].magic = 95;
             pdataObj().addItem(91);
         },
         "",
         [] {
             EXPECT_EQ(roleStats[1].magic, 100);
             EXPECT_EQ(pdataObj().findItem(91), -1);
         }},
        {113, [](auto&) { pdState.flags[62] = 4; }, "message 2637", nullptr},
        // The jump to (35, 14): the five roles there go, the leader stays hidden under the
        // first frame of the rise.
        {10,
         [](auto&) {
             for (short r : {21, 22, 24, 25, 26})
                 putRole(short(r - 20), r, 5, short(r - 15));
         },
         "",
         [] {
             for (short r : {21, 22, 24, 25, 26})
                 EXPECT_FALSE(onMap(r));
             EXPECT_EQ(partyRoles()[0].getX(), 35);
             EXPECT_EQ(partyRoles()[0].getY(), 14);
             EXPECT_EQ(partyRoles()[0].getState(), 0);
         }},
        {16, [](auto&) { putRole(1, 1, 5, 5); }, "roles ev16.rle",
         [] {
             const GRole& leader = partyRoles()[0];
             EXPECT_EQ(leader.getX(), 10);
             EXPECT_EQ(leader.getY(), 13);
             EXPECT_EQ(leader.getState(), 1);
             EXPECT_EQ(leader.getFacing(), 0);
         }},
        {22,
         [](EventTestBase& t) {
             t.join(8);
             putRole(2, 4, 6, 5);
         },
         "",
         [] {
             EXPECT_FALSE(inParty(8));
             EXPECT_FALSE(onMap(4));
             EXPECT_EQ(pdState.flags[315], 1);
         }},
        {24, [](auto&) { putRole(1, 2, 5, 5); }, "", [] { EXPECT_TRUE(inParty(2)); }},
        {30, [](auto&) { putRole(1, 5, 5, 5); }, "",
         [] {
             EXPECT_TRUE(inParty(5));
             EXPECT_EQ(pdState.flags[67], 1);
         }},
        {36, [](auto&) { putRole(1, 74, 5, 5); }, "",
         [] {
             EXPECT_FALSE(onMap(74));
             EXPECT_STREQ(pdState.roleFile, "vesko14.rle");
         }},
        {47, [](auto&) { putRole(1, 72, 5, 5); }, "", [] { EXPECT_FALSE(onMap(72)); }},
        // The three leave the party, stand on the map and vanish there.
        {53,
         [](EventTestBase& t) {
             for (short r : {34, 37, 40})
                 t.join(r);
         },
         "vanish 34; vanish 37; vanish 40",
         [] {
             for (short r : {34, 37, 40}) {
                 EXPECT_FALSE(inParty(r));
                 EXPECT_FALSE(onMap(r));
             }
             EXPECT_EQ(pdState.partyCount, 1);
         }},
        {59, [](auto&) { putRole(1, 8, 5, 5); }, "",
         [] {
             EXPECT_TRUE(inParty(8));
             EXPECT_EQ(pdState.flags[326], 1);
         }},
        {62,
         [](EventTestBase& t) {
             t.join(40);
             putRole(1, 4, 8, 5);
         },
         "roles god10.rle",
         [] {
             EXPECT_TRUE(inParty(4));
             EXPECT_FALSE(inParty(40));
             EXPECT_TRUE(onMap(40));  // left where he stood
         }},
        {64, [](EventTestBase& t) { t.join(4); }, "",
         [] {
             EXPECT_FALSE(inParty(4));
             EXPECT_FALSE(onMap(4));
         }},
        {65,
         [](auto&) {
             for (short r : {31, 32, 33, 47})
                 putRole(short(r - 30), r, 5, 5);
         },
         "vanish 31; vanish 32; vanish 33; vanish 47",
         [] { EXPECT_EQ(pdState.sceneRoleCount, 0); }},
        {68,
         [](auto&) {
             putRole(1, 50, 5, 5);
             putRole(2, 4, 6, 5);
         },
         "roles vesko10.rle", [] { EXPECT_FALSE(onMap(4)); }},
        {72,
         [](auto&) {
             putRole(1, 37, 5, 5);
             putRole(2, 3, 6, 5);
             roleStats[4].weapon = 5;
         },
         "roles vesko11.rle",
         [] {
             EXPECT_TRUE(inParty(3));
             EXPECT_EQ(roleStats[3].weapon, 5);
             EXPECT_STREQ(pdState.roleFile, "none");
         }},
        {93, [](auto&) { putRole(1, 19, 5, 5); }, "",
         [] {
             EXPECT_TRUE(inParty(19));
             EXPECT_STREQ(pdState.roleFile, "none");
         }},
        // Role 10's third clip ends it: 10 and 37 go, 19 leaves the party and vanishes.
        {97,
         [](EventTestBase& t) {
             putRole(1, 10, 5, 5);
             putRole(2, 37, 6, 5);
             t.join(19);
         },
         "vanish 19",
         [] {
             EXPECT_FALSE(onMap(10));
             EXPECT_FALSE(onMap(37));
             EXPECT_FALSE(inParty(19));
             EXPECT_FALSE(onMap(19));
         }},
        {102, [](auto&) { pdataObj().addItem(38); }, "",
         [] { EXPECT_EQ(pdataObj().findItem(38), -1); }},
        {112, [](auto&) { pdataObj().addItem(78); }, "",
         [] { EXPECT_EQ(pdataObj().findItem(78), -1); }},
        {114, [](auto&) { pdataObj().addItem(89); }, "",
         [] { EXPECT_EQ(pdataObj().findItem(89), -1); }},
        {200, nullptr, "", nullptr},  // no such event
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        resetGame();
        engine.calls.clear();
        engine.choices.clear();
        battle.outcomes.clear();
        if (c.before)
            c.before(*this);
        EXPECT_EQ(engine.runEvent(c.event), c.event);
        EXPECT_EQ(calls({"say", "vanish", "action", "message", "roles", "choose"}), c.calls);
        if (c.check)
            c.check();
    }
}

TEST_F(EventTestBase, TheTrialEndsByItsLosses)
{
    struct Case {
        std::vector<short> results;
        size_t battles;
        std::string speeches;  // those after the opening
        bool over;
        int flag;
    };
    const Case cases[] = {
        {{kWon, kWon}, 2, "say 48:1794; say 48:1796; say 48:1805", false, 308},
        {{kLost, kWon, kWon},
         3,
         "say 48:1792; say 48:1796; say 48:1802; say 48:1803; say 48:1807",
         false,
         308},
        {{kWon, kLost, kLost}, 3, "say 48:1794; say 48:1796; say 48:1798; say 3:1809", true, 308},
        {{kLost, kLost}, 2, "say 48:1792; say 48:1796; say 3:1800", true, 308},
        {{kNoResult, kWon}, 2, "say 48:1794; say 48:1796; say 48:1805", false, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speeches);
        resetGame();
        pdState.flags[93] = c.flag == 99 ? 1 : 0;
        stopScript = gameEnded = 0;
        engine.calls.clear();
        battle.fought.clear();
        for (short r : c.results)
            battle.outcomes.push_back({r, 0});
        roleStats[0].life = 1;
        engine.runEvent(104);
        ASSERT_EQ(battle.fought.size(), c.battles);
        // The duels are battles 39, 40 and 41, in this order.
        for (size_t i = 0; i < c.battles; ++i)
            EXPECT_EQ(battle.fought[i].battleId, short(39 + i)) << i;
        EXPECT_EQ(battle.fought[0].partyCount, 1);
        EXPECT_EQ(battle.fought[0].enemy, 0);
        EXPECT_EQ(scripttest::join(std::vector<std::string>(
                      engine.calls.begin() + 1,
                      engine.calls.begin() + std::min<size_t>(8, engine.calls.size()))),
                  "say 48:1784; say 3:1785; say 48:1786; say 3:1787; say 48:1788; say 3:1789; "
                  "say 48:1790")
            << "the opening";
        std::string got;
        for (size_t i = 8; i < engine.calls.size(); ++i)  // after the event and its opening
            if (engine.calls[i].rfind("say", 0) == 0)
                got += (got.empty() ? "" : "; ") + engine.calls[i];
        EXPECT_EQ(got, c.speeches);
        EXPECT_EQ(gameEnded, c.over ? 1 : 0);
        EXPECT_EQ(pdState.flags[c.flag], 1);
        EXPECT_EQ(roleStats[0].life, roleStats[0].maxLife);  // restored after each duel
        battle.outcomes.clear();
    }
}

TEST_F(EventTestBase, Role65sChoice)
{
    auto setUp = [&](std::vector<short> choices) {
        resetGame();
        engine.calls.clear();
        engine.choices.assign(choices.begin(), choices.end());
        putRole(1, 65, 10, 10);
        join(1);
        join(8);
        join(30);
    };
    // Both first: roles 1 and 8 leave the map, the flags turn, the statistics grow.
    setUp({0, 0});
    const int a1 = roleStats[1].attr1;
    engine.runEvent(98);
    const std::string talk =
        "say 65:1625; say 8:1627; say 1:1628; say 8:1629; say 65:1630; say 8:1631; say 65:1632; "
        "say 1:1633; say 65:1634; say 8:1635; say 65:1636; say 1:1637; say 65:1638; say 8:1639";
    EXPECT_EQ(calls({"say"}), talk + "; say 1:1643; say 1:1645");
    EXPECT_EQ(pdState.flags[93], 0);
    EXPECT_EQ(pdState.flags[94], 1);
    EXPECT_EQ(pdState.flags[582], 1);
    EXPECT_EQ(roleStats[1].attr1, std::min(100, a1 + 10));
    EXPECT_EQ(calls({"message"}), "message 2440; message 2443");
    EXPECT_EQ(pdState.partyCount, 4);  // no one dropped: f93 is off again

    // First, then second: f93 stays, and every member but role 1 is dropped on the map, one
    // cell left of where it stood; role 1 stays where it is. Role 8 had been put two cells right
    // of and one row above role 1, so it is dropped one cell right of and one row above it.
    setUp({0, 1});
    const GRole& one = partyRoles()[pdataObj().findPartyRole(1)];
    const short x1 = one.getX(), y1 = one.getY();
    const GRole& thirty = partyRoles()[pdataObj().findPartyRole(30)];
    const short x30 = thirty.getX(), y30 = thirty.getY();
    engine.runEvent(98);
    EXPECT_EQ(calls({"say"}), talk + "; say 1:1647; say 65:1648");
    EXPECT_EQ(pdState.flags[93], 1);
    EXPECT_EQ(pdState.partyCount, 1);
    EXPECT_EQ(partyRoles()[0].getId(), 1);
    EXPECT_EQ(partyRoles()[0].getX(), x1);
    EXPECT_EQ(partyRoles()[0].getY(), y1);
    EXPECT_TRUE(onMap(30));
    EXPECT_EQ(scene(30).getX(), x30 - 1);
    EXPECT_EQ(scene(30).getY(), y30);
    EXPECT_TRUE(onMap(8));
    EXPECT_EQ(scene(8).getX(), x1 + 1);
    EXPECT_EQ(scene(8).getY(), y1 - 1);

    // Second: role 65 goes; with f93 left from before the members are dropped all the same.
    setUp({1});
    pdState.flags[93] = 1;
    engine.runEvent(98);
    EXPECT_EQ(calls({"say", "vanish"}), "say 65:1663; vanish 65");
    EXPECT_EQ(pdState.partyCount, 1);

    // Played without the player: no choice asked, f93 untouched, nobody dropped.
    setUp({});
    engine.runEvent(20001);
    EXPECT_TRUE(engine.only("choose").empty());
    EXPECT_EQ(pdState.flags[93], 0);
    EXPECT_EQ(engine.only("say").back(), "say 65:1648");
    EXPECT_EQ(pdState.partyCount, 4);
}

TEST_F(EventTestBase, TheEndStopsTheRecordThatStartedIt)
{
    join(30);
    partyRoles()[1].setFacing(2);
    load({{kActionKind, 1, kOpEvent, 105, kOpFlag, 700}});
    engine.runAction(1, 1);
    EXPECT_EQ(gameFinished, 1);
    EXPECT_EQ(gameEnded, 1);
    EXPECT_EQ(pdState.flags[700], 0);
    EXPECT_EQ(calls({"say", "message"}), "say 72:1694; say 3:1695; message 2495");
    // Every party member, the leader too, has turned to face down (1).
    EXPECT_EQ(partyRoles()[0].getFacing(), 1);
    EXPECT_EQ(partyRoles()[1].getFacing(), 1);
    gameFinished = 0;
}

// An engine that notes what the screen would show at each drawing of the view and where each
// role stands when its vanishing plays.
class WatchingStory : public RecordingStory {
public:
    std::vector<std::string> drawn;     // the leader at each drawing: "x,y state s facing f"
    std::vector<std::string> vanished;  // "r at x,y"

    void vanishRole(short role) override
    {
        const short s = pdataObj().findSceneRole(role);
        vanished.push_back(std::to_string(role) + " at " +
                           (s < 0 ? std::string("nowhere")
                                  : std::to_string(sceneRoles()[s].getX()) + "," +
                                        std::to_string(sceneRoles()[s].getY())));
        RecordingStory::vanishRole(role);
    }

protected:
    void drawView() override
    {
        RecordingStory::drawView();
        const GRole& l = partyRoles()[0];
        drawn.push_back(std::to_string(l.getX()) + "," + std::to_string(l.getY()) + " state " +
                        std::to_string(l.getState()) + " facing " +
                        std::to_string(l.getFacing()));
    }
};

// Event 12: role 1 takes the lead hidden at (35, 14) for the first drawing; after the rise it
// is shown there facing up (0).
TEST_F(EventTestBase, Event12DrawsTheNewLeaderHiddenThenShown)
{
    putRole(1, 1, 9, 9);
    WatchingStory w;
    w.recordWaits = false;
    w.recordEvents = false;
    w.runEvent(12);
    EXPECT_EQ(scripttest::join(w.drawn), "35,14 state 0 facing 1; 35,14 state 1 facing 0");
}

// Event 53: of roles 34, 37 and 40 only those whose party slot is above 4 are first put on the
// leader's cell; the one in slot 4 is dropped where it stands.
TEST_F(EventTestBase, Event53PutsOnlyTheMembersAboveSlot4OnTheLeadersCell)
{
    for (short r : {2, 3, 5, 34, 37, 40})
        join(r);
    ASSERT_EQ(pdataObj().findPartyRole(34), 4);
    ASSERT_EQ(pdataObj().findPartyRole(37), 5);
    ASSERT_EQ(pdataObj().findPartyRole(40), 6);
    partyRoles()[4].setPos(30, 30);
    partyRoles()[5].setPos(31, 31);
    partyRoles()[6].setPos(32, 32);
    WatchingStory w;
    w.recordWaits = false;
    w.recordEvents = false;
    w.runEvent(53);
    // The leader stands on (54, 84).
    EXPECT_EQ(scripttest::join(w.vanished), "34 at 30,30; 37 at 54,84; 40 at 54,84");
}

// The walks and steps of the events keep their pace: event 6's marchers wait 5 ms a step and
// only role 24, the last of each row, updates the view; the walks of events 20, 67 and 89 wait
// 40 ms after the turn and after every cell, updating the view each time.
TEST_F(EventTestBase, TheEventsWalksKeepTheirPaceAndUpdates)
{
    auto times = [](const std::string& w, int n) {
        std::vector<std::string> v(size_t(n), w);
        return scripttest::join(v);
    };
    struct Case {
        short event;
        std::vector<short> roles;  // put on the map facing down (1)
        std::string waits;
        int shows;
    };
    const Case cases[] = {
        // Six rows of five steps; one update a row.
        {6, {22, 23, 24, 25, 26}, times("wait 5", 30), 6},
        // Two roles, each a turn and six cells.
        {20, {52, 53}, times("wait 40", 14), 14},
        // Two roles, each a turn and five cells.
        {67, {50, 51}, times("wait 40", 12), 12},
        // One role, a turn and four cells.
        {89, {47}, times("wait 40", 5), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        resetGame();
        short slot = 1;
        for (short r : c.roles) {
            putRole(slot, r, short(10 + slot), 20);
            ++slot;
        }
        engine.calls.clear();
        engine.shows = 0;
        engine.recordWaits = true;
        engine.runEvent(c.event);
        EXPECT_EQ(scripttest::join(engine.only("wait")), c.waits);
        EXPECT_EQ(engine.shows, c.shows);
    }
}

// Event 19 raises role 1's second attribute by 5, event 66 role 6's first and second by 5, with
// no limit; event 28 raises role 8's first and second by 3, at most to 100.
TEST_F(EventTestBase, SomeEventsRaiseAttributesPast100AndOthersTo100)
{
    roleStats[1].attr2 = 98;
    engine.runEvent(19);
    EXPECT_EQ(roleStats[1].attr2, 103);

    join(6);
    roleStats[6].attr1 = 97;
    roleStats[6].attr2 = 100;
    engine.runEvent(66);
    EXPECT_EQ(roleStats[6].attr1, 102);
    EXPECT_EQ(roleStats[6].attr2, 105);

    putRole(1, 8, 5, 5);
    roleStats[8].attr1 = 99;
    roleStats[8].attr2 = 90;
    engine.runEvent(28);
    EXPECT_EQ(roleStats[8].attr1, 100);
    EXPECT_EQ(roleStats[8].attr2, 93);
}

// Event 29 makes the first find whose content is 78 available again: when that one has not
// been found yet, a later one that has stays found.
TEST_F(EventTestBase, Event29OpensOnlyTheFirstFindOf78)
{
    resetGame();
    // The table's own find of 78 and, in its last row, a second one.
    short first = -1;
    for (short i = 0; i < kSearchSpots && first < 0; ++i)
        if (searchSpots[i].content == 78)
            first = i;
    const short second = kSearchSpots - 1;
    ASSERT_GE(first, 0);
    ASSERT_LT(first, second);
    searchSpots[second] = searchSpots[first];
    searchSpots[first].available = 1;
    searchSpots[second].available = 0;
    engine.runEvent(29);
    EXPECT_EQ(searchSpots[first].available, 1);
    EXPECT_EQ(searchSpots[second].available, 0);
    searchSpots[first].available = 0;
    engine.runEvent(29);
    EXPECT_EQ(searchSpots[first].available, 1);
    EXPECT_EQ(searchSpots[second].available, 0);
}

// Event 46 over the sample set with a real view and a real slot 99.
class FlashbackReturnTest : public ViewTest {};

TEST_F(FlashbackReturnTest, TheWayBackComesWithEverythingGainedMeanwhile)
{
    Story engine(view_);
    PData& pd = pdataObj();
    const short x = leader().getX(), y = leader().getY();
    ASSERT_EQ(pd.saveGame(99), 1);
    // Meanwhile, elsewhere: the party moved, gained and learned.
    leader().setPos(short(x + 3), y);
    roleStats[0].attr1 = 77;
    pdState.flags[640] = 1;
    pdState.money = 4321;
    pd.addItem(20);
    pd.addItem(99);
    pd.addBookEntry(1, 2);
    pdState.fastBattle = 1;
    engine.runEvent(46);
    EXPECT_EQ(leader().getX(), x);
    EXPECT_EQ(roleStats[0].attr1, 77);
    EXPECT_EQ(pdState.flags[640], 1);
    EXPECT_EQ(pdState.money, 4321);
    EXPECT_GE(pd.findItem(20), 0);
    EXPECT_EQ(pdState.bookCounts[1], 1);
    EXPECT_EQ(pdState.fastBattle, 1);

    // Event 101 leaves the books of the way back.
    pd.addBookEntry(1, 0);
    engine.runEvent(101);
    EXPECT_EQ(pdState.bookCounts[1], 0);
}

TEST_F(FlashbackReturnTest, AWayBackWhoseSceneDoesNotLoadLeavesTheViewOnTheRunningGame)
{
    Story engine(view_);
    // A way back that passes every check but names a frame file the data does not hold.
    std::strcpy(pdState.frameFile, "nowhere.frm");
    ASSERT_EQ(pdataObj().saveGame(99), 1);
    std::strcpy(pdState.frameFile, "god.frm");
    leader().setPos(50, 80);
    pdState.money = 4321;
    engine.runEvent(46);
    EXPECT_STREQ(pdState.frameFile, "god.frm");
    EXPECT_EQ(pdState.money, 4321);
    EXPECT_EQ(leader().getX(), 50);
    for (short i = 0; i < gameData().getLayerCount(); ++i)
        ASSERT_EQ(view_->getDiskLayer(i), gameData().getLayer(i)) << i;
    expectDrawnAsSetUpAfresh();
}

TEST_F(FlashbackReturnTest, AWayBackThatDoesNotLoadChangesNothing)
{
    Story engine(view_);
    leader().setPos(20, 20);
    pdState.money = 55;
    std::filesystem::remove(dir() / "SAVE" / "DATA.99");
    engine.runEvent(46);
    EXPECT_EQ(leader().getX(), 20);
    EXPECT_EQ(pdState.money, 55);
    EXPECT_EQ(pdState.partyCount, 1);
    // The made-up links go also when the way back cannot be written: it is held in memory, and
    // the return loads it.
    std::filesystem::remove_all(dir() / "SAVE");
    captureStdout();
    EXPECT_EQ(engine.enterSpecialScene(), 1);
    EXPECT_EQ(timesSaid(capturedStdout(), kWayBackKeptLine), 1);
    EXPECT_EQ(leader().getX(), 159);
    engine.runEvent(46);
    EXPECT_EQ(leader().getX(), 20);
    EXPECT_EQ(leader().getY(), 20);
    EXPECT_EQ(pdState.money, 55);
    EXPECT_EQ(leader().getState(), 1);
}

// A way back held in memory (slot 99 could not be written) is newer than the disk's and is the
// one the return loads, until slot 99 is written again or another game is entered: from then on
// the return loads the disk's slot 99, or, when there is none, leaves the game where it is.
TEST_F(FlashbackReturnTest, AWayBackHeldInMemoryGoesWithItsGame)
{
    Story engine(view_);
    PData& pd = pdataObj();
    // The disk's way back stands at (40, 80); the one held in memory at (44, 80).
    const auto holdWayBackAt = [&](short x) {
        leader().setPos(x, 80);
        pc::failWriteStep(pc::WriteStep::Write, 1);
        captureStdout();
        EXPECT_EQ(pd.saveWayBack(), 1);
        const std::string printed = capturedStdout();
        pc::failWriteStep(pc::WriteStep::Write, 0);
        EXPECT_EQ(timesSaid(printed, kWayBackKeptLine), 1) << printed;
        EXPECT_TRUE(pd.wayBackInMemory());
        leader().setPos(20, 20);
    };
    leader().setPos(40, 80);
    ASSERT_EQ(pd.saveGame(99), 1);
    holdWayBackAt(44);
    engine.runEvent(46);
    EXPECT_EQ(leader().getX(), 44);
    // Loading it keeps it: a second return loads it again.
    leader().setPos(20, 20);
    engine.runEvent(101);
    EXPECT_EQ(leader().getX(), 44);

    // Slot 99 written: the disk's is the way back.
    holdWayBackAt(44);
    leader().setPos(47, 80);
    ASSERT_EQ(pd.saveGame(99), 1);
    leader().setPos(20, 20);
    engine.runEvent(46);
    EXPECT_EQ(leader().getX(), 47);

    // Another saved game entered: the return loads the disk's slot 99.
    leader().setPos(40, 80);
    ASSERT_EQ(pd.saveGame(99), 1);
    leader().setPos(30, 82);
    ASSERT_EQ(pd.saveGame(3), 1);
    holdWayBackAt(44);
    ASSERT_EQ(pd.startGame(3), 1);
    EXPECT_EQ(leader().getX(), 30);
    EXPECT_FALSE(pd.wayBackInMemory());
    engine.runEvent(46);
    EXPECT_EQ(leader().getX(), 40);

    // A new game: without slot 99 on disk the return loads nothing and the game stays.
    std::filesystem::remove(dir() / "SAVE" / "DATA.99");
    holdWayBackAt(44);
    ASSERT_EQ(pd.startGame(-1), 1);
    EXPECT_FALSE(pd.wayBackInMemory());
    engine.runEvent(46);
    EXPECT_EQ(leader().getX(), 54);
    EXPECT_EQ(leader().getY(), 84);
    EXPECT_FALSE(std::filesystem::exists(dir() / "SAVE" / "DATA.99"));

    // A saved game that does not load leaves the game running, and its way back with it.
    holdWayBackAt(44);
    EXPECT_EQ(pd.startGame(7), 0);
    EXPECT_TRUE(pd.wayBackInMemory());
    engine.runEvent(46);
    EXPECT_EQ(leader().getX(), 44);
}

// A way back held in memory is checked against its scene as slot 99's file would be, and named
// as what it is when it does not fit: the return leaves the game where it is.
TEST_F(FlashbackReturnTest, AWayBackHeldInMemoryThatDoesNotFitItsSceneChangesNothing)
{
    Story engine(view_);
    PData& pd = pdataObj();
    const short w = gameData().getMapWidth();
    leader().setPos(w, 80);  // one cell right of the map
    std::filesystem::remove_all(dir() / "SAVE");
    captureStdout();
    pd.saveWayBack();
    capturedStdout();
    ASSERT_TRUE(pd.wayBackInMemory());
    leader().setPos(20, 20);
    pdState.money = 55;
    captureStdout();
    engine.runEvent(46);
    const std::string printed = capturedStdout();
    EXPECT_NE(printed.find("the way back kept in memory holds a leader at " + std::to_string(w) +
                           ", 80, outside the map of frame\\god.frm"),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("DATA.99"), std::string::npos) << printed;
    EXPECT_EQ(leader().getX(), 20);
    EXPECT_EQ(leader().getY(), 20);
    EXPECT_EQ(pdState.money, 55);
}

}  // namespace

// The events of the cut-scenes: the roles they bring (the sample set's files), walk, show and
// take away, and the clips they play.
TEST_F(EventTestBase, EachCutSceneEventBringsMovesAndTakesItsRoles)
{
    struct Case {
        short event;
        std::function<void(EventTestBase&)> before;
        std::string calls;  // say, vanish, roles, clip
        std::function<void()> check;
    };
    auto at = [](short id, short x, short y) {
        EXPECT_TRUE(onMap(id)) << id;
        EXPECT_EQ(scene(id).getX(), x) << id;
        EXPECT_EQ(scene(id).getY(), y) << id;
    };
    auto gone = [](std::initializer_list<short> ids) {
        for (short id : ids)
            EXPECT_FALSE(onMap(id)) << id;
    };
    auto put = [](std::initializer_list<short> ids) {
        short slot = 1;  // one after another from (11, 20)
        for (short id : ids) {
            putRole(slot, id, short(10 + slot), 20);
            ++slot;
        }
    };
    const Case cases[] = {
        {3, [](EventTestBase& t) { t.join(4); }, "",
         [] { EXPECT_EQ(partyRoles()[pdataObj().findPartyRole(4)].getFacing(), 2); }},
        {5,
         [&](EventTestBase& t) {
             t.sample("peo/groom3.rle"), put({34, 37, 40});
         },
         "say 34:300; roles groom3.rle; say 72:299; say 34:300; vanish 34; vanish 37; vanish 40",
         [&] {
             gone({34, 37, 40, 72});
         }},
        {7, nullptr, "", nullptr},
        {11, nullptr, "", [] { EXPECT_EQ(partyRoles()[0].getState(), 0); }},
        {13, [](EventTestBase& t) { t.sample("peo/ev13.rle"); }, "roles ev13.rle",
         [&] {
             at(32, 36, 14);
             at(33, 38, 15);
             EXPECT_EQ(scene(32).getFacing(), 0);
         }},
        {14, nullptr, "", nullptr},
        {20,
         [&](EventTestBase&) {
             put({52, 53});
         },
         "",
         [&] {
             gone({52, 53});
         }},
        {21, [&](EventTestBase&) { putRole(1, 1, 5, 5), putRole(2, 8, 9, 5); }, "",
         [] { EXPECT_EQ(scene(1).getFacing(), 3); }},
        {25, [](EventTestBase& t) { t.sample("peo/groom4.rle"); }, "roles groom4.rle",
         [&] { at(24, 20, 16); }},
        {26, [&](EventTestBase&) { put({24}); }, "", [&] { gone({24}); }},
        {27, [](EventTestBase& t) { t.sample("peo/groom3.rle"); }, "roles groom3.rle",
         [&] { at(72, 20, 16); }},
        {33, [](EventTestBase& t) { t.sample("peo/vesko5.rle"); }, "roles vesko5.rle",
         [&] {
             at(49, 14, 10);
             at(51, 14, 11);
         }},
        {34,
         [&](EventTestBase& t) {
             t.sample("peo/vesko6.rle"), put({49, 51});
         },
         "roles vesko6.rle",
         [&] {
             gone({49, 51});
             at(27, 15, 13);
         }},
        {35, [](EventTestBase& t) { t.sample("peo/vesko7.rle"); }, "roles vesko7.rle",
         [&] { at(4, 15, 14); }},
        {38, [&](EventTestBase&) { put({40}); }, "clip mov\\b02.flc",
         [] { EXPECT_EQ(scene(40).getState(), 1); }},
        {39, [](EventTestBase& t) { t.sample("peo/groom5.rle"); },
         "roles groom5.rle; vanish 31; vanish 32; vanish 33",
         [] {
             for (short id : {31, 32, 33})
                 EXPECT_EQ(scene(id).getState(), 1) << id;
         }},
        {40, [&](EventTestBase&) { put({34}); }, "clip mov\\b01.flc", nullptr},
        {43,
         [&](EventTestBase&) {
             put({49, 36, 39, 41});
         },
         "clip mov\\b03.flc; clip mov\\n0041.flc",
         [&] {
             gone({49, 36, 39, 41});
         }},
        {44, [](EventTestBase& t) { t.sample("peo/big7.rle"); }, "roles big7.rle",
         [&] { at(51, 20, 12); }},
        {45,
         [&](EventTestBase&) {
             put({21, 22, 23, 24, 25});
         },
         "", [&] { at(21, 17, 20); }},
        {48, [&](EventTestBase&) { put({141}); }, "", [&] { at(141, 20, 8); }},
        {50, [](EventTestBase& t) { t.sample("peo/ev50.rle"); }, "roles ev50.rle",
         [&] { at(32, 20, 12); }},
        {51, [&](EventTestBase&) { put({32}); }, "", [&] { gone({32}); }},
        {52, [&](EventTestBase&) { put({30}); }, "", [&] { gone({30}); }},
        {54, [](EventTestBase& t) { t.sample("peo/ev54.rle"); }, "roles ev54.rle; vanish 40",
         [&] {
             at(40, 17, 24);
             EXPECT_EQ(scene(40).getState(), 1);
         }},
        {57, [](EventTestBase& t) { t.sample("peo/ev57.rle"); }, "roles ev57.rle",
         [&] { at(8, 20, 16); }},
        {58, [&](EventTestBase& t) { t.sample("peo/ev58.rle"), put({21}); }, "roles ev58.rle",
         [&] {
             gone({21});
             EXPECT_TRUE(onMap(22));
         }},
        {60, [](EventTestBase& t) { t.sample("peo/groom3.rle"); }, "roles groom3.rle; say 72:1226",
         [&] { gone({72}); }},
        {61, [&](EventTestBase&) { put({40}); }, "", [] { EXPECT_TRUE(inParty(40)); }},
        {63,
         [&](EventTestBase&) {
             put({30, 40});
         },
         "vanish 30; vanish 40",
         [&] {
             gone({30, 40});
         }},
        {67, [](EventTestBase& t) { t.sample("peo/vesko9.rle"); }, "roles vesko9.rle",
         [&] {
             at(50, 13, 10);
             EXPECT_EQ(scene(50).getFacing(), 0);
         }},
        {69, [&](EventTestBase&) { put({50}); }, "", [] { EXPECT_EQ(scene(50).getExtra(), 49); }},
        // Role 8 leaves the party and walks to stand below role 50, facing it.
        {70,
         [](EventTestBase& t) {
             t.join(8);
             putRole(1, 50, 25, 18);
         },
         "",
         [&] {
             EXPECT_FALSE(inParty(8));
             at(8, 25, 17);
             EXPECT_EQ(scene(8).getFacing(), 0);
         }},
        {71,
         [&](EventTestBase&) {
             put({50, 51});
         },
         "vanish 50; vanish 51",
         [&] {
             gone({50, 51});
         }},
        {74, [&](EventTestBase&) { put({51}); }, "clip mov\\n0033.flc", nullptr},
        {75, nullptr, "roles ev75.rle", nullptr},
        {78, [&](EventTestBase& t) { t.join(8), put({49}); }, "",
         [] { EXPECT_EQ(partyRoles()[pdataObj().findPartyRole(8)].getFacing(), 2); }},
        {79, [&](EventTestBase&) { put({8}); }, "", [&] { gone({8}); }},
        {80, [](EventTestBase& t) { t.sample("peo/ev80.rle"); }, "roles ev80.rle",
         [&] { at(37, 20, 10); }},
        {81,
         [&](EventTestBase&) {
             put({49, 51});
         },
         "vanish 49; vanish 51",
         [&] {
             gone({49, 51});
         }},
        {82, [](EventTestBase& t) { t.sample("peo/ev82.rle"); }, "roles ev82.rle",
         [&] {
             at(27, 12, 10);
             at(28, 12, 11);
         }},
        {83,
         [&](EventTestBase&) {
             put({28, 30});
         },
         "vanish 28; vanish 30",
         [&] {
             gone({28, 30});
         }},
        {84, [](EventTestBase& t) { t.sample("peo/ev84.rle"); }, "roles ev84.rle",
         [&] {
             at(65, 15, 10);
             at(9, 15, 11);
         }},
        {85, [&](EventTestBase&) { put({37}); }, "vanish 37", [&] { gone({37}); }},
        {86, [&](EventTestBase&) { put({65}); }, "vanish 65", [&] { gone({65}); }},
        {89, [](EventTestBase& t) { t.sample("peo/ev89.rle"); }, "roles ev89.rle",
         [&] { at(47, 12, 12); }},
        {90,
         [&](EventTestBase&) {
             put({47, 1});
         },
         "", [] { EXPECT_EQ(scene(47).getExtra(), 37); }},
        {91, [&](EventTestBase&) { put({47}); }, "clip mov\\b05.flc",
         [] { EXPECT_EQ(scene(47).getState(), 1); }},
        {92, [&](EventTestBase&) { put({47}); }, "vanish 47", [&] { gone({47}); }},
        {94, [](EventTestBase& t) { t.sample("peo/ev94.rle"); }, "roles ev94.rle; vanish 37",
         [] { EXPECT_EQ(scene(37).getState(), 1); }},
        {95,
         [&](EventTestBase&) {
             put({37, 10});
         },
         "clip mov\\z0088.flc",
         [] {
             EXPECT_EQ(scene(37).getState(), 0);
             EXPECT_EQ(scene(10).getState(), 0);
         }},
        {96, [&](EventTestBase&) { put({10}); }, "clip mov\\z0089.flc", nullptr},
        // The party's walks are the player's keys: left once and up four; up five, left
        // three, up three.
        {18, nullptr, "",
         [this] {
             EXPECT_EQ(scripttest::join(engine.only("key")),
                       "key 75; key 72; key 72; key 72; key 72");
         }},
        {88, nullptr, "", [this] { EXPECT_EQ(engine.only("key").size(), 11u); }},
        {103, nullptr, "", nullptr},
        {106, nullptr, "clip mov\\bird.flc", nullptr},
        {107, nullptr, "roles mem2_2.rle", nullptr},
        {108, nullptr, "", nullptr},
        {109, nullptr, "clip mov\\bird.flc", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        resetGame();
        engine.calls.clear();
        if (c.before)
            c.before(*this);
        EXPECT_EQ(engine.runEvent(c.event), c.event);
        // A vanishing's clip is one of five by chance: "vanish" stands for it.
        std::string got;
        for (const std::string& call : engine.calls)
            for (const char* p : {"say", "vanish", "roles", "clip"})
                if (call.rfind(p, 0) == 0 && call.rfind("clip mov\\run", 0) != 0) {
                    got += (got.empty() ? "" : "; ") + call;
                    break;
                }
        EXPECT_EQ(got, c.calls);
        if (c.check)
            c.check();
    }
}

namespace {

// Every event, on a map that holds every role the events name and a party of the leader and
// role 1: each returns its number and keeps the party and the scene's role count whole.
TEST_F(EventTestBase, EveryEventRunsOnAFullMapAndKeepsTheCountsWhole)
{
    std::vector<short> events = {2, 3, 5, 6, 7};
    for (short e = 9; e <= 114; ++e)
        if (e != 46 && e != 49 && e != 77 && e != 100 && e != 101)  // 46 and 101 above
            events.push_back(e);
    events.push_back(20001);
    for (short e : events) {
        SCOPED_TRACE(e);
        resetGame();
        stopScript = gameEnded = 0;
        short slot = 0;
        for (short id = 2; id <= 80; ++id)
            putRole(slot++, id, short(10 + id % 20), short(10 + id / 20));
        for (short id : {106, 107, 108, 141, 601, 602, 603, 604})
            putRole(slot++, id, 30, 30);
        putRole(slot, 1, 9, 9);
        engine.joinParty(1);
        engine.choices = {0, 0, 0, 0};
        EXPECT_EQ(engine.runEvent(e), e);
        EXPECT_GE(pdState.partyCount, 1);
        EXPECT_LE(pdState.partyCount, kPartySlots);
        short active = 0;
        for (short i = 0; i < kSceneSlots; ++i)
            active = short(active + (sceneRoles()[i].isActive() ? 1 : 0));
        EXPECT_EQ(pdState.sceneRoleCount, active);
    }
    gameFinished = 0;
}

}  // namespace
