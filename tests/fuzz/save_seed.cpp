/*
 * Builds the save seed: a started game given a song, two goods, three party and three scene roles,
 * written by saveGameBytes at the full save size.
 */
#include "save_seed.h"

#include <cstring>
#include <vector>

#include "strategy/sdata.h"
#include "tests/strategy/city19_game.h"

namespace fuzz {

std::string saveSeed()
{
    SData& sd = startInCity19();
    sdState.song = 2;
    sd.addGoods(12);
    sd.addGoods(70);
    for (short i = 0; i < 3; ++i) {
        ROLE_RECORD r = blankRoleRecord();
        r.id = r.person = i;
        r.kind = 1;
        partyRoles[i].setup(&r, sd.rolePeople());
        partyRoles[i].setPos(10, short(10 + i));
        // Scene roles reuse the record with ids 200, 201 and 202; person stays i.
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
