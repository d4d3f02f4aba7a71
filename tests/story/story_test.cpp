// The script engine's action file and interpreter: the file's checks, record lookup, every
// opcode over generated files, nesting, the stop after a lost battle, and the primitives.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "story/pdata.h"
#include "story/story.h"
#include "story_script.h"
#include "tests/support/capture.h"

using namespace story;
using scripttest::actionFile;
using scripttest::RecordingStory;
using scripttest::ScriptTest;

namespace {

TEST_F(ScriptTest, TheFileIsCheckedWholeAndAnyFaultLeavesNoRecords)
{
    const std::string good =
        actionFile({{kActionKind, 7, kOpFlag, 300}, {kTalkKind, 7, kOpFlag, 301}});
    auto patch = [&](size_t at, std::initializer_list<int> bytes) {
        std::string s = good;
        size_t i = at;
        for (int b : bytes)
            s[i++] = char(b);
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        short loaded, count;
    };
    const Case cases[] = {
        {"a good file", good, 1, 2},
        {"an empty file of no records", actionFile({}), 1, 0},
        {"a short header", good.substr(0, 8), 0, 0},
        {"another magic", "acts" + good.substr(4), 0, 0},
        {"a negative count", patch(4, {0xFF, 0xFF}), 0, 0},
        {"more records than the area holds", patch(4, {3, 0}), 0, 0},
        {"an odd length", patch(6, {15, 0, 0, 0}), 0, 0},
        {"a length past the end", patch(6, {40, 0, 0, 0}), 0, 0},
        {"a negative length", patch(6, {0xFF, 0xFF, 0xFF, 0xFF}), 0, 0},
        {"a record that holds no id", patch(10, {1, 0}), 0, 0},
        {"a record past the area", patch(10, {60, 0}), 0, 0},
        {"a record of another kind", patch(12, {0x13, 0x27}), 0, 0},
        {"a cut area", good.substr(0, good.size() - 2), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.bytes);
        RecordingStory e;
        EXPECT_EQ(e.load("pflow.atn"), c.loaded);
        EXPECT_EQ(e.recordCount(), c.count);
        EXPECT_EQ(e.findAction(7) >= 0, c.count > 0);
        EXPECT_EQ(e.runAction(7, 1), c.count > 0 ? 1 : 0);
    }
    RecordingStory none;
    EXPECT_EQ(none.load("nothere.atn"), 0);
    EXPECT_EQ(none.runAction(7, 1), 0);
}

TEST_F(ScriptTest, EachLoadFaultSaysWhatWentWrong)
{
    const std::string good = actionFile({{kActionKind, 7, kOpFlag, 300}});
    // The magic is read and checked before the count and the length: a short file of another
    // magic is an invalid file, one with the magic and less behind it a failed read.
    std::string huge = good;
    huge.replace(6, 4, std::string("\2\0\x10\0", 4));  // 1 MB and one word more
    struct Case {
        const char* what;
        std::string bytes;
        std::string said;
    };
    const Case cases[] = {
        {"three bytes", "act", "Failed to read the action file.\n"},
        {"another magic, six bytes", std::string("acts\1\0", 6), "Invalid action file.\n"},
        {"the magic and half a count", "act \1", "Failed to read the action file.\n"},
        {"the magic, a count and half a length", std::string("act \1\0\4\0", 8),
         "Failed to read the action file.\n"},
        {"a length no memory holds", huge, "Not enough memory 1048578.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.bytes);
        RecordingStory e;
        captureStdout();
        EXPECT_EQ(e.load("pflow.atn"), 0);
        EXPECT_EQ(capturedStdout(), c.said);
        EXPECT_EQ(e.recordCount(), 0);
    }
    RecordingStory none;
    captureStdout();
    none.load("nothere.atn");
    EXPECT_EQ(capturedStdout(), "Failed to open the action file.\n");
}

// The program starts these records by number (the triggers, the search of a strange stone, the
// memories' ways, the menu's ambush, the demo); the sample story must hold each with a body.
TEST_F(ScriptTest, TheSampleStoryHoldsEveryRecordTheProgramStarts)
{
    copySample("pflow.atn");
    ASSERT_EQ(engine.load("pflow.atn"), 1);
    for (short id : {479,  541,  629,  1100, 1126, 1189,  1221,  1258,  1287,  1391,
                     1490, 1563, 2552, 2563, 2574, 20001, 20002, 20003, 20004, 20005}) {
        const int32_t r = engine.findAction(id);
        ASSERT_GE(r, 0) << id;
        EXPECT_GT(engine.items()[size_t(r)], 2) << id;
    }
}

TEST_F(ScriptTest, LookupsFindTheFirstRecordOfTheirKindAndId)
{
    load({{kTalkKind, 5, kOpFlag, 400},
          {kActionKind, 5, kOpFlag, 401},
          {kActionKind, 5, kOpFlag, 402},
          {kActionKind, 6}});
    EXPECT_EQ(engine.findTalk(5), 0);
    EXPECT_EQ(engine.findAction(5), 5);
    EXPECT_EQ(engine.findAction(9), -1);
    EXPECT_EQ(engine.runAction(5, 1), 1);
    EXPECT_EQ(pdState.flags[401], 1);
    EXPECT_EQ(pdState.flags[402], 0);
    EXPECT_EQ(engine.runAction(5, 0), 1);
    EXPECT_EQ(pdState.flags[400], 1);
    // A record of kind and id only, and one that is not there, run nothing.
    EXPECT_EQ(engine.runAction(6, 1), 0);
    EXPECT_EQ(engine.runAction(9, 1), 0);
    EXPECT_EQ(engine.runAction(6, 0), 0);
}

TEST_F(ScriptTest, EveryOpcodeDoesItsStep)
{
    putRole(0, 30, 10, 10);
    putRole(1, 31, 12, 12);
    struct Case {
        const char* what;
        std::vector<int16_t> body;
        std::string calls;
        std::string boxes = "";
    };
    // A speech has the portrait layout (1) and waits for a key (ticks 0); a message stands at
    // (100, 379), 400 x 70, for 150 ticks.
    const Case cases[] = {
        {"speech", {kOpSay, 30, 5}, "say 30:5", "say 30:5 layout 1 ticks 0"},
        {"event", {kOpEvent, 42}, "event 42"},
        {"flag", {kOpFlag, 500}, ""},
        {"walk of a scene role", {kOpWalk, 31, 3, 2}, "wait 40; wait 40; wait 40"},
        {"walk of the leader by keys", {kOpWalk, 0, 0, 2}, "key 72; key 72"},
        {"place", {kOpPlace, 30, 20, 21}, ""},
        {"face", {kOpFace, 30, 2}, ""},
        {"fades", {kOpFadeOut, kOpFadeIn}, "fadeOut; fadeIn"},
        {"recentre", {kOpRecentre}, "recentre"},
        {"wait", {kOpWait, 250}, "wait 250"},
        {"message", {kOpMessage, 20}, "message 819", "message 819 at 100,379 400x70 ticks 150"},
        {"remove", {kOpRemove, 31}, ""},
        {"treasure", {kOpTreasure, 12}, ""},
        {"an unknown word is skipped", {10017, kOpFlag, 501}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int16_t> rec = {kActionKind, 1};
        rec.insert(rec.end(), c.body.begin(), c.body.end());
        load({rec});
        engine.calls.clear();
        engine.boxes.clear();
        EXPECT_EQ(engine.runAction(1, 1), 1);
        EXPECT_EQ(engine.log(), c.calls);
        EXPECT_EQ(scripttest::join(engine.boxes), c.boxes);
    }
    EXPECT_EQ(pdState.flags[500], 1);
    EXPECT_EQ(pdState.flags[501], 1);
    EXPECT_EQ(sceneRoles()[0].getX(), 20);
    EXPECT_EQ(sceneRoles()[0].getY(), 21);
    EXPECT_EQ(sceneRoles()[0].getFacing(), 2);
    EXPECT_FALSE(sceneRoles()[1].isActive());  // walked 2 right (14, 12), then removed
    EXPECT_GE(pdataObj().findItem(12), 0);
    EXPECT_EQ(engine.lastSpeaker, 30);
}

// The fades of a record go in steps of 4.
class FadeSteps : public RecordingStory {
public:
    std::vector<std::string> fades;

protected:
    void fadeOut(short step) override { fades.push_back("out " + std::to_string(step)); }
    void fadeIn(short step) override { fades.push_back("in " + std::to_string(step)); }
};

TEST_F(ScriptTest, TheFadesOfARecordGoInStepsOf4)
{
    load({{kActionKind, 1, kOpFadeOut, kOpFadeIn}});
    FadeSteps f;
    ASSERT_EQ(f.load("pflow.atn"), 1);
    EXPECT_EQ(f.runAction(1, 1), 1);
    EXPECT_EQ(scripttest::join(f.fades), "out 4; in 4");
}

TEST_F(ScriptTest, ABattleOfARecordFightsTheLastSpeaker)
{
    putRole(0, 30, 10, 10);
    load({{kActionKind, 1, kOpSay, 30, 1, kOpBattle, 999}});
    engine.runAction(1, 1);
    ASSERT_EQ(battle.fought.size(), 1u);
    EXPECT_EQ(battle.fought[0].battleId, -1);
    EXPECT_EQ(battle.fought[0].enemy, 130);    // the scene role's person
    EXPECT_FALSE(sceneRoles()[0].isActive());  // battle 999 won: the enemy leaves the map
}

TEST_F(ScriptTest, OperandsOutsideTheirRangeSkipTheStep)
{
    putRole(0, 30, 10, 10);
    load({{kActionKind, 1,       kOpFlag, 1024,    kOpFlag, -1,          kOpWalk,  30,
           4,           3,       kOpWalk, 30,      -1,      1,           kOpPlace, 99,
           1,           1,       kOpFace, 99,      1,       kOpTreasure, 103,      kOpTreasure,
           -5,          kOpWait, -1,      kOpWait, 32000,   kOpFlag,     502}});
    const short items = pdState.itemCount;
    EXPECT_EQ(engine.runAction(1, 1), 1);
    // A negative wait waits nothing; a long one waits its whole time.
    EXPECT_EQ(engine.log(), "wait 0; wait 32000");
    EXPECT_EQ(sceneRoles()[0].getX(), 10);
    EXPECT_EQ(sceneRoles()[0].getY(), 10);
    EXPECT_EQ(pdState.itemCount, items);
    // Flag 1024 is past the flags: the word behind them stays as it was.
    EXPECT_EQ(pdState.talkHeard[0], 0);
    EXPECT_EQ(pdState.flags[502], 1);  // the steps after them still run
}

TEST_F(ScriptTest, AStepCutOffByTheRecordsEndEndsTheRecord)
{
    // The walk's last operand is the next record's length word.
    load({{kActionKind, 1, kOpFlag, 503, kOpWalk, 30, 1}, {kActionKind, 2, kOpFlag, 504}});
    EXPECT_EQ(engine.runAction(1, 1), 1);
    EXPECT_EQ(pdState.flags[503], 1);
    EXPECT_EQ(engine.log(), "");
    EXPECT_EQ(pdState.flags[504], 0);
}

TEST_F(ScriptTest, CallsNestAndACycleStopsAtTheDepthLimit)
{
    load({{kActionKind, 1, kOpSay, 0, 1, kOpCall, 2, kOpSay, 0, 3},
          {kActionKind, 2, kOpSay, 0, 2},
          {kActionKind, 3, kOpSay, 0, 9, kOpCall, 3}});
    engine.runAction(1, 1);
    EXPECT_EQ(engine.log(), "say 0:1; say 0:2; say 0:3");
    engine.calls.clear();
    EXPECT_EQ(engine.runAction(3, 1), 1);
    EXPECT_EQ(engine.only("say").size(), size_t(Story::kMaxCallDepth));
}

TEST_F(ScriptTest, RecordsThatCallEachOtherSeveralTimesStopAtTheStepBound)
{
    // Three calls of itself a level: 3^16 runs within the depth limit, were it not for the
    // step bound of one record started from outside.
    load({{kActionKind, 1, kOpSay, 0, 1, kOpCall, 1, kOpCall, 1, kOpCall, 1},
          {kActionKind, 2, kOpWalk, 0, 1, 9000, kOpWalk, 0, 1, 999, kOpWalk, 0, 1, 2},
          {kActionKind, 3, kOpSay, 0, 3}});
    EXPECT_EQ(engine.runAction(1, 1), 1);
    const size_t says = engine.only("say").size();
    EXPECT_GT(says, size_t(Story::kMaxSteps) / 5);
    EXPECT_LE(says, size_t(Story::kMaxSteps));
    engine.calls.clear();
    engine.runAction(3, 1);  // the next record from outside has the whole bound again
    EXPECT_EQ(engine.log(), "say 0:3");
    // A walk counts its cells: the one that would pass the bound is left out and ends the
    // record.
    engine.calls.clear();
    engine.runAction(2, 1);
    EXPECT_EQ(engine.only("key").size(), size_t(9000));
}

// A story whose battles end the script as a lost battle would.
class LosingStory : public RecordingStory {
public:
    using RecordingStory::runBattle;
    short runBattle(short battle, short) override
    {
        calls.push_back("battle " + std::to_string(battle));
        stopScript = 1;
        return kLost;
    }
};

TEST_F(ScriptTest, ALostBattleStopsTheRecordAndEveryCaller)
{
    write(actionFile({{kActionKind, 1, kOpCall, 2, kOpSay, 0, 1},
                      {kActionKind, 2, kOpBattle, 4, kOpSay, 0, 2}}));
    LosingStory e;
    ASSERT_EQ(e.load("pflow.atn"), 1);
    EXPECT_EQ(e.runAction(1, 1), 1);
    EXPECT_EQ(e.log(), "battle 4");
}

TEST_F(ScriptTest, SpeechesKeepTheSpeakerAndTheLastTalk)
{
    struct Case {
        short role, text, lastSpeaker;
        bool recorded;
    };
    // A text past the sentences is never kept: a save holding it would not load.
    const Case cases[] = {{0, 11, 7, true},    {1, 12, 7, true},      {40, 13, 40, true},
                          {40, 0, 40, true},   {40, 2200, 40, true},  {40, 2201, 40, false},
                          {40, -3, 40, false}, {200, 14, 200, false}, {-1, 15, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.role) + ":" + std::to_string(c.text));
        engine.lastSpeaker = 7;
        std::fill(std::begin(pdState.lastSentence), std::end(pdState.lastSentence), int16_t(9));
        EXPECT_EQ(engine.say(c.role, c.text, 1, nullptr, nullptr, 0), 1);
        EXPECT_EQ(engine.lastSpeaker, c.lastSpeaker);
        if (c.role >= 0 && c.role < kRoles) {
            EXPECT_EQ(pdState.lastSentence[c.role], c.recorded ? c.text : 9);
        }
    }
}

TEST_F(ScriptTest, JoinLeaveAndRemoveKeepThePartyAndTheSceneCount)
{
    putRole(0, 30, 10, 10);
    putRole(1, 31, 11, 10);
    sceneRoles()[0].getRecord()->entries[0] = {5, 77};
    EXPECT_EQ(engine.joinParty(30), 1);
    EXPECT_EQ(pdState.partyCount, 2);
    const short p = pdataObj().findPartyRole(30);
    ASSERT_EQ(p, 1);
    EXPECT_EQ(partyRoles()[p].getX(), 10);
    EXPECT_EQ(partyRoles()[p].getRecord()->entries[0].key, 0);  // talks of the map forgotten
    EXPECT_EQ(pdataObj().findSceneRole(30), -1);
    EXPECT_EQ(pdState.sceneRoleCount, 1);
    EXPECT_EQ(engine.joinParty(30), 0);  // not on the map any more
    EXPECT_EQ(engine.leaveParty(30), 1);
    EXPECT_EQ(pdState.partyCount, 1);
    EXPECT_EQ(engine.leaveParty(30), 0);
    engine.removeRole(31);
    engine.removeRole(31);
    EXPECT_EQ(pdState.sceneRoleCount, 0);  // never below 0
}

TEST_F(ScriptTest, ASixteenthMemberIsRefusedAndTheRoleStaysOnTheMap)
{
    for (short i = 1; i < kPartySlots; ++i) {
        putRole(0, short(10 + i), 5, 5);
        ASSERT_EQ(engine.joinParty(short(10 + i)), 1);
    }
    EXPECT_EQ(pdState.partyCount, kPartySlots);
    putRole(0, 40, 6, 6);
    EXPECT_EQ(engine.joinParty(40), 0);
    EXPECT_EQ(pdataObj().findSceneRole(40), 0);
    EXPECT_EQ(pdState.partyCount, kPartySlots);
}

// A walk of a role off the party's keys: a turn first when it faces elsewhere, then a frame
// and a cell a step; with redraw 1 the view is shown after the turn and after every step, with
// any other value never, and the wait follows each all the same.
TEST_F(ScriptTest, AWalkShowsTheViewOnlyWithRedraw1)
{
    struct Case {
        short redraw;
        int shows;
    };
    for (const Case c : {Case{1, 3}, Case{0, 0}, Case{2, 0}}) {
        SCOPED_TRACE(c.redraw);
        GRole& r = putRole(0, 30, 10, 10);  // facing down
        engine.shows = 0;
        engine.calls.clear();
        engine.moveRole(30, 3, 2, 25, c.redraw);
        EXPECT_EQ(engine.shows, c.shows);
        EXPECT_EQ(engine.log(), "wait 25; wait 25; wait 25");
        EXPECT_EQ(r.getX(), 12);
        EXPECT_EQ(r.getFacing(), 3);
    }
}

TEST_F(ScriptTest, EveryItemFrom0To102IsATreasure)
{
    for (short item : {0, 102}) {
        EXPECT_EQ(engine.giveItem(item), 1) << item;
        EXPECT_GE(pdataObj().findItem(item), 0) << item;
    }
    for (short item : {-1, 103}) {
        const short held = pdState.itemCount;
        EXPECT_EQ(engine.giveItem(item), 0) << item;
        EXPECT_EQ(pdState.itemCount, held) << item;
    }
}

TEST_F(ScriptTest, ATreasureWithAFullInventoryAsksFirst)
{
    for (short i = 0; i < kInventory; ++i)
        pdState.items[i] = short(i % 30);
    pdState.itemCount = kInventory;
    EXPECT_EQ(engine.giveItem(40), 0);  // nothing could be thrown away here
    EXPECT_EQ(engine.log(), "message 322");
    EXPECT_EQ(engine.boxes, std::vector<std::string>{"message 322 at 100,379 300x60 ticks 150"});
    EXPECT_EQ(pdataObj().findItem(40), -1);
}

}  // namespace
