// A game of scenario 1 from the built-in tables, in its third month, standing in city 19 (come
// from place 2004) with an empty store: the game the save benchmark and the save game's fuzz
// seed fill with a party and people, then save.
#pragma once

#include <cstring>

#include "strategy/sdata.h"

inline SData& startInCity19()
{
    SData& sd = sdata();
    std::memcpy(officerTable, builtinOfficers, sizeof officerTable);
    std::memcpy(treasureTable, builtinTreasures, sizeof treasureTable);
    std::memset(&sdState, 0, sizeof sdState);
    sdState.scenario = 1;
    sd.scenarioSetUp();
    sdState.month = 3;
    sdState.worldArea = 4;
    sdState.place = sdState.homeCity = 19;
    sdState.previousPlace = 2004;
    std::strcpy(sdState.frameFile, "city19.frm");
    std::strcpy(sdState.roleFile, "city19.rle");
    for (STORE_ENTRY& e : sdState.store.entries)
        e = {-1, 0};
    return sd;
}
