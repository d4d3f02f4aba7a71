// The end of a battle on the screen: the figures the results show (money, experience, what was
// learned, the captured and the fallen) are those the rules wrote into the officers and the
// block, for a won and a lost battle; a golden screen of the money box over the field; and the
// historical rule's officers seen to leave a field that is already drawn.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "screenfixture.h"

namespace {

// The battle window, keeping every message it shows (and while which sentence shows).
class RecordingWindow : public WarWindow {
public:
    explicit RecordingWindow(WarDice& d) : WarWindow(d) {}
    void report(const WarEvent& e) override
    {
        const uint64_t start = pc::frontend().nowMs();
        if (e.kind == WarEventKind::Message) {
            shown.push_back(e);
            showing = e.sentence;
        }
        WarWindow::report(e);
        if (e.kind == WarEventKind::Message)
            shownMs.push_back(pc::frontend().nowMs() - start);
        showing = 0;
    }
    std::vector<WarEvent> shown;
    std::vector<uint64_t> shownMs;  // how long each message showed
    int16_t showing = 0;
};

class ResultsScreen : public WarScreenTest {
protected:
    void SetUp() override
    {
        WarScreenTest::SetUp();
        // City 5 is lord 71's; every neighbour has another owner, so the beaten cannot escape
        // and may be taken prisoner.
        cityTable[5].owner = 71;
        for (int c : {4, 6, 7, 8})
            cityTable[c].owner = 220;
        officerTable[40].experience = 100;
        officerTable[41].experience = 200;
        officerTable[42].experience = 300;
        w = std::make_unique<RecordingWindow>(scripted);
        ASSERT_EQ(w->init(params), 1);
        w->shown.clear();
        for (int16_t id : {40, 41, 42, 50, 51, 52, 53})
            before[id] = officerTable[id];
    }
    void beat(bool player)
    {
        for (int i = 0; i < w->rules.count(player); ++i) {
            w->rules.officerOf(player, i).troops = 0;
            w->rules.leaveField(player, int16_t(i));
        }
    }
    std::vector<const WarEvent*> messages(int16_t sentence) const
    {
        std::vector<const WarEvent*> v;
        for (const WarEvent& e : w->shown)
            if (e.sentence == sentence)
                v.push_back(&e);
        return v;
    }
    static int16_t named(const WarEvent* e) { return int16_t(e->inserts[0] - 320); }

    // What every battle's results must agree on: each experience message gives what the
    // officer gained; the captured are named and listed, and hold the prisoner's 1000 food (their
    // men are whatever the side's troops were brought back to); the fallen are named and dead.
    void checkFigures()
    {
        std::map<int16_t, int32_t> told;
        for (const WarEvent* e : messages(1437)) {
            EXPECT_EQ(e->colours[0], 66);
            EXPECT_EQ(e->colours[1], 153);
            told[named(e)] += e->numbers[0];
        }
        for (const auto& [id, g] : told)
            EXPECT_EQ(g, officerTable[id].experience - before[id].experience) << id;

        std::set<int16_t> captured, listed, fallen, dead;
        for (const WarEvent* e : messages(1596)) {
            captured.insert(named(e));
            EXPECT_EQ(officerTable[named(e)].food, 1000);
        }
        for (int i = 0; i < params.capturedCount; ++i)
            listed.insert(params.captured[i]);
        EXPECT_EQ(captured, listed);
        for (const WarEvent* e : messages(1597))
            fallen.insert(named(e));
        for (const auto& [id, o] : before)
            if (officerTable[id].city == kCityDead)
                dead.insert(id);
        EXPECT_EQ(fallen, dead);
    }

    ScriptedDice scripted{{}, 1};
    std::unique_ptr<RecordingWindow> w;
    std::map<int16_t, OFFICER_RECORD> before;
};

TEST_F(ResultsScreen, AWonBattleShowsTheMoneyExperienceLearningPrisonersAndFallen)
{
    beat(false);
    // The money's draw; each of the player's officers: experience and learning (the first
    // learns the first skill, then no special of his own); each enemy: the fate, then (when he
    // goes home) his morale.
    scripted.set({17, 3, 105, 1, 0, 0, 4, 0, 120, 121, 5, 7, 242}, 1);
    bool boxSeen = false;
    hl->onPoll = [&] {
        if (w->showing == 1414 && !boxSeen) {
            boxSeen = true;
            EXPECT_TRUE(matchesGoldenPicture("battle/golden/money.png", screen("money.png")));
        }
    };
    w->showResults();
    hl->onPoll = nullptr;
    EXPECT_TRUE(boxSeen);

    EXPECT_EQ(params.result, 1);
    EXPECT_EQ(params.goodsReward, -1);
    // (100 + 200 + 300) / 3 + 3 x 4 enemies + 17.
    EXPECT_EQ(params.moneyReward, 229);
    const auto money = messages(1414);
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money[0]->numbers[0], params.moneyReward);
    EXPECT_EQ(money[0]->ticks, 150);
    EXPECT_EQ(messages(1437).size(), 3u);
    const auto learned = messages(1443);
    ASSERT_EQ(learned.size(), 1u);
    EXPECT_EQ(named(learned[0]), 40);
    EXPECT_EQ(officerTable[40].skillsA & 1, 1);
    checkFigures();
    EXPECT_EQ(messages(1597).size(), 1u) << "the first enemy falls";
    EXPECT_EQ(messages(1596).size(), 2u) << "the second and the last are taken";
    EXPECT_EQ(officerTable[52].morale, 207);
}

TEST_F(ResultsScreen, ALostBattleShowsTheEnemysExperienceAndThePlayersLosses)
{
    beat(true);
    // The enemy's officers as winners (experience, learning) and again in the results
    // (experience); then the player's: the first falls, the second is taken, the last goes
    // home with his morale.
    scripted.set({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 9, 11}, 1);
    w->showResults();
    EXPECT_EQ(params.result, 0);
    EXPECT_EQ(params.moneyReward, -1);
    EXPECT_TRUE(messages(1414).empty());
    EXPECT_EQ(messages(1415).size(), 1u);
    checkFigures();
    EXPECT_EQ(messages(1437).size(), 8u) << "two for each enemy";
    EXPECT_EQ(messages(1597).size(), 1u);
    EXPECT_EQ(messages(1596).size(), 1u);
    EXPECT_EQ(officerTable[42].morale, 61);
}

// A key typed before the results: a won battle's rewards throw it away first, so the money
// shows its 1.5 s; a lost battle's message 1415 comes before the rewards and takes the key
// (Enter closes it at once); after a retreat nothing throws it away, and the first message of
// the results (the first enemy's experience) takes it.
class TypedAhead : public ResultsScreen {
protected:
    // beaten: 0 the enemy, 1 the player, -1 nobody (the player retreated).
    void check(int beaten, int16_t first, bool closedAtOnce)
    {
        if (beaten >= 0)
            beat(beaten == 1);
        else
            w->rules.retreated = 1;
        scripted.set({}, 1);
        ASSERT_TRUE(pc::pushKey(0x1C0D));  // Enter
        w->showResults();
        ASSERT_GE(w->shown.size(), 2u);
        EXPECT_EQ(w->shown[0].sentence, first);
        if (closedAtOnce)
            EXPECT_LT(w->shownMs[0], 100u);
        else
            EXPECT_GE(w->shownMs[0], 1400u);
        EXPECT_GE(w->shownMs[1], 700u) << "the next message shows its time";
    }
};

TEST_F(TypedAhead, AWonBattlesRewardsThrowTheKeyAway) { check(0, 1414, false); }
TEST_F(TypedAhead, TheLossMessageTakesTheKey) { check(1, 1415, true); }
TEST_F(TypedAhead, AfterARetreatTheFirstResultTakesTheKey) { check(-1, 1437, true); }

// In historical mode the lord's old companions never fight him: the field is drawn first, then
// each is named and leaves it; with nobody left the battle goes straight to its results.
TEST_F(Screen, TheHistoricalRuleTakesItsOfficersOffADrawnField)
{
    sdState.eventsOn = 1;
    for (int16_t id : {0, 1, 2})
        plainOfficer(id);
    params.myRoles[0] = 0;
    params.antiCount = 2;
    params.antiRoles[0] = 1;
    params.antiRoles[1] = 2;
    RecordingWindow w(dice);
    std::vector<uint8_t> panelWhenNamed;
    hl->onPoll = [&] {
        if (w.showing == 1598 && panelWhenNamed.empty())
            panelWhenNamed = area(panelX(0), kPanelY[0], 75, 98);
    };
    ASSERT_EQ(w.init(params), 1);
    hl->onPoll = nullptr;
    std::vector<int16_t> named;
    for (const WarEvent& e : w.shown)
        if (e.sentence == 1598)
            named.push_back(int16_t(e.inserts[0] - 320));
    EXPECT_EQ(named, (std::vector<int16_t>{1, 2}));
    // His panel showed while he was named, and is gone now.
    EXPECT_FALSE(panelWhenNamed.empty());
    EXPECT_FALSE(panelWhenNamed == area(panelX(0), kPanelY[0], 75, 98));
    EXPECT_EQ(officerTable[1].city, kCityDead);
    EXPECT_TRUE(w.rules.enemyDefeated());

    // Nobody is left to fight: the results come without an order asked for (on the command
    // bar these keys would order the lord's retreat).
    hl->addScript("key Left; wait 20; key Enter; wait 20; ");
    w.run();
    EXPECT_EQ(params.result, 1);
    EXPECT_NE(w.rules.order(true, 0).command, kRetreat) << "no order was asked for";
    EXPECT_EQ(w.rules.my_peo_no, 0);
}

}  // namespace
