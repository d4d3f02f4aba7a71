// Space on the main view: a talk with the role in front (heard talks repeating the last
// sentence, the shop's talk, numbers that name no sentence) and a search of the cell in front
// (an emptied spot, money with its marker, finds that leave no marker, the stones' finds and
// the items they take, contents that are no item).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lib/gtimer.h"
#include "lib/text.h"
#include "pc/ail.h"
#include "tests/support/picture.h"
#include "story/dialogs.h"
#include "story/listbox.h"
#include "view_fixture.h"

namespace {

using namespace story;

class TalkTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // Role 21 stands at (50, 80) and says talk 1; the leader faces it from below.
        slot_ = pdataObj().findSceneRole(21);
        ASSERT_GE(slot_, 0);
        leader().setPos(50, 81);
        leader().setFacing(0);
    }
    GRole& role() { return sceneRoles()[slot_]; }
    void says(short talk) { role().getRecord()->entries[0].value = talk; }
    short slot_ = -1;
};

TEST_F(TalkTest, ATalkHeardBeforeRepeatsTheLastSentence)
{
    const short facing = role().getFacing();
    slowScript("key Enter");
    EXPECT_EQ(view_->talk(), 1);
    EXPECT_EQ(script_.only("talk"), std::vector<std::string>{"talk 21 1 " + std::to_string(slot_)});
    EXPECT_EQ(pdState.talkHeard[1], 1);
    EXPECT_EQ(pdState.lastSentence[21], 1);
    EXPECT_EQ(role().getFacing(), facing);  // turned back after the talk

    pdState.lastSentence[21] = 5;
    slowScript("key Enter");
    EXPECT_EQ(view_->talk(), 1);
    EXPECT_EQ(script_.only("talk").back(), "talk 21 5 " + std::to_string(slot_));
}

TEST_F(TalkTest, TheShopsTalkIsNeverMarkedHeard)
{
    says(13);
    slowScript("key Enter; key Esc");  // the speech, then the question left unanswered
    EXPECT_EQ(view_->talk(), 1);
    EXPECT_EQ(pdState.talkHeard[13], 0);
    EXPECT_TRUE(script_.only("talk").empty());
}

TEST_F(TalkTest, ATalkNumberThatNamesNoSentenceShowsNothing)
{
    says(2500);                   // 2500 + 799 lies past the sentences
    EXPECT_EQ(view_->talk(), 1);  // no box waits for a key
    leader().setFacing(1);
    EXPECT_EQ(view_->talk(), 0);  // nobody there
}

TEST_F(TalkTest, RolesTheWindowDoesNotShowCannotBeTalkedTo)
{
    view_->clearSceneRoles();
    EXPECT_EQ(view_->talk(), 0);
}

// Nobody can be talked to while role 1 travels in the party as person 88; as another person
// he does not stand in the way.
TEST_F(TalkTest, NobodyTalksWhileRole1IsPerson88)
{
    for (short person : {88, 87}) {
        SCOPED_TRACE(person);
        ROLE_RECORD r = blankRoleRecord();
        r.id = 1;
        r.person = person;
        r.kind = 1;
        r.facing = 1;
        r.x = leader().getX();
        r.y = short(leader().getY() + 1);
        partyRoles()[1].setup(&r, currentPeople);
        pdataObj().compactParty();
        script_.calls.clear();
        if (person != 88)
            slowScript("key Enter");
        EXPECT_EQ(view_->talk(), person == 88 ? 0 : 1);
        EXPECT_EQ(script_.only("talk").size(), person == 88 ? 0u : 1u);
        partyRoles()[1].setup(nullptr, nullptr);
        pdataObj().compactParty();
    }
}

// The heard flag of a talk: for roles up to 65 a heard talk repeats the role's last sentence,
// except talks 779 and 811, which are always told; once told (the script answering 1) the
// talk is marked heard, for roles above 65 only for 73, 74 and 153..157.
TEST_F(TalkTest, WhichTalksAreMarkedHeard)
{
    struct Case {
        const char* what;
        short id, talk, heard, answer;
        short told, heardAfter;
    };
    const Case cases[] = {
        {"779 is told again", 21, 779, 1, 1, 779, 1},
        {"811 is told again", 21, 811, 1, 1, 811, 1},
        {"a heard talk of role 21 repeats", 21, 1, 1, 1, 5, 1},
        {"a heard talk of role 65 repeats", 65, 1, 1, 1, 5, 1},
        {"role 66 never repeats", 66, 1, 1, 1, 1, 1},
        {"role 73 never repeats", 73, 1, 1, 1, 1, 1},
        {"role 73 marks", 73, 1, 0, 1, 1, 1},
        {"role 74 marks", 74, 1, 0, 1, 1, 1},
        {"role 153 marks", 153, 1, 0, 1, 1, 1},
        {"role 157 marks", 157, 1, 0, 1, 1, 1},
        {"role 72 does not", 72, 1, 0, 1, 1, 0},
        {"role 75 does not", 75, 1, 0, 1, 1, 0},
        {"role 152 does not", 152, 1, 0, 1, 1, 0},
        {"role 158 does not", 158, 1, 0, 1, 1, 0},
        {"role 73 answered 0 does not", 73, 1, 0, 0, 1, 0},
        {"role 21 marks before it speaks", 21, 1, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        role().getRecord()->id = c.id;
        says(c.talk);
        pdState.talkHeard[c.talk] = c.heard;
        pdState.lastSentence[c.id] = 5;
        script_.talkAnswer = c.answer;
        script_.calls.clear();
        if (textObj->textLen(short(c.told + 799)) > 0)
            slowScript("key Enter");
        EXPECT_EQ(view_->talk(), 1);
        EXPECT_EQ(script_.only("talk"),
                  std::vector<std::string>{"talk " + std::to_string(c.id) + " " +
                                           std::to_string(c.told) + " " + std::to_string(slot_)});
        EXPECT_EQ(pdState.talkHeard[c.talk], c.heardAfter);
    }
}

// The box at (100, 379), 300 x 60, as the screen shows it while `f` runs.
std::vector<uint8_t> boxAt100379(const std::function<void()>& f)
{
    ScreenGrab grab;
    f();
    std::vector<uint8_t> box;
    if (grab.shot.empty())
        return box;
    for (int y = 379; y < 439; ++y)
        box.insert(box.end(), grab.shot.begin() + y * 640 + 100, grab.shot.begin() + y * 640 + 400);
    return box;
}

// The shop's question is a list at (300, 200) of the sentences 358 and 359, two rows of 60 x 18 in
// one column; a list box is its cells and 24 pixels more each way, so the question covers
// (300, 200) to (383, 259).
TEST_F(TalkTest, TheShopsQuestionIsTwoRowsOf60By18At300200)
{
    for (int i = 0; i < kMovies; ++i)
        movies()[i].stop();  // the screen outside the list stays as it was
    view_->update();
    const std::vector<uint8_t> before = screenBytes();
    ScreenGrab grab;
    slowScript("wait 300; key Esc");
    view_->shopQuestion();
    ASSERT_EQ(grab.shot.size(), before.size());
    EXPECT_EQ(changedRect(before, grab.shot), (std::vector<int>{300, 200, 383, 259}));
    // Its rows are the sentences 358 and 359, as a list of those two shows them.
    auto listOf = [&](short first, short second) {
        const short answers[2] = {first, second};
        StoryListBox* list = new StoryListBox(300, 200, view_, 1);
        list->setItems(2, 1, 60, 18, answers, 2, 1);
        frameDialog(list);
        ScreenGrab g;
        slowScript("wait 300; key Esc");
        view_->setValid(0);  // the Esc is the list's, as in the question
        list->modal();
        list->destroy();
        view_->setValid(1);
        return g.shot;
    };
    EXPECT_EQ(grab.shot, listOf(358, 359));
    EXPECT_NE(grab.shot, listOf(359, 359));
}

// The talk's box: in layout 1 the wide box (480 x 170) for a role up to 161, else the narrow
// one (400 x 100); a speaker in the party (the leader too, in slot 0) has it at (159, 309) or
// (239, 379), any other speaker at (0, 0).
TEST_F(TalkTest, TheSpeechBoxStandsByLayoutAndSpeaker)
{
    for (int i = 0; i < kMovies; ++i)
        movies()[i].stop();  // the screen outside the box stays as it was
    const short leaderId = leader().getId();
    ASSERT_GE(leaderId, 0);
    struct Case {
        const char* what;
        short role, layout;
        std::vector<int> area;  // left, top, right, bottom
    };
    const Case cases[] = {
        {"the leader, wide", leaderId, 1, {159, 309, 638, 478}},
        {"the leader, narrow", leaderId, 0, {239, 379, 638, 478}},
        {"role 21, wide", 21, 1, {0, 0, 479, 169}},
        {"role 21, narrow", 21, 2, {0, 0, 399, 99}},
    };
    const int32_t numbers[5] = {};
    const int16_t subs[5] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view_->update();
        const std::vector<uint8_t> before = screenBytes();
        ScreenGrab grab;
        slowScript("wait 300; key Enter");
        EXPECT_EQ(view_->speechBox(c.role, 1, c.layout, numbers, subs, 0), 1);
        ASSERT_EQ(grab.shot.size(), before.size());
        EXPECT_EQ(changedRect(before, grab.shot), c.area);
        EXPECT_EQ(pdState.lastSentence[c.role], 1);
    }
}

class SearchTest : public ViewTest {
protected:
    // The money find of the start scene at (59, 90), searched from above it.
    void SetUp() override
    {
        ViewTest::SetUp();
        leader().setPos(59, 89);
        leader().setFacing(1);
    }
    static SEARCH_SPOT* spotAt(short sceneNo, short x, short y)
    {
        for (SEARCH_SPOT& s : searchSpots)
            if (s.scene == sceneNo && s.x == x && s.y == y)
                return &s;
        return nullptr;
    }
};

TEST_F(SearchTest, MoneyIsFoundOnceAndTheSpotMarked)
{
    SEARCH_SPOT* spot = spotAt(1, 59, 90);
    ASSERT_NE(spot, nullptr);
    ASSERT_EQ(spot->content, kFindMoney);
    EXPECT_EQ(view_->search(), 1);
    EXPECT_GE(int(pdState.money), 1500);
    EXPECT_LT(int(pdState.money), 2500);
    EXPECT_EQ(spot->available, 0);
    const short top = short(gameData().getLayerCount() - 1);
    const short at = pdataObj().findPlacedCell(1, 59, 90, top);
    ASSERT_GE(at, 0);
    EXPECT_EQ(pdState.placedCells[at].image, 55);
    EXPECT_EQ(pdState.placedCells[at].walkable, 0);
    const int32_t money = pdState.money;
    EXPECT_EQ(view_->search(), 0);  // emptied: sentence 351
    EXPECT_EQ(int(pdState.money), int(money));
}

TEST_F(SearchTest, WhatAFindGivesAndWhetherItLeavesAMarker)
{
    SEARCH_SPOT* spot = spotAt(1, 59, 90);
    ASSERT_NE(spot, nullptr);
    struct Case {
        short content;
        std::vector<std::string> given;
        bool marked;
    } cases[] = {
        {16, {"giveItem 16"}, false},
        {40, {"giveItem 40"}, true},
        {38, {"giveItem 38", "runAction 479 1"}, true},
        {kFindBundle, {"giveItem 58", "giveItem 99", "giveItem 101"}, true},
        {-2, {}, false},  // no item: nothing found
        {102 + 1000, {}, false},
    };
    for (const Case& c : cases) {
        script_.calls.clear();
        pdState.placedCount = 0;
        pdataObj().compactPlacedCells();
        spot->content = c.content;
        spot->available = 1;
        const short found = view_->search();
        EXPECT_EQ(found, c.given.empty() ? 0 : 1) << c.content;
        std::vector<std::string> got = script_.only("giveItem");
        for (const std::string& a : script_.only("runAction"))
            got.push_back(a);
        EXPECT_EQ(got, c.given) << c.content;
        EXPECT_EQ(pdState.placedCount > 0, c.marked) << c.content;
        EXPECT_EQ(spot->available, found ? 0 : 1) << c.content;
    }
    // The stones the movies stand for take their item and set their flag.
    pdataObj().addItem(56);
    spot->content = 62;
    spot->available = 1;
    EXPECT_EQ(view_->search(), 1);
    EXPECT_EQ(pdState.flags[318], 1);
    EXPECT_EQ(pdataObj().findItem(56), -1);
}

// The bundle (content 1001) is told for 150 ticks, as every message of a search, before its
// items are given: from a search started on a tick to the first item given at least 1500 ms go
// by.
TEST_F(SearchTest, TheBundleIsToldFor150Ticks)
{
    for (int i = 0; i < kMovies; ++i)
        movies()[i].stop();
    SEARCH_SPOT* spot = spotAt(1, 59, 90);
    ASSERT_NE(spot, nullptr);
    spot->content = kFindBundle;
    uint64_t given = 0;
    script_.onGive = [&] {
        if (!given)
            given = hl().nowMs();
    };
    clockTo(int32_t(hl().nowMs() / 10 + 10));
    const uint64_t start = hl().nowMs();
    EXPECT_EQ(view_->search(), 1);
    EXPECT_GE(given - start, 1500u);
    EXPECT_LT(given - start, 1520u);  // the box's loop sees the time-out within a tick
    script_.onGive = nullptr;
}

// What a search tells, in the box at (100, 379), 300 x 60: found money sentence 2619 with the
// amount (and the sound "treasure" plays), the bundle (content 1001) sentence 922, an emptied
// spot sentence 351, an item (40) sentence 350 with the item's name (sentence 180 + item). The
// box is what a message box of that sentence and insert shows, and not what one of its
// neighbour shows (another sentence, or another amount or name).
TEST_F(SearchTest, WhatASearchTells)
{
    for (int i = 0; i < kMovies; ++i)
        movies()[i].stop();
    soundObj = new GSound(GSound::kStoryBuild);
    SEARCH_SPOT* spot = spotAt(1, 59, 90);
    ASSERT_NE(spot, nullptr);
    const struct {
        const char* what;
        short content, available, found;
        short sentence, neighbour;  // the same when the neighbour differs in its insert
        int16_t sub, neighbourSub;  // -1: no sub-sentence
        bool amount;  // the money found is the number; the neighbour's is one more (1498 at 1499)
        const char* sound;  // played by the search, or null when not looked at
    } cases[] = {
        {"money", kFindMoney, 1, 1, 2619, 2619, -1, -1, true, "treasure"},
        {"the bundle", kFindBundle, 1, 1, 922, 921, -1, -1, false, nullptr},
        {"an emptied spot", kFindMoney, 0, 0, 351, 350, -1, -1, false, nullptr},
        {"an item", 40, 1, 1, 350, 350, 220, 221, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        spot->content = c.content;
        spot->available = c.available;
        const int32_t before = pdState.money;
        pc::ail::clearCalls();
        const std::vector<uint8_t> searched =
            boxAt100379([&] { EXPECT_EQ(view_->search(), c.found); });
        ASSERT_FALSE(searched.empty());
        if (c.sound) {
            const auto calls = pc::ail::calls();
            EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const std::string& call) {
                return call.find(c.sound) != std::string::npos;
            }));
        }
        const int32_t amount = pdState.money - before;
        auto told = [&](short sentence, int16_t sub, int32_t number) {
            const int16_t subs[5] = {sub, 0, 0, 0, 0};
            const int32_t numbers[5] = {number, 0, 0, 0, 0};
            return boxAt100379([&] {
                view_->messageBox(100, 379, 300, 60, sentence, sub >= 0 ? subs : nullptr,
                                  c.amount ? numbers : nullptr, 150);
            });
        };
        EXPECT_EQ(searched, told(c.sentence, c.sub, amount));
        EXPECT_NE(searched, told(c.neighbour, c.neighbourSub, amount == 1499 ? 1498 : amount + 1));
    }
}

// Finds that set flags and leave no marker: 51 sets 303; 78 sets 306 and 60 and takes item 79;
// 91 sets 97. Each gives its item.
TEST_F(SearchTest, FindsThatMarkTheStory)
{
    SEARCH_SPOT* spot = spotAt(1, 59, 90);
    ASSERT_NE(spot, nullptr);
    struct Case {
        short content;
        std::vector<short> flags;
        bool takes79;
    };
    const Case cases[] = {{51, {303}, false}, {78, {306, 60}, true}, {91, {97}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        for (short f : {303, 306, 60, 97})
            pdState.flags[f] = 0;
        while (pdataObj().findItem(79) >= 0)
            pdataObj().removeItem(79);
        pdataObj().addItem(79);
        script_.calls.clear();
        pdState.placedCount = 0;
        pdataObj().compactPlacedCells();
        spot->content = c.content;
        spot->available = 1;
        EXPECT_EQ(view_->search(), 1);
        for (short f : {303, 306, 60, 97}) {
            const bool set = std::find(c.flags.begin(), c.flags.end(), f) != c.flags.end();
            EXPECT_EQ(pdState.flags[f], set ? 1 : 0) << "flag " << f;
        }
        EXPECT_EQ(pdataObj().findItem(79) >= 0, !c.takes79);
        EXPECT_EQ(script_.only("giveItem"),
                  std::vector<std::string>{"giveItem " + std::to_string(c.content)});
        EXPECT_EQ(pdState.placedCount, 0);
        EXPECT_EQ(spot->available, 0);
    }
}

// The finds 61..65 each take one item of 55, 56, 59, 57, 58 (in that order) and set one flag of
// 317..321; the others stay, the stone found is given and no marker is left.
TEST_F(SearchTest, EachStoneTakesItsOwnItemAndSetsItsOwnFlag)
{
    SEARCH_SPOT* spot = spotAt(1, 59, 90);
    ASSERT_NE(spot, nullptr);
    struct Case {
        short content, taken, flag;
    };
    const Case cases[] = {
        {61, 55, 317}, {62, 56, 318}, {63, 59, 319}, {64, 57, 320}, {65, 58, 321}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        for (short item = 55; item <= 59; ++item)
            while (pdataObj().findItem(item) >= 0)
                pdataObj().removeItem(item);
        for (short item = 55; item <= 59; ++item)
            pdataObj().addItem(item);
        for (short f = 317; f <= 321; ++f)
            pdState.flags[f] = 0;
        script_.calls.clear();
        pdState.placedCount = 0;
        pdataObj().compactPlacedCells();
        spot->content = c.content;
        spot->available = 1;
        EXPECT_EQ(view_->search(), 1);
        for (short item = 55; item <= 59; ++item)
            EXPECT_EQ(pdataObj().findItem(item) >= 0, item != c.taken) << "item " << item;
        for (short f = 317; f <= 321; ++f)
            EXPECT_EQ(pdState.flags[f], f == c.flag ? 1 : 0) << "flag " << f;
        EXPECT_EQ(script_.only("giveItem"),
                  std::vector<std::string>{"giveItem " + std::to_string(c.content)});
        EXPECT_EQ(pdState.placedCount, 0);
    }
}

}  // namespace
