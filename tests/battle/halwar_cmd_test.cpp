// The battle window's player side: the icon bar and the marker, the eight commands and the
// orders they store, goods given back when no target is chosen, the officers' sheets, automatic
// battle stopped by a key, the timer that may not wait for a key, and whole battles fought
// through the keys.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "lib/gnotifir.h"
#include "screenfixture.h"
#include "strategy/sdata_view.h"
#include "tests/support/capture.h"

namespace {

// "Right Right Enter" -> one key at a time, as a player types them.
std::string keyNames(const std::string& keys)
{
    std::istringstream in(keys);
    std::string k, s;
    while (in >> k)
        s += "key " + k + "; wait 20; ";
    return s;
}

int piecesOf(int16_t g)
{
    int n = 0;
    for (const STORE_ENTRY& e : sdState.store.entries)
        if (e.goods == g)
            n += e.pieces;
    return n;
}

// The strategy game's sheets and store as the battle sees them: the sheet of one of the
// player's officers changes his formation; the store hands out one goods and takes it out.
class FakeDialogs : public SDataView {
public:
    void officerSheet(short officer, short readOnly) override
    {
        sheets.push_back({officer, readOnly});
        if (!readOnly)
            officerTable[officer].formation = officerTable[officer].formations = 1 << 6;
    }
    short battleGoods(short) override
    {
        if (goods >= 0)
            sdata().removeGoods(goods);
        return goods;
    }
    std::vector<std::pair<short, short>> sheets;
    short goods = -1;
};

class Commands : public Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        setSdView(&view);
    }
    void TearDown() override
    {
        setSdView(nullptr);
        Screen::TearDown();
    }
    FakeDialogs view;
};

TEST_F(Commands, TheIconBarWrapsAndTakesTheKeypad)
{
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    const struct {
        const char* keys;
        short choice;
    } cases[] = {
        {"Enter", 0},
        {"Left Enter", 7},
        {"Right Right Right Right Right Right Right Right Enter", 0},
        {"0x4B34 0x4B34 Space", 6},  // the keypad's 4
        {"0x4D36 Enter", 1},         // and 6
        {"x Right Enter", 1},        // other keys change nothing
        {"Right Esc", -1},
    };
    for (const auto& c : cases) {
        hl->addScript(keyNames(c.keys));
        w.openIconBar();
        EXPECT_EQ(w.iconChoice, c.choice) << c.keys;
        EXPECT_EQ(w.valid(), 1) << "the window takes keys again";
    }
}

// Enemies 0, 2 and 3 can be chosen, 1 has no troops left.
TEST_F(Commands, TheMarkerSkipsUnitsWithoutTroopsAndWraps)
{
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    officerTable[51].troops = 0;
    // The marker's rows: the soldiers step meanwhile, the marker must leave nothing behind.
    auto markerRows = [] {
        std::vector<uint8_t> v = pc::visibleIndices(), rows;
        for (int y : {30, 370})
            rows.insert(rows.end(), v.begin() + y * 640, v.begin() + (y + 11) * 640);
        return rows;
    };
    const std::vector<uint8_t> before = markerRows();
    const struct {
        const char* keys;
        bool player;
        short chosen;
    } cases[] = {
        {"Enter", false, 0},      {"Right Enter", false, 2}, {"Right Right Right Enter", false, 0},
        {"Left Enter", false, 3}, {"Esc", false, -1},        {"Left Space", true, 2},
    };
    for (const auto& c : cases) {
        hl->addScript(keyNames(c.keys));
        EXPECT_EQ(w.chooseTarget(c.player), c.chosen) << c.keys;
    }
    // The first unit cannot be chosen: the marker starts on the next.
    officerTable[50].troops = 0;
    hl->addScript(keyNames("Enter"));
    EXPECT_EQ(w.chooseTarget(false), 2);
    officerTable[50].troops = officerTable[51].troops = 5000;
    EXPECT_TRUE(before == markerRows()) << "the marker leaves nothing behind";
}

TEST_F(Commands, EachCommandStoresItsOrder)
{
    officerTable[40].skillsB = 1;  // the first group of specials
    officerTable[40].morale = 200;
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    WarRules& r = w.rules;
    struct Case {
        const char* what;
        short icon;
        const char* keys;
        bool stored;
        WAR_ORDER order;  // target, command, sub, boost
    };
    const Case cases[] = {
        {"attack", 0, "Right Enter", true, {1, kAttack, 0, 0, 1, 0, 0}},
        {"attack, Esc at the marker", 0, "Esc", false, {}},
        {"duel of minds", 1, "Right Right Enter Down Enter", true, {2, kDuel, 1, 0, 1, 0, 0}},
        {"duel, Esc at the kind", 1, "Enter Esc", false, {}},
        {"special", 2, "Enter Left Enter", true, {3, kMagic, 20, 0, 1, 0, 0}},
        {"special, Esc then another target",
         2,
         "Enter Esc Enter Enter",
         true,
         {0, kMagic, 20, 0, 1, 0, 0}},
        {"retreat", 7, "", true, {0, kRetreat, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r.my_peo_no = 0;
        r.turnRequest = -1;
        r.order(true, 0) = WAR_ORDER{-1, -1, -1, -1, 1, 0, 0};
        hl->addScript(keyNames(c.keys));
        EXPECT_TRUE(w.command(c.icon));
        EXPECT_EQ(w.commandDone, 1);
        EXPECT_EQ(w.animationOn, 1) << "the timer draws again";
        const WAR_ORDER& o = r.order(true, 0);
        if (c.stored) {
            EXPECT_EQ(o.target, c.order.target);
            EXPECT_EQ(o.command, c.order.command);
            EXPECT_EQ(o.sub, c.order.sub);
            EXPECT_EQ(o.boost, c.order.boost);
            EXPECT_EQ(r.my_peo_no, 1) << "the next unit's turn to be ordered";
        } else {
            EXPECT_EQ(o.command, -1);
            EXPECT_EQ(r.my_peo_no, 0);
        }
    }

    // A charge: only the lead may order it, and only while his side holds together.
    r.my_peo_no = 1;
    EXPECT_FALSE(w.command(5)) << "not the lead";
    r.my_peo_no = 0;
    EXPECT_FALSE(w.command(5)) << "the second unit's formation differs from the lead's";
    for (int16_t id : {40, 41, 42})
        officerTable[id].formation = 1;
    hl->addScript(keyNames("Right Enter"));
    EXPECT_TRUE(w.command(5));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.order(true, i).command, kCharge);
        EXPECT_EQ(r.order(true, i).charging, 1);
        EXPECT_EQ(r.order(true, i).target, 1);
    }
    EXPECT_EQ(r.turnRequest, 1) << "the charge starts the turn at once";

    // Automatic battle is asked for, not yet run.
    r.turnRequest = -1;
    EXPECT_TRUE(w.command(4));
    EXPECT_EQ(r.turnRequest, 4);
}

// Goods the store handed out come back when no unit is chosen for them.
TEST_F(Commands, GoodsWithoutATargetGoBackToTheStore)
{
    sdata().addGoods(7);
    sdata().addGoods(0);
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    WarRules& r = w.rules;

    view.goods = 7;  // guard, given to a unit of the own side
    hl->addScript(keyNames("Esc"));
    EXPECT_TRUE(w.command(6));
    EXPECT_EQ(piecesOf(7), 1);
    EXPECT_EQ(r.my_peo_no, 0);

    hl->addScript(keyNames("Right Enter"));
    EXPECT_TRUE(w.command(6));
    EXPECT_EQ(piecesOf(7), 0);
    EXPECT_EQ(r.order(true, 0).command, kUseGoods);
    EXPECT_EQ(r.order(true, 0).target, 1) << "the player's second unit";
    EXPECT_EQ(r.my_peo_no, 1);

    view.goods = 0;  // an attack boost, on an enemy
    hl->addScript(keyNames("Left Enter"));
    EXPECT_TRUE(w.command(6));
    EXPECT_EQ(r.order(true, 1).target, 3);
    EXPECT_EQ(r.order(true, 1).boost, 1);

    EXPECT_EQ(w.animationOn, 1) << "the timer draws again";

    // Esc on the icon bar for the next unit takes the goods order back, and the goods.
    EXPECT_EQ(piecesOf(0), 0);
    EXPECT_TRUE(r.stepBack());
    EXPECT_EQ(piecesOf(0), 1);
}

// Goods of kind 5, 7 or 10 ask for a unit: of the own side for goods 3, 4, 6, 7 and 8, of the
// enemy's for the others. Goods 0, 1 and 2 boost the attack by goods + 1, others by 0. Goods of
// another kind ask for nothing and give no order.
TEST_F(Commands, GoodsAskForATargetByTheirKindAndOnlyTheFirstThreeBoost)
{
    for (int16_t g : {3, 2, 9})
        sdata().addGoods(g);
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    WarRules& r = w.rules;
    ASSERT_EQ(goodsTable[3].kind, 7);
    ASSERT_EQ(goodsTable[2].kind, 5);
    ASSERT_EQ(goodsTable[9].kind, 6);
    const struct {
        short goods;
        const char* keys;
        short target, boost;
    } cases[] = {
        {3, "Right Enter", 1, 0},  // healing, on the player's second unit
        {2, "Left Enter", 3, 3},   // an attack boost, on the enemy's fourth unit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goods);
        const int16_t unit = r.my_peo_no;
        view.goods = c.goods;
        hl->addScript(keyNames(c.keys));
        EXPECT_TRUE(w.command(6));
        EXPECT_TRUE(hl->scriptSpent());
        const WAR_ORDER& o = r.order(true, unit);
        EXPECT_EQ(o.command, kUseGoods);
        EXPECT_EQ(o.sub, c.goods);
        EXPECT_EQ(o.target, c.target);
        EXPECT_EQ(o.boost, c.boost);
        EXPECT_EQ(r.my_peo_no, unit + 1);
        EXPECT_EQ(w.animationOn, 1);
    }
    // Goods 9 (kind 6): no marker opens (it would wait for a key the script does not give).
    const int16_t unit = r.my_peo_no;
    const WAR_ORDER before = r.order(true, unit);
    view.goods = 9;
    EXPECT_TRUE(w.command(6));
    EXPECT_EQ(r.order(true, unit).command, before.command);
    EXPECT_EQ(r.my_peo_no, unit);
    EXPECT_EQ(w.animationOn, 1);
}

// The enemy's sheets cannot be changed, the player's can: a new formation shows at once.
TEST_F(Commands, StatusSheetsAndAFormationChangedOnOne)
{
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    const WarWindow::Image frame = w.sprites[1][0][0];
    // The list: the four enemies, then the three of the player's.
    hl->addScript(keyNames("Enter Down Down Down Down Enter Esc"));
    EXPECT_TRUE(w.command(3));
    ASSERT_EQ(view.sheets.size(), 2u);
    EXPECT_EQ(view.sheets[0], (std::pair<short, short>{50, 1}));
    EXPECT_EQ(view.sheets[1], (std::pair<short, short>{40, 0}));
    EXPECT_EQ(officerTable[40].formation, 1 << 6);
    EXPECT_FALSE(w.sprites[1][0][0] == frame) << "the soldiers of the new formation";
    EXPECT_EQ(w.animationOn, 1);
}

// A key pressed while the computer fights for the player hands the battle back to him.
TEST_F(Commands, AKeyStopsAutomaticBattle)
{
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    // The box of message 1416 as it shows.
    std::vector<uint8_t> box1416;
    hl->onPoll = [&] { box1416 = area(150, 280, 350, 120); };
    w.showMessage(150, 280, 350, 120, 1416, 120);
    hl->onPoll = nullptr;
    w.update();
    // Once the computer has fought and stopped, that box shows.
    bool fought = false, shown = false;
    hl->onPoll = [&] {
        if (w.rules.autoBattle == 1)
            fought = true;
        else if (fought && !shown)
            shown = area(150, 280, 350, 120) == box1416;
    };
    hl->addScript("wait 400; key a; wait 20; ");
    w.automaticBattle();
    hl->onPoll = nullptr;
    EXPECT_TRUE(shown) << "message 1416";
    EXPECT_GE(w.rules.turns, 1);
    EXPECT_FALSE(w.rules.over());
    EXPECT_EQ(w.rules.autoBattle, 0);
    EXPECT_EQ(w.autoAbort, 0);
    EXPECT_TRUE(w.rules.ready(w.rules.my_peo_no));
}

// A key pressed while a message shows stops the computer only while it fights for the player;
// in the player's own turns the key does nothing more.
TEST_F(Commands, OnlyAnAutomaticBattlesMessagesTakeAKeyAsTheWishToStop)
{
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    for (int16_t autoBattle : {0, 1}) {
        SCOPED_TRACE(autoBattle ? "automatic battle" : "the player's turn");
        w.autoAbort = 0;
        w.rules.autoBattle = autoBattle;
        hl->addScript("key a; wait 20; ");
        w.showMessage(150, 280, 350, 120, 1416, 120);
        EXPECT_TRUE(hl->scriptSpent()) << "the key came while the message showed";
        EXPECT_EQ(w.autoAbort, autoBattle);
        GNotifier::clearKey();
    }
    w.rules.autoBattle = 0;
}

// A key typed before a list opens is its first key: Down typed ahead, then Enter, picks the
// second of two answers.
TEST_F(Commands, AKeyTypedAheadReachesTheChoiceList)
{
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    const int16_t answers[2] = {1592, 1593};
    ASSERT_TRUE(pc::pushKey(0x5000));  // Down
    hl->addScript("wait 20; key Enter; wait 20; ");
    EXPECT_EQ(w.chooseFromList(2, answers, 3), 1);
    EXPECT_TRUE(hl->scriptSpent());
}

// The answer to a challenge is a list of two items, 1592 accept and 1593 refuse, asked again
// until one is chosen: Down stops at the second, Esc asks again.
TEST_F(Commands, TheChallengeIsAnsweredFromTwoItemsAskedUntilOneIsChosen)
{
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    const struct {
        const char* keys;
        int answer;
    } cases[] = {{"Down Down Enter", 1}, {"Esc Enter", 0}, {"Esc Esc Down Enter", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        hl->addScript(keyNames(c.keys));
        EXPECT_EQ(w.answerChallenge(40, 50, 0), c.answer);
        EXPECT_TRUE(hl->scriptSpent());
    }
}

// A message box shows for its ticks in hundredths of a second, 120 ticks for 80 only. It
// switches the animation timer off while it shows, and leaves it as it found it: on between
// turns, off inside a turn.
TEST_F(Commands, AMessageShowsForItsTimeWithTheTimerOff)
{
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    const struct {
        short ticks;
        int16_t timer;
        uint64_t shownMs;
    } cases[] = {
        {120, 1, 800},
        {120, 0, 800},
        {150, 1, 1500},
        {300, 0, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ticks) + " ticks, timer " + std::to_string(c.timer));
        w.animationOn = c.timer;
        int16_t timerWhileShown = -1;
        hl->onPoll = [&] {
            if (timerWhileShown < 0)
                timerWhileShown = w.animationOn;
        };
        const uint64_t start = hl->nowMs();
        w.showMessage(150, 280, 350, 120, 1416, c.ticks);
        const uint64_t shown = hl->nowMs() - start;
        hl->onPoll = nullptr;
        // The box's time runs in the clock's ticks, so it may end a few milliseconds early.
        EXPECT_GT(shown, c.shownMs - 60);
        EXPECT_LT(shown, c.shownMs + 60);
        EXPECT_EQ(timerWhileShown, 0);
        EXPECT_EQ(w.animationOn, c.timer);
    }
}

// The inserts of a message are written in the colours given, 0 as well (the renderer's
// see-through colour: the number does not show); without colours they take the text's white. "得勝！獲得{n}兩。": the money is the one insert.
TEST_F(Commands, AMessagesInsertsTakeTheColoursGiven)
{
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    auto shownWith = [&](const int16_t* colours) {
        std::vector<uint8_t> box;
        hl->onPoll = [&] {
            if (box.empty())
                box = area(150, 280, 350, 120);
        };
        const int32_t numbers[5] = {206};
        w.showMessage(150, 280, 350, 120, 1414, 150, nullptr, colours, numbers);
        hl->onPoll = nullptr;
        return box;
    };
    const int16_t black[5] = {0, 0, 0, 0, 0}, gold[5] = {66, 66, 66, 66, 66};
    const std::vector<uint8_t> inBlack = shownWith(black), inGold = shownWith(gold),
                               plain = shownWith(nullptr);
    ASSERT_EQ(inBlack.size(), inGold.size());
    ASSERT_EQ(plain.size(), inGold.size());
    bool anyInsert = false;
    for (size_t i = 0; i < inGold.size(); ++i)
        if (inBlack[i] != inGold[i]) {  // a pixel of the number
            anyInsert = true;
            ASSERT_NE(inBlack[i], 255) << i;  // 0 is the renderer's see-through colour
            ASSERT_EQ(inGold[i], 66) << i;
            ASSERT_EQ(plain[i], 255) << i;
        }
    EXPECT_TRUE(anyInsert);
}

// The timer finds the marker off the player's units: it says so and goes on with the first,
// never waiting for a key on the battle screen.
TEST_F(Commands, TheTimerNeverWaitsForAKey)
{
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    w.rules.my_peo_no = 3;
    captureStderr();
    EXPECT_EQ(w.onTimer(), 1);
    EXPECT_EQ(capturedStderr(), "my_peo_no=3,my_peo_max=3\n");
    EXPECT_EQ(w.rules.my_peo_no, 0);

    // The marker blinks: drawn, then the field under it.
    const std::vector<uint8_t> clean = pc::visibleIndices();
    w.markerPhase = 0;
    w.blinkMarker();
    EXPECT_EQ(w.markerPhase, 1);
    EXPECT_TRUE(clean == pc::visibleIndices()) << "put back after its time";
}

// Whole battles through the keys: a retreat, and a won attack on weak defenders.
TEST_F(Commands, BattlesFoughtThroughTheKeys)
{
    {
        WarWindow w(dice);
        ASSERT_EQ(w.init(params), 1);
        hl->addScript(keyNames("Left Enter Left Enter Left Enter"));
        EXPECT_EQ(w.run(), 1);
        EXPECT_EQ(w.rules.retreated, 1);
        EXPECT_EQ(params.result, 0);
        EXPECT_EQ(params.moneyReward, -1);
    }
    for (int16_t id : {50, 51, 52, 53})
        officerTable[id].maxTroops = 20;
    WarWindow w(dice);
    ASSERT_EQ(w.init(params), 1);
    std::string keys;
    for (int order = 0; order < 60; ++order)
        keys += "Enter Enter ";  // attack the first enemy standing
    hl->addScript(keyNames(keys));
    hl->setIdleLimit(100000000);
    EXPECT_EQ(w.run(), 1);
    EXPECT_EQ(w.rules.retreated, 0);
    EXPECT_EQ(params.result, 1) << "won";
    EXPECT_GE(params.moneyReward, 0);
}

// The battle's set-up failing leaves the war to be fought without the screen.
TEST_F(Commands, AFailedSetUpFightsNothing)
{
    dir.remove("htit.raw");
    warParams = params;
    const std::vector<OFFICER_RECORD> before(officerTable, officerTable + kOfficers);
    EXPECT_EQ(fightOnScreen(), 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), officerTable,
                           [](const OFFICER_RECORD& a, const OFFICER_RECORD& b) {
                               return std::memcmp(&a, &b, sizeof a) == 0;
                           }));
}

}  // namespace
