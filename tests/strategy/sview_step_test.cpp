// What a step brings: harbours, springs, the court and the step after it, the month on the step
// to 201, ambushes and their animation, and the scene change (its boxes and fades, the way back,
// a city claimed from a world area, the last city that ends the game, an ally's city refused, the
// command menu kept over the new scene); and the treasure search that Space starts when nobody
// stands ahead: the cells one to three ahead of the lead, the first treasure there in table
// order, gold held at 999,999, grain shared among the members who lead soldiers, goods into the
// store or left where the full store refuses them, and the boxes that say so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/gscene.h"
#include "pc/le.h"
#include "strategy/menudlg.h"
#include "sviewfixture.h"
#include "talkfixture.h"
#include "tests/support/capture.h"

namespace {

using SearchSentences = std::vector<short>;

class TreasureSearchTest : public TalkTest {
protected:
    void SetUp() override
    {
        TalkTest::SetUp();
        for (GRole& r : sceneRoles)
            r.setup(nullptr, nullptr);
        view->setupScene();
        for (TREASURE_RECORD& t : treasureTable)
            t.present = 0;
        // The lord and two officers of his city: the first leads soldiers, the second none.
        short list[kOfficers];
        const short n = sd.cityOfficers(city, list);
        for (short i = 0; i < n && members.size() < 2; ++i)
            if (list[i] != 0)
                members.push_back(list[i]);
        ASSERT_EQ(members.size(), 2u);
        for (short i = 1; i < kPartyRoles; ++i)
            partyRoles[i].setup(nullptr, nullptr);
        GRole& lead = partyRoles[0];
        lead.setPos(40, 40);
        lead.setFacing(kFacingPlusY);
        for (short m : members)
            ASSERT_EQ(sd.addPartyMember(m, 40, 40), 1);
        ASSERT_EQ(sd.refreshParty(), 1);
        ASSERT_EQ(sdState.partyCount, 3);
    }
    // Treasure i of this place at (40 + dx, 40 + ahead): the lead faces along y from (40, 40).
    static void hide(int i, short ahead, int16_t content, int32_t amount, short dx = 0)
    {
        TREASURE_RECORD& t = treasureTable[i];
        t.place = sdState.place;
        t.x = short(40 + dx);
        t.y = short(40 + ahead);
        t.content = content;
        t.amount = amount;
        t.present = 1;
    }
    std::vector<short> members;
};

TEST_F(TreasureSearchTest, TheFirstTreasureOneToThreeCellsAheadIsFound)
{
    struct Case {
        const char* what;
        std::function<void()> hideThem;
        SearchSentences said;
        std::vector<int32_t> numbers;  // of the first box
        std::vector<int16_t> subs;     // of the first box
        int32_t moneyBefore, moneyAfter;
        std::vector<int16_t> presentAfter;  // of the records the case hid, in order
    } cases[] = {
        {"gold one cell ahead",
         [] { hide(0, 1, kTreasureGold, 1700); },
         {661},
         {1700},
         {},
         5000,
         6700,
         {0}},
        {"gold three cells ahead, the treasury held at 999,999",
         [] { hide(0, 3, kTreasureGold, 1700); },
         {661},
         {1700},
         {},
         999000,
         999999,
         {0}},
        {"four cells ahead is too far",
         [] { hide(0, 4, kTreasureGold, 1700); },
         {},
         {},
         {},
         5000,
         5000,
         {1}},
        {"beside the cells ahead",
         [] { hide(0, 2, kTreasureGold, 1700, 1); },
         {},
         {},
         {},
         5000,
         5000,
         {1}},
        {"under the lead", [] { hide(0, 0, kTreasureGold, 1700); }, {}, {}, {}, 5000, 5000, {1}},
        {"at another place",
         [] {
             hide(0, 1, kTreasureGold, 1700);
             treasureTable[0].place = int16_t(sdState.place + 1);
         },
         {},
         {},
         {},
         5000,
         5000,
         {1}},
        {"found before",
         [] {
             hide(0, 1, kTreasureGold, 1700);
             treasureTable[0].present = 0;
         },
         {},
         {},
         {},
         5000,
         5000,
         {0}},
        {"nothing in the first, gold in the next",
         [] {
             hide(0, 1, -1, 0);
             hide(1, 2, kTreasureGold, 300);
         },
         {661},
         {300},
         {},
         5000,
         5300,
         {1, 0}},
        {"two ahead: the first of the table, though farther",
         [] {
             hide(0, 3, kTreasureGold, 300);
             hide(1, 1, 12, 0);
         },
         {661},
         {300},
         {},
         5000,
         5300,
         {0, 1}},
        {"a weapon into the store", [] { hide(0, 2, 12, 0); }, {660}, {}, {14}, 5000, 5000, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (TREASURE_RECORD& t : treasureTable)
            t.present = 0;
        storeHolds({});
        money() = c.moneyBefore;
        sdState.treasureGold = 100;
        c.hideThem();
        view->clear();
        view->searchTreasure();
        EXPECT_EQ(view->sentences(), c.said);
        if (!c.said.empty()) {
            EXPECT_EQ(view->said[0].numbers, c.numbers);
            EXPECT_EQ(view->said[0].subs, c.subs);
        }
        EXPECT_EQ(money(), c.moneyAfter);
        const int32_t gold = c.said == SearchSentences{661} ? c.numbers[0] : 0;
        EXPECT_EQ(sdState.treasureGold, 100 + gold) << "the gold found in all";
        for (size_t i = 0; i < c.presentAfter.size(); ++i)
            EXPECT_EQ(treasureTable[i].present, c.presentAfter[i]) << "record " << i;
    }
    EXPECT_EQ(pieces(12), 1) << "the last case's weapon";
}

TEST_F(TreasureSearchTest, GoodsTheFullStoreRefusesStayWhereTheyLie)
{
    sdState.store.count = kStoreSlots;
    for (int i = 0; i < kStoreSlots; ++i)
        sdState.store.entries[i] = {int16_t(50 + i % 30), 1};
    const GOODS_STORE store = sdState.store;
    hide(0, 1, 12, 0);
    view->searchTreasure();
    EXPECT_EQ(view->sentences(), (SearchSentences{660, 663}));
    EXPECT_EQ(view->said[0].subs, std::vector<int16_t>{14}) << "the goods' name";
    EXPECT_EQ(treasureTable[0].present, 1) << "still there";
    EXPECT_EQ(std::memcmp(&sdState.store, &store, sizeof store), 0);
}

// Grain goes to the party's members who lead soldiers, each the amount divided by the number
// of members, held at 999,999; a member without soldiers gets nothing.
TEST_F(TreasureSearchTest, GrainIsSharedAmongTheMembersWithSoldiers)
{
    OFFICER_RECORD &lord = officerTable[0], &first = officerTable[members[0]],
                   &second = officerTable[members[1]];
    lord.troops = 100;
    lord.food = 10;
    first.troops = 100;
    first.food = 999900;
    second.troops = 0;
    second.food = 10;
    hide(0, 2, kTreasureFood, 1000);
    view->searchTreasure();
    EXPECT_EQ(view->sentences(), (SearchSentences{662}));
    EXPECT_EQ(view->said[0].numbers, std::vector<int32_t>{1000});
    EXPECT_EQ(lord.food, 10 + 333) << "1000 / 3 members";
    EXPECT_EQ(first.food, 999999);
    EXPECT_EQ(second.food, 10);
    EXPECT_EQ(treasureTable[0].present, 0);
}

// A harbour puts the party on a boat when the player holds a port; otherwise it says so and
// walks the lead two cells back the way he came, as far as the ground lets him, facing as
// before. On a boat a harbour does nothing.
TEST_F(SViewSteps, Harbours)
{
    // From the start cell the party can walk along y: (39, 56) and (39, 55) are free ground.
    struct Case {
        const char* what;
        bool port, onBoat, treasureBehind;
        short y;
        short boat, endY;
        bool says;
    } cases[] = {
        {"no port", false, false, false, 57, 0, 55, true},
        {"no port, a treasure behind", false, false, true, 57, 0, 57, true},
        {"no port, the map's edge behind", false, false, false, 0, 0, 0, true},
        {"a port", true, false, false, 57, 1, 57, false},
        {"on a boat", false, true, false, 57, 1, 57, false},
    };
    for (const Case& c : cases) {
        for (CITY_RECORD& city : cityTable)
            city.owner = -1;
        if (c.port) {
            cityTable[3].owner = 0;
            cityTable[3].terrain = 4;
        }
        sd.setBoat(c.onBoat ? 1 : 0);
        treasureTable[0] = TREASURE_RECORD{};
        treasureTable[0].place = sdState.place;
        treasureTable[0].x = 39;
        treasureTable[0].y = 56;
        treasureTable[0].content = kTreasureGold;
        treasureTable[0].present = c.treasureBehind ? 1 : 0;
        stepOn(39, c.y, 1, 3);
        EXPECT_EQ(sdState.onBoat, c.boat) << c.what;
        EXPECT_EQ(partyRoles[0].getX(), 39) << c.what;
        EXPECT_EQ(partyRoles[0].getY(), c.endY) << c.what;
        EXPECT_EQ(partyRoles[0].getFacing(), 1) << c.what;
        EXPECT_EQ(rec()->sentences() == std::vector<short>{830}, c.says) << c.what;
        if (c.says)
            rec()->expectBox(830, 100, 379, 300, 60, 150);
        gameData().getEvt()->set(39, c.y, -1);
    }
}

// A spring heals the whole party once a game: every member's troops back to the most he may
// lead, nobody wounded.
TEST_F(SViewSteps, SpringsHealThePartyOnce)
{
    const short x = partyRoles[0].getX(), y = partyRoles[0].getY();
    ASSERT_EQ(sd.addPartyMember(7, x, y), 1);
    for (short code : {20, 30}) {
        for (short o : {0, 7}) {
            officerTable[o].maxTroops = 900;
            officerTable[o].troops = 100;
            officerTable[o].wounded = 40;
        }
        sdState.flags[code] = 0;
        stepOn(short(x + 1), y, 3, code);
        EXPECT_EQ(rec()->sentences(), std::vector<short>{1334}) << code;
        rec()->expectBox(1334, 100, 379, 300, 60, 150);
        EXPECT_EQ(sdState.flags[code], 1) << code;
        for (short o : {0, 7}) {
            EXPECT_EQ(officerTable[o].troops, 900) << code << " " << o;
            EXPECT_EQ(officerTable[o].wounded, 0) << code << " " << o;
            officerTable[o].troops = 100;
        }
        stepOn(short(x + 1), y, 3, code);
        EXPECT_TRUE(rec()->sentences().empty()) << "used already: " << code;
        EXPECT_EQ(officerTable[7].troops, 100) << code;
        gameData().getEvt()->set(short(x + 1), y, -1);
    }
}

// The step after the court resets every person of the scene, once: the flag is cleared with
// it, so the next step leaves the scene's people as they are.
TEST_F(SViewSteps, TheStepAfterTheCourtResetsTheScenesPeopleOnce)
{
    const short x = partyRoles[0].getX(), y = partyRoles[0].getY();
    ROLE_RECORD r = blankRoleRecord();
    r.id = r.person = 100;
    r.x = short(x + 5);
    r.y = y;
    view->addSceneRole(&r);
    const short i = sd.findSceneRole(100);
    ASSERT_GE(i, 0);
    sdState.refreshRoles = 1;
    stepOn(x, y, 1, 0);
    EXPECT_EQ(sdState.refreshRoles, 0);
    EXPECT_FALSE(sceneRoles[i].isActive());
    view->addSceneRole(&r);
    const short j = sd.findSceneRole(100);
    ASSERT_GE(j, 0);
    stepOn(x, y, 1, 0);
    EXPECT_TRUE(sceneRoles[j].isActive()) << "the next step keeps him";
}

// Through the palace door the party comes to the court: the lord on the city's court cell
// facing his officers, who stand in two rows facing each other, one pair a column.
TEST_F(SViewSteps, TheCourtSeatsTheCitysOfficers)
{
    const short city = sdState.place;
    ASSERT_TRUE(city >= 0 && city < kCities);
    short list[kOfficers];
    const short count = sd.cityOfficers(city, list);
    ASSERT_GT(count, 2) << "the start city has officers to seat";
    GScene& scene = gameScene();
    const SCENE_LINK* door = nullptr;
    for (short i = 0; i < scene.getLinkCount(); ++i)
        if (std::strncmp(scene.getLinks()[i].frame, "court", 5) == 0)
            door = &scene.getLinks()[i];
    ASSERT_NE(door, nullptr);
    const short dx = door->x, dy = door->y;
    sdState.flags[door->flag] = 1;
    partyRoles[0].setPos(dx, dy);
    view->enterLink(1, dx, dy);
    EXPECT_EQ(sdState.sceneKind, 5);
    EXPECT_EQ(sdState.flags[13], 1);
    EXPECT_EQ(sdState.previousPlace, city);
    const short cx = CITY_RETURN[city].x, cy = CITY_RETURN[city].y;
    EXPECT_EQ(partyRoles[0].getX(), cx);
    EXPECT_EQ(partyRoles[0].getY(), cy);
    EXPECT_EQ(partyRoles[0].getFacing(), 3);
    short placed = 0, odd = 0;
    std::vector<short> seated;
    for (short i = 0; i < count && i < 10; ++i) {
        if (list[i] == 0)
            continue;
        seated.push_back(list[i]);
        const short k = sd.findSceneRole(list[i]);
        ASSERT_GE(k, 0) << list[i];
        const GRole& r = sceneRoles[k];
        const bool even = placed % 2 == 0;
        EXPECT_EQ(r.getX(), cx + 6 + odd) << list[i];
        EXPECT_EQ(r.getY(), even ? cy - 3 : cy + 7) << list[i];
        EXPECT_EQ(r.getFacing(), even ? 1 : 0) << list[i];
        EXPECT_EQ(r.getKind(), 0) << "they stand still";
        odd = short(odd + (even ? 0 : 1));
        ++placed;
    }
    EXPECT_GT(placed, 1);
    EXPECT_EQ(rec()->speakers(), seated) << "each officer seated reports, in his order";
}

// A link into a city claims it for the player, with its name in a box, only when the party
// comes from a world area, even a city that belonged to nobody: back from the court, or into
// the court, the city stays as it was.
TEST_F(SViewSteps, ACityIsClaimedOnlyWhenEnteredFromAWorldArea)
{
    const short city = sdState.place;
    ASSERT_TRUE(city >= 0 && city < kCities);
    const int16_t name = int16_t(270 + city);
    cityTable[city].owner = -1;
    const std::string frame = "city" + std::to_string(city) + ".";
    const SCENE_LINK door = linkTo("court");
    ASSERT_EQ(door.backLink, 1) << "the court's only way out is the way back";
    ASSERT_EQ(follow(door), 1);
    ASSERT_EQ(sdState.sceneKind, 5);
    EXPECT_EQ(sdState.linkValid, 1);
    ASSERT_EQ(gameScene().getLinkCount(), 1);
    EXPECT_EQ(gameScene().getLinks()[0].toX, door.x);
    EXPECT_EQ(gameScene().getLinks()[0].toY, door.y);
    ASSERT_EQ(follow(linkTo(frame.c_str())), 1);
    ASSERT_EQ(sdState.sceneKind, 4);
    ASSERT_EQ(sdState.place, city);
    EXPECT_EQ(cityTable[city].owner, -1) << "back from the court";
    EXPECT_EQ(rec()->count(name), 0);

    // Nobody but the lord stands in the city: he sets out alone, without a word or a list.
    for (OFFICER_RECORD& o : officerTable)
        if (&o != &officerTable[0] && o.city == city)
            o.city = kCityNone;
    ASSERT_EQ(follow(linkTo("area")), 1);
    ASSERT_EQ(sdState.sceneKind, 0);
    EXPECT_EQ(cityTable[city].owner, -1) << "left for the world";
    EXPECT_EQ(rec()->count(708), 0) << "nobody to choose";
    EXPECT_EQ(sdState.flags[12], 1) << "the party has left a city";
    const SCENE_LINK gate = linkTo(frame.c_str());
    const std::string area(sdState.frameFile), areaRoles(sdState.roleFile);
    partyRoles[0].setFacing(2);  // the way back arrives facing 3
    sdState.homeCity = 0;
    ASSERT_EQ(follow(gate), 1);
    EXPECT_EQ(sdState.linkValid, gate.backLink == 1 ? 1 : 0);
    ASSERT_EQ(sdState.place, city);
    EXPECT_EQ(cityTable[city].owner, 0) << "entered from the world";
    EXPECT_EQ(rec()->count(name), 1);

    // The way back kept as the last link into a city: on the gate's arrival cell, leading to
    // the cell the lead left and the scene he left, facing about.
    const SCENE_LINK& back = sdState.lastLink;
    EXPECT_EQ(back.flag, 0);
    EXPECT_EQ(back.x, gate.toX);
    EXPECT_EQ(back.y, gate.toY);
    EXPECT_EQ(back.toX, gate.x);
    EXPECT_EQ(back.toY, gate.y);
    EXPECT_EQ(std::string(back.frame), area);
    EXPECT_EQ(back.facing, 3);
    EXPECT_EQ(back.backLink, 0);
    EXPECT_EQ(back.isBack, 1);
    EXPECT_EQ(std::string(back.roleFile), areaRoles);
    EXPECT_EQ(sdState.homeCity, city);
}

// The 45th city the player claims ends the game: the ending's box with the year and month, the
// game won, the loop stopped. While one city is still another's, the game goes on. Every scene
// change first flashes its box, and the city entered shows its name.
TEST_F(SViewSteps, TheLastCityClaimedEndsTheGame)
{
    const short city = sdState.place;
    ASSERT_TRUE(city >= 0 && city < kCities);
    const std::string frame = "city" + std::to_string(city) + ".";
    for (OFFICER_RECORD& o : officerTable)
        if (&o != &officerTable[0] && o.city == city)
            o.city = kCityNone;
    sdState.year = 196;
    sdState.month = 7;
    struct Case {
        const char* what;
        short other;  // the owner of the city after this one
        bool won;
    } cases[] = {
        {"one city still a lord's", 1, false},
        {"one city still nobody's", -1, false},
        {"every city the player's", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameWon = 0;
        ASSERT_EQ(follow(linkTo("area")), 1);
        ASSERT_EQ(sdState.sceneKind, 0);
        rec()->expectBox(822, 0, 0, 300, 40, -1);
        EXPECT_EQ(rec()->said[0].sentence, 822) << "the first box of the change";
        for (CITY_RECORD& k : cityTable)
            k.owner = 0;
        cityTable[city].owner = -1;
        cityTable[(city + 1) % kCities].owner = c.other;
        ASSERT_EQ(follow(linkTo(frame.c_str())), 1);
        ASSERT_EQ(sdState.place, city);
        EXPECT_EQ(cityTable[city].owner, 0);
        rec()->expectBox(short(270 + city), 0, 0, 100, 40, 150);
        EXPECT_EQ(rec()->count(707), c.won ? 1 : 0);
        EXPECT_EQ(gameWon, c.won ? 1 : 0);
        if (c.won) {
            rec()->expectBox(707, 170, 220, 300, 40, 0);
            const auto b = std::find_if(rec()->said.begin(), rec()->said.end(),
                                        [](const auto& s) { return s.sentence == 707; });
            EXPECT_EQ(b->numbers, (std::vector<int32_t>{196, 7}));
        }
    }
    gameWon = 0;
}

// A hostile city held by a lord allied with the player is not entered from a world area while it
// has defenders: the box says so until a key, and the entry is refused.
TEST_F(SViewSteps, AnAlliesCityWithDefendersIsNotEntered)
{
    short city = -1;
    for (short c = 0; c < kCities && city < 0; ++c) {
        short five[5];
        if (cityTable[c].owner > 0 && sd.bestFive(c, five) > 0)
            city = c;
    }
    ASSERT_GE(city, 0) << "a lord's city with officers";
    const short owner = cityTable[city].owner;
    for (RELATION_RECORD& r : relationTable)
        if ((r.lordA == 0 && r.lordB == owner) || (r.lordA == owner && r.lordB == 0))
            r.allied = 1;
    ASSERT_EQ(sd.isAllied(0, owner), 1);
    SCENE_LINK gate{};
    const std::string name = "city" + std::to_string(city) + ".frm";
    std::memcpy(gate.frame, name.c_str(), name.size());
    sdState.sceneKind = 0;
    rec()->said.clear();
    EXPECT_EQ(view->captureCheck(&gate), 1);
    EXPECT_EQ(rec()->sentences(), std::vector<short>{1632});
    rec()->expectBox(1632, 100, 379, 300, 60, 0);
    EXPECT_EQ(cityTable[city].owner, owner);
}

// The battlefield the battle of a scene change was given, and the result it reports.
short courtBattles = 0, courtFieldA = -1, courtFieldB = -1, courtBattleResult = 0;
short courtBattle()
{
    ++courtBattles;
    courtFieldA = warParams.fieldA;
    courtFieldB = warParams.fieldB;
    warParams.result = courtBattleResult;
    warParams.moneyReward = -1;
    warParams.goodsReward = -1;
    warParams.capturedCount = 0;
    return 1;
}

// A city that a hostile lord has come to hold while the party stood at its court is fought for
// on the way out, as from a world area; the battle stands on the city itself, there being no
// world area under it. Lost, the party stays at court and the lord keeps the city and his
// officers in it; won, the city is the player's and the party walks into it, its officers
// keeping their places.
TEST_F(SViewSteps, LeavingTheCourtOfACityALordNowHoldsIsABattleForIt)
{
    const short city = sdState.place;
    ASSERT_TRUE(city >= 0 && city < kCities);
    short lord = -1, from = -1;
    for (short c = 0; c < kCities && lord < 0; ++c)
        if (c != city && cityTable[c].owner > 0) {
            short five[5];
            if (sd.bestFive(c, five) >= 2) {
                lord = cityTable[c].owner;
                from = c;
            }
        }
    ASSERT_GT(lord, 0) << "a lord with two officers in one city";
    for (RELATION_RECORD& r : relationTable)
        if ((r.lordA == 0 && r.lordB == lord) || (r.lordA == lord && r.lordB == 0))
            r.allied = 0;
    ASSERT_EQ(follow(linkTo("court")), 1);
    ASSERT_EQ(sdState.sceneKind, 5);
    // The lord holds the city now with two of his officers; the player's people are away.
    for (OFFICER_RECORD& o : officerTable)
        if (o.city == city)
            o.city = kCityNone;
    short his[kOfficers];
    ASSERT_GE(sd.cityOfficers(from, his), 2);
    officerTable[his[0]].city = city;
    officerTable[his[1]].city = city;
    cityTable[city].owner = lord;
    const BattleScreen before = battleScreenHook();
    setBattleScreen(&courtBattle);
    struct Case {
        const char* what;
        short result;
        short kind, owner;
        bool officersStay;
    } cases[] = {
        {"the battle lost", 0, 5, lord, true},
        {"the battle won", 1, 4, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        courtBattles = 0;
        courtFieldA = courtFieldB = -1;
        courtBattleResult = c.result;
        ASSERT_EQ(sdState.linkValid, 1) << "the court's one way out";
        const SCENE_LINK out = gameScene().getLinks()[0];
        partyRoles[0].setPos(out.x, out.y);
        view->enterLink(1, out.x, out.y);
        EXPECT_EQ(courtBattles, 1);
        EXPECT_EQ(courtFieldA, city) << "the city's own ground";
        EXPECT_EQ(courtFieldB, city);
        EXPECT_EQ(sdState.sceneKind, c.kind);
        EXPECT_EQ(cityTable[city].owner, c.owner);
        EXPECT_EQ(officerTable[his[0]].city == city && officerTable[his[1]].city == city,
                  c.officersStay);
        // The party that fought keeps its places, travelling on with the lead: none of its
        // officers is left in the city to hold it.
        for (const GRole& r : partyRoles) {
            if (r.isActive()) {
                EXPECT_EQ(officerTable[r.getId()].city, kCityNone) << r.getId();
            }
        }
    }
    setBattleScreen(before);
}

// A step on a world area keeps the lead's cell and the area (the place less 2000) for the save.
TEST_F(SViewSteps, AStepOnAWorldAreaKeepsTheCellAndTheArea)
{
    sdState.sceneKind = 0;
    sdState.place = 2007;
    sdState.onBoat = 1;  // no ambush on a boat
    const short x = partyRoles[0].getX(), y = partyRoles[0].getY();
    stepOn(short(x + 1), short(y + 2), 1, 0);
    EXPECT_EQ(sdState.worldArea, 7);
    EXPECT_EQ(sdState.worldX, x + 1);
    EXPECT_EQ(sdState.worldY, y + 2);
}

// A scene change fades the old scene out and the new one in, 4 steps of the 64 at a time: the
// first load of the fade is the old palette less 4, and the load after the black the new
// palette less 63 - 4.
TEST_F(SViewSteps, ASceneChangeFadesOutAndInByFours)
{
    showEveryLevel();
    const std::vector<uint8_t> before(pc::card().dac, pc::card().dac + 768);
    ASSERT_GT(*std::max_element(before.begin(), before.end()), 8) << "a palette that shows a step";
    auto* rec = new PaletteRecorder;
    pc::setFrontend(rec);
    ASSERT_EQ(follow(linkTo("court")), 1);
    const std::vector<uint8_t> after(pc::card().dac, pc::card().dac + 768);
    ASSERT_GT(*std::max_element(after.begin(), after.end()), 59) << "a palette that shows a step";
    const auto& loads = rec->loads;
    ASSERT_GT(loads.size(), 2u);
    EXPECT_EQ(loads[0], before);
    EXPECT_EQ(loads[1], darker(before, 4)) << "the first step out";
    const size_t stepIn = rec->afterLastBlack();
    ASSERT_LT(stepIn, loads.size());
    EXPECT_EQ(loads[stepIn], darker(after, 59)) << "the first step in after the black";
}

// A scene change that fails says what failed in one line, the frame's or the scene data's,
// after what the scene data's reader itself says, and the party stays where it stood: a frame
// missing or named with a folder, one cut short or naming a song past the last (18), a frame
// whose scene file is missing. A frame naming the last song is read.
TEST_F(SViewSteps, AFailedSceneChangeSaysWhatFailedInOneLineAndKeepsTheScene)
{
    const SCENE_LINK door = linkTo("court");
    const std::string frame = data.read(std::string("frame/") + door.frame);
    ASSERT_GT(frame.size(), 100u);
    auto patched = [&](size_t at, const std::string& bytes) {
        std::string f = frame;
        f.replace(at, bytes.size(), bytes);
        return f;
    };
    data.put("frame/cut.frm", frame.substr(0, 100));
    data.put("frame/song19.frm", patched(18, std::string("\x13\x00", 2)));
    data.put("frame/song18.frm", patched(18, std::string("\x12\x00", 2)));
    data.put("frame/noscene.frm", patched(5, std::string("gone.sq2\0\0\0\0\0", 13)));
    struct Case {
        const char* frame;
        const char* says;
    } cases[] = {
        {"gone.frm", "Failed to open the scene frame\\gone.frm.\n"},
        {"..\\up.frm", "Failed to open the scene frame\\..\\up.frm.\n"},
        {"cut.frm", "Failed to read the scene.\n"},
        {"song19.frm", "Failed to read the scene.\n"},
        {"noscene.frm",
         "Failed to open the scene file bin\\map\\gone.sq2!!!\nFailed to Open File!!!\n"
         "Failed to read game data!\n"},
    };
    const short place = sdState.place, kind = sdState.sceneKind;
    const std::string at(sdState.frameFile);
    const SCENE_LINK* links = gameScene().getLinks();
    for (const Case& c : cases) {
        SCENE_LINK link = door;
        std::memset(link.frame, 0, sizeof link.frame);
        std::memcpy(link.frame, c.frame, std::strlen(c.frame));
        captureStdout();
        EXPECT_EQ(follow(link), 0) << c.frame;
        EXPECT_EQ(capturedStdout(), c.says) << c.frame;
        EXPECT_EQ(sdState.place, place) << c.frame;
        EXPECT_EQ(sdState.sceneKind, kind) << c.frame;
        EXPECT_EQ(std::string(sdState.frameFile), at) << c.frame;
        EXPECT_EQ(gameScene().getLinks(), links) << c.frame << ": the scene's own links";
        EXPECT_EQ(partyRoles[0].getX(), door.x) << c.frame;
        EXPECT_EQ(partyRoles[0].getY(), door.y) << c.frame;
    }
    SCENE_LINK last = door;
    std::memset(last.frame, 0, sizeof last.frame);
    std::memcpy(last.frame, "song18.frm", 10);
    captureStdout();
    EXPECT_EQ(follow(last), 1);
    EXPECT_EQ(capturedStdout(), "");
    EXPECT_EQ(sdState.song, 18);
}

// The step that brings the count of steps to 201 brings the month, which counts again from 1;
// the step to 200 does not. With the steps' months turned off the count goes on past 200.
TEST_F(SViewSteps, TheStepThatBringsTheStepsTo201BringsTheMonth)
{
    ASSERT_NE(sdState.sceneKind, 0) << "no ambush in a city";
    struct Case {
        short before, monthsOff;
        short after, months;
    } cases[] = {
        {199, 0, 200, 0},
        {200, 0, 1, 1},
        {200, 1, 201, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        SView::stepMonthsOff = c.monthsOff;
        sdState.month = 3;
        sdState.steps = c.before;
        view->afterStep();
        EXPECT_EQ(sdState.steps, c.after);
        EXPECT_EQ(sdState.month, 3 + c.months);
    }
}

// A scene change while the command menu is open (a month of its waiting commands can put the
// party out of a city) leaves the menu shown over the new scene, and what the menu puts back
// when it closes is the new scene, not the one left.
TEST_F(SViewSteps, TheCommandMenuKeepsTheNewSceneUnderIt)
{
    GScene& scene = gameScene();
    SCENE_LINK door{};
    bool found = false;
    for (short i = 0; i < scene.getLinkCount() && !found; ++i)
        if (std::strncmp(scene.getLinks()[i].frame, "court", 5) == 0) {
            door = scene.getLinks()[i];
            found = true;
        }
    ASSERT_TRUE(found);
    constexpr short kX = 240, kY = 140, kSide = 156;
    view->update();
    const std::vector<uint8_t> oldScene = screenRect(kX, kY, kSide, kSide);
    MenuDialog* menu = new MenuDialog(kX, kY, view);
    static_cast<BoxRecordingView*>(view)->setMenu(menu);
    partyRoles[0].setPos(door.x, door.y);
    ASSERT_EQ(view->changeScene(&door, door.x, door.y, 1), 1);
    EXPECT_EQ(menu->isVisible(), 1);
    const std::vector<uint8_t> shown = screenRect(kX, kY, kSide, kSide);
    static_cast<BoxRecordingView*>(view)->setMenu(nullptr);
    menu->destroy();
    const std::vector<uint8_t> putBack = screenRect(kX, kY, kSide, kSide);
    view->update();
    const std::vector<uint8_t> newScene = screenRect(kX, kY, kSide, kSide);
    ASSERT_NE(oldScene, newScene) << "the two scenes differ where the menu stands";
    EXPECT_NE(shown, newScene) << "the menu is drawn over the new scene";
    EXPECT_EQ(putBack, newScene);
}

// A hostile city near the party on a world area may send its soldiers out: only when its
// garrison is at least half the party's troops, it has officers, and it has not done so lately.
TEST_F(SViewSteps, Ambushes)
{
    short city = -1, owner = -1;
    for (short c = 0; c < kCities && city < 0; ++c)
        if (cityTable[c].owner > 0 && !sd.isAllied(0, cityTable[c].owner)) {
            short five[5];
            if (sd.bestFive(c, five) > 0) {
                city = c;
                owner = cityTable[c].owner;
            }
        }
    ASSERT_GE(city, 0) << "a lord's city with officers";
    struct Case {
        const char* what;
        short sceneKind, onBoat, owner, wait;
        int32_t partyTroops;
        bool allied;
        short result;
    } cases[] = {
        {"ambush", 0, 0, owner, 0, 0, false, 1},
        {"not on a world area", 4, 0, owner, 0, 0, false, 0},
        {"on a boat", 0, 1, owner, 0, 0, false, 0},
        {"the player's city", 0, 0, 0, 0, 0, false, 0},
        // Where the city's owner is nobody the ambush would go on to a war without a lord:
        // here no ambush is laid at all.
        {"nobody's city", 0, 0, -1, 0, 0, false, 0},
        {"an ally's city", 0, 0, owner, 0, 0, true, 0},
        {"waiting still", 0, 0, owner, 1, 0, false, 0},
        {"a party too strong", 0, 0, owner, 0, 2000000, false, 0},
    };
    const short area = CITY_ENTRY[city].area;
    for (const Case& c : cases) {
        sdState.sceneKind = c.sceneKind;
        sdState.place = short(2000 + area);
        sdState.onBoat = c.onBoat;
        cityTable[city].owner = c.owner;
        AMBUSH_COUNT[city] = c.wait;
        officerTable[0].city = kCityNone;
        officerTable[0].troops = c.partyTroops;
        for (RELATION_RECORD& r : relationTable)
            if ((r.lordA == 0 && r.lordB == owner) || (r.lordA == owner && r.lordB == 0))
                r.allied = c.allied ? 1 : 0;
        ASSERT_EQ(sd.isAllied(0, owner), c.allied ? 1 : 0) << c.what;
        partyRoles[0].setPos(CITY_ENTRY[city].x, CITY_ENTRY[city].y);
        cityTable[city].garrison = 7;
        EXPECT_EQ(view->tryAmbush(), c.result) << c.what;
        EXPECT_EQ(AMBUSH_COUNT[city], c.result ? 2 : c.wait) << c.what;
        // Past the owner, the garrison is counted again, a waiting city's too.
        if (c.sceneKind == 0 && c.onBoat == 0 && c.owner > 0 && !c.allied && c.result == 0) {
            int32_t garrison = 0;
            for (const OFFICER_RECORD& o : officerTable)
                if (o.city == city && o.status > 0)
                    garrison += o.troops;
            EXPECT_EQ(cityTable[city].garrison, garrison) << c.what;
            EXPECT_NE(garrison, 7);
        } else if (c.result == 0) {
            EXPECT_EQ(cityTable[city].garrison, 7) << c.what;
        }
    }
}

// The soldiers of an ambush rise from hiding in "mov\man2.flc", played once through: every
// frame of the file shows.
TEST_F(SViewSteps, AnAmbushPlaysItsAnimationThroughEveryFrame)
{
    const std::string flc = data.read("mov/man2.flc");
    ASSERT_GT(flc.size(), 8u);
    const int frames = le::get16(reinterpret_cast<const uint8_t*>(flc.data()) + 6);
    ASSERT_GT(frames, 1) << "a file of several frames tells one frame from all";
    short city = -1;
    for (short c = 0; c < kCities && city < 0; ++c) {
        short five[5];
        if (cityTable[c].owner > 0 && !sd.isAllied(0, cityTable[c].owner) &&
            sd.bestFive(c, five) > 0)
            city = c;
    }
    ASSERT_GE(city, 0) << "a lord's city with officers";
    sdState.sceneKind = 0;
    sdState.place = short(2000 + CITY_ENTRY[city].area);
    sdState.onBoat = 0;
    AMBUSH_COUNT[city] = 0;
    officerTable[0].city = kCityNone;
    officerTable[0].troops = 0;
    partyRoles[0].setPos(CITY_ENTRY[city].x, CITY_ENTRY[city].y);
    pc::setFrontend(new DelayCounter);
    auto& played = static_cast<BoxRecordingView*>(view)->animations;
    ASSERT_EQ(view->tryAmbush(), 1);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].path, "mov\\man2.flc");
    EXPECT_EQ(played[0].frames, frames);
}

}  // namespace
