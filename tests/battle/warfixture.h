// Shared set-up of the battle rules tests: the test dice, a report that records what the
// rules say, and a small world with two sides to build cases in.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "battle/warrules.h"
#include "tests/support/dice.h"
#include "strategy/sdata.h"

// Keeps every event; file names are copied, since they live only during the report.
class RecordingReport : public WarReport {
public:
    struct Entry {
        WarEvent e;
        std::string file, sound;
    };
    void report(const WarEvent& e) override
    {
        Entry x{e, e.file ? e.file : "", e.sound ? e.sound : ""};
        x.e.file = x.e.sound = nullptr;
        events.push_back(x);
    }
    int exchangeFrames(const char*) override { return frames; }
    int answerChallenge(int16_t, int16_t, int16_t) override { return answer; }

    std::vector<int> sentences() const
    {
        std::vector<int> v;
        for (const Entry& x : events)
            if (x.e.kind == WarEventKind::Message)
                v.push_back(x.e.sentence);
        return v;
    }
    const Entry* findMessage(int sentence) const
    {
        for (const Entry& x : events)
            if (x.e.kind == WarEventKind::Message && x.e.sentence == sentence)
                return &x;
        return nullptr;
    }
    int countOf(WarEventKind k) const
    {
        int n = 0;
        for (const Entry& x : events)
            n += x.e.kind == k;
        return n;
    }
    std::vector<std::string> files(WarEventKind k) const
    {
        std::vector<std::string> v;
        for (const Entry& x : events)
            if (x.e.kind == k)
                v.push_back(x.file);
        return v;
    }
    std::vector<Entry> events;
    int frames = 0;
    int answer = -1;
};

// A plain officer: no equipment, no skills, formation 0 known and in use, ready to fight.
inline void plainOfficer(int16_t id, int16_t martial = 100, int16_t intellect = 100,
                         int32_t troops = 5000)
{
    OFFICER_RECORD& o = officerTable[id];
    o = builtinOfficers[id];
    o.city = 3;
    o.martial = martial;
    o.intellect = intellect;
    o.weapon = o.armour = o.trinket = o.mount = -1;
    o.formation = 1;
    o.formations = 1;
    o.skillsA = 0;
    o.skillsB = 0;
    o.age = 30;
    o.troopType = 1;
    o.experience = 0;
    o.morale = 200;
    o.maxTroops = 10000;
    o.troops = troops;
    o.wounded = 0;
    o.food = 100000;
    o.special = -1;
    o.rank = 0;
}

// A quiet world: cities without owners, settings at their defaults.
inline void quietWorld()
{
    std::memset(cityTable, 0, sizeof cityTable);
    for (CITY_RECORD& c : cityTable)
        c.owner = -1;
    sdState.difficulty = 0;
    sdState.eventsOn = 0;
}

// Two sides placed straight into the rules (no set-up draws): officers `mine` against
// `theirs`, on area terrain `terrain` (fieldA = fieldB = 100 + terrain).
inline void placeSides(WarRules& war, WAR_PARAMS& p, std::initializer_list<int16_t> mine,
                       std::initializer_list<int16_t> theirs, int16_t terrain = 0)
{
    p = WAR_PARAMS{};
    p.fieldA = p.fieldB = int16_t(100 + terrain);
    p.homeCity = 0;
    p.targetCity = 0;
    p.playerSide = 1;
    war.params = &p;
    war.terrain = terrain;
    war.my_peo_max = int16_t(mine.size());
    war.anti_peo_max = int16_t(theirs.size());
    int i = 0;
    for (int16_t id : mine) {
        war.playerRoles[i] = id;
        war.playerStartTroops[i++] = officerTable[id].troops;
    }
    i = 0;
    for (int16_t id : theirs) {
        war.enemyRoles[i] = id;
        war.enemyStartTroops[i++] = officerTable[id].troops;
    }
    for (WAR_ORDER& o : war.orders)
        o = {0, 0, 0, 0, 1, 0, 0};
}
