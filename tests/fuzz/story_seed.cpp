#include "story_seed.h"

#include <cstring>

#include "engine/grole.h"
#include "pc/le.h"
#include "story/pdata.h"

namespace fuzz {

// A game of one party member on scene 1 with the built-in tables.
std::string storySaveSeed()
{
    using namespace story;
    PDATA_STATE st;
    std::memset(&st, 0, sizeof st);
    st.partyCount = 1;
    st.flags[0] = 1;
    for (auto& item : st.items)
        item = -1;
    for (auto& book : st.books)
        for (auto& entry : book)
            entry = -1;
    st.items[0] = 88;
    st.itemCount = 1;
    st.money = 1000;
    std::strcpy(st.roleFile, "god.rle");
    std::strcpy(st.frameFile, "god.frm");
    std::string s = "save";
    s.append(reinterpret_cast<const char*>(&st), sizeof st);
    s.append(reinterpret_cast<const char*>(builtinRoleStats), sizeof builtinRoleStats);
    s.append(reinterpret_cast<const char*>(builtinSearchSpots), sizeof builtinSearchSpots);
    s += std::string(kSceneLinkSize, '\0');
    for (int i = 0; i < kPartySlots + kSceneSlots; ++i) {
        uint8_t slot[PData::kSlotBytes] = {};
        ROLE_RECORD r = blankRoleRecord();
        r.id = int16_t(i < kPartySlots ? 0 : 500 + i % 60);
        le::put16(slot, uint16_t(54));
        le::put16(slot + 2, uint16_t(84));
        le::put16(slot + 6, 1);
        le::put16(slot + 8, i == 0 || i == kPartySlots + 3);
        encodeRoleRecord(r, slot + 10);
        s.append(reinterpret_cast<const char*>(slot), sizeof slot);
    }
    return s;
}

}  // namespace fuzz
