// Game state records and look-ups: byte layouts, officer lists and their stable order, lords,
// relations, garrisons, the party rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <set>
#include <vector>

#include "sdfixture.h"
#include "tests/support/fields.h"

namespace {

// The sizes pin each record to its byte layout, so a field that is added, widened, moved or padded
// fails here before a save game is read wrong. KING_LIST is 2 + 12 × 20 = 242 bytes, with kings
// from offset 2, and GOODS_STORE is 2 + 6 × 60 = 362, with entries from offset 2.
TEST(SdataRecords, EveryFieldSitsWhereTheSaveGameHasIt)
{
    EXPECT_EQ(sizeof(OFFICER_RECORD), 82u);
    EXPECT_EQ(sizeof(CITY_RECORD), 38u);
    EXPECT_EQ(sizeof(KING_LIST), 242u);
    EXPECT_EQ(sizeof(KING_RECORD), 12u);
    EXPECT_EQ(sizeof(RELATION_RECORD), 8u);
    EXPECT_EQ(sizeof(GOODS_RECORD), 6u);
    EXPECT_EQ(sizeof(GOODS_STORE), 362u);
    EXPECT_EQ(sizeof(FORMATION_RECORD), 18u);
    EXPECT_EQ(sizeof(TREASURE_RECORD), 14u);
    // 21381 is odd, and refreshRoles, worldX and the fields after them sit at odd offsets, so
    // these checks hold only while nothing pads the record.
    EXPECT_EQ(sizeof(SDATA_STATE), 21381u);
    // The tables are whole arrays of their records: 20418 / 82 = 249 officers, 1710 / 38 = 45
    // cities, 1526 / 14 = 109 treasures, 1680 / 8 = 210 relations.
    EXPECT_EQ(sizeof(officerTable), 20418u);
    EXPECT_EQ(sizeof(cityTable), 1710u);
    EXPECT_EQ(sizeof(treasureTable), 1526u);
    EXPECT_EQ(sizeof(relationTable), 1680u);
    // A scenario's city block is two bytes longer than the live city table.
    EXPECT_EQ(sizeof(SCENARIO_CITIES[0]), 1712u);

    // Each entry gives a record, a member and the byte offset the save game puts it at. The space
    // up to the next entry bounds a field's width: starts may take 32..55, flags 22..2069, talked
    // 2070..6069.
    const Field fields[] = {
        FIELD(OFFICER_RECORD, city, 0),
        FIELD(OFFICER_RECORD, martial, 2),
        FIELD(OFFICER_RECORD, intellect, 4),
        FIELD(OFFICER_RECORD, politics, 6),
        FIELD(OFFICER_RECORD, affinity, 8),
        FIELD(OFFICER_RECORD, weapon, 10),
        FIELD(OFFICER_RECORD, armour, 12),
        FIELD(OFFICER_RECORD, trinket, 14),
        FIELD(OFFICER_RECORD, mount, 16),
        FIELD(OFFICER_RECORD, formation, 18),
        FIELD(OFFICER_RECORD, formations, 20),
        FIELD(OFFICER_RECORD, skillsA, 22),
        FIELD(OFFICER_RECORD, skillsB, 24),
        FIELD(OFFICER_RECORD, age, 26),
        FIELD(OFFICER_RECORD, troopType, 28),
        FIELD(OFFICER_RECORD, experience, 30),
        FIELD(OFFICER_RECORD, starts, 32),
        FIELD(OFFICER_RECORD, morale, 56),
        FIELD(OFFICER_RECORD, status, 58),
        FIELD(OFFICER_RECORD, maxTroops, 60),
        FIELD(OFFICER_RECORD, troops, 64),
        FIELD(OFFICER_RECORD, wounded, 68),
        FIELD(OFFICER_RECORD, food, 72),
        FIELD(OFFICER_RECORD, special, 76),
        FIELD(OFFICER_RECORD, rank, 78),
        FIELD(OFFICER_RECORD, value, 80),
        FIELD(CITY_RECORD, owner, 0),
        FIELD(CITY_RECORD, population, 2),
        FIELD(CITY_RECORD, loyalty, 6),
        FIELD(CITY_RECORD, agriculture, 8),
        FIELD(CITY_RECORD, floodControl, 10),
        FIELD(CITY_RECORD, commerce, 12),
        FIELD(CITY_RECORD, waterworks, 14),
        FIELD(CITY_RECORD, defence, 16),
        FIELD(CITY_RECORD, order, 18),
        FIELD(CITY_RECORD, facility, 20),
        FIELD(CITY_RECORD, grade, 22),
        FIELD(CITY_RECORD, terrain, 24),
        FIELD(CITY_RECORD, grain, 26),
        FIELD(CITY_RECORD, recruits, 30),
        FIELD(CITY_RECORD, garrison, 34),
        FIELD(KING_LIST, kings, 2),
        FIELD(KING_RECORD, money, 2),
        FIELD(KING_RECORD, reputation, 6),
        FIELD(KING_RECORD, colour, 10),
        FIELD(RELATION_RECORD, lordB, 2),
        FIELD(RELATION_RECORD, hostility, 4),
        FIELD(RELATION_RECORD, allied, 6),
        FIELD(GOODS_RECORD, power, 2),
        FIELD(GOODS_RECORD, price, 4),
        FIELD(GOODS_STORE, entries, 2),
        FIELD(TREASURE_RECORD, x, 2),
        FIELD(TREASURE_RECORD, y, 4),
        FIELD(TREASURE_RECORD, content, 6),
        FIELD(TREASURE_RECORD, amount, 8),
        FIELD(TREASURE_RECORD, present, 12),
        FIELD(SDATA_STATE, soundOn, 0),
        FIELD(SDATA_STATE, musicOn, 2),
        FIELD(SDATA_STATE, newsOn, 4),
        FIELD(SDATA_STATE, onBoat, 6),
        FIELD(SDATA_STATE, autoDevelop, 8),
        FIELD(SDATA_STATE, song, 10),
        FIELD(SDATA_STATE, linkValid, 12),
        FIELD(SDATA_STATE, sceneKind, 14),
        FIELD(SDATA_STATE, place, 16),
        FIELD(SDATA_STATE, partyCount, 18),
        FIELD(SDATA_STATE, sceneRoleCount, 20),
        FIELD(SDATA_STATE, flags, 22),
        FIELD(SDATA_STATE, talked, 2070),
        FIELD(SDATA_STATE, officerNotes, 6070),
        FIELD(SDATA_STATE, store, 6568),
        FIELD(SDATA_STATE, treasureGold, 6930),
        FIELD(SDATA_STATE, roleFile, 6938),
        FIELD(SDATA_STATE, frameFile, 6952),
        FIELD(SDATA_STATE, previousPlace, 6966),
        FIELD(SDATA_STATE, difficulty, 21306),
        FIELD(SDATA_STATE, eventsOn, 21308),
        FIELD(SDATA_STATE, scenario, 21310),
        FIELD(SDATA_STATE, year, 21312),
        FIELD(SDATA_STATE, month, 21314),
        FIELD(SDATA_STATE, day, 21316),
        FIELD(SDATA_STATE, steps, 21318),
        FIELD(SDATA_STATE, worldCursorX, 21320),
        FIELD(SDATA_STATE, worldCursorY, 21322),
        FIELD(SDATA_STATE, goodsToggle, 21324),
        FIELD(SDATA_STATE, homeCity, 21326),
        FIELD(SDATA_STATE, lastLink, 21328),
        FIELD(SDATA_STATE, refreshRoles, 21371),
        FIELD(SDATA_STATE, worldX, 21373),
        FIELD(SDATA_STATE, worldY, 21375),
        FIELD(SDATA_STATE, worldArea, 21377),
        FIELD(SDATA_STATE, lastCell, 21379),
    };
    // EXPECT rather than ASSERT, so one run reports every misplaced field by its name.
    for (const Field& f : fields)
        EXPECT_EQ(f.offset, f.expected) << f.name;
}

// Every test starts from a cleared world. sd refers to the one shared sdata() object, so the tests
// change the global tables it reads.
class SdataLookups : public ::testing::Test {
protected:
    void SetUp() override { clearWorld(); }
    SData& sd = sdata();
};

TEST_F(SdataLookups, CityOfficersStrongestFirstEqualSumsKeepTableOrder)
{
    // An officer's strength is the sum of the two numbers given after the city, as the comments on
    // these lines work out.
    placeOfficer(9, 4, 100, 200);     // 300
    placeOfficer(3, 4, 200, 150);     // 350
    placeOfficer(5, 4, 150, 150);     // 300, before 9 in the table
    // The fifth argument 0 keeps officer 7 out of every count below, although his 500 equals
    // officer 11's.
    placeOfficer(7, 4, 250, 250, 0);  // free: not a member
    placeOfficer(11, 6, 250, 250);    // another city
    placeOfficer(2, 4, 10, 20);

    short list[kOfficers];
    // City 4 has four members: 3 (350), then 5 and 9 (300 each, 5 first by table order), then 2
    // (30).
    ASSERT_EQ(sd.cityOfficers(4, list), 4);
    EXPECT_EQ(std::vector<short>(list, list + 4), (std::vector<short>{3, 5, 9, 2}));
    EXPECT_EQ(sd.cityMemberCount(4), 4);

    // Lord 30 owns both cities, so his list merges them by strength: 11 (500) leads, then city 4's
    // order unchanged.
    cityTable[4].owner = 30;
    cityTable[6].owner = 30;
    ASSERT_EQ(sd.lordOfficers(30, list), 5);
    EXPECT_EQ(std::vector<short>(list, list + 5), (std::vector<short>{11, 3, 5, 9, 2}));
    // allOfficers counts the same five, 11 first as the strongest of all.
    ASSERT_EQ(sd.allOfficers(list), 5);
    EXPECT_EQ(list[0], 11);
}

TEST_F(SdataLookups, AnEmptyCityLeavesTheListAlone)
{
    // A fifth argument of -1 leaves city 8 with no members.
    placeOfficer(12, 8, 100, 100, -1);
    // Sentinels show that an empty result writes nothing, so a caller cannot rely on the buffer
    // being cleared.
    short list[3] = {77, 78, 79};
    EXPECT_EQ(sd.cityOfficers(8, list), 0);
    EXPECT_EQ(list[0], 77);
    EXPECT_EQ(list[2], 79);
}

// The city lists check their city, 0..44: one beyond either end stops the program.
TEST_F(SdataLookups, ACityOutsideTheTableStopsTheProgram)
{
    // The threadsafe style runs each death test in a freshly started copy of the test program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    short list[kOfficers];
    // -1 and kCities are the first values past either end of the city table.
    EXPECT_DEATH(sd.cityOfficers(-1, list), "");
    EXPECT_DEATH(sd.cityOfficers(kCities, list), "");
    // The two ends are valid and give an empty list in a cleared world.
    EXPECT_EQ(sd.cityOfficers(0, list), 0);
    EXPECT_EQ(sd.cityOfficers(kCities - 1, list), 0);
}

TEST_F(SdataLookups, DeadOfficersBelongToNoCity)
{
    placeOfficer(40, 3, 200, 200);
    // kCityDead removes the officer from allOfficers and from his old city's member count.
    officerTable[40].city = kCityDead;
    short list[kOfficers];
    EXPECT_EQ(sd.allOfficers(list), 0);
    EXPECT_EQ(sd.cityMemberCount(3), 0);
}

TEST_F(SdataLookups, RelationsAreFoundInEitherOrder)
{
    // The first two fields are the two lords, then hostility, then allied, as the field offsets
    // above give them.
    relationTable[0] = {4, 9, 120, 0};
    relationTable[1] = {9, 7, 30, 1};
    relationTable[2] = {-1, 9, 50, 0};  // half-free: its other lord left
    EXPECT_EQ(sd.findRelation(4, 9), &relationTable[0]);
    EXPECT_EQ(sd.findRelation(9, 4), &relationTable[0]);
    EXPECT_EQ(sd.findRelation(7, 9), &relationTable[1]);
    // 4 and 7 have no shared record, so the answer is null rather than a partial match.
    EXPECT_EQ(sd.findRelation(4, 7), nullptr);
    // A lord of -1 finds nothing, even though relationTable[2] holds -1 in a lord slot.
    EXPECT_EQ(sd.findRelation(-1, 9), nullptr);
}

TEST_F(SdataLookups, KingIndexSeesOnlyLiveLords)
{
    // Only the first count entries are searched, so kings[2] is invisible however its fields are
    // set.
    kingList.count = 2;
    kingList.kings[0] = {0, 100, 100, 0};
    kingList.kings[1] = {54, 100, 100, 1};
    kingList.kings[2] = {76, 100, 100, 2};  // beyond the count
    EXPECT_EQ(sd.kingIndex(0), 0);
    EXPECT_EQ(sd.kingIndex(54), 1);
    EXPECT_EQ(sd.kingIndex(76), -1);
}

TEST_F(SdataLookups, LordsOfficerByCityOrByParty)
{
    cityTable[10].owner = 76;
    cityTable[19].owner = 0;
    placeOfficer(91, 10, 90, 240);
    placeOfficer(5, 19, 150, 90);
    // Officer 6 is in no city and reaches lord 0 only through party slot 1.
    placeOfficer(6, kCityNone, 120, 160, 1);  // travels with the party
    placeOfficer(4, 19, 240, 130, -1);        // free in the player's city
    // Status 0 keeps an officer out of cityOfficers, yet he still counts as his lord's officer
    // here.
    placeOfficer(8, 10, 100, 100, 0);         // status 0 serves as well
    addToParty(0, 0);
    addToParty(1, 6);
    EXPECT_EQ(sd.isLordsOfficer(76, 91), 1);
    EXPECT_EQ(sd.isLordsOfficer(0, 91), 0);
    EXPECT_EQ(sd.isLordsOfficer(0, 5), 1);
    EXPECT_EQ(sd.isLordsOfficer(0, 6), 1);
    EXPECT_EQ(sd.isLordsOfficer(76, 6), 0);
    // Status -1 does not count, even in a city the player owns.
    EXPECT_EQ(sd.isLordsOfficer(0, 4), 0);
    EXPECT_EQ(sd.isLordsOfficer(76, 8), 1);
}

TEST_F(SdataLookups, GarrisonAndPoliticsSumTheCitysMembers)
{
    placeOfficer(20, 5, 100, 100);
    placeOfficer(21, 5, 100, 100);
    // Officer 22, marked -1, is no member, so his 9000 troops and 200 politics are left out.
    placeOfficer(22, 5, 100, 100, -1);
    officerTable[20].troops = 3000;
    officerTable[21].troops = 1500;
    officerTable[22].troops = 9000;
    officerTable[20].politics = 120;
    officerTable[21].politics = 80;
    officerTable[22].politics = 200;
    // A stale value is put in first: sumGarrison overwrites it with the sum and returns it.
    cityTable[5].garrison = 1;
    EXPECT_EQ(sd.sumGarrison(5), 4500);
    EXPECT_EQ(cityTable[5].garrison, 4500);
    // 120 + 80 gives 200.
    EXPECT_EQ(sd.cityPolitics(5), 200);
}

TEST_F(SdataLookups, SortsKeepEqualKeysInOrder)
{
    short values[] = {5, 3, 9, 3, 1};
    // true sorts ascending and false sorts descending. The two 3s show nothing is lost or
    // duplicated.
    SData::sortValues(values, 5, true);
    EXPECT_EQ(std::vector<short>(values, values + 5), (std::vector<short>{1, 3, 3, 5, 9}));
    SData::sortValues(values, 5, false);
    EXPECT_EQ(std::vector<short>(values, values + 5), (std::vector<short>{9, 5, 3, 3, 1}));

    short officers[] = {10, 11, 12, 13};
    int strengths[] = {50, 80, 50, 80};
    // The officers move with their strengths, highest first, and equal strengths keep input order:
    // 11 before 13, 10 before 12.
    SData::sortByStrength(officers, strengths, 4);
    EXPECT_EQ(std::vector<short>(officers, officers + 4), (std::vector<short>{11, 13, 10, 12}));
    EXPECT_EQ(std::vector<int>(strengths, strengths + 4), (std::vector<int>{80, 80, 50, 50}));
}

TEST_F(SdataLookups, CapturedOfficersComeFromTheLastWar)
{
    warParams.capturedCount = 2;
    warParams.captured[0] = 44;
    warParams.captured[1] = 17;
    // Entries past capturedCount are ignored, as 99 at index 2 shows.
    warParams.captured[2] = 99;
    EXPECT_EQ(sd.isCaptured(17), 1);
    EXPECT_EQ(sd.isCaptured(99), 0);
    // A battle takes five prisoners at most: the fifth is one, and only while counted.
    warParams.captured[3] = 12;
    warParams.captured[4] = 61;
    // The fifth entry, index 4, is read only while the count reaches 5.
    warParams.capturedCount = 5;
    EXPECT_EQ(sd.isCaptured(61), 1);
    warParams.capturedCount = 4;
    EXPECT_EQ(sd.isCaptured(12), 1);
    EXPECT_EQ(sd.isCaptured(61), 0);
}

TEST_F(SdataLookups, PartyRebuildDropsTheDeadAndTheLeftBehind)
{
    for (short o : {0, 1, 2, 3})
        placeOfficer(o, kCityNone, 100, 100);
    officerTable[2].city = 7;  // stayed in a city
    officerTable[3].city = kCityDead;
    // Slot 0 holds officer 1 at x 8 and slot 1 holds officer 0 at x 4, so the rebuilt order below
    // is not the slot order.
    addToParty(0, 1, 8, 9);
    addToParty(1, 0, 4, 4);
    addToParty(2, 2);
    addToParty(3, 3);
    addToParty(4, 5);
    placeOfficer(5, kCityNone, 90, 90);
    int called = 0;
    // The hook is given a lambda with no captures, so it reaches the local count through a static
    // pointer.
    static int* counter;
    counter = &called;
    sd.onPartyRebuilt = [] { ++*counter; };
    sd.refreshParty();
    // The hook is cleared before called goes out of scope, so no later rebuild writes through a
    // pointer to it.
    sd.onPartyRebuilt = nullptr;

    EXPECT_EQ(called, 1);
    // Officer 2 stayed in city 7 and officer 3 is dead, so officers 0, 1 and 5 remain. They come
    // out in officer order, and each keeps its x.
    EXPECT_EQ(sdState.partyCount, 3);
    EXPECT_EQ(partyRoles[0].getId(), 0);
    EXPECT_EQ(partyRoles[0].getX(), 4);
    EXPECT_EQ(partyRoles[1].getId(), 1);
    EXPECT_EQ(partyRoles[1].getX(), 8);
    EXPECT_EQ(partyRoles[2].getId(), 5);
    // With three survivors, slot 3 is emptied rather than left holding an old role.
    EXPECT_FALSE(partyRoles[3].isActive());
    EXPECT_EQ(sd.findPartyRole(5), 2);
    EXPECT_EQ(sd.isInParty(2), 0);
}

// ---------------------------------------------------------------------------------------------
// The built-in tables, against the numbers the game's rules are written for.

TEST(SdataTables, FormationsHoldTheirNineValues)
{
    const int16_t rows[kFormations][9] = {
        {8, 5, 4, 7, 6, 4, 2, 3, 2},   {7, 4, 2, 6, 5, 6, 3, 2, 8},   {5, 3, 1, 4, 5, 6, 3, 4, 4},
        {6, 3, 1, 1, 4, 8, 6, 3, 8},   {5, 4, 1, 4, 5, 6, 7, 3, 1},   {7, 3, 2, 6, 2, 5, 1, 1, 4},
        {5, 7, 1, 6, 6, 6, 6, 2, 16},  {5, 8, 2, 8, 4, 6, 3, 3, 8},   {6, 7, 3, 3, 5, 3, 5, 5, 128},
        {2, 1, 6, 4, 8, 3, 5, 4, 128}, {3, 2, 8, 8, 3, 6, 2, 4, 32},  {4, 2, 1, 1, 7, 2, 7, 2, 64},
        {6, 4, 3, 6, 8, 5, 7, 8, 0},
    };
    for (int k = 0; k < kFormations; ++k)
        for (int v = 0; v < 9; ++v)
            EXPECT_EQ(formationTable[k].values[v], rows[k][v]) << "formation " << k << " value " << v;
}

// Rows 0..19 of the specials each name an officer of their own (twenty different ones, never
// officer 0); rows 20..43 name officer 0; every row's number is the row.
TEST(SdataTables, SpecialsNameTheirOwnersAndTheirRows)
{
    std::set<int> owners;
    for (int row = 0; row < kSpecials; ++row) {
        SCOPED_TRACE(row);
        // A row's number must equal its index, so a lookup by number and a lookup by row agree.
        EXPECT_EQ(gofu_data[row].number, row);
        if (row < 20) {
            EXPECT_GT(gofu_data[row].peoId, 0);
            EXPECT_LT(gofu_data[row].peoId, kOfficers);
            owners.insert(gofu_data[row].peoId);
        } else {
            EXPECT_EQ(gofu_data[row].peoId, 0);
        }
    }
    // Twenty distinct entries from twenty rows mean that no officer owns two of the first twenty.
    EXPECT_EQ(owners.size(), 20u);
}

TEST(SdataTables, ScenarioDatesHeroStartsAreaFieldsAndSongs)
{
    const int16_t dates[kScenarios][3] = {{184, 1, 1},  {189, 12, 1}, {196, 9, 1},
                                          {201, 10, 1}, {208, 11, 1}, {219, 7, 1}};
    const int16_t starts[kScenarios][2] = {{37, 53}, {51, 94}, {86, 46},
                                           {99, 90}, {62, 76}, {60, 79}};
    for (int s = 0; s < kScenarios; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(SCENARIO_DATE[s].year, dates[s][0]);
        EXPECT_EQ(SCENARIO_DATE[s].month, dates[s][1]);
        EXPECT_EQ(SCENARIO_DATE[s].day, dates[s][2]);
        EXPECT_EQ(HERO_START[s].x, starts[s][0]);
        EXPECT_EQ(HERO_START[s].y, starts[s][1]);
    }
    // Areas are numbered from 1 in the failure message, while the array starts at 0.
    const int16_t fields[kAreas] = {103, 0,   0,   100, 100, 103, 103, 101, 100,
                                    104, 102, 101, 101, 101, 101, 102, 102, 101,
                                    101, 101, 102, 102, 104, 104, 104, 102};
    for (int a = 0; a < kAreas; ++a)
        EXPECT_EQ(AREA_TERRAIN[a], fields[a]) << "area " << a + 1;
    // These are the file names the sound test expects to be read for songs 3, 5 and 18: big3, boat
    // and hide.
    const char* songs[kSongs] = {"city.xmi",   "big1.xmi",    "big2.xmi",  "big3.xmi",
                                 "big4.xmi",   "boat.xmi",    "wapon.xmi", "civic.xmi",
                                 "goods.xmi",  "soldier.xmi", "foods.xmi", "pal.xmi",
                                 "cave.xmi",   "cave2.xmi",   "change.xmi", "war1.xmi",
                                 "war2.xmi",   "war3.xmi",    "hide.xmi"};
    for (int s = 0; s < kSongs; ++s)
        EXPECT_STREQ(MUSIC_NAME[s], songs[s]) << "song " << s;
}

// The goods rows the rules name: 0 {5, 2, 200}; 10 {1, 2, 200}, the cheapest weapon; 23..38
// weapons of price 0; 39..49 armours of 250..2,600; 50..60 trinkets; 61..67 mounts; 68..85
// {6, 0, 500}; 0..8 used up by their use (kinds 5, 7, 10) and 9 another goods (6).
TEST(SdataTables, GoodsRowsOfTheirKindsAndPrices)
{
    // A goods row is compared as kind, power, price.
    auto row = [](int g) {
        return std::vector<int>{goodsTable[g].kind, goodsTable[g].power, goodsTable[g].price};
    };
    EXPECT_EQ(row(0), (std::vector<int>{5, 2, 200}));
    EXPECT_EQ(row(10), (std::vector<int>{1, 2, 200}));
    for (int g = 0; g < kGoods; ++g) {
        SCOPED_TRACE(g);
        const int kind = goodsTable[g].kind, price = goodsTable[g].price;
        // The ranges below give each row's kind. Rows 0..8 and 68 onwards are checked on their own
        // lines instead.
        int wanted = 0;  // the kind the rows give, 0 for the used-up goods
        if (g == 9)
            wanted = 6;
        else if (g >= 10 && g <= 38)
            wanted = 1;
        else if (g >= 39 && g <= 49)
            wanted = 2;
        else if (g >= 50 && g <= 60)
            wanted = 4;
        else if (g >= 61 && g <= 67)
            wanted = 3;
        // The used-up goods may be any of three kinds, so only membership is checked.
        if (g <= 8) {
            EXPECT_TRUE(kind == 5 || kind == 7 || kind == 10);
        } else if (g >= 68) {
            EXPECT_EQ(row(g), (std::vector<int>{6, 0, 500}));
        } else {
            EXPECT_EQ(kind, wanted);
        }
        // Inside the weapon range, rows 23..38 are free.
        if (g >= 23 && g <= 38) {
            EXPECT_EQ(price, 0);
        }
        // Zero-priced weapons are skipped. Every priced one costs at least 200, which with row 10
        // at 200 makes that row the cheapest.
        if (kind == 1 && price > 0) {
            EXPECT_GE(price, 200) << "goods 10 is the cheapest weapon";
        }
    }
    // A scan of the armour rows, 39..49, for their lowest and highest prices.
    int lowest = INT_MAX, highest = 0;
    for (int g = 39; g <= 49; ++g) {
        lowest = std::min<int>(lowest, goodsTable[g].price);
        highest = std::max<int>(highest, goodsTable[g].price);
    }
    EXPECT_EQ(lowest, 250);
    EXPECT_EQ(highest, 2600);
}

// Every city's neighbours, in their order: the first suitable neighbour wins in the lords'
// rules, so the order is part of the table.
TEST(SdataTables, CityNeighboursInTheirOrder)
{
    // The rows need not list neighbours in ascending order: city 10 lists 18 before 11, and city
    // 25 starts with 35.
    const std::vector<std::vector<int>> rows = {
        {1},         {0, 2, 4},        {1, 3, 4},          {2, 6, 10},       {1, 2, 5, 7},
        {4, 6, 7, 8}, {3, 5, 8, 9, 10, 18}, {4, 5, 16},    {5, 6, 9, 17, 19}, {6, 8, 17, 18, 19},
        {3, 6, 18, 11, 21}, {10, 12}, {11, 13, 21, 37, 38}, {12, 14},        {13, 15, 38},
        {14},        {7, 17, 31, 32},  {16, 8, 9, 19, 31}, {6, 9, 19, 10},   {8, 17, 9, 18, 20},
        {19, 21, 31}, {10, 12, 20, 22}, {21, 24, 23},      {22, 24, 25, 26}, {22, 23, 37, 41},
        {35, 23, 36, 28, 26}, {23, 25, 36, 28, 27, 41}, {26, 41, 28, 30},
        {25, 36, 26, 27, 30, 29}, {28, 30}, {27, 28, 29},   {17, 16, 32, 20, 35},
        {31, 35, 33, 16}, {32, 34},    {33},              {31, 32, 25, 36}, {35, 25, 26, 28},
        {12, 38, 24, 39}, {12, 14, 37, 39}, {37, 38, 40},  {39, 42, 43},     {24, 26, 27, 42},
        {40, 41},    {40, 44},         {43},
    };
    // ASSERT stops the test before the loop could index past the expected rows.
    ASSERT_EQ(rows.size(), size_t(kCities));
    for (int k = 0; k < kCities; ++k) {
        // Only the first count entries of a row are neighbours. Anything past them is not
        // compared.
        const CITY_ADJACENCY_ROW& r = CITY_ADJACENCY[k];
        EXPECT_EQ(std::vector<int>(r.neighbours, r.neighbours + r.count), rows[k]) << "city " << k;
    }
}

}  // namespace
