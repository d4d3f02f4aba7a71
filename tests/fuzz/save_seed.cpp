#include "save_seed.h"

#include <cstring>
#include <vector>

#include "strategy/sdata.h"

namespace fuzz {

std::string saveSeed()
{
    SData& sd = sdata();
    std::memcpy(officerTable, builtinOfficers, sizeof officerTable);
    std::memcpy(treasureTable, builtinTreasures, sizeof treasureTable);
    std::memset(&sdState, 0, sizeof sdState);
    sdState.scenario = 1;
    sd.scenarioSetUp();
    sdState.month = 3;
    sdState.worldArea = 4;
    sdState.place = 19;
    sdState.previousPlace = 2004;
    sdState.homeCity = 19;
    sdState.song = 2;
    std::strcpy(sdState.frameFile, "city19.frm");
    std::strcpy(sdState.roleFile, "city19.rle");
    for (STORE_ENTRY& e : sdState.store.entries)
        e = {-1, 0};
    sd.addGoods(12);
    sd.addGoods(70);
    for (short i = 0; i < 3; ++i) {
        ROLE_RECORD r = blankRoleRecord();
        r.id = r.person = i;
        r.kind = 1;
        partyRoles[i].setup(&r, sd.rolePeople());
        partyRoles[i].setPos(10, short(10 + i));
        r.id = short(200 + i);
        sceneRoles[i].setup(&r, sd.rolePeople());
    }
    sdState.partyCount = 3;
    sdState.sceneRoleCount = 3;
    std::vector<uint8_t> bytes(static_cast<size_t>(SData::kSaveSize));
    sd.saveGameBytes(bytes.data());
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace fuzz
