// Thousands of unattended story battles, every battle of the table and random battles against
// many first enemies, over a fixed set of seeds: each ends within a bound of turns, every
// fighter's values stay in range all along, the enemies' rows are put back, and the same seed
// fights the same battle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pl_fixture.h"

using namespace story;
using pltest::PlTest;

namespace {

constexpr int32_t kTurnBound = 400;
// A lull deepens a sleep by one; the sleeper wakes by one a turn and loses life meanwhile.
constexpr int kDeepestSleep = 40;

// Checks every fighter whenever the battle redraws a panel or speaks, and folds what it is
// shown into a fingerprint.
class Checker : public PlShow {
public:
    const PlRules* rules = nullptr;
    uint64_t fingerprint = 1469598103934665603ull;
    int events = 0;
    std::string failure;

    void message(short sentence, short ticks, const int16_t* names, const int16_t*,
                 const int32_t* numbers) override
    {
        fold(sentence);
        fold(ticks);
        for (int k = 0; k < kInsertCount; ++k) {
            fold(names[k]);
            fold(numbers[k]);
        }
        check();
    }
    void sound(const char* file) override
    {
        for (const char* c = file; *c; ++c)
            fold(*c);
    }
    void drawPanel(short side, short i) override
    {
        fold(1000 + side * 10 + i);
        check();
    }
    void fall(short side, short i) override { fold(2000 + side * 10 + i); }
    void eraseFighter(short side, short i) override { fold(3000 + side * 10 + i); }

private:
    void fold(int64_t v)
    {
        ++events;
        fingerprint = (fingerprint ^ uint64_t(v)) * 1099511628211ull;
    }
    void check()
    {
        if (!failure.empty())
            return;
        for (short side : {kEnemySide, kPartySide})
            for (short i = 0; i < rules->count(side); ++i) {
                const ROLE_STATS& s = rules->stats(side, i);
                const PL_ORDER& o =
                    side == kPartySide ? rules->partyOrders[i] : rules->enemyOrders[i];
                const std::string who = (side ? "party " : "enemy ") + std::to_string(i) + ": ";
                if (s.life < 0 || s.life > s.maxLife)
                    failure =
                        who + "life " + std::to_string(s.life) + " of " + std::to_string(s.maxLife);
                else if (s.spirit < 0 || s.spirit > 100)
                    failure = who + "spirit " + std::to_string(s.spirit);
                else if (s.level < 1 || s.level > 60)
                    failure = who + "level " + std::to_string(s.level);
                else if (o.ready < -kDeepestSleep || o.ready > 1)
                    failure = who + "ready " + std::to_string(o.ready);
                else if (o.shield < 0 || o.shield > 4)
                    failure = who + "shield " + std::to_string(o.shield);
            }
    }
};

class PlPropertyTest : public PlTest {
protected:
    void SetUp() override
    {
        PlTest::SetUp();
        std::memcpy(start_, roleStats, sizeof start_);
    }

    struct Outcome {
        short result;
        int32_t turns;
        uint64_t fingerprint;
        int events;
    };

    // One battle from the saved start: a party of one to five of rows 0..20 near the level
    // the battle asks for, drawn from the seed.
    // The battle draws from `battleDice` when given, else from a generator seeded with `seed`.
    Outcome fight(short battleId, short enemy, uint64_t seed, WarDice* battleDice = nullptr)
    {
        std::memcpy(roleStats, start_, sizeof roleStats);
        SeededDice world(seed * 7919 + 17);
        const short wanted = short(world.next() % 5 + 1);
        short party[kSideFighters];
        short n = 0;
        if (battleId == 3) {
            for (short m : {0, 34, 37, 40})
                party[n++] = m;
        } else {
            while (n < wanted) {
                const short m = short(world.next() % 21);
                bool taken = false;
                for (short k = 0; k < n; ++k)
                    taken = taken || party[k] == m;
                if (!taken)
                    party[n++] = m;
            }
        }
        const short around =
            battleId >= 0 ? battleTable[battleId][3] : short(world.next() % 50 + 1);
        for (short k = 0; k < n; ++k) {
            const short level = short(std::clamp(around + world.next() % 9 - 2, 1, 60));
            pdataObj().setLevel(party[k], level);
            roleStats[party[k]].spirit = short(world.next() % 101);
        }
        params = {};
        params.battleId = battleId;
        params.enemy = enemy;
        params.background = short(world.next() % 23);
        params.partyCount = n;
        for (short k = 0; k < n; ++k)
            params.party[k] = party[k];

        SeededDice seeded(seed);
        Checker checker;
        PlRules r(params, battleDice ? *battleDice : seeded, &checker);
        checker.rules = &r;
        const short result = r.fightUnattended(kTurnBound);
        EXPECT_EQ(checker.failure, "")
            << "battle " << battleId << " enemy " << enemy << " seed " << seed;
        // The enemies' rows are as they were; the party's keep what the battle gave them.
        for (short row = 0; row < kRoles; ++row) {
            bool member = false;
            for (short k = 0; k < n; ++k)
                member = member || party[k] == row;
            const ROLE_STATS& s = roleStats[row];
            if (!member) {
                EXPECT_EQ(std::memcmp(&s, &start_[row], sizeof s), 0)
                    << "row " << row << " battle " << battleId << " seed " << seed;
                continue;
            }
            EXPECT_TRUE(s.life > 0 && s.life <= s.maxLife) << "row " << row << " seed " << seed;
            EXPECT_TRUE(s.spirit >= 0 && s.spirit <= 100) << "row " << row << " seed " << seed;
            EXPECT_TRUE(s.level >= 1 && s.level <= 60) << "row " << row << " seed " << seed;
        }
        return {result, r.turnsRun(), checker.fingerprint, checker.events};
    }

    ROLE_STATS start_[kRoles];
};

TEST_F(PlPropertyTest, UnattendedBattlesEndInRangeAndRepeatBySeed)
{
    struct Battle {
        short id, enemy;
    };
    std::vector<Battle> battles;
    for (short id = 0; id < kBattleTable; ++id)
        battles.push_back({id, -1});
    for (short enemy : {66, 68, 70, 71, 72, 75, 76, 77, 90, 30, 125, 153, 64, 160, 0, -1})
        battles.push_back({-1, enemy});

    for (const Battle& b : battles) {
        for (uint64_t seed = 1; seed <= 36; ++seed) {
            const Outcome o = fight(b.id, b.enemy, seed);
            ASSERT_LT(o.turns, kTurnBound)
                << "battle " << b.id << " enemy " << b.enemy << " seed " << seed;
            const bool noResult = b.id >= 0 && battleTable[b.id][1] == kCodeNoResult;
            EXPECT_EQ(o.result == kNoResult, noResult) << "battle " << b.id << " seed " << seed;
            if (seed % 6 == 0) {
                const Outcome again = fight(b.id, b.enemy, seed);
                EXPECT_EQ(again.fingerprint, o.fingerprint)
                    << "battle " << b.id << " seed " << seed;
                EXPECT_EQ(again.events, o.events);
                EXPECT_EQ(again.result, o.result);
            }
        }
    }
}

TEST_F(PlPropertyTest, AGeneratorStuckOnOneNumberStillEndsEveryBattle)
{
    // The battles' generator gives one number over and over within a clock hundredth (0 when
    // the hundredth is 0): every draw that retries must be bounded.
    for (const int stuck : {0, 1, 2, 32767}) {
        for (short id = -1; id < kBattleTable; ++id) {
            pltest::ScriptedDice dice({}, stuck);
            const Outcome o = fight(id, 66, 3, &dice);
            EXPECT_LE(o.turns, kTurnBound) << "battle " << id << " stuck at " << stuck;
        }
    }
}

}  // namespace
