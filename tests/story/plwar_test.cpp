// The story battle's window on the main view of a new game, over plain battle pictures: the
// command handlers driven by keys (orders given, the item back on Esc, the joint attack's
// messages, an empty skill list), a set-up that cannot run, the tick's wait keeping keys, a
// battle without a sound manager, the battle's CD track, nothing animated in an auto battle,
// only ready fighters blinking, the pointer blinking at every menu, and a missing role picture
// file ending the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/msgdlg.h"
#include "engine/gsound.h"
#include "lib/gnotifir.h"
#include "common/warrand.h"
#include "lib/gtimer.h"
#include "tests/support/golden.h"
#include "story/gmovie.h"
#include "story/listbox.h"
#include "story/plmenu.h"
#include "story/plwar.h"
#include "tests/story/menu_fixture.h"
#include "tests/story/plpics_fixture.h"

namespace {

using namespace story;

// The battle window, noting every message it shows.
class NotingWar : public PlWar {
public:
    using PlWar::PlWar;
    std::vector<short> said;
    std::vector<short> firstNames;  // the first insert of each message
    short mode() const { return listMode; }
    void message(short sentence, short ticks, const int16_t* subs, const int16_t* colours,
                 const int32_t* numbers) override
    {
        said.push_back(sentence);
        firstNames.push_back(subs ? subs[0] : short(-2));
        PlWar::message(sentence, ticks, subs, colours, numbers);
    }
    // The sentence the skill list's information box shows with the cursor on `skill`.
    short infoSentence(int16_t skill)
    {
        const int16_t entry = int16_t(skill + 610);
        listMode = 0;
        listValues = &skill;
        listCount = 1;
        infoBox = new MessageDialog(320, 150, 300, 100, 104, this, 1);
        list = new StoryListBox(100, 100, this, 1);
        list->setItems(1, 1, 180, 20, &entry, 1, 1);
        listMoved();
        const short shown = infoBox->getSentence();
        list->destroy();
        infoBox->destroy();
        list = nullptr;
        infoBox = nullptr;
        listValues = nullptr;
        return shown;
    }
};

class PlWarTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        std::copy(std::begin(roleStats), std::end(roleStats), stats_);
        // The fighters as a new game of a program just started has them, whatever other tests
        // did to them.
        std::copy(std::begin(builtinRoleStats), std::end(builtinRoleStats), roleStats);
        for (short id = 0; id < kRoles; ++id)
            pdataObj().setLevel(id, roleStats[id].level);
        if (!samplePictures_)
            writeBattleSet(dir());
        view_->setValid(0);  // as the battle runner leaves it
        // The view's movies draw from their timers unless a modal loop runs inside the
        // program's own; here the battle's loops are the outermost ones.
        for (GMovie& m : objects().movies)
            if (m.isOpen())
                m.stop();
    }
    void TearDown() override
    {
        if (war_) {
            war_->end();
            war_->destroy();
        }
        std::copy(std::begin(stats_), std::end(stats_), roleStats);
        MenuFixture::TearDown();
    }
    // Battle `battle` of the table (-1: without an entry, against role 92) for the party.
    NotingWar* start(short battle, std::initializer_list<short> party, short expectInit = 1)
    {
        fightParams = FIGHT_PARAMS{};
        fightParams.battleId = battle;
        fightParams.enemy = 92;
        fightParams.background = 1;
        short n = 0;
        for (short id : party)
            fightParams.party[n++] = id;
        fightParams.partyCount = n;
        fightParams.result = kNoResult;
        fightParams.learnedArt = -1;
        GViewPort::fadeOut(4, 0);  // as the battle runner leaves the screen
        setWarRandomSeed(13);      // the same battle whatever ran before it
        war_ = new NotingWar(nullptr, fightParams);
        EXPECT_EQ(war_->init(), expectInit);
        return war_;
    }
    // Runs a command of the menu with the keys of `keys` for the lists and pointers.
    void command(short c, const std::string& keys = "")
    {
        if (!keys.empty())
            slowScript(keys);
        war_->command(c);
    }
    PL_ORDER& order(short member) { return war_->rules.order(kPartySide, member); }
    static bool holds(short item) { return pdataObj().findItem(item) >= 0; }

    NotingWar* war_ = nullptr;
    ROLE_STATS stats_[kRoles];
    bool samplePictures_ = false;
};

TEST_F(PlWarTest, CommandsGiveOrdersAndMoveToTheNextMember)
{
    struct Case {
        const char* what;
        short command;
        std::string keys;
        short type, target, value;  // the order of member 0; type -1: none given
        short next;                 // my_peo_no afterwards
        short extra = 0;            // an item's number less 92
    };
    const Case cases[] = {
        {"attack the first", kCmdAttack, "key Enter", kOrderAttack, 0, 0, 1},
        {"attack the third", kCmdAttack, "key Right; key Right; key Enter", kOrderAttack, 2, 0, 1},
        {"attack left of the first", kCmdAttack, "key Left; key Enter", kOrderAttack, 2, 0, 1},
        {"Esc in the pointer", kCmdAttack, "key Esc", -1, 0, 0, 0},
        {"defend", kCmdDefend, "", kOrderDefend, 0, 0, 1},
        {"flee", kCmdFlee, "", kOrderFlee, 0, 0, 1},
        {"no skill yet: back to the menu", kCmdSkill, "", -1, 0, 0, 0},
        {"a healing item on the second", kCmdItem, "key Enter; key Right; key Enter", kOrderItem, 1,
         80, 1, -12},
        {"an attack item: the enemies", kCmdItem, "key Right; key Enter; key Right; key Enter",
         kOrderItem, 1, 93, 1, 1},
        {"Esc from the pointer picks again", kCmdItem,
         "key Enter; key Esc; key Right; key Enter; key Enter", kOrderItem, 0, 93, 1, 1},
        {"Esc in the list", kCmdItem, "key Esc", -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        holdItems({80, 93});
        start(2, {0, 1, 2});
        command(c.command, c.keys);
        if (c.type >= 0) {
            EXPECT_EQ(order(0).type, c.type) << c.what;
            EXPECT_EQ(order(0).target, c.target) << c.what;
            EXPECT_EQ(order(0).value, c.value) << c.what;
            EXPECT_EQ(order(0).extra, c.extra) << c.what;
        } else {
            EXPECT_EQ(order(0).type, 0) << c.what;
        }
        EXPECT_EQ(war_->rules.my_peo_no, c.next) << c.what;
        EXPECT_EQ(war_->rules.phase, 0) << c.what;
        // An item ordered has left the inventory.
        EXPECT_EQ(holds(80), !(c.type == kOrderItem && c.value == 80)) << c.what;
        EXPECT_EQ(holds(93), !(c.type == kOrderItem && c.value == 93)) << c.what;
        EXPECT_TRUE(war_->said.empty()) << c.what;
        war_->end();
        war_->destroy();
        war_ = nullptr;
    }
}

TEST_F(PlWarTest, WithNoEnemyStandingAnAttackFindsNoTarget)
{
    start(2, {0, 1, 2});
    for (short i = 0; i < war_->rules.count(kEnemySide); ++i)
        war_->rules.stats(kEnemySide, i).life = 0;
    command(kCmdAttack, "key Enter");
    EXPECT_EQ(order(0).type, 0);
    EXPECT_EQ(war_->rules.my_peo_no, 0) << "the same member is asked again";
}

TEST_F(PlWarTest, AnItemComesBackWhenItsMemberIsAskedAgain)
{
    holdItems({80});
    start(2, {0, 1});
    command(kCmdItem, "key Enter; key Enter");
    ASSERT_EQ(war_->rules.my_peo_no, 1);
    EXPECT_FALSE(holds(80));
    command(-1);  // Esc in the menu of member 1
    EXPECT_EQ(war_->rules.my_peo_no, 0);
    EXPECT_TRUE(holds(80));
    command(-1);  // Esc at the first member changes nothing
    EXPECT_EQ(war_->rules.my_peo_no, 0);
    EXPECT_TRUE(holds(80));
}

// Asking for a joint attack first clears every member's joined mark (here left on the others by
// an earlier one): a refusal (576, 582, 581) or Esc at the pointer leaves none marked.
TEST_F(PlWarTest, AJointAttackNeedsTheAbilitySpiritAndAPartner)
{
    struct Case {
        const char* what;
        short member;  // asks for the joint attack
        short spirit;  // of role 1
        short said;    // message, 0 none
        const char* keys;
    };
    const Case cases[] = {
        {"role 0 has not the ability", 0, 100, 576, ""},
        {"role 1 is short of spirit", 1, 39, 582, ""},
        {"role 2 is the last", 2, 100, 581, ""},
        {"roles 1 and 2 attack together", 1, 40, 0, "key Right; key Enter"},
        {"roles 1 and 2 could, the pointer left with Esc", 1, 40, 0, "key Esc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        roleStats[1].spirit = c.spirit;
        start(2, {0, 1, 2});
        war_->rules.my_peo_no = c.member;
        for (short m : {0, 1, 2})
            order(m).joined = m == c.member ? 0 : 1;
        const bool chosen = std::string(c.keys).find("Enter") != std::string::npos;
        command(kCmdJoint, c.keys);
        if (c.said) {
            EXPECT_EQ(war_->said, std::vector<short>{c.said});
        } else {
            EXPECT_TRUE(war_->said.empty());
        }
        if (chosen) {
            for (short m : {1, 2}) {
                EXPECT_EQ(order(m).type, kOrderJoint);
                EXPECT_EQ(order(m).target, 1);
                EXPECT_EQ(order(m).joined, 1);
            }
            EXPECT_EQ(order(0).joined, 0);
            EXPECT_EQ(war_->rules.phase, 1);  // nobody left to ask
        } else {
            EXPECT_EQ(war_->rules.my_peo_no, c.member);  // asked again
            EXPECT_NE(order(c.member).type, kOrderJoint);
            for (short m : {0, 1, 2})
                EXPECT_EQ(order(m).joined, 0) << "member " << m;
        }
        war_->end();
        war_->destroy();
        war_ = nullptr;
    }
}

// The skill list's information by the skill's type and target: an attack skill 524 on one
// fighter, 525 on the whole side; a status skill 529 and 526; any other type 527 and 528.
TEST_F(PlWarTest, TheSkillInformationByTypeAndTarget)
{
    const struct {
        short skill, type, target, sentence;
    } cases[] = {{0, 4, 1, 524}, {2, 4, 5, 525}, {3, 1, 1, 529}, {4, 1, 5, 526},
                 {5, 3, 1, 527}, {6, 3, 5, 528}, {7, 2, 1, 527}};
    start(2, {0, 1});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill);
        ASSERT_EQ(skillTable[c.skill].type, c.type);
        ASSERT_EQ(skillTable[c.skill].target, c.target);
        EXPECT_EQ(war_->infoSentence(c.skill), c.sentence);
    }
    war_->end();
    war_->destroy();
    war_ = nullptr;
}

TEST_F(PlWarTest, ASkillIsChosenFromTheListThenItsTarget)
{
    // Role 1 at level 11 may use skill 1 (an attack on one fighter) and skill 5 (healing one).
    // Party member 1 has fallen and Right passes over it: Right from the first fighter picks
    // enemy 1 on the enemies' side and member 2 on the party's.
    struct Case {
        const char* what;
        std::string keys;
        short skill, target;
    };
    const Case cases[] = {
        {"an attack skill aims at the enemies", "key Enter; key Right; key Enter", 1, 1},
        {"a healing skill at the party", "key Down; key Enter; key Right; key Enter", 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        roleStats[1].level = 11;
        start(2, {1, 0, 2});
        war_->rules.stats(kPartySide, 1).life = 0;
        int16_t skills[8];
        ASSERT_EQ(war_->rules.usableSkills(0, skills), 2);
        ASSERT_EQ(skills[0], 1);
        ASSERT_EQ(skills[1], 5);
        command(kCmdSkill, c.keys);
        EXPECT_EQ(order(0).value, c.skill);
        EXPECT_EQ(order(0).type, skillTable[c.skill].type);
        EXPECT_EQ(order(0).target, c.target);
        EXPECT_EQ(war_->rules.my_peo_no, 2);  // the next member that can act
        war_->end();
        war_->destroy();
        war_ = nullptr;
    }
}

TEST_F(PlWarTest, TheStandInsOfThePartyShowTheFacesOfTheirOwnRows)
{
    // 88 fights as 1 and shows face 8; 89 fights as 8, and its own number, above 77, has no
    // face: the portrait place keeps the battlefield (background 1 of battle 2, colour 101).
    struct Case {
        short role;
        int colour;  // at the portrait place of the party (450, 0)
    };
    for (const Case c : {Case{88, 140}, Case{89, 101}}) {
        start(2, {c.role});
        war_->portrait(kPartySide, 0);
        EXPECT_EQ(pixel(450 + 60, 75), c.colour) << c.role;
        war_->end();
        war_->destroy();
        war_ = nullptr;
    }
}

TEST_F(PlWarTest, AWholeBattleFoughtByTheMenuEndsWithItsResult)
{
    // Auto battle from the menu (command 3: one up from the first row), to its end.
    start(2, {0, 3});
    slowScript("key Up; key Enter");
    war_->run();
    EXPECT_TRUE(fightParams.result == kWon || fightParams.result == kLost);
    war_->end();
    for (short row : {92, 93, 94})
        EXPECT_EQ(roleStats[row].life, stats_[row].life) << "the enemies are put back";
    war_->destroy();
    war_ = nullptr;
}

// The battle window that has a key pressed while the fighters of the first automatic turn
// blink.
class KeyDuringTurn : public NotingWar {
public:
    using NotingWar::NotingWar;
    bool pressed = false;
    void blinkReady(short times) override
    {
        if (!pressed)
            pc::pushKey(pc::asciiKeyWord('a'));
        pressed = true;
        NotingWar::blinkReady(times);
    }
};

// Battle 2 fought by members 0, 1 and 2 on a faded screen, the battle's dice at seed 13.
KeyDuringTurn* battle2OfThree()
{
    fightParams = FIGHT_PARAMS{};
    fightParams.battleId = 2;
    for (short k = 0; k < 3; ++k)
        fightParams.party[k] = k;
    fightParams.partyCount = 3;
    GViewPort::fadeOut(4, 0);
    setWarRandomSeed(13);
    return new KeyDuringTurn(nullptr, fightParams);
}

TEST_F(PlWarTest, AKeyStopsTheAutoBattleAfterItsTurn)
{
    // The menu comes back after the turn with message 556; a second auto battle fights to the
    // end.
    KeyDuringTurn* w = battle2OfThree();
    war_ = w;
    ASSERT_EQ(w->init(), 1);
    slowScript("key Up; key Enter; wait 5000; key Up; key Enter");
    w->run();
    EXPECT_TRUE(w->pressed);
    EXPECT_EQ(std::count(w->said.begin(), w->said.end(), short(556)), 1);
    EXPECT_TRUE(fightParams.result == kWon || fightParams.result == kLost);
}

// Looks, every clock tick, whether the battle's command menu is open, and notes the battle's
// pointer flag then: before and after the battle said `after`.
class MenuWatch : public TheObj {
public:
    MenuWatch(NotingWar* war, short after) : war_(war), after_(after)
    {
        GTimer::add(this, objMethod(&MenuWatch::look), 1);
    }
    ~MenuWatch() override { GTimer::remove(this, objMethod(&MenuWatch::look)); }
    short look()
    {
        for (int i = 0; i < GWindow::kMaxChildren; ++i)
            if (dynamic_cast<WarMenu*>(war_->getChild(i))) {
                const bool late = std::count(war_->said.begin(), war_->said.end(), after_) > 0;
                (late ? afterIt : beforeIt).push_back(war_->showPointer);
            }
        return 1;
    }
    std::vector<short> beforeIt, afterIt;

private:
    NotingWar* war_;
    short after_;
};

// What a list of the battle looks like while it runs, noted at its first clock tick: the
// list's mode, the sentence under its cursor, its grid and place, and its information box.
class ListWatch : public TheObj {
public:
    explicit ListWatch(NotingWar* war) : war_(war)
    {
        GTimer::add(this, objMethod(&ListWatch::look), 1);
    }
    ~ListWatch() override { GTimer::remove(this, objMethod(&ListWatch::look)); }
    short look()
    {
        StoryListBox* list = nullptr;
        MessageDialog* box = nullptr;
        for (int i = 0; i < GWindow::kMaxChildren; ++i) {
            if (auto* l = dynamic_cast<StoryListBox*>(war_->getChild(i)))
                list = l;
            if (auto* b = dynamic_cast<MessageDialog*>(war_->getChild(i)))
                box = b;
        }
        if (!list || !box || seen)
            return 1;
        seen = true;
        mode = war_->mode();
        first = list->getChoiceItem();
        rows = list->rows();
        cols = list->cols();
        list->boundry(&listAt[0], &listAt[1], &listAt[2], &listAt[3]);
        box->boundry(&boxAt[0], &boxAt[1], &boxAt[2], &boxAt[3]);
        return 1;
    }
    bool seen = false;
    short mode = -1, first = -1, rows = 0, cols = 0;
    short listAt[4] = {}, boxAt[4] = {};

private:
    NotingWar* war_;
};

// The lists at x 100, y 100, rows 20 pixels high (the list is 24 wider and higher than its
// grid): the status list holds every living fighter, enemies first, as sentence role + 1, in
// one column of 180 with the empty box of 300 x 100 at x 320, y 150 beside it (mode 2); the
// skill list one column of 180 with the box at x 320 (mode 0); the item list 16 rows of 4
// columns of 80 with a box of 180 x 100 at x 450 (mode 1).
TEST_F(PlWarTest, TheListsAndTheirInformationBoxes)
{
    struct Case {
        const char* what;
        short command;
        short mode, first, rows, cols;
        std::vector<short> listAt, boxAt;
    };
    const Case cases[] = {
        // Battle 2's enemies are rows 92, 93 and 94, then members 1 and 0: five fighters.
        {"status", kCmdStatus, 2, 93, 5, 1, {100, 100, 100 + 204 - 1, 100 + 5 * 20 + 24 - 1},
         {320, 150, 619, 249}},
        // Role 1 at level 11: skills 1 and 5.
        {"skills", kCmdSkill, 0, 611, 2, 1, {100, 100, 100 + 204 - 1, 100 + 2 * 20 + 24 - 1},
         {320, 150, 619, 249}},
        // Items 80 and 93: sentences 260 and 273.
        {"items", kCmdItem, 1, 260, 16, 4,
         {100, 100, 100 + 4 * 80 + 24 - 1, 100 + 16 * 20 + 24 - 1}, {450, 150, 629, 249}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        holdItems({80, 93});
        roleStats[1].level = 11;
        start(2, {1, 0});
        ListWatch watch(war_);
        command(c.command, "wait 100; key Esc");
        ASSERT_TRUE(watch.seen);
        EXPECT_EQ(watch.mode, c.mode);
        EXPECT_EQ(watch.first, c.first);
        EXPECT_EQ(watch.rows, c.rows);
        EXPECT_EQ(watch.cols, c.cols);
        EXPECT_EQ(std::vector<short>(watch.listAt, watch.listAt + 4), c.listAt);
        EXPECT_EQ(std::vector<short>(watch.boxAt, watch.boxAt + 4), c.boxAt);
        war_->end();
        war_->destroy();
        war_ = nullptr;
    }
}

// Whenever the menu asks for a command the pointer blinks over the member, also when the menu
// comes back after an auto battle stopped by a key (message 556).
TEST_F(PlWarTest, ThePointerBlinksWheneverTheMenuAsks)
{
    KeyDuringTurn* w = battle2OfThree();
    war_ = w;
    ASSERT_EQ(w->init(), 1);
    MenuWatch watch(w, 556);
    slowScript("key Up; key Enter; wait 5000; key Up; key Enter");
    w->run();
    ASSERT_EQ(std::count(w->said.begin(), w->said.end(), short(556)), 1);
    ASSERT_FALSE(watch.beforeIt.empty());
    ASSERT_FALSE(watch.afterIt.empty());
    EXPECT_EQ(watch.beforeIt, std::vector<short>(watch.beforeIt.size(), 1));
    EXPECT_EQ(watch.afterIt, std::vector<short>(watch.afterIt.size(), 1));
}

TEST_F(PlWarTest, AMessagePutsBackWhatItCoveredAndIsNotShownInAnAutoBattle)
{
    start(2, {0});
    const std::vector<uint8_t> before = pc::visibleRgb();
    war_->say(555, 0, 30);
    EXPECT_EQ(war_->said, std::vector<short>{555});
    EXPECT_TRUE(pc::visibleRgb() == before) << "the battle does not draw itself again";
    war_->said.clear();
    war_->rules.autoMode = 1;
    const uint32_t drawn = GViewPort::drawings();
    war_->say(556, 0, 30);
    EXPECT_EQ(GViewPort::drawings(), drawn);
    war_->rules.autoMode = 0;
}

TEST_F(PlWarTest, ASetUpThatCannotRunHasNoResult)
{
    struct Case {
        const char* missing;
        short battle;
        std::vector<short> party;
    };
    const Case cases[] = {
        {"sno.raw", 2, {0}},   {"light.raw", 2, {0}}, {"warmenu.raw", 2, {0}},
        {"plpnt.raw", 2, {0}}, {"", 2, {}},  // nobody to fight with
    };
    for (const Case& c : cases) {
        if (*c.missing)
            std::filesystem::remove(dir() / c.missing);
        fightParams = FIGHT_PARAMS{};
        fightParams.battleId = c.battle;
        fightParams.enemy = -1;
        for (size_t k = 0; k < c.party.size(); ++k)
            fightParams.party[k] = c.party[k];
        fightParams.partyCount = short(c.party.size());
        fightParams.money = 77;  // as the last battle left it
        PlBattle battle;
        battle.fight(fightParams);
        EXPECT_EQ(fightParams.result, kNoResult) << c.missing;
        EXPECT_EQ(fightParams.money, 0) << c.missing;
        writeBattleSet(dir());
    }
}

TEST_F(PlWarTest, TheTickKeepsTheKeysPressedWhileThePointerBlinks)
{
    start(2, {0, 1});
    script("key a");
    pc::delay(10);  // the key arrives
    ASSERT_TRUE(biosKeyWaiting());
    const uint8_t under = pixel(415 + 10, 140 + 10);
    war_->tick();
    EXPECT_TRUE(biosKeyWaiting()) << "the key is still there for the menu";
    EXPECT_EQ(pixel(415 + 10, 140 + 10), under) << "the pointer is taken off after its blink";
    EXPECT_EQ(war_->pointerFrame, 1);
    EXPECT_TRUE(war_->keyPressed());
    war_->clearKeys();
    EXPECT_FALSE(war_->keyPressed());
}

TEST_F(PlWarTest, ABattleRunsWithoutASoundManagerAndWithOne)
{
    for (bool withSound : {false, true}) {
        delete soundObj;
        soundObj = withSound ? new GSound(GSound::kStoryBuild) : nullptr;
        pdState.musicOn = 1;
        pdState.effectVolume = 5;
        start(2, {3});
        war_->tick();
        war_->sound("wav\\kill.wav");
        slowScript("key Up; key Enter");
        war_->run();
        EXPECT_NE(fightParams.result, kNoResult);
        war_->end();
        war_->destroy();
        war_ = nullptr;
    }
}

// A table battle plays CD track 2 and one without an entry track 3; when the track has
// stopped the tick plays it again, unless the music is off. The end frees the track: after the
// battle another plays as asked.
TEST_F(PlWarTest, TheBattleTrackPlaysAgainWhenStoppedAndIsFreedAtTheEnd)
{
    struct Case {
        short battle, music, track;  // track 0: nothing plays
    };
    for (const Case c : {Case{2, 1, 2}, Case{-1, 1, 3}, Case{2, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.battle) + " music " + std::to_string(c.music));
        delete soundObj;
        soundObj = new GSound(GSound::kStoryBuild);
        pdState.musicOn = c.music;
        start(c.battle, {0});
        soundObj->stopTrack();
        war_->tick();
        if (c.track) {
            EXPECT_EQ(soundObj->trackStatus(), 1);
            EXPECT_EQ(soundObj->currentTrackNumber(), c.track);
        } else {
            EXPECT_EQ(soundObj->trackStatus(), 3);
        }
        war_->end();
        soundObj->playTrack(5);
        EXPECT_EQ(soundObj->currentTrackNumber(), 5) << "no track is forced after the battle";
        war_->destroy();
        war_ = nullptr;
    }
}

// Nothing is animated during an auto battle: a number floats up 20 times, 20 ms each, a
// defender blinks 5 times 100 ms each way, a fallen fighter dissolves, each in no time at all
// in an auto battle. Fighter 0 of the party, in virtual time.
TEST_F(PlWarTest, NothingIsAnimatedInAnAutoBattle)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        uint64_t ms;  // 0: any time above 0
    };
    const Case cases[] = {
        {"a floating number", [this] { war_->floatNumber(kPartySide, 0, 25); }, 400},
        {"a blink", [this] { war_->blink(kPartySide, 0, 5, 100); }, 1000},
        {"a fall", [this] { war_->fall(kPartySide, 0); }, 0},
    };
    for (const Case& c : cases) {
        for (short autoMode : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (autoMode ? " in an auto battle" : ""));
            start(2, {0, 1});
            war_->rules.autoMode = autoMode;
            const uint64_t was = hl().nowMs();
            c.act();
            const uint64_t spent = hl().nowMs() - was;
            if (autoMode) {
                EXPECT_EQ(spent, 0u);
            } else if (c.ms) {
                EXPECT_EQ(spent, c.ms);
            } else {
                EXPECT_GT(spent, 0u);
            }
            war_->rules.autoMode = 0;
            war_->end();
            war_->destroy();
            war_ = nullptr;
        }
    }
}

// The ready fighters blink in an auto battle's turn; a sleeping one is left as it stands, with
// its asleep mark, and a fallen one stays off the battlefield (background 1: colour 101).
TEST_F(PlWarTest, OnlyTheReadyFightersBlink)
{
    start(2, {0, 1, 2});
    war_->rules.order(kPartySide, 1).ready = 0;
    war_->drawFighter(kPartySide, 1);  // (460, 220), with the mark
    ASSERT_EQ(pixel(460, 220), kAsleepColour);
    war_->rules.stats(kPartySide, 2).life = 0;
    war_->eraseFighter(kPartySide, 2);  // (505, 200)
    war_->blinkReady(2);
    EXPECT_EQ(pixel(460, 220), kAsleepColour);
    EXPECT_EQ(pixel(460 + 20, 220 + 60), 110);
    EXPECT_EQ(pixel(505 + 20, 200 + 40), 101);
    EXPECT_EQ(pixel(415 + 20, 200 + 40), 110);
}

// A message names its fighter by the sentence of its role + 1 as its first insert.
TEST_F(PlWarTest, AMessageNamesItsFighter)
{
    start(2, {0});
    war_->say(555, 3, 30);
    war_->say(556, -1, 30);
    EXPECT_EQ(war_->firstNames, (std::vector<short>{4, -1}));
}

// Dumps the screen a few ticks after it is made: inside a modal loop (a message box) it shows
// what the loop shows.
class LateShot : public TheObj {
public:
    explicit LateShot(std::string file) : file_(std::move(file))
    {
        GTimer::add(this, objMethod(&LateShot::take), 5);
    }
    ~LateShot() override { GTimer::remove(this, objMethod(&LateShot::take)); }
    short take()
    {
        GTimer::remove(this, objMethod(&LateShot::take));
        pc::dumpPng(file_);
        return 1;
    }

private:
    std::string file_;
};

// The battle window noting messages and taking a picture of the first of one sentence.
class ShootingWar : public NotingWar {
public:
    using NotingWar::NotingWar;
    short shoot = -1;
    std::string file;
    void message(short sentence, short ticks, const int16_t* subs, const int16_t* colours,
                 const int32_t* numbers) override
    {
        std::unique_ptr<LateShot> shot;
        if (sentence == shoot) {
            shot = std::make_unique<LateShot>(file);
            shoot = -1;
        }
        NotingWar::message(sentence, ticks, subs, colours, numbers);
    }
};

// The screens of a battle on the mode's sample pictures.
class PlWarScreen : public PlWarTest {
protected:
    void SetUp() override
    {
        samplePictures_ = true;
        PlWarTest::SetUp();
    }
    void golden(const std::string& name, const Picture& shot)
    {
        EXPECT_TRUE(matchesGoldenPicture("story/golden/battle_" + name + ".png", shot)) << name;
    }
};

TEST_F(PlWarScreen, GoldenScreensOfABattle)
{
    holdItems({80, 81, 93});
    join(1);
    join(2);
    start(2, {0, 1, 2});
    golden("setup", screen("battle_setup.png"));

    // The menu on its second command, the arrow over the second enemy, the items list.
    slowScript("key Down; dump " + (dir() / "menu.png").string() + "; key Esc");
    EXPECT_EQ(war_->menu(), -1);
    golden("menu", readPng((dir() / "menu.png").string()));
    slowScript("key Right; dump " + (dir() / "arrow.png").string() + "; key Esc");
    command(kCmdAttack);
    golden("arrow", readPng((dir() / "arrow.png").string()));
    slowScript("key Right; dump " + (dir() / "list.png").string() + "; key Esc");
    command(kCmdItem);
    golden("list", readPng((dir() / "list.png").string()));

    // An action's animation, its third frame as the battle draws it.
    PlAnimation a;
    if (a.open("mmm/att03.ooo")) {
        const pl::Image under = pl::grab(0, 0, 640, 320);
        pl::Image shown;
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(a.next(false, false, under, shown));
        pl::putOpaque(0, 0, shown);
        golden("animation", screen("battle_animation.png"));
        pl::putOpaque(0, 0, under);
    } else {
        ADD_FAILURE() << "the sample set has no mmm/att03.ooo";
    }
    war_->end();
    war_->destroy();
    war_ = nullptr;
}

TEST_F(PlWarScreen, GoldenScreenOfTheRewards)
{
    // Role 3 (level 40) against two enemies of level 2, by the auto battle: the money's
    // message is the first after it.
    ShootingWar* w = new ShootingWar(nullptr, fightParams);
    fightParams = FIGHT_PARAMS{};
    fightParams.battleId = 0;
    fightParams.party[0] = 3;
    fightParams.partyCount = 1;
    fightParams.enemy = -1;
    fightParams.learnedArt = -1;
    war_ = w;
    GViewPort::fadeOut(4, 0);
    setWarRandomSeed(13);
    ASSERT_EQ(w->init(), 1);
    w->shoot = 554;
    w->file = (dir() / "rewards.png").string();
    slowScript("key Up; key Enter");
    w->run();
    EXPECT_EQ(fightParams.result, kWon);
    EXPECT_GT(fightParams.money, 0);
    golden("rewards", readPng(w->file));
}

using PlWarDeathTest = PlWarTest;

TEST_F(PlWarDeathTest, AMissingRolePictureFileEndsTheProgram)
{
    for (const char* file : {"warrole.raw", "warspec.raw"}) {
        std::filesystem::remove(dir() / file);
        EXPECT_EXIT(
            {
                start(2, {0});
                std::exit(0);
            },
            testing::ExitedWithCode(1), "")
            << file;
        writeBattleSet(dir());
    }
}

}  // namespace
