// The computer side: random targets and the mount bias, the most hurt and weakest-minded
// units, the special it picks, and the orders of both sides.
#include <gtest/gtest.h>

#include "warfixture.h"

namespace {

// The draws of a scripted turn, written down in the order the rules take them.
struct AiDraws {
    std::vector<int> v;
    AiDraws& then(std::initializer_list<int> x)
    {
        v.insert(v.end(), x);
        return *this;
    }
    // n draws of one number: the hundred tries of a special search that finds nothing.
    AiDraws& times(int n, int value)
    {
        v.insert(v.end(), size_t(n), value);
        return *this;
    }
};

class Computer : public ::testing::Test {
protected:
    void SetUp() override
    {
        quietWorld();
        for (int16_t id : {70, 71, 72, 80, 81, 82})
            plainOfficer(id);
        placeSides(war, params, {70, 71, 72}, {80, 81, 82});
    }
    ScriptedDice dice;
    RecordingReport report;
    WarRules war{dice, &report};
    WAR_PARAMS params;
};

TEST_F(Computer, RandomTargetDropsDrawsAndPrefersTheMount63Rider)
{
    struct Case {
        std::vector<int> draws;
        int32_t troops1;
        int16_t mount2;
        int16_t result;
        int drawn;
    };
    const Case cases[] = {
        // n 0: 2 dropped; r = 4 % 3 = 1
        {{0, 9, 9, 4}, 5000, -1, 1, 4},
        // n 13: 5 dropped; unit 1 without troops: drawn again, 5 % 3 = 2
        {{13, 0, 0, 0, 0, 0, 1, 5}, 0, -1, 2, 8},
        // unit 2 rides goods 63: r 0, then 3 % 3 = 0 gives the rider
        {{0, 0, 0, 0, 3}, 5000, 63, 2, 5},
        {{0, 0, 0, 0, 1}, 5000, 63, 0, 5},
        // r is the rider already: no further draw
        {{0, 0, 0, 2}, 5000, 63, 2, 4},
    };
    for (const Case& c : cases) {
        officerTable[71].troops = c.troops1;
        officerTable[72].mount = c.mount2;
        dice.set(c.draws, 0);
        dice.drawn = 0;
        EXPECT_EQ(war.randomTarget(true), c.result);
        EXPECT_EQ(dice.drawn, c.drawn);
    }
    // The only unit with troops rides goods 63: it is every target.
    officerTable[70].troops = 0;
    officerTable[71].troops = 0;
    for (int seed = 1; seed < 50; ++seed) {
        SeededDice s(seed);
        WarRules w{s};
        placeSides(w, params, {70, 71, 72}, {80});
        EXPECT_EQ(w.randomTarget(true), 2);
    }
    // Nobody: -1.
    officerTable[72].troops = 0;
    dice.set({}, 0);
    EXPECT_EQ(war.randomTarget(true), -1);
}

TEST_F(Computer, DrawAgainLoopsEndOnAStuckGenerator)
{
    // A generator that repeats one number (the battle's own does within a hundredth of a
    // second): unit 0 never has troops; the search gives up and takes the first with troops.
    officerTable[70].troops = 0;
    dice.set({}, 0);
    EXPECT_EQ(war.randomUnit(true), 1);
    EXPECT_EQ(war.randomTarget(true), 1);
}

TEST_F(Computer, MostHurtComparesTheShortfallAs16Bits)
{
    struct Case {
        int32_t max0, troops0, max1, troops1;
        int16_t result;
    };
    const Case cases[] = {
        {10000, 10000, 10000, 10000, -1},  // nobody hurt
        {9000, 6000, 10000, 6667, -1},     // both at two thirds or above
        {9000, 5999, 10000, 6666, 1},      // both below: 3001 against 3334
        {30000, 1000, 50000, 10000, 0},    // 29000 against 40000, which is negative as 16 bits
        {10000, 2000, 10000, 2000, 0},     // a tie: the first
        {10000, 0, 10000, 2000, 1},        // without troops: left out
    };
    officerTable[72].troops = officerTable[72].maxTroops;
    for (const Case& c : cases) {
        officerTable[70].maxTroops = c.max0;
        officerTable[70].troops = c.troops0;
        officerTable[71].maxTroops = c.max1;
        officerTable[71].troops = c.troops1;
        EXPECT_EQ(war.mostHurt(true), c.result) << c.troops0 << " " << c.troops1;
    }
}

TEST_F(Computer, SpecialChoice)
{
    OFFICER_RECORD& o = officerTable[80];
    // An own damage special asked for healing: without a learned healing row the own special.
    o.special = 3;
    o.morale = 200;
    o.skillsB = 0;
    dice.set({}, 0);
    EXPECT_EQ(war.chooseSpecialFor(o, kHeal), 3);
    // With group 5 (healing, row 35 at level 0) learned: the own special unless the last draw
    // is odd. Draws: g = 5 found at once, then the coin.
    o.skillsB = 1 << 5;
    dice.set({5, 0});
    EXPECT_EQ(war.chooseSpecialFor(o, kHeal), 3);
    dice.set({5, 1});
    EXPECT_EQ(war.chooseSpecialFor(o, kHeal), 35);
    // Kind 4 takes any damage kind: group 0 is magic (row 20).
    o.skillsB = 1;
    o.special = -1;
    dice.set({0, 0});
    EXPECT_EQ(war.chooseSpecialFor(o, kDamage), 20);
    // Too little morale for the own special and for the row: nothing.
    o.special = 3;
    o.morale = 20;
    dice.set({}, 0);
    dice.drawn = 0;
    EXPECT_EQ(war.chooseSpecialFor(o, kDamage), -1);
    EXPECT_EQ(dice.drawn, 101);  // 100 tries and the coin
}

// The row the computer takes from a learned group is 20 + 3 x group + experience / 400: group
// 4 (status) holds rows 32, 33 and 34, and each step of 400 experience moves one row on.
TEST_F(Computer, TheLearnedRowMovesOnEveryFourHundredExperience)
{
    OFFICER_RECORD& o = officerTable[80];
    o.special = -1;
    o.morale = 255;
    o.skillsB = 1 << 4;
    struct Case {
        int16_t experience, row;
    } cases[] = {{0, 32}, {399, 32}, {400, 33}, {799, 33}, {800, 34}, {1199, 34}};
    for (const Case& c : cases) {
        o.experience = c.experience;
        dice.set({4, 0});  // group 4 at the first try, then the coin
        EXPECT_EQ(war.chooseSpecialFor(o, kStatus), c.row) << c.experience;
    }
}

TEST_F(Computer, WeakestMindAndFirstConfused)
{
    officerTable[70].intellect = 90;
    officerTable[71].intellect = 80;
    officerTable[72].intellect = 80;
    dice.set({}, 0);
    EXPECT_EQ(war.weakestMind(true), 1);
    war.order(true, 1).state = 0;  // confused: a random target instead
    dice.set({0, 0, 0, 2});
    EXPECT_EQ(war.weakestMind(true), 2);
    for (int16_t id : {70, 71, 72})
        officerTable[id].intellect = 255;  // nobody below 255
    dice.set({0, 0, 0, 0});
    EXPECT_EQ(war.weakestMind(true), 0);

    EXPECT_EQ(war.firstConfusedEnemy(), -1);
    war.order(false, 2).state = -1;
    war.order(false, 1).state = 0;
    officerTable[81].troops = 0;
    EXPECT_EQ(war.firstConfusedEnemy(), 2);
}

TEST_F(Computer, EnemyNeverHealsWhenNobodyIsHurt)
{
    // Every enemy officer owns a healing row (14, reach 5) and could pay for it; his orders
    // may name it, but the turn turns them into attacks while nobody is below two thirds.
    // The player's units are confused, so nobody on the enemy's side gets hurt.
    for (int16_t id : {80, 81, 82}) {
        officerTable[id].special = 14;
        officerTable[id].morale = 255;
        officerTable[id].troops = officerTable[id].maxTroops;
    }
    int healingOrders = 0;
    for (int seed = 1; seed <= 200; ++seed) {
        for (int16_t id : {70, 71, 72})
            officerTable[id].troops = 5000;
        SeededDice s(seed);
        RecordingReport r;
        WarRules w{s, &r};
        placeSides(w, params, {70, 71, 72}, {80, 81, 82});
        for (int i = 0; i < 3; ++i)
            w.order(true, i).state = 0;
        w.autoBattle = 1;
        w.playTurn();
        for (int j = 0; j < 3; ++j)
            healingOrders += w.order(false, j).command == kHeal;
        EXPECT_EQ(r.findMessage(1424), nullptr) << seed;
        EXPECT_EQ(r.findMessage(1438), nullptr) << seed;
    }
    EXPECT_EQ(healingOrders, 0);
}

TEST_F(Computer, EnemyOrdersStopWhenThePlayerSideIsGone)
{
    for (int16_t id : {70, 71, 72})
        officerTable[id].troops = 0;
    for (WAR_ORDER& o : war.orders)
        o.command = 99;
    dice.set({}, 0);
    war.enemyOrders();
    EXPECT_EQ(dice.drawn, 0);
    EXPECT_EQ(war.order(false, 0).command, 99);
}

TEST_F(Computer, EnemyOrdersRethinkTheFormationOfAWeakenedUnit)
{
    OFFICER_RECORD& o = officerTable[80];
    o.formations = 1 | 1 << 9;
    o.troops = 4999;  // below half of 10000: by normal defence
    dice.set({}, 0);
    war.enemyOrders();
    EXPECT_EQ(WarRules::formationOf(o), 9);
    EXPECT_EQ(report.countOf(WarEventKind::Frames), 1);
}

// Below half his maximum troops an enemy officer takes the formation of the best normal
// defence (9, s4 8); else, with morale below 30 and more than two thirds of his troops, the one
// of the best normal attack (7, s3 8); otherwise he stays in formation 0 (s3 7, s4 6).
TEST_F(Computer, TheFormationIsRethoughtBelowHalfTroopsOrThirtyMorale)
{
    OFFICER_RECORD& o = officerTable[80];
    struct Case {
        int32_t troops;
        int16_t morale, formation;
        int32_t maxTroops = 10000;
    } cases[] = {
        {4999, 200, 9},
        {5000, 200, 0},
        {4999, 29, 9},
        {6667, 29, 7},
        {6667, 30, 0},
        {6666, 29, 0},
        {6667, 0, 7},
        // Exactly two thirds of 9000 do not exceed them.
        {6000, 29, 0, 9000},
    };
    for (const Case& c : cases) {
        const std::string what =
            std::to_string(c.troops) + " troops, morale " + std::to_string(c.morale);
        o.formations = 1 | 1 << 7 | 1 << 9;
        o.formation = 1;
        o.maxTroops = c.maxTroops;
        o.troops = c.troops;
        o.morale = c.morale;
        report.events.clear();
        dice.set({}, 0);  // t 0: the first of equal values
        war.enemyOrders();
        EXPECT_EQ(WarRules::formationOf(o), c.formation) << what;
        EXPECT_EQ(report.countOf(WarEventKind::Frames), c.formation != 0 ? 1 : 0) << what;
    }
}

// A side charges when its lead has troops and morale 100 or more and every other unit has
// troops, is not confused and shares the lead's formation; one unit alone cannot.
TEST_F(Computer, ChargeCondition)
{
    officerTable[80].morale = 100;
    EXPECT_TRUE(war.chargeCondition(false));
    officerTable[81].formation = 2;
    EXPECT_FALSE(war.chargeCondition(false));
    officerTable[81].formation = 1;
    war.order(false, 2).state = 0;
    EXPECT_FALSE(war.chargeCondition(false));
    war.order(false, 2).state = 1;
    officerTable[80].morale = 99;
    EXPECT_FALSE(war.chargeCondition(false));
    officerTable[80].morale = 100;
    officerTable[82].troops = 0;
    EXPECT_FALSE(war.chargeCondition(false));
    officerTable[82].troops = 5000;
    placeSides(war, params, {70}, {80});
    EXPECT_FALSE(war.chargeCondition(false));  // one unit cannot charge
}

TEST_F(Computer, AutomaticOrdersForThePlayer)
{
    // Unit 0 can heal (row 35, group 5) and unit 1 is hurt: with an odd coin it heals unit 1.
    OFFICER_RECORD& o = officerTable[70];
    o.skillsB = 1 << 5;
    o.morale = 100;
    officerTable[71].troops = 1000;
    // randomTarget (n 0, 2 dropped, r 0), chooseSpecialFor (g 5, coin 0), then the coin 1.
    dice.set({0, 0, 0, 0, 5, 0, 1}, 0);
    war.autoPlayerOrders();
    EXPECT_EQ(war.order(true, 0).command, kHeal);
    EXPECT_EQ(war.order(true, 0).sub, 35);
    EXPECT_EQ(war.order(true, 0).target, 1);
}

// A unit that fights with goods when nobody on its side is hurt takes goods 0..2 of the number
// n drawn for it, with the boost n mod 3 + 1, and a random target drawn after one that is
// dropped; goods 3 (or 4 once the lead has 500 experience) go to the most hurt unit of its own
// side; below 2 of ten the goods are drawn without a boost.
TEST_F(Computer, EnemyGoodsWithABoostWhenNobodyIsHurt)
{
    struct Case {
        const char* what;
        int32_t troops1;
        int16_t leadExperience;
        std::vector<int> draws;
        int16_t target, sub, boost;
    };
    // Unit 0 has no troops; unit 1 knows healing (row 35) and finds no duel taken.
    // Every case: the target (n 0, 2 dropped, 5 mod 3 = unit 2), the healing search (group 5 at
    // once, the coin), w, then 0 of ten (a duel nobody takes: an attack), then 6 mod 6 = goods.
    const std::vector<int> start = {0, 7, 7, 5, 5, 0};
    const Case cases[] = {
        // w 0 but nobody below two thirds: no healing. 2 of ten: goods 3 at first; nobody
        // hurt: n 4 gives goods 1 with boost 2, then a target dropped (n 1, 3 dropped, unit 0)
        // and the goods' target (n 3, 5 dropped, 4 mod 3 = unit 1).
        {"nobody hurt", 10000, 0, {0, 0, 6, 2, 4, 1, 9, 9, 9, 0, 3, 8, 8, 8, 8, 8, 4}, 1, 1, 2},
        // Unit 1 below two thirds: goods 3 on it, the lead (unit 0) having 499 experience.
        {"hurt, lead 499", 6000, 499, {1, 0, 6, 2}, 1, 3, 0},
        {"hurt, lead 500", 6000, 500, {1, 0, 6, 2}, 1, 4, 0},
        // 1 of ten: goods 5 mod 3 = 2 without boost, on a random target (n 3, 5 dropped, unit 1).
        {"below 2 of ten", 6000, 0, {1, 0, 6, 1, 5, 3, 8, 8, 8, 8, 8, 4}, 1, 2, 0},
    };
    placeSides(war, params, {70, 71, 72}, {80, 81});
    officerTable[80].troops = 0;
    OFFICER_RECORD& o = officerTable[81];
    o.skillsB = 1 << 5;
    o.martial = o.intellect = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o.troops = c.troops1;
        officerTable[80].experience = c.leadExperience;
        std::vector<int> draws = start;
        draws.insert(draws.end(), c.draws.begin(), c.draws.end());
        dice.set(draws, 0);
        dice.drawn = 0;
        war.enemyOrders();
        const WAR_ORDER& w = war.order(false, 1);
        EXPECT_EQ(w.command, kUseGoods);
        EXPECT_EQ(w.sub, c.sub);
        EXPECT_EQ(w.boost, c.boost);
        EXPECT_EQ(w.target, c.target);
        EXPECT_EQ(dice.drawn, int(draws.size()));
    }
}

// A charge ordered by one enemy unit is every enemy unit's order, on that unit's target; the
// units after it give no orders of their own and draw nothing.
TEST_F(Computer, EnemyChargeIsTheOrderOfEveryEnemyUnit)
{
    for (int16_t id : {80, 81}) {
        officerTable[id].skillsB = 1 << 5;
        officerTable[id].martial = 50;
    }
    officerTable[81].intellect = 50;
    auto expectChargeOn = [this](int16_t target) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(war.order(false, i).command, kCharge) << i;
            EXPECT_EQ(war.order(false, i).sub, 0) << i;
            EXPECT_EQ(war.order(false, i).target, target) << i;
            EXPECT_EQ(war.order(false, i).charging, 1) << i;
        }
    };
    {
        SCOPED_TRACE("the lead charges");
        for (int i = 1; i < 3; ++i)
            war.order(false, i) = {1, kDuel, 1, 0, 1, 0, 0};
        // Target (n 0, 2 dropped, unit 2), healing row 35 and the coin, w 1, 0 of ten: the
        // kind-1 duel is taken (intellect 100 against 100) and kind 0 is not (martial 50
        // against 100). Not 0 mod 6, then 0 mod 5: the lead has morale 200, so a charge.
        dice.set(AiDraws().then({0, 7, 7, 5, 5, 0, 1, 0, 1, 0}).v, 0);
        dice.drawn = 0;
        war.enemyOrders();
        expectChargeOn(2);
        EXPECT_EQ(dice.drawn, 10);
    }
    {
        SCOPED_TRACE("the second unit charges");
        // Unit 0 keeps its duel (1 mod 5). Unit 1: target (n 1, 3 dropped, unit 0), row 35 and
        // the coin, w 1, 0 of ten (no duel taken: an attack), no goods (1 mod 6), no cure
        // (1 mod 6), then 0 mod 5: a charge on unit 0. Unit 2 draws nothing.
        dice.set(AiDraws()
                     .then({0, 7, 7, 5, 5, 0, 1, 0, 1, 1})
                     .then({1, 9, 9, 9, 3, 5, 0, 1, 0, 1, 1, 0})
                     .v,
                 0);
        dice.drawn = 0;
        war.enemyOrders();
        expectChargeOn(0);
        EXPECT_EQ(dice.drawn, 22);
    }
}

// When the lead's morale is below 100 a charge cannot be ordered: the roll for one (0 mod 5)
// makes the unit's order an attack on the target it was given, whatever that order was. It is
// the rolling unit's own order that changes, the lead's only when the lead rolled.
TEST_F(Computer, AWeakenedLeadAttacksInsteadOfItsDuel)
{
    placeSides(war, params, {70, 71, 72}, {80, 81});
    for (int16_t id : {80, 81}) {
        officerTable[id].skillsB = 1 << 5;
        officerTable[id].martial = 50;  // martial 50 against 100: kind 0 is not taken
    }
    officerTable[80].morale = 90;
    officerTable[72].morale = 80;  // the lead's morale is 10 above its challenger's
    struct Case {
        const char* what;
        std::vector<int> draws;
        int16_t command0, sub0, command1, sub1;
        int drawn;
    };
    // Unit 0: target (n 0, 2 dropped, unit 2), row 35 and the coin, w 1, 0 of ten: a kind-1
    // duel; then the draws for cure (mod 6) and charge (mod 5). Unit 1: target (n 1, 3 dropped,
    // unit 0), row 35 and the coin, w 1, 0 of ten: a kind-1 duel; the same two draws.
    const Case cases[] = {
        {"the lead rolls",
         {0, 7, 7, 5, 5, 0, 1, 0, 1, 0, 1, 9, 9, 9, 3, 5, 0, 1, 0, 1, 1},
         kAttack,
         0,
         kDuel,
         1,
         21},
        {"the second unit rolls",
         {0, 7, 7, 5, 5, 0, 1, 0, 1, 1, 1, 9, 9, 9, 3, 5, 0, 1, 0, 1, 0},
         kDuel,
         1,
         kAttack,
         0,
         21},
        // 0 mod 6 with nobody confused: nothing, and no roll for a charge.
        {"no roll",
         {0, 7, 7, 5, 5, 0, 1, 0, 0, 1, 9, 9, 9, 3, 5, 0, 1, 0, 1, 1},
         kDuel,
         1,
         kDuel,
         1,
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dice.set(c.draws, 0);
        dice.drawn = 0;
        war.enemyOrders();
        EXPECT_EQ(war.order(false, 0).command, c.command0);
        EXPECT_EQ(war.order(false, 0).sub, c.sub0);
        EXPECT_EQ(war.order(false, 0).target, 2);
        EXPECT_EQ(war.order(false, 1).command, c.command1);
        EXPECT_EQ(war.order(false, 1).sub, c.sub1);
        EXPECT_EQ(war.order(false, 1).target, 0);
        EXPECT_EQ(dice.drawn, c.drawn);
    }
}

// In automatic battle a unit that knows only a status group and rolls 6..9 of ten takes the
// row of its level and aims it at the enemy with the lowest intellect; rolling 1..5 it aims
// the row at its random target.
TEST_F(Computer, AutomaticBattleAimsTheLearnedStatusRowAtTheWeakestMind)
{
    placeSides(war, params, {70}, {80, 81, 82});
    officerTable[80].intellect = 100;
    officerTable[81].intellect = 60;
    officerTable[82].intellect = 80;
    OFFICER_RECORD& o = officerTable[70];
    o.skillsB = 1 << 4;  // group 4: status rows 32, 33, 34
    o.experience = 400;  // level 1: row 33
    struct Case {
        const char* what;
        std::vector<int> draws;
        int16_t target;
    };
    // Target n 0, 2 dropped, 5 mod 3 = unit 2; no healing: 100 tries of group 4 and the coin.
    const std::vector<int> start = AiDraws().then({0, 7, 7, 5}).times(100, 4).then({1}).v;
    const Case cases[] = {
        // 7 of ten: no damage row (100 tries, the coin), then the status row at once.
        {"6..9", AiDraws().then({7}).times(100, 4).then({1, 4, 0}).v, 1},
        // 3 of ten, x 1: the status row, on the random target.
        {"1..5", {3, 1, 4, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> draws = start;
        draws.insert(draws.end(), c.draws.begin(), c.draws.end());
        dice.set(draws, 0);
        dice.drawn = 0;
        war.autoPlayerOrders();
        EXPECT_EQ(war.order(true, 0).command, kStatus);
        EXPECT_EQ(war.order(true, 0).sub, 33);
        EXPECT_EQ(war.order(true, 0).target, c.target);
        EXPECT_EQ(dice.drawn, int(draws.size()));
    }
}

// Every later draw of a battle depends on how many the enemy's orders took: a heal that ends
// the unit's draws, a magic row with its two rolls after, and an attack turned into a cure.
TEST_F(Computer, TheEnemysOrdersOfATurnDrawTheirNumberOfDice)
{
    OFFICER_RECORD& a = officerTable[80];
    OFFICER_RECORD& b = officerTable[81];
    OFFICER_RECORD& c = officerTable[82];
    a.troops = c.troops = 10000;
    a.skillsB = 1 << 5;
    b.troops = 6000;           // below two thirds
    b.skillsB = (1 << 5) | 1;  // healing and magic (row 20, kind 9)
    c.martial = c.intellect = 50;
    war.order(false, 1).state = 0;  // confused
    const std::vector<int> draws =
        AiDraws()
            // Unit 0: target (n 0, 2 dropped, unit 1), row 35 and the coin, w 0 (3 mod 3):
            // unit 1 is the most hurt, so it is healed; nothing more is drawn. 7 draws.
            .then({0, 7, 7, 4, 5, 0, 3})
            // Unit 1: target (n 1, 3 dropped, unit 0), row 35 and the coin, w 1, 8 of ten: the
            // damage search finds group 0 (row 20) and the coin; no cure (2), no charge (3).
            // 13 draws.
            .then({1, 9, 9, 9, 3, 5, 0, 1, 8, 0, 0, 2, 3})
            // Unit 2: target (n 2, 4 dropped, unit 2), no healing (100 tries, the coin), w 0,
            // 0 of ten (a duel nobody takes), not goods (1), then 0 mod 6: a cure for unit 1,
            // and no roll for a charge. 111 draws.
            .then({2, 6, 6, 6, 6, 5})
            .times(100, 5)
            .then({1, 0, 0, 1, 6})
            .v;
    ASSERT_EQ(draws.size(), 131u);
    dice.set(draws, 0);
    dice.drawn = 0;
    war.enemyOrders();
    EXPECT_EQ(dice.drawn, 131);
    const struct {
        int16_t target, command, sub;
    } want[] = {{1, kHeal, 35}, {0, kMagic, 20}, {1, kUseGoods, 6}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(war.order(false, i).target, want[i].target) << i;
        EXPECT_EQ(war.order(false, i).command, want[i].command) << i;
        EXPECT_EQ(war.order(false, i).sub, want[i].sub) << i;
    }
}

// An enemy unit that knows healing (group 5, row 35) and rolls 0 of three heals the most hurt
// unit of its side, below two thirds of its troops: unit 1, or unit 0 itself. The draws: the
// target (n 0, 2 dropped, unit 1), the healing search (group 5) and its coin, w (3 mod 3).
TEST_F(Computer, TheEnemyHealsItsMostHurtUnitTheFirstToo)
{
    for (int16_t hurt : {1, 0}) {
        SCOPED_TRACE(hurt);
        for (int16_t id : {80, 81})
            plainOfficer(id, 100, 100, 10000);
        officerTable[80].skillsB = 1 << 5;
        officerTable[80 + hurt].troops = 6000;  // of 10000
        placeSides(war, params, {70, 71, 72}, {80, 81});
        dice.set({0, 7, 7, 4, 5, 0, 3}, 0);
        war.enemyOrders();
        EXPECT_EQ(war.order(false, 0).command, kHeal);
        EXPECT_EQ(war.order(false, 0).sub, 35);
        EXPECT_EQ(war.order(false, 0).target, hurt);
    }
}

// A unit that heals nobody rolls ten: 6..9 the damage row it knows, 1..5 its status row (and,
// with x 0 of three, the damage row after all), 0 a duel of the kind its challenger would be
// accepted in. The enemy knows magic (group 0, row 20) and status (group 4, row 32); the
// player's unit 70 stands alone, so the random target is 0.
TEST_F(Computer, EnemyFightOrdersByTheRollOfTen)
{
    placeSides(war, params, {70}, {80});
    OFFICER_RECORD& o = officerTable[80];
    o.skillsB = 1 | 1 << 4;
    struct Case {
        const char* what;
        int16_t martial, intellect;
        std::vector<int> draws;  // from the roll of ten on
        int16_t command, sub;
    };
    // The target (n 0, 2 dropped, unit 0), the healing search (100 tries of group 0, the
    // coin), w 1.
    const std::vector<int> start = AiDraws().then({0, 7, 7, 0}).times(100, 0).then({0, 1}).v;
    const Case cases[] = {
        // 6: the damage search finds group 0 at once and the coin; no cure (1 mod 6), no charge
        // (4 mod 5; a charge would be an attack here, the side being one unit).
        {"6 of ten", 100, 100, {6, 0, 0, 1, 4}, kMagic, 20},
        // 5: x 1, the status search finds group 4 and the coin.
        {"5 of ten, x 1", 100, 100, {5, 1, 4, 0, 1, 4}, kStatus, 32},
        {"1 of ten, x 1", 100, 100, {1, 1, 4, 0, 1, 4}, kStatus, 32},
        // x 0 (3 mod 3): the damage row replaces the status row.
        {"5 of ten, x 3 mod 3", 100, 100, {5, 3, 4, 0, 0, 0, 1, 4}, kMagic, 20},
        // 0: martial equal, intellect 20 lower: only a duel of arms is taken.
        {"0 of ten, arms only", 100, 80, {0, 1, 4}, kDuel, 0},
        // Martial 20 lower, intellect equal: only a duel of wits.
        {"0 of ten, wits only", 80, 100, {0, 1, 4}, kDuel, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o.martial = c.martial;
        o.intellect = c.intellect;
        std::vector<int> draws = start;
        draws.insert(draws.end(), c.draws.begin(), c.draws.end());
        dice.set(draws, 0);
        dice.drawn = 0;
        war.enemyOrders();
        EXPECT_EQ(war.order(false, 0).command, c.command);
        EXPECT_EQ(war.order(false, 0).sub, c.sub);
        EXPECT_EQ(war.order(false, 0).target, 0);
        EXPECT_EQ(war.order(false, 0).boost, 0);
        EXPECT_EQ(dice.drawn, int(draws.size()));
    }
}

// The rider of goods 63 may be the first unit; the weakest mind may be the first unit and is
// then taken without a draw.
TEST_F(Computer, TheFirstUnitAsRiderAndAsWeakestMind)
{
    officerTable[70].mount = 63;
    dice.set({0, 0, 0, 1, 3}, 0);  // n 0, 2 dropped, r 1, then 3 % 3 = 0: the rider
    dice.drawn = 0;
    EXPECT_EQ(war.randomTarget(true), 0);
    EXPECT_EQ(dice.drawn, 5);

    officerTable[70].intellect = 60;
    officerTable[71].intellect = 80;
    officerTable[72].intellect = 90;
    dice.set({0, 0, 0, 2}, 0);  // what a random target would draw: unit 2
    dice.drawn = 0;
    EXPECT_EQ(war.weakestMind(true), 0);
    EXPECT_EQ(dice.drawn, 0);
}

// A special is usable when its cost is at most the officer's morale: the own row 3 costs 100,
// the learned row 20 (group 0, level 0) 25.
TEST_F(Computer, ASpecialCostingAllTheMoraleLeftIsStillChosen)
{
    OFFICER_RECORD& o = officerTable[80];
    struct Case {
        int16_t special, skillsB, morale, row;
    } cases[] = {
        {3, 0, 100, 3},
        {3, 0, 99, -1},
        {-1, 1, 25, 20},
        {-1, 1, 24, -1},
    };
    for (const Case& c : cases) {
        o.special = c.special;
        o.skillsB = c.skillsB;
        o.morale = c.morale;
        dice.set({}, 0);  // group 0 at every try; the coin 0
        EXPECT_EQ(war.chooseSpecialFor(o, kDamage), c.row) << c.special << " at " << c.morale;
    }
}

// A unit of the player's that can heal in automatic battle heals the most hurt unit when its
// coin is odd, itself too; an even coin makes it fight.
TEST_F(Computer, AutomaticHealingTakesAnOddCoin)
{
    OFFICER_RECORD& o = officerTable[70];
    o.skillsB = 1 << 5;
    o.morale = 100;
    struct Case {
        int16_t hurt;
        int coin;
        int16_t command, target;
    } cases[] = {
        {1, 1, kHeal, 1},
        {0, 1, kHeal, 0},
        {1, 0, kAttack, 0},
    };
    for (const Case& c : cases) {
        for (int16_t id : {70, 71, 72})
            officerTable[id].troops = 5000;
        officerTable[70 + c.hurt].troops = 1000;
        officerTable[70].maxTroops = 10000;
        // randomTarget (n 0, 2 dropped, r 0), chooseSpecialFor (g 5, coin 0), the coin; then,
        // when it fights, 6 of ten and two searches for a damage row and a status row that
        // find nothing (group 5 heals): a plain attack on the random target.
        dice.set(AiDraws()
                     .then({0, 0, 0, 0, 5, 0, c.coin, 6})
                     .times(100, 5)
                     .then({0})
                     .times(100, 5)
                     .then({0})
                     .v,
                 5);
        war.autoPlayerOrders();
        EXPECT_EQ(war.order(true, 0).command, c.command) << c.hurt << " coin " << c.coin;
        EXPECT_EQ(war.order(true, 0).target, c.target) << c.hurt << " coin " << c.coin;
    }
}

// The lead's roll for a charge (0 of five) makes a charge when his morale is 100 or more and
// the side may charge, an attack on his target below 100. Both sides' morale is the same, so
// the duel of the roll of ten (0) is taken in both kinds without a draw.
TEST_F(Computer, TheLeadChargesFromMorale100)
{
    placeSides(war, params, {70}, {80, 81});
    officerTable[81].morale = 99;  // only the lead's morale counts
    for (int16_t morale : {100, 99}) {
        SCOPED_TRACE(morale);
        officerTable[80].morale = morale;
        officerTable[70].morale = morale;
        for (WAR_ORDER& w : war.orders)
            w = {0, 0, 0, 0, 1, 0, 0};
        // The target (n 0, 2 dropped, unit 0), the healing search (100 tries, the coin), w 1,
        // 0 of ten: a duel of kind 0 (0 & 1); no cure (1), then 0 of five.
        dice.set(AiDraws().then({0, 7, 7, 0}).times(100, 0).then({0, 1, 0, 0, 1, 0}).v, 1);
        dice.drawn = 0;
        war.enemyOrders();
        if (morale == 100) {
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(war.order(false, i).command, kCharge) << i;
                EXPECT_EQ(war.order(false, i).charging, 1) << i;
            }
            EXPECT_EQ(dice.drawn, 110) << "the second unit gives no order of its own";
        } else {
            EXPECT_EQ(war.order(false, 0).command, kAttack);
            EXPECT_EQ(war.order(false, 0).charging, 0);
        }
        EXPECT_EQ(war.order(false, 0).target, 0);
    }
}

// The enemy's goods. The lead (unit 0, martial and intellect 70) refuses both duels with the
// player's only unit, so its order is an attack, and 0 of six makes it goods: a confused unit
// is cured with 0 for "and 3"; else with 2 or more of ten goods 3 (the lead's experience is
// below 500) go to the most hurt unit of its side, with 0 or 1 goods n mod 3 to a random target.
// A special ordered instead is followed by the roll for a cure (0 of six).
TEST_F(Computer, TheEnemysGoodsAndCures)
{
    placeSides(war, params, {70}, {80, 81});
    OFFICER_RECORD& o = officerTable[80];
    struct Case {
        const char* what;
        bool confused;
        int32_t troops;
        int16_t skillsB;
        std::vector<int> draws;  // after the target and the healing search
        int16_t command, sub, target, boost;
    };
    const Case cases[] = {
        // w 1, 0 of ten (no duel), 0 of six: goods; unit 0 confused and 4 & 3 = 0: a cure.
        {"a cure", true, 5000, 0, {1, 0, 0, 4}, kUseGoods, 6, 0, 0},
        // 1 & 3 is not 0: no cure; 2 of ten: goods 3 to the most hurt, unit 0 itself.
        {"no cure, goods 3", true, 1000, 0, {1, 0, 0, 1, 2}, kUseGoods, 3, 0, 0},
        {"9 of ten, goods 3", false, 1000, 0, {1, 0, 0, 9}, kUseGoods, 3, 0, 0},
        // 1 of ten: goods 5 mod 3 = 2 without a boost on the player's unit.
        {"1 of ten, goods 2", false, 1000, 0, {1, 0, 0, 1, 5, 0, 7, 7, 0}, kUseGoods, 2, 0, 0},
        // Magic row 20 (group 0, 6 of ten), then 0 of six: unit 0 is confused, it is cured.
        {"a special, then a cure", true, 5000, 1, {1, 6, 0, 0, 0}, kUseGoods, 6, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (WAR_ORDER& w : war.orders)
            w = {0, 0, 0, 0, 1, 0, 0};
        war.order(false, 0).state = c.confused ? 0 : 1;
        plainOfficer(80, 70, 70);
        o.troops = c.troops;
        o.skillsB = c.skillsB;
        // Below half its troops the lead first rethinks its formation (t 0; it knows only
        // formation 0). The target (n 0, 2 dropped, unit 0), the healing search (100 tries of
        // group 0, the coin); unit 1 then draws 1 to the end: an attack.
        std::vector<int> draws = c.troops * 2 < 10000 ? std::vector<int>{0} : std::vector<int>{};
        draws = AiDraws{draws}.then({0, 7, 7, 0}).times(100, 0).then({0}).v;
        draws.insert(draws.end(), c.draws.begin(), c.draws.end());
        dice.set(draws, 1);
        war.enemyOrders();
        const WAR_ORDER& w = war.order(false, 0);
        EXPECT_EQ(w.command, c.command);
        EXPECT_EQ(w.sub, c.sub);
        EXPECT_EQ(w.target, c.target);
        EXPECT_EQ(w.boost, c.boost);
    }
}

}  // namespace
