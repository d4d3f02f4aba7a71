// What the files of the world's rules (month, events, lords, wars) share: the standard boxes at
// the bottom of the map, the yes/no question, names as sentences and fields kept in range.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "lib/gassert.h"
#include "sdata.h"
#include "sdata_view.h"

#ifndef SD_ASSERT
#define SD_ASSERT(cond) GASSERT(cond, "sdata", __LINE__)
#endif

namespace sdrules {

constexpr short kTicks = 150;  // a box that closes by itself
constexpr short kWait = 0;     // a box that waits for a key
constexpr int32_t kMaxFood = 999999;
constexpr int16_t kMarkedCaptive = -3;  // a prisoner's city while a war settles

inline short officerName(int officer) { return short(320 + officer); }
inline short cityName(int city) { return short(270 + city); }
inline bool isCity(int c) { return c >= 0 && c < kCities; }

// Five sub-sentences (-1 unused) and five numbers for a box.
struct Inserts {
    int16_t subs[5] = {-1, -1, -1, -1, -1};
    int32_t numbers[5] = {};
    Inserts(std::initializer_list<int> s, std::initializer_list<int32_t> n)
    {
        int i = 0;
        for (int v : s)
            if (i < 5)
                subs[i++] = int16_t(v);
        i = 0;
        for (int32_t v : n)
            if (i < 5)
                numbers[i++] = v;
    }
};

// The standard box at (100, 379), 300 x 60.
inline void box(short sentence, std::initializer_list<int> subs = {},
                std::initializer_list<int32_t> numbers = {}, short ticks = kTicks)
{
    Inserts in(subs, numbers);
    sdView().messageBox(100, 379, 300, 60, sentence, in.subs, in.numbers, ticks);
}

// The news box at the same place, closing by itself.
inline void news(short sentence, std::initializer_list<int> subs = {},
                 std::initializer_list<int32_t> numbers = {})
{
    Inserts in(subs, numbers);
    sdView().noticeBox(100, 379, 300, 60, sentence, in.subs, in.numbers, kTicks);
}

// A yes/no question: true for the first sentence.
inline bool askYesNo(short x = 320, short y = 300, short yes = 609, short no = 610)
{
    const int16_t items[2] = {yes, no};
    return sdView().chooseItem(x, y, items, 2) == 0;
}

// A field plus delta, kept within lo..hi.
template <class F>
inline void addClamped(F& field, int64_t delta, int64_t lo, int64_t hi)
{
    field = std::clamp<int64_t>(int64_t(field) + delta, lo, hi);
}

// The lord's record, or null when the officer is no lord.
inline KING_RECORD* lordRecord(int lord)
{
    const short k = sdata().kingIndex(short(lord));
    return k < 0 ? nullptr : &kingList.kings[k];
}

inline void addMoney(int lord, int64_t delta)
{
    if (KING_RECORD* k = lordRecord(lord))
        addClamped(k->money, delta, 0, kMaxMoney);
}

inline void addReputation(int lord, int64_t delta)
{
    if (KING_RECORD* k = lordRecord(lord))
        addClamped(k->reputation, delta, 0, 999);
}

inline bool isDead(int officer) { return officerTable[officer].city == kCityDead; }

// What the officers of each city add up to, from one pass over the officer table. The month's
// rules ask the same sums of many cities between two changes of who stands where; a tally
// taken after the last change answers them all as the scans would.
struct CityTally {
    int16_t members[kCities];     // serving officers
    int32_t troops[kCities];      // their troops: the garrison sumGarrison would store
    int32_t ability[kCities];     // their martial + intellect
    int32_t abilityAll[kCities];  // martial + intellect of everyone standing there
    int16_t free[kCities];        // free officers (status -1), whom a lord may hire
    int16_t first[kCities + 1];   // the serving officers of city c are ids[first[c]..first[c+1])
    int16_t ids[kOfficers];       // in id order
};
CityTally tallyCities();
// cityOfficers from a tally: the party refreshed, the city's officers strongest first.
short cityOfficers(const CityTally& t, short city, short* list);
// The measures of the lords' rules from a tally (with the garrisons as stored).
float cityStrength(const CityTally& t, short city);
float lordStrength(const CityTally& t, short a, short b);
float neighbourThreat(const CityTally& t, short city);
// The city actions of the month on a tally taken since anybody last moved, joined or left:
// the month keeps one tally across its cities and takes it again after an action that did
// something (an action that returns 0 has moved nobody). SData's actions of the same names take
// a fresh tally.
short cityReinforce(const CityTally& t, short city);
short cityExpand(const CityTally& t, short city);
short cityAttack(const CityTally& t, short city);
short cityRecruit(const CityTally& t, short city);
short cityEquip(const CityTally& t, short city);
// sumGarrison from a tally.
inline int32_t storeGarrison(const CityTally& t, short city)
{
    return cityTable[city].garrison = t.troops[city];
}

}  // namespace sdrules
