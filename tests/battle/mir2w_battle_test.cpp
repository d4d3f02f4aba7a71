// The strategy program's wars fought on the battle screen, end to end on the sample data: the
// player attacks the neighbouring city 9 and gives every command there, then retreats; he takes
// the city in a second attack, and the map shows its new owner, the money and grain the rules
// give and where the beaten officers went; a computer lord attacks the player's city and the
// player defends it; a city ambushes the party on the world map. Screens of each stage are
// dumped; the first battle screen is a golden picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/strategy/mir2wgame.h"
#include "tests/support/golden.h"
#include "tests/support/picture.h"

namespace {

// Where the records lie in a save file.
constexpr size_t kStateAt = 4, kOfficersAt = 21385, kCitiesAt = 41803, kRelationsAt = 66466,
                 kKingsAt = 68146;
static_assert(sizeof(SDATA_STATE) == kOfficersAt - kStateAt);
static_assert(kOfficersAt + sizeof(OFFICER_RECORD) * kOfficers == kCitiesAt);
static_assert(kKingsAt + sizeof(KING_LIST) == size_t(SData::kSaveSize));

// The records of a save, read and written whole.
class SaveFile {
public:
    explicit SaveFile(std::string bytes) : b_(std::move(bytes))
    {
        EXPECT_EQ(b_.size(), size_t(SData::kSaveSize));
        b_.resize(size_t(SData::kSaveSize));
    }
    const std::string& bytes() const { return b_; }

    OFFICER_RECORD officer(int o) const { return get<OFFICER_RECORD>(officerAt(o)); }
    void setOfficer(int o, const OFFICER_RECORD& r) { put(officerAt(o), r); }
    CITY_RECORD city(int c) const { return get<CITY_RECORD>(kCitiesAt + sizeof(CITY_RECORD) * c); }
    void setCity(int c, const CITY_RECORD& r) { put(kCitiesAt + sizeof(CITY_RECORD) * c, r); }
    KING_LIST kings() const { return get<KING_LIST>(kKingsAt); }
    SDATA_STATE state() const { return get<SDATA_STATE>(kStateAt); }
    void setState(const SDATA_STATE& s) { put(kStateAt, s); }
    // Every pair of lords becomes allies but the player and `enemy`, who are at war: nobody
    // else attacks anybody.
    void onlyWarWith(int16_t enemy)
    {
        for (int i = 0; i < kRelations; ++i) {
            const size_t at = kRelationsAt + sizeof(RELATION_RECORD) * size_t(i);
            RELATION_RECORD r = get<RELATION_RECORD>(at);
            if (r.lordA < 0 || r.lordB < 0)
                continue;
            const bool war =
                (r.lordA == 0 && r.lordB == enemy) || (r.lordA == enemy && r.lordB == 0);
            r.allied = war ? 0 : 1;
            if (war)
                r.hostility = 255;
            put(at, r);
        }
    }
    // The lord's record; a record of nobody when he has none.
    KING_RECORD king(int16_t lord) const
    {
        const KING_LIST k = kings();
        for (int i = 0; i < k.count; ++i)
            if (k.kings[i].role == lord)
                return k.kings[i];
        KING_RECORD none{};
        none.role = -1;
        return none;
    }

private:
    static size_t officerAt(int o) { return kOfficersAt + sizeof(OFFICER_RECORD) * size_t(o); }
    template <class T>
    T get(size_t at) const
    {
        T v;
        std::memcpy(&v, b_.data() + at, sizeof v);
        return v;
    }
    template <class T>
    void put(size_t at, const T& v)
    {
        std::memcpy(b_.data() + at, &v, sizeof v);
    }
    std::string b_;
};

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
        SaveFile s = save();
        for (int o : {8, 10, 18}) {
            OFFICER_RECORD x = s.officer(o);
            x.status = 1;
            s.setOfficer(o, x);
        }
        setSave(s);
    }
    SaveFile save() const { return SaveFile(read("SAVE/DATA.1")); }
    void setSave(const SaveFile& s) const { write("SAVE/DATA.1", s.bytes()); }
};

const std::string kLoadSlot1 =
    "key Down; wait 300; key Enter; wait 300; key Enter; wait 2500; key Space; wait 300; ";
// From the gate of city 19 along the roads to the cell before the gate of city 9.
const std::string kToCity9 = walk("Down", 5) + walk("Left", 28) + walk("Up", 32);
// Into city 9: the war's first box (725), the choice of officers (706 and the list, Esc: the
// party's first five).
const std::string kAttackCity9 = kToCity9 + walk("Up", 1) +
                                 "wait 500; key Enter; wait 500; key Enter; wait 500; "
                                 "key Esc; wait 3000; ";
// Each of the player's units attacks the first enemy standing, then the turn runs. A script's
// wait starts once the turn shows its first message; a unit that falls after it dissolves for
// 40 (enemy) or 60 (player) seconds of program time, each point two numbers of the battle's
// dice and each number a clock read.
std::string attackRound(int units)
{
    std::string s;
    for (int i = 0; i < units; ++i)
        s += keys({"Enter", "Enter"});
    return s + "wait 200000; ";
}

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
    const SaveFile s = g.save();
    EXPECT_EQ(s.city(9).owner, 208);
    EXPECT_EQ(s.officer(0).city, -1);
    EXPECT_LT(s.officer(0).troops, 9080);
}

// City 9 held by lord 54, whose cities lie far away, with three weak officers: the lord takes it
// alone. Beaten officers who may not escape are taken prisoner in the city; the others go to
// lord 54's first other city.
TEST(BattleProgram, AWonAttackGivesTheCityMoneyGrainAndPrisoners)
{
    Battle g;
    SaveFile s = g.save();
    CITY_RECORD c9 = s.city(9);
    c9.owner = 54;
    s.setCity(9, c9);
    for (int o : {8, 10, 18}) {
        OFFICER_RECORD x = s.officer(o);
        x.maxTroops = 500;
        x.troops = 200;
        s.setOfficer(o, x);
    }
    OFFICER_RECORD lord = s.officer(0);
    lord.formations = int16_t(lord.formations | 1);  // he knows formation 0 as well
    s.setOfficer(0, lord);
    SDATA_STATE st = s.state();
    st.store.count = 1;  // one piece of goods 0, the smallest boost of an attack
    st.store.entries[0].goods = 0;
    st.store.entries[0].pieces = 1;
    s.setState(st);
    g.setSave(s);
    // The lord's own sheet from the status list (the enemies come first): he takes formation
    // 0. A turn in which he uses the goods from the store (its first cell) on the first enemy
    // (their message shows before the enemy falls and dissolves), a turn of attack, then the third
    // order: the last enemy falls, the results show over the field (the money first), the war's
    // last box waits on the map, and the party enters the city it took.
    const std::string script =
        kLoadSlot1 + kAttackCity9 + "dump field.png; " +
        keys({"Right", "Right", "Right", "Enter", "Down", "Down", "Down", "Enter", "Enter"}) +
        "dump sheet.png; " + keys({"Esc", "Esc"}) + "dump formation.png; " +
        keys({"Left", "Left", "Enter"}) + "dump goods.png; " +
        keys({"Down", "Right", "Enter", "Enter"}) + "wait 70000; dump used.png; " + attackRound(1) +
        keys({"Enter", "Enter"}) +
        "wait 1000; dump money.png; wait 1500; dump experience.png; "
        "wait 5000; dump won.png; key Enter; wait 3000; dump city.png; " +
        kSaveAndLeave + kQuit;
    const Outcome r = g.run(script);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    for (const char* shot : {"money.png", "experience.png"})
        EXPECT_FALSE(readPng(g / shot) == readPng(g / "field.png")) << shot;
    EXPECT_FALSE(readPng(g / "money.png") == readPng(g / "experience.png"));
    EXPECT_FALSE(readPng(g / "won.png") == readPng(g / "city.png"));

    const SaveFile after = g.save();
    EXPECT_EQ(after.city(9).owner, 0);
    EXPECT_EQ(after.officer(0).formation, 1) << "chosen on his sheet";
    EXPECT_EQ(after.state().store.entries[0].goods, -1) << "the goods were used up";
    EXPECT_FALSE(readPng(g / "formation.png") == readPng(g / "field.png")) << "his men's picture";
    EXPECT_EQ(after.officer(0).city, 9) << "the party entered the city it took";
    EXPECT_GT(after.officer(0).troops, 0);
    EXPECT_LT(after.officer(0).troops, s.officer(0).troops);
    EXPECT_GT(after.officer(0).experience, s.officer(0).experience) << "the winner's gain";

    // The lord's money: the battle's reward, (the lord's experience) / 1 unit + 3 x 3 enemies
    // + a number below 30, and the city's gold. The city's grain grows by its own figure.
    const int64_t people = std::max<int64_t>(0, c9.population / 10000);
    const int64_t cityGold = int64_t(std::sqrt(double(people * c9.commerce * c9.loyalty)) * 10);
    const int32_t reward = after.king(0).money - s.king(0).money - int32_t(cityGold);
    const int32_t least = s.officer(0).experience + 3 * 3;
    EXPECT_GE(reward, least);
    EXPECT_LT(reward, least + 30);
    EXPECT_EQ(after.city(9).grain,
              int32_t(c9.grain + std::sqrt(double(people * c9.agriculture * c9.loyalty)) * 10));
    EXPECT_EQ(after.king(0).reputation, std::min<int32_t>(s.king(0).reputation + 30, 999));

    // Every neighbour of city 9 has an owner other than lord 54: the beaten are taken prisoner
    // in the city (with the prisoner's 1000 food), fall, or go to lord 54's city 13.
    for (int o : {8, 10, 18}) {
        const OFFICER_RECORD x = after.officer(o);
        if (x.city == 9) {
            EXPECT_EQ(x.food, 1000) << o;
        } else if (x.city != kCityDead) {
            EXPECT_EQ(x.city, 13) << o;
        }
    }
}

// Months run until lord 208's cities may attack again; then one attacks the player's city 19,
// whose officers defend it. Every other pair of lords is allied so that nobody else starts a
// war with the player meanwhile; the attackers are poor fighters. The outcome comes from the
// month's random draws as the program makes them from its start.
TEST(BattleProgram, AComputerLordAttacksThePlayersCityAndIsBeatenOff)
{
    Battle g;
    SaveFile s = g.save();
    s.onlyWarWith(208);
    const int attackers[] = {208, 211, 212, 198};
    for (int o : {8, 10, 18, 208, 211, 212, 198}) {
        OFFICER_RECORD x = s.officer(o);
        x.martial = x.intellect = 1;
        if (o == 8 || o == 10 || o == 18) {
            x.maxTroops = 9000;
            x.troops = 6000;
        }
        s.setOfficer(o, x);
    }
    g.setSave(s);
    std::string script = kLoadSlot1 + typed("fazel:on");
    for (int m = 0; m < 7; ++m)
        script += "key N; wait 40000; ";
    // The war's box (725), the choice of the city's officers (706, the list: Esc takes them
    // all), three turns of attacks (units fall on both sides) and the last orders of the three
    // units left, whose turn sees the last attacker fall; the results, the war's last box.
    script +=
        "dump war.png; key Enter; wait 1000; key Enter; wait 1000; key Esc; wait 3000; "
        "dump field.png; " +
        attackRound(5) + attackRound(3) + attackRound(3) + keys({"Enter", "Enter"}) +
        keys({"Enter", "Enter"}) + keys({"Enter", "Enter"}) +
        "wait 47500; dump money.png; wait 5000; dump over.png; key Enter; wait 20000; "
        "dump map.png; " +
        kSaveAndLeave + kQuit;
    const Outcome r = g.run(script);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    for (const char* shot : {"war.png", "money.png", "over.png"})
        EXPECT_FALSE(readPng(g / shot) == readPng(g / "field.png")) << shot;

    // The city held: its officers stay; the attackers went home or fell (they could escape:
    // the field was the player's city, not theirs).
    const SaveFile after = g.save();
    EXPECT_EQ(after.city(19).owner, 0);
    for (int o : {1, 2, 3, 5, 6})
        EXPECT_EQ(after.officer(o).city, 19) << o;
    int home = 0;
    for (int o : attackers) {
        const int16_t c = after.officer(o).city;
        EXPECT_TRUE(c == 8 || c == kCityDead) << o << " " << c;
        home += c == 8;
        EXPECT_GT(after.officer(o).experience, s.officer(o).experience) << "the best five's gain";
    }
    EXPECT_GT(home, 0);
    EXPECT_GT(after.officer(1).experience, s.officer(1).experience) << "the winner's gain";
}

// The party, a lord alone, stops before the gate of lord 208's city 9, whose two officers have
// more men than he; once the months have let the city ambush again, the hidden "war" starts
// the ambush at once. Steps bring neither months nor ambushes on the way ("time" with the
// step count over 200).
TEST(BattleProgram, ACityAmbushesTheParty)
{
    Battle g;
    SaveFile s = g.save();
    s.onlyWarWith(208);
    SDATA_STATE st = s.state();
    st.flags[12] = 0;  // the player's city may not be attacked meanwhile
    st.steps = 250;
    s.setState(st);
    OFFICER_RECORD x = s.officer(18);
    x.status = -1;  // two officers: the city cannot attack anybody
    s.setOfficer(18, x);
    for (int o : {8, 10}) {
        x = s.officer(o);
        x.martial = x.intellect = 1;
        x.maxTroops = 9000;
        x.troops = 6000;
        s.setOfficer(o, x);
    }
    g.setSave(s);
    std::string script = kLoadSlot1 + typed("fazel:on") + typed("time") + kToCity9;
    for (int m = 0; m < 5; ++m)
        script += "key N; wait 40000; ";
    // The war's box (725), the choice from the party (706, the list), three turns, the last
    // order; the results, the war's last box.
    script += typed("war") +
              "wait 3000; dump war.png; key Enter; wait 1000; key Enter; "
              "wait 1000; key Esc; wait 3000; dump field.png; " +
              attackRound(1) + attackRound(1) + attackRound(1) + keys({"Enter", "Enter"}) +
              "wait 1000; dump money.png; wait 5000; dump over.png; key Enter; wait 2000; "
              "dump map.png; " +
              kSaveAndLeave + kQuit;
    const Outcome r = g.run(script);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    for (const char* shot : {"war.png", "money.png", "over.png", "map.png"})
        EXPECT_FALSE(readPng(g / shot) == readPng(g / "field.png")) << shot;

    // The ambush was beaten off on the world map: the lord stays on his way; the ambushers
    // went home or fell (nobody is taken prisoner on open ground).
    const SaveFile after = g.save();
    EXPECT_EQ(after.officer(0).city, -1);
    EXPECT_EQ(after.state().place, s.state().place);
    EXPECT_GT(after.officer(0).experience, s.officer(0).experience) << "the winner's gain";
    for (int o : {8, 10}) {
        const int16_t c = after.officer(o).city;
        EXPECT_TRUE(c == 9 || c == kCityDead) << o << " " << c;
    }
    EXPECT_EQ(after.city(9).owner, 208);
}

}  // namespace
