// The strategy program end to end through its talks: walking up to the people of the start city
// and pressing Space, a night at the barracks, buying and selling in the weapon, armour, goods
// and grain shops, the teacher of intellect and the elder's advice, a free officer recruited in
// the city of the fourth scenario, and the reports of the lord's officers at court. The weapon
// shop's list and the teacher's speech are kept as golden pictures (HAL_RERECORD=1 re-records
// them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>

#include "mir2wgame.h"
#include "saveparts.h"
#include "tests/support/golden.h"

namespace {

int32_t at16(const std::string& save, size_t offset)
{
    return int16_t(le::get16(save.data() + offset));
}
int32_t at32(const std::string& save, size_t offset)
{
    return int32_t(le::get32(save.data() + offset));
}
int32_t officer(const std::string& save, int id, size_t field, bool wide = false)
{
    const size_t o = kOfficersAt + sizeof(OFFICER_RECORD) * size_t(id) + field;
    return wide ? at32(save, o) : at16(save, o);
}
int32_t cityGrain(const std::string& save, int city)
{
    return at32(save,
                kCitiesAt + sizeof(CITY_RECORD) * size_t(city) + offsetof(CITY_RECORD, grain));
}
int32_t state(const std::string& save, size_t field) { return at16(save, kStateAt + field); }
int32_t money(const std::string& save)
{
    const int count = at16(save, kKingsAt);
    for (int k = 0; k < count; ++k) {
        const size_t r = kKingsAt + 2 + sizeof(KING_RECORD) * size_t(k);
        if (at16(save, r) == 0)
            return at32(save, r + offsetof(KING_RECORD, money));
    }
    return -1;
}

// Space talks to the person ahead; Enter closes a box or takes the highlighted item of a list.
const std::string kTalk = "key Space; wait 300; ";
const std::string kOk = "key Enter; wait 300; ";
const std::string kResult = "wait 2000; ";  // a result box closes by itself

// Walks in city 19 from the start cell (39, 55), one after the other, each ending facing a
// keeper (the cell it ends on).
const std::string kToBarracks = walk("Left", 27) + walk("Down", 32) + walk("Left", 1);  // 70,81
const std::string kToWeapons = walk("Up", 6) + walk("Right", 9);                        // 65,73
const std::string kToArmour = walk("Down", 12) + walk("Right", 1);                      // 76,73
const std::string kToGrain = walk("Up", 12) + walk("Left", 8);                          // 65,80
const std::string kToGoods = walk("Down", 12) + walk("Left", 1);                        // 76,80
// To the teacher standing at (77, 77), then turned to the elder at (77, 80).
const std::string kToTeacher = walk("Left", 3) + walk("Down", 25) + walk("Left", 23) +
                               walk("Down", 15) + walk("Right", 1);  // 77,79
const std::string kToElder = walk("Right", 1) + walk("Left", 1);     // 77,78

// A goods shop: buy the first piece offered, then sell the first of its kind in the store.
std::string buyAndSell(const std::string& dump = "")
{
    return kTalk + kOk + kOk + dump + kOk + kResult + kTalk + kOk + walk("Down", 1) + kOk + kOk +
           kResult;
}

TEST(StrategyTalks, TheBarracksAndEveryShopOfTheStartCity)
{
    Game g;
    Outcome r = g.run(newGame() + kSaveAndLeave + kQuit);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const std::string before = g.read("SAVE/DATA.1");
    ASSERT_EQ(before.size(), size_t(SData::kSaveSize));

    r = g.run(newGame() + kToBarracks +
              // A night's rest for everybody: the speech, the recruits, rest, its price, yes.
              kTalk + kOk + kOk + "dump barracks.png; " + walk("Down", 2) + kOk + kOk + kOk +
              kResult + kToWeapons + buyAndSell("dump weapons.png; ") + kToArmour + buyAndSell() +
              kToGrain +
              // Grain bought for the first officer, a fifth of what money and grain allow; then
              // a fifth of all the officers' food sold.
              kTalk + kOk + kOk + kOk + kOk + "dump grain.png; " + kOk + kTalk + kOk + kOk +
              walk("Down", 1) + kOk + kOk + kToGoods + buyAndSell() + kSaveAndLeave + kQuit);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(matchesGoldenPicture("strategy/golden/weapons.png", readPng(g / "weapons.png")));
    const std::string after = g.read("SAVE/DATA.1");
    ASSERT_EQ(after.size(), size_t(SData::kSaveSize));

    // The officers of the city rested.
    int officers = 0;
    int32_t food = 0;
    for (int i = 0; i < kOfficers; ++i)
        if (officer(before, i, offsetof(OFFICER_RECORD, city)) == 19 &&
            officer(before, i, offsetof(OFFICER_RECORD, status)) > 0) {
            ++officers;
            food += officer(before, i, offsetof(OFFICER_RECORD, food), true);
            EXPECT_EQ(officer(after, i, offsetof(OFFICER_RECORD, morale)), 255) << i;
        }
    ASSERT_GT(officers, 0);
    // Each piece bought was sold back at four fifths of its price.
    for (int16_t goods : {13, 42, 64})
        EXPECT_EQ(stored(after, goods), 0) << goods;
    auto loss = [](int16_t goods) {
        return goodsTable[goods].price - int32_t(goodsTable[goods].price * 0.8);
    };
    int32_t m = money(before) - officers * 100 - loss(13) - loss(42);
    const int32_t grain = cityGrain(before, 19);
    const int32_t bought = std::min(m, grain / 10) * 10 / 5;
    const int32_t sold = (food + bought) / 5;
    m = m - bought / 10 + int32_t(sold / 10 * 0.95) - loss(64);
    EXPECT_EQ(money(after), m);
    EXPECT_EQ(cityGrain(after, 19), grain - bought + sold);
}

TEST(StrategyTalks, TheTeacherAndTheElder)
{
    Game g;
    const Outcome r = g.run(newGame() + kToTeacher +
                            // His word, the member taught (the lord), two more words.
                            kTalk + "dump teacher.png; " + kOk + kOk + kOk + kOk + "wait 500; " +
                            kToElder + kTalk + "dump advice.png; " + kOk + kSaveAndLeave + kQuit);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(matchesGoldenPicture("strategy/golden/teacher.png", readPng(g / "teacher.png")));
    const std::string save = g.read("SAVE/DATA.1");
    ASSERT_EQ(save.size(), size_t(SData::kSaveSize));
    EXPECT_EQ(officer(save, 0, offsetof(OFFICER_RECORD, intellect)),
              builtinOfficers[0].intellect + 10);
    EXPECT_EQ(state(save, offsetof(SDATA_STATE, flags) + 2 * 202), 1) << "taught once";
    const int32_t advice = state(save, offsetof(SDATA_STATE, officerNotes) + 2 * 246);
    EXPECT_TRUE(advice >= 196 && advice <= 220) << advice;
}

TEST(StrategyTalks, AFreeOfficerJoinsForMoney)
{
    Game g;
    // The fourth scenario starts in city 22, where officers 39 and 42 wait for a lord.
    const std::string scenario3 =
        newGame("key Enter; wait 300; key Enter; wait 300; " + walk("Down", 3));
    const std::string toThem = walk("Up", 3) + walk("Left", 2) + walk("Up", 25) +
                               walk("Right", 22) + walk("Up", 9);  // 67,72 facing them
    Outcome r = g.run(scenario3 + kSaveAndLeave + kQuit);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const std::string before = g.read("SAVE/DATA.1");
    // His speech, 2000 asked, yes, his word on joining.
    r = g.run(scenario3 + toThem + kTalk + kOk + "dump recruit.png; " + kOk + kOk + kOk +
              kSaveAndLeave + kQuit);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const std::string after = g.read("SAVE/DATA.1");
    ASSERT_EQ(after.size(), size_t(SData::kSaveSize));
    EXPECT_EQ(state(after, offsetof(SDATA_STATE, partyCount)),
              state(before, offsetof(SDATA_STATE, partyCount)) + 1);
    const int joined = officer(after, 39, offsetof(OFFICER_RECORD, status)) == 1 ? 39 : 42;
    EXPECT_EQ(officer(after, joined, offsetof(OFFICER_RECORD, status)), 1);
    EXPECT_EQ(money(after), money(before) - 2000);
}

// Through the palace door (43, 38) into the court: each of the city's officers but the lord
// reports in turn, the one at list position j with report j.
TEST(StrategyTalks, TheOfficersReportAtCourt)
{
    Game g;
    const std::string toDoor =
        walk("Right", 12) + walk("Down", 6) + walk("Right", 6) + walk("Up", 2) + "wait 3000; ";
    const Outcome r =
        g.run(newGame() + toDoor + kOk + kOk + kOk + kOk + kOk + kSaveAndLeave + kQuit);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const std::string save = g.read("SAVE/DATA.1");
    ASSERT_EQ(save.size(), size_t(SData::kSaveSize));
    EXPECT_EQ(state(save, offsetof(SDATA_STATE, sceneKind)), 5);
    EXPECT_EQ(state(save, offsetof(SDATA_STATE, flags) + 2 * 13), 1) << "the court was entered";
    int reports = 0;
    std::set<int32_t> kinds;
    for (int i = 1; i < kOfficers; ++i)
        if (officer(save, i, offsetof(OFFICER_RECORD, city)) == 19) {
            const int32_t n = state(save, offsetof(SDATA_STATE, officerNotes) + 2 * size_t(i));
            EXPECT_TRUE(n >= 231 && n <= 240) << i << ": " << n;
            ++reports;
            kinds.insert(n);
        }
    EXPECT_EQ(reports, 5);
    EXPECT_EQ(kinds.size(), 5u) << "each his own report";
}

}  // namespace
