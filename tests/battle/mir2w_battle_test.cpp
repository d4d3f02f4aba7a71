// The strategy program's wars fought on the battle screen, end to end on the sample data: the
// player attacks the neighbouring city 9 and gives every command there, then retreats. Screens
// of each stage are dumped; the first battle screen is a golden picture.
#include <gtest/gtest.h>

#include <string>

#include "tests/strategy/mir2wgame.h"
#include "tests/support/golden.h"
#include "tests/support/picture.h"

namespace {

constexpr size_t kOfficersAt = 21385, kOfficerSize = 82, kCitiesAt = 41803, kCitySize = 38;

// A key, then time for what it starts.
std::string keys(std::initializer_list<const char*> names, int wait = 60)
{
    std::string s;
    for (const char* k : names)
        s += std::string("key ") + k + "; wait " + std::to_string(wait) + "; ";
    return s;
}

// Slot 1 of a new game saved outside the start city's gate, with the three free officers of
// the neighbouring city 9 (lord 208's, empty in the scenario) in its service, so that it
// fights.
class Battle : public Game {
public:
    Battle()
    {
        const Outcome r =
            run(newGame() + kToTheGate + "wait 500; key Enter; wait 300; key Esc; wait 1500; " +
                kSaveAndLeave + kQuit);
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        std::string s = read("SAVE/DATA.1");
        EXPECT_EQ(s.size(), size_t(SData::kSaveSize));
        for (int o : {8, 10, 18})
            le::put16(s.data() + officerAt(o) + offsetof(OFFICER_RECORD, status), 1);
        write("SAVE/DATA.1", s);
    }
    static size_t officerAt(int o) { return kOfficersAt + kOfficerSize * size_t(o); }
    int32_t officerValue(int o, size_t field, bool wide = false) const
    {
        const std::string s = read("SAVE/DATA.1");
        return wide ? le::get32(s.data() + officerAt(o) + field)
                    : le::get16(s.data() + officerAt(o) + field);
    }
    int16_t cityOwner(int c) const
    {
        return int16_t(le::get16(read("SAVE/DATA.1").data() + kCitiesAt + kCitySize * size_t(c)));
    }
};

const std::string kLoadSlot1 =
    "key Down; wait 300; key Enter; wait 300; key Enter; wait 2500; key Space; wait 300; ";
// From the gate of city 19 along the roads to the gate of city 9, and into it: the war's first
// box (725), the choice of officers (706 and the list, Esc: the party's first five).
const std::string kAttackCity9 = walk("Down", 5) + walk("Left", 28) + walk("Up", 33) +
                                 "wait 500; key Enter; wait 500; key Enter; wait 500; "
                                 "key Esc; wait 3000; ";

TEST(BattleProgram, ThePlayerAttacksANeighbouringCityWithEveryCommand)
{
    Battle g;
    const std::string script =
        kLoadSlot1 + kAttackCity9 + "dump field.png; " +
        // Status: the list of all officers, the first enemy's sheet (read-only), Esc twice.
        keys({"Right", "Right", "Right", "Enter"}) + "dump status.png; " + keys({"Enter"}) +
        "dump sheet.png; " + keys({"Esc", "Esc"}) +
        // Special: the lord knows none (message).
        keys({"Right", "Right", "Enter"}) + "wait 300; dump special.png; wait 1000; " +
        // Goods: the goods dialog in battle use, left with Esc.
        keys({"Left", "Left", "Enter"}) + "dump goods.png; " + keys({"Esc"}) +
        // Charge: one unit cannot charge (message).
        keys({"Left", "Left", "Left", "Enter"}) + "wait 300; dump charge.png; wait 3000; " +
        // Duel: the first enemy, a duel of arms; the turn runs.
        keys({"Right", "Enter", "Enter"}) + "dump duel.png; " + keys({"Enter"}) + "wait 40000; " +
        // Attack on the first enemy standing; the turn runs.
        keys({"Enter", "Enter"}) + "wait 20000; dump attacked.png; " +
        // Automatic battle, stopped by a key at once.
        keys({"Right", "Right", "Right", "Right", "Enter"}, 20) + "key a; wait 20000; " +
        "dump stopped.png; " +
        // Retreat: the turn, the results, the war's last box.
        keys({"Left", "Enter"}) + "wait 40000; dump results.png; key Enter; wait 2000; " +
        "dump map.png; " + kSaveAndLeave + kQuit;
    const Outcome r = g.run(script);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(matchesGoldenPicture("battle/golden/field.png", readPng(g / "field.png")));
    for (const char* shot : {"status.png", "sheet.png", "goods.png", "special.png", "charge.png",
                             "duel.png", "attacked.png", "stopped.png", "results.png"})
        EXPECT_FALSE(readPng(g / shot) == readPng(g / "field.png")) << shot;

    // The attack failed: the city stays its lord's; the party's lord lives and leads on.
    EXPECT_EQ(g.cityOwner(9), 208);
    EXPECT_EQ(g.officerValue(0, offsetof(OFFICER_RECORD, city)), -1);
    EXPECT_LT(g.officerValue(0, offsetof(OFFICER_RECORD, troops), true), 9080);
}

}  // namespace
