// Duels: every branch of the acceptance rule, the morale an exchange takes frame by frame,
// the outcomes, and duels whose animations cannot be played.
#include <gtest/gtest.h>

#include "warfixture.h"

namespace {

class Duels : public ::testing::Test {
protected:
    void SetUp() override
    {
        quietWorld();
        plainOfficer(60);  // the player's officer
        plainOfficer(61);  // the enemy's
        placeSides(war, params, {60}, {61});
    }
    OFFICER_RECORD& g = officerTable[60];
    OFFICER_RECORD& h = officerTable[61];
    ScriptedDice dice;
    RecordingReport report;
    WarRules war{dice, &report};
    WAR_PARAMS params;
};

TEST_F(Duels, Acceptance)
{
    struct Case {
        const char* name;
        int16_t terrain;
        int16_t challengerMartial, challengedMartial;
        int16_t challengerMorale, challengedMorale;
        int32_t challengerTroops, challengedTroops;
        int draw;
        bool accepted;
    };
    const Case cases[] = {
        {"water always refuses", 4, 100, 200, 100, 200, 5000, 5000, 0, false},
        {"morale 121 lower refuses", 0, 100, 200, 250, 129, 5000, 5000, 0, false},
        {"stronger and bolder accepts", 0, 100, 100, 100, 100, 5000, 5000, 1, true},
        {"21 weaker and less bold refuses", 0, 121, 100, 100, 99, 5000, 5000, 0, false},
        {"a little weaker and 31 less bold refuses", 0, 101, 100, 131, 100, 5000, 5000, 0, false},
        {"weaker, less bold, half again the troops refuses", 0, 101, 100, 101, 100, 5000, 7501, 0,
         false},
        {"weaker, less bold, just half again the troops: 1 in 2", 0, 101, 100, 101, 100, 5000, 7500,
         0, true},
        {"stronger but less bold: 1 in 2, drawn", 0, 100, 110, 120, 100, 5000, 5000, 0, true},
        {"stronger but less bold: 1 in 2, not drawn", 0, 100, 110, 120, 100, 5000, 5000, 1, false},
        {"14 weaker and bolder: 1 in 2", 0, 114, 100, 100, 150, 5000, 5000, 2, true},
        {"18 weaker and bolder: 1 in 6, drawn", 0, 118, 100, 100, 150, 5000, 5000, 6, true},
        {"18 weaker and bolder: 1 in 6, not drawn", 0, 118, 100, 100, 150, 5000, 5000, 2, false},
        {"20 weaker and bolder never", 0, 120, 100, 100, 150, 5000, 5000, 0, false},
        {"25 weaker and less bold refuses", 0, 125, 100, 150, 100, 5000, 5000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        war.terrain = c.terrain;
        g.martial = c.challengerMartial;
        h.martial = c.challengedMartial;
        g.morale = c.challengerMorale;
        h.morale = c.challengedMorale;
        g.troops = c.challengerTroops;
        h.troops = c.challengedTroops;
        dice.set({c.draw}, 1);
        report.events.clear();
        EXPECT_EQ(war.duelAccepted(g, 60, h, 61, 0), c.accepted);
        EXPECT_EQ(report.findMessage(1595) != nullptr, c.terrain == 4);
        if (const auto* w = report.findMessage(1595)) {
            EXPECT_EQ(w->e.colours[0], 66);
            EXPECT_EQ(w->e.colours[1], 66);
        }
    }
}

TEST_F(Duels, Strength)
{
    g.martial = 120;
    g.intellect = 90;
    g.weapon = 18;   // power 22
    g.trinket = 55;  // power 8, but not one of the duel trinkets
    EXPECT_EQ(WarRules::duelStrength(g, 0), 142);
    EXPECT_EQ(WarRules::duelStrength(g, 1), 90);
    g.trinket = 58;  // power 5
    EXPECT_EQ(WarRules::duelStrength(g, 1), 95);
    // Of the trinkets 50..60 only 52, 54, 56, 57 and 58 count, with powers 4, 0, 3, 4 and 5;
    // 50, 53 and 59 (powers 5, 4 and 3) strengthen politics, not a duel of wits.
    struct Case {
        int16_t trinket;
        int32_t strength;
    } cases[] = {{50, 90}, {51, 90}, {52, 94}, {53, 90}, {54, 90}, {55, 90},
                 {56, 93}, {57, 94}, {58, 95}, {59, 90}, {60, 90}, {-1, 90}};
    for (const Case& c : cases) {
        g.trinket = c.trinket;
        EXPECT_EQ(WarRules::duelStrength(g, 1), c.strength) << c.trinket;
        EXPECT_EQ(WarRules::duelStrength(g, 0), 142) << c.trinket;
    }
}

// A duel of arms has a second exchange, from the specials, when either officer's martial is
// 230 or more; with both below 230 it is the one exchange. The second is the enemy's (up) when
// the player's officer is not stronger than the enemy's, else the player's (down).
TEST_F(Duels, ASecondExchangeFromMartial230)
{
    struct Case {
        int16_t hMartial, gMartial;
        const char* second;  // nullptr: one exchange only
    } cases[] = {
        {229, 229, nullptr},
        {230, 229, "mov\\fupspec3.flc"},
        {229, 230, "mov\\fdnspec3.flc"},
        {230, 230, "mov\\fupspec3.flc"},
        {231, 229, "mov\\fupspec3.flc"},
        {229, 231, "mov\\fdnspec3.flc"},
    };
    for (const Case& c : cases) {
        h.martial = c.hMartial;
        g.martial = c.gMartial;
        h.morale = g.morale = 255;
        war.order(true, 0).target = 0;
        report.frames = 1;  // one frame an exchange: nobody falls
        report.events.clear();
        // The cries, the dropped draw, frame 0 (the weaker loses d / 5 = 0), k 2: the third.
        dice.set({0, 0, 0, 0, 2}, 0);
        war.duel(true, 0, 0);
        const std::vector<std::string> names = report.files(WarEventKind::ExchangeFrame);
        const std::string what =
            std::to_string(c.hMartial) + " against " + std::to_string(c.gMartial);
        EXPECT_EQ(names.size(), c.second ? 2u : 1u) << what;
        if (!names.empty()) {
            EXPECT_EQ(names[0], "mov\\fmiddle.flc") << what;
        }
        if (c.second && names.size() > 1) {
            EXPECT_EQ(names[1], c.second) << what;
        }
    }
}

// Strengths 140 (h) against 100 (g): d 40, r 8; g is the weaker, h the stronger.
TEST_F(Duels, ExchangeTakesMoraleFrameByFrame)
{
    h.martial = 140;
    g.martial = 100;
    h.morale = 255;
    g.morale = 255;
    report.frames = 20;  // the exchange's animation has 20 frames
    war.order(true, 0).target = 0;
    // A player's kind-0 challenge; both martial below 230: one exchange. Draws: the cries
    // (two), the dropped one, then per frame.
    std::vector<int> draws = {0, 0, 0};
    int expectG = 255, expectH = 255;
    for (int i = 0; i < 20; ++i) {
        if (i % 5 == 0) {
            draws.push_back(3);
            expectG -= 3 + 8;
        } else if (i % 2 == 1 && i % 19 == 0) {
            draws.push_back(24);
            expectH -= 24 + 50 - 8;
        } else if (i % 2 == 0) {
            bool weaker = i % 4 == 0;  // d3 1 (the weaker) or 0 (the other)
            draws.push_back(weaker ? 1 : 0);
            draws.push_back(3);
            (weaker ? expectG : expectH) -= 3;
        }
    }
    dice.set({draws.begin(), draws.end()}, 0);
    war.duel(true, 0, 0);
    EXPECT_EQ(g.morale, expectG);
    EXPECT_EQ(h.morale, expectH);
    EXPECT_EQ(report.countOf(WarEventKind::ExchangeFrame), 20);
    EXPECT_EQ(report.files(WarEventKind::ExchangeFrame)[0], "mov\\fmiddle.flc");
    EXPECT_NE(report.findMessage(1590), nullptr);  // no loser
    EXPECT_EQ(report.countOf(WarEventKind::DuelEnd), 1);
}

TEST_F(Duels, TheLoserKeepsNoTroopsAndTheWinnerGainsMorale)
{
    // Morale 5 less 4 leaves 1: he still stands, and the exchange ends without a loser.
    h.morale = 5;
    report.frames = 1;
    war.order(true, 0).target = 0;
    dice.set({0, 0, 0, 4}, 0);
    war.duel(true, 0, 0);
    EXPECT_EQ(h.morale, 1);
    EXPECT_EQ(h.troops, 5000);
    EXPECT_NE(report.findMessage(1590), nullptr);
    report.events.clear();

    h.martial = 100;
    g.martial = 100;
    g.morale = 240;
    h.morale = 4;  // the enemy officer falls on the first frame
    g.troops = 3000;
    h.troops = 2001;
    h.wounded = 77;
    report.frames = 30;
    war.order(true, 0).target = 0;
    dice.set({0, 0, 0, 4}, 0);  // cries, dropped, frame 0: the weaker (h on a tie) loses 4
    war.duel(true, 0, 0);
    EXPECT_EQ(h.troops, 0);
    EXPECT_EQ(h.wounded, 1600);
    EXPECT_EQ(h.morale, 0);
    EXPECT_EQ(g.morale, 255);  // 240 + 30, at most 255
    EXPECT_EQ(report.countOf(WarEventKind::ExchangeFrame), 1);
    const std::vector<std::string> shown = report.files(WarEventKind::Animation);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "mov\\fupend.flc");
    const auto* m = report.findMessage(1455);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->e.inserts[0], 320 + 61);
    EXPECT_EQ(m->e.ticks, 300);
    // The loser leaves the field after the battlefield is back.
    ASSERT_FALSE(report.events.empty());
    ASSERT_EQ(report.events.back().e.kind, WarEventKind::LeaveField);
    EXPECT_FALSE(report.events.back().e.player);
}

TEST_F(Duels, ExchangeNamesAndStrengthSteps)
{
    // Kind 0 between strong officers: a second exchange from the specials, up when the
    // player's officer is not stronger.
    h.martial = 250;
    g.martial = 240;
    h.morale = g.morale = 255;
    war.order(true, 0).target = 0;
    report.frames = 1;             // one frame each: no loser
    dice.set({0, 0, 0, 0, 2}, 1);  // r = 10 / 5 = 2; k = 2: the third
    war.duel(true, 0, 0);
    std::vector<std::string> names = report.files(WarEventKind::ExchangeFrame);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "mov\\fmiddle.flc");
    EXPECT_EQ(names[1], "mov\\fupspec3.flc");
    report.events.clear();
    g.martial = 255;
    dice.set({0, 0, 0, 0, 4}, 1);
    war.duel(true, 0, 0);
    EXPECT_EQ(report.files(WarEventKind::ExchangeFrame)[1], "mov\\fdnspec5.flc");

    // Kind 1: the challenger's names by his intellect, the challenged's by his.
    report.events.clear();
    g.intellect = 230;
    h.intellect = 100;
    h.morale = 1;            // ends on the first frame
    dice.set({0, 0, 1}, 0);  // cries, k = 1
    war.duel(true, 0, 1);
    const std::vector<std::string> frames = report.files(WarEventKind::ExchangeFrame);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0], "mov\\dupatt3.flc");
    const std::vector<std::string> shown = report.files(WarEventKind::Animation);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "mov\\dstart.flc");
    EXPECT_EQ(shown.back(), "mov\\dupend.flc");
    const auto* wits = report.findMessage(1456);
    ASSERT_NE(wits, nullptr);
    EXPECT_EQ(wits->e.ticks, 500);
}

// A duel of wits: an intellect above 219 picks the second or third exchange by k, 219 or less
// the first. Strengths 219 and 220 differ by 1 (r 0): the weaker loses the draw, 1 a frame.
TEST_F(Duels, WitsExchangeNamesFromIntellect220)
{
    struct Case {
        int16_t challengerIntellect, challengedIntellect;
        const char *first, *second;
    } cases[] = {
        {219, 220, "mov\\dupatt1.flc", "mov\\ddnatt3.flc"},
        {220, 219, "mov\\dupatt3.flc", "mov\\ddnatt1.flc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.challengerIntellect) + " against " +
                     std::to_string(c.challengedIntellect));
        plainOfficer(60);
        plainOfficer(61);
        g.intellect = c.challengerIntellect;
        h.intellect = c.challengedIntellect;
        // The weaker falls on frame 0 of the second exchange: 2 less 1, then 1 less 1.
        (c.challengerIntellect < c.challengedIntellect ? g : h).morale = 2;
        report.frames = 1;
        report.events.clear();
        war.order(true, 0).target = 0;
        dice.set({0, 0, 1, 1, 1}, 0);  // cries, k = 1, one frame each exchange
        war.duel(true, 0, 1);
        const std::vector<std::string> names = report.files(WarEventKind::ExchangeFrame);
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0], c.first);
        EXPECT_EQ(names[1], c.second);
    }
}

TEST_F(Duels, MoraleLossGrowsWithTheGapAndTriplesInKindOne)
{
    struct Case {
        int16_t kind, hStrength, gStrength;
        int extraDraw;  // -1 none
        int loss;       // the weaker's loss on frame 0 with a draw of 0
    };
    const Case cases[] = {
        {0, 145, 100, -1, 9},   // d 45: r 9
        {0, 150, 100, 3, 7},    // d 50: r 10..14 becomes 4 + (d & 3)
        {0, 175, 100, 1, 7},    // d 75: r 15 or more becomes 6 + (d & 3)
        {1, 145, 100, -1, 27},  // kind 1: r tripled
    };
    for (const Case& c : cases) {
        h.martial = h.intellect = c.hStrength;
        g.martial = g.intellect = c.gStrength;
        h.morale = g.morale = 200;
        h.troops = g.troops = 5000;
        report.frames = 1;
        report.events.clear();
        war.order(true, 0).target = 0;
        std::vector<int> draws = {0, 0};  // cries
        if (c.kind == 0)
            draws.push_back(0);  // dropped
        else
            draws.push_back(0);  // k
        if (c.extraDraw >= 0)
            draws.push_back(c.extraDraw);
        draws.push_back(0);  // frame 0
        dice.set(draws, 0);
        // Kind 1 repeats until a loser: give the weaker just enough morale to fall.
        if (c.kind == 1)
            g.morale = int16_t(c.loss);
        war.duel(true, 0, c.kind);
        if (c.kind == 0)
            EXPECT_EQ(g.morale, 200 - c.loss) << c.hStrength;
        else
            EXPECT_EQ(g.troops, 0);
    }
    // Kind 1, d 45: 27 a frame. Morale 28 keeps 1 after the first exchange and falls in the
    // second.
    h.intellect = 145;
    g.intellect = 100;
    h.morale = 200;
    g.morale = 28;
    g.troops = 5000;
    report.events.clear();
    dice.set({0, 0, 0}, 0);
    war.duel(true, 0, 1);
    EXPECT_EQ(report.files(WarEventKind::ExchangeFrame).size(), 2u);
    EXPECT_EQ(g.troops, 0);
}

// A duel of arms whose exchanges cannot be played has no loser: the duel ends with message
// 1590 and both officers keep their morale and troops. Martial 240 against 100 with the
// player's officer at morale 20: played, he falls on frame 15 (d 140, r 6 + 0: 6 on frames
// 0, 5, 10 and 15, nothing else with every draw 0), and the enemy's is the winner's message.
TEST_F(Duels, AnExchangeOfArmsThatCannotBePlayedHasNoLoser)
{
    struct Case {
        const char* name;
        bool playerChallenges;
        int frames;
        int16_t gMorale, hMorale;  // after the duel
        int loserMessage;          // 1455 with g's name, or 0 (1590: no loser)
    };
    const Case cases[] = {
        {"player challenges, no animation", true, 0, 20, 200, 0},
        {"enemy challenges, no animation", false, 0, 20, 200, 0},
        {"player challenges, played", true, 40, 0, 230, 1455},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plainOfficer(60, 100);
        plainOfficer(61, 240);
        g.morale = 20;
        h.morale = 200;
        war.order(c.playerChallenges, 0).target = 0;
        report.frames = c.frames;
        report.answer = 0;  // the player takes the enemy's challenge up
        report.events.clear();
        dice.set({}, 0);
        war.duel(c.playerChallenges, 0, 0);
        EXPECT_EQ(g.morale, c.gMorale);
        EXPECT_EQ(h.morale, c.hMorale);
        EXPECT_EQ(h.troops, 5000);
        if (c.loserMessage == 0) {
            EXPECT_EQ(g.troops, 5000);
            const auto* m = report.findMessage(1590);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->e.ticks, 120);
            EXPECT_EQ(report.findMessage(1455), nullptr);
            EXPECT_EQ(report.countOf(WarEventKind::LeaveField), 0);
        } else {
            EXPECT_EQ(g.troops, 0);
            EXPECT_EQ(report.findMessage(1590), nullptr);
            const auto* m = report.findMessage(c.loserMessage);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->e.inserts[0], 320 + 60);
        }
        EXPECT_EQ(report.countOf(WarEventKind::DuelEnd), 1);
    }
}

// A duel of wits goes on until one officer's morale is gone; without its animations it would
// never end, so its exchanges then run their morale rules for 40 frames without drawing.
TEST_F(Duels, WithoutAnimationsADuelOfWitsStillEnds)
{
    // The screen cannot play the exchanges: 40 frames each, nothing drawn. Equal strengths
    // and a generator stuck on 0: h (the weaker on a tie) loses nothing, yet g (the stronger
    // on a tie) loses 50 on frame 19 of every exchange.
    h.intellect = 150;
    g.intellect = 150;
    h.morale = g.morale = 255;
    report.frames = 0;
    war.order(true, 0).target = 0;
    dice.set({}, 0);
    war.duel(true, 0, 1);
    EXPECT_EQ(report.countOf(WarEventKind::ExchangeFrame), 0);
    EXPECT_EQ(g.troops, 0);
    EXPECT_GT(h.troops, 0);
    EXPECT_NE(report.findMessage(1456), nullptr);

    // Unattended (no report at all) the same.
    plainOfficer(60);
    plainOfficer(61);
    WarRules quiet{dice};
    placeSides(quiet, params, {60}, {61});
    quiet.order(true, 0).target = 0;
    dice.set({}, 3);
    quiet.duel(true, 0, 1);
    EXPECT_TRUE(officerTable[60].troops == 0 || officerTable[61].troops == 0);
}

TEST_F(Duels, NoDuelWithAUnitWithoutTroops)
{
    h.troops = 0;
    war.order(true, 0).target = 0;
    dice.set({}, 0);
    war.duel(true, 0, 0);
    const auto* m = report.findMessage(1589);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->e.inserts[0], 320 + 61);  // the one without troops first
    EXPECT_EQ(m->e.inserts[1], 320 + 60);
    EXPECT_EQ(report.countOf(WarEventKind::DuelScreen), 0);
}

TEST_F(Duels, EnemyChallengeTheChallengedSpeaksFirst)
{
    war.order(false, 0).target = 0;
    dice.set({}, 1);
    h.morale = 1;
    war.duel(false, 0, 0);
    std::vector<int> boxesY, cries;
    for (const auto& x : report.events)
        if (x.e.kind == WarEventKind::Message && x.e.w == 350 && x.e.h == 60) {
            boxesY.push_back(x.e.y);
            cries.push_back(x.e.sentence);
        }
    EXPECT_EQ(boxesY, (std::vector<int>{355, 60}));  // the player's officer, then the enemy
    EXPECT_EQ(cries, (std::vector<int>{1531, 1531}));  // 1530 + a draw of 1, neither owns a row
}

}  // namespace
