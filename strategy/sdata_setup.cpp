// A new game: the reset before every game, the scenario's world (date, cities, lords,
// relations, every officer's place, age, experience, troops, food, equipment and skills), and
// the promotion grade of an officer.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "lib/gassert.h"
#include "sdata.h"

#define SD_ASSERT(cond) GASSERT(cond, "sdata", __LINE__)

short SData::newGameReset()
{
    cachedPortrait_ = -1;
    for (RImage& goods : pictures().goodsPictures)
        goods.reset();
    // Without the people pictures no role of the game could be drawn; the last game's would be
    // left in place, so the start fails instead.
    if (!gameData().loadRoleFile("mirel2.peo"))
        return 0;
    rolePeople_ = gameData().getPeople();

    // Every game starts from the built-in officers and treasures, not from what the last game
    // of this run left in them (their ages would otherwise grow at every new game).
    std::memcpy(officerTable, builtinOfficers, sizeof officerTable);
    std::memcpy(treasureTable, builtinTreasures, sizeof treasureTable);
    // The talks spent and the last speeches remembered are cleared too, where the reset kept
    // them: a second new game of a run would start with the first game's talks spent (people
    // repeating their last speech, teachers teaching no more, though the flags that took them
    // from the scene are cleared below).
    std::memset(sdState.talked, 0, sizeof sdState.talked);
    std::memset(sdState.officerNotes, 0, sizeof sdState.officerNotes);

    SD_ASSERT(sdState.scenario >= 0 && sdState.scenario < kScenarios);
    SDATA_STATE& s = sdState;
    s.steps = 1;
    s.sceneKind = 4;
    s.place = 2;
    s.previousPlace = 2;
    s.partyCount = 1;
    s.sceneRoleCount = 0;
    std::memset(s.flags, 0, sizeof s.flags);
    s.flags[0] = 1;
    s.difficulty = 0;
    s.eventsOn = 1;
    s.onBoat = 0;
    s.musicOn = s.soundOn = s.newsOn = s.autoDevelop = 1;
    s.year = SCENARIO_DATE[s.scenario].year;
    s.month = SCENARIO_DATE[s.scenario].month;
    s.day = SCENARIO_DATE[s.scenario].day;
    s.worldCursorX = s.worldCursorY = 0;
    s.goodsToggle = 1;
    s.refreshRoles = 0;

    for (GRole& r : partyRoles)
        r.setup(nullptr, nullptr);
    for (GRole& r : sceneRoles)
        r.setup(nullptr, nullptr);
    for (int16_t& a : AMBUSH_COUNT)
        a = int16_t(3 + sdRandom(3));
    s.store.count = 0;
    for (STORE_ENTRY& e : s.store.entries)
        e = {-1, 0};
    std::memset(emptyImage_, 0, sizeof emptyImage_);
    return 1;
}

short SData::copyScenarioCities()
{
    SD_ASSERT(sdState.scenario >= 0 && sdState.scenario < kScenarios);
    std::memcpy(cityTable, SCENARIO_CITIES[sdState.scenario].cities, sizeof cityTable);
    return 1;
}

short SData::copyScenarioLords()
{
    const int s = sdState.scenario;
    SD_ASSERT(s >= 0 && s < kScenarios);
    kingList.count = 0;
    for (KING_RECORD& k : kingList.kings)
        k = {-1, 0, 0, 0};
    const KING_LIST& lords = SCENARIO_LORDS[s];
    SD_ASSERT(lords.count >= 0 && lords.count <= kMaxLords);
    kingList.count = lords.count;
    for (int i = 0; i < lords.count; ++i)
        kingList.kings[i] = lords.kings[i];
    for (RELATION_RECORD& r : relationTable)
        r = {-1, -1, 0, 0};
    const int pairs = lords.count * (lords.count + 1) / 2;
    for (int i = 0; i < pairs && i < kRelations; ++i)
        relationTable[i] = SCENARIO_RELATIONS[s][i];
    return 1;
}

short SData::scenarioSetUp()
{
    const int s = sdState.scenario;
    SD_ASSERT(s >= 0 && s < kScenarios);
    sdState.year = SCENARIO_DATE[s].year;
    sdState.month = SCENARIO_DATE[s].month;
    sdState.day = SCENARIO_DATE[s].day;
    copyScenarioCities();
    copyScenarioLords();

    const int expCap = s * 120 + 180;
    for (short i = 0; i < kOfficers; ++i) {
        OFFICER_RECORD& o = officerTable[i];
        // The built-in age is the age in 184; taking it from there keeps a repeated set-up
        // from ageing the officers twice.
        o.age = int16_t(builtinOfficers[i].age + sdState.year - 184);
        o.city = o.starts[s].city;
        o.status = o.starts[s].status;

        int exp = (o.age - 17) * 20;
        if (exp > expCap)
            exp = expCap + sdRandom(50);
        if (exp < 20)
            exp = 20;
        if (exp > 700)
            exp = 650 + sdRandom(100);
        if (s == 0 && i <= 2)
            exp = 60;
        if (s == 0 && i == 71)
            exp = 620 + sdRandom(100);
        o.experience = int16_t(exp);
        o.maxTroops = (o.martial + o.intellect) * 20 + o.experience * 40;
        updateRank(i);

        for (int row = 0; row < kOwnSpecials; ++row)
            if (gofu_data[row].peoId == i && o.age >= 30 && sdRandom(5) == 0)
                o.special = gofu_data[row].number;

        if (o.city >= 0) {
            short shop[10];
            short n = cityShop(o.city, shop);
            for (short k = 0; k < n; ++k)
                equip(i, shop[k], 0);
        }

        const int ability = o.martial + o.intellect;
        for (int pass = 0; pass <= s; ++pass) {
            if (o.intellect < 200 && o.martial < 200 && sdRandom(500) > ability)
                continue;
            if ((o.skillsA & 1) && sdRandom(400) > o.intellect)
                break;
            if ((o.skillsB & 1) && sdRandom(400) > o.intellect)
                break;
            for (le16* skills : {&o.skillsA, &o.skillsB}) {
                int b = 1;
                for (int doublings = 0; doublings < sdRandom(8); ++doublings)
                    b *= 2;
                // Two rules disagree here: the doublings below may draw bit 7 of the second
                // set for anybody, while that bit, the strongest group of specials, is given
                // at the set-up only to officers of intellect 236 or more. The second holds:
                // a draw of bit 7 for anybody else teaches nothing.
                if (skills == &o.skillsB && b == 0x80 && o.intellect < 236)
                    b = 0;
                if (sdRandom(400) < ability)
                    *skills = int16_t(*skills | b);
            }
            if (o.intellect > 235 && sdRandom(400) < o.intellect)
                o.skillsB = int16_t(o.skillsB | 0x80);
        }
    }

    for (const START_EQUIPMENT_ROW& row : START_EQUIPMENT)
        if (row.scenarioPlus1 == s + 1)
            equip(row.officer, row.goods, 0);

    for (short c = 0; c < kCities; ++c) {
        short list[kOfficers];
        short n = cityOfficers(c, list);
        if (n == 0)
            continue;
        CITY_RECORD& city = cityTable[c];
        int32_t soldiers = city.garrison;
        const int32_t share = city.grain / n;
        for (short k = 0; k < n; ++k) {
            OFFICER_RECORD& o = officerTable[list[k]];
            o.troops = std::min<int32_t>(soldiers, o.maxTroops);
            soldiers = soldiers > o.troops ? soldiers - o.troops : 0;
            if (o.troops > 0) {
                o.food = share;
                city.grain = city.grain > share ? city.grain - share : 0;
            }
        }
        city.grain = 1000;
        city.recruits = 0;
    }

    for (int k = 0; k < kingList.count; ++k) {
        short lord = kingList.kings[k].role;
        SD_ASSERT(lord >= 0 && lord < kOfficers);
        officerTable[lord].status = 1;
    }

    if (s >= 2)
        for (TREASURE_RECORD& t : treasureTable)
            if (t.content == 84 || t.content == 85)
                t.present = 0;
    checkWorld();
    return 1;
}

short SData::updateRank(short officer)
{
    SD_ASSERT(officer >= 0 && officer < kOfficers);
    OFFICER_RECORD& o = officerTable[officer];
    const short k = o.city;
    if (k < 0 || k >= kCities)
        return 0;
    const short lord = cityTable[k].owner;
    if (lord < 0)
        return 0;
    bool fac[6] = {};
    for (const CITY_RECORD& c : cityTable)
        if (c.owner == lord && c.facility >= 1 && c.facility <= 5)
            fac[c.facility] = true;
    const int e = o.experience, w = cityTable[k].waterworks, ord = cityTable[k].order;
    // The late promotion of troop type 4 opens in the second month of 235, as a date.
    const bool late = sdState.year > 235 || (sdState.year == 235 && sdState.month >= 2);
    int rank = 0;
    switch (o.troopType) {
        case 1:
            if (e > 260 && fac[2])
                rank = 1;
            if (e > 500 && w > 180 && fac[3])
                rank = 2;
            break;
        case 2:
            if (e > 280 && fac[2])
                rank = 1;
            if (e > 550 && w > 225 && fac[2] && fac[3])
                rank = 2;
            break;
        case 4:
            if (e > 300 && w > 160 && fac[3])
                rank = 1;
            if (e > 580 && w > 240 && fac[2] && fac[5] && late && lord == 0)
                rank = 2;
            break;
        case 8:
            if (e > 320 && w > 90 && fac[1] && fac[2])
                rank = 1;
            if (e > 620 && w > 90 && (fac[1] || fac[4]))
                rank = 2;
            break;
        case 16:
            if (e > 350 && w > 220 && fac[2] && fac[4])
                rank = 1;
            if (e > 660 && w > 240 && (fac[4] || fac[5]))
                rank = 2;
            break;
        case 32:
            if (e > 320 && ord > 125)
                rank = 1;
            if (e > 620 && ord > 200 && o.trinket == 55)
                rank = 2;
            break;
        case 64:
            if (e > 325 && ord > 140)
                rank = 1;
            if (e > 750 && ord > 235 && (o.trinket == 57 || o.trinket == 58))
                rank = 2;
            break;
        case 128:
            if (e > 360 && w > 120 && fac[1] && fac[4])
                rank = 1;
            if (e > 660 && w > 225 && (fac[1] || fac[4] || fac[5]))
                rank = 2;
            break;
        default:
            break;
    }
    o.rank = int16_t(rank);
    return 1;
}
