/*
 * Builds the role-playing mode's seeds byte by byte, little-endian: a save of a tag, the raw
 * state, the built-in tables and encoded role slots; a movie descriptor and frames; an action file
 * of counted records. setUpMovies writes the fixed movie pair once per process.
 */
#include "story_seed.h"

#include <cstring>
#include <vector>

#include "engine/grole.h"
#include "pc/le.h"
#include "fuzz_files.h"
#include "story/pdata.h"

namespace fuzz {

// A game of one party member on scene 1 with the built-in tables.
std::string storySaveSeed()
{
    using namespace story;
    PDATA_STATE st;
    // Zeroed first so fields not set below, and padding bytes appended raw with the struct, are 0.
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
        // Words at bytes 0, 2, 6 and 8, then the encoded role record from byte 10.
        le::put16(slot, uint16_t(54));
        le::put16(slot + 2, uint16_t(84));
        le::put16(slot + 6, 1);
        // Word 8 is 1 only in slot 0 and in the fourth scene slot.
        le::put16(slot + 8, i == 0 || i == kPartySlots + 3);
        encodeRoleRecord(r, slot + 10);
        s.append(reinterpret_cast<const char*>(slot), sizeof slot);
    }
    return s;
}

namespace {

std::string movieDescriptor(const char* frameFile)
{
    std::string d = "movc" + le16(600) + le16(3) + le16(6) + le16(5) + std::string(1, char(8));
    d += le16(12) + le16(0) + le16(2) + le16(1) + le16(0) + le16(3) + le16(4);
    // Unset entries are 0, so 16 words follow: stepX 2, -2, 0, 0, 0, 0, 0, 0.
    const int stepX[8] = {2, -2, 0}, stepY[8] = {0, 0, 2};
    for (int v : stepX)
        d += le16(v);
    for (int v : stepY)
        d += le16(v);
    d += le16(5) + le16(0) + le16(0) + le16(1) + le16(40) + le16(40);
    d += le16(0) + le16(0) + le16(200) + le16(200);
    return d + field(frameFile, 40);
}

}  // namespace

std::string movieDescriptorSeed() { return movieDescriptor("f.mg"); }

// Frames of every kind: most with pixels, some (kind 1) keeping the picture before.
std::string movieFramesSeed()
{
    std::string g;
    for (int q = 0; q < 3; ++q)
        for (int k = 0; k < 4; ++k) {
            // Bare frames where (q + k) % 3 == 2: k = 2 for q = 0, k = 1 for q = 1, k = 0 and 3
            // for q = 2.
            const bool bare = (q + k) % 3 == 2;
            g += le16(bare ? 1 : 0) + le16(k - 1) + le16(1 - k);
            if (!bare)
                g += std::string(30, char(16 * q + k + 1));
        }
    return g;
}

void setUpMovies()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    put("mov/f.mg", movieFramesSeed());
    put("mov/g.mv", movieDescriptor("g.mg"));
}

std::string actionFileSeed()
{
    const std::vector<std::vector<int16_t>> records = {
        {10000, 1, 10002, 3, 5, 10005, 300, 10006, 4, 3, 2, 10006, 0, 1, 1, 10007, 5, 30, 4,
         10008, 6, 2, 10009, 10010, 10011, 10012, 40, 10013, 7, 10014, 2, 10016, 12},
        {10000, 2, 10002, 200, 9, 10004, 999, 10015, 7, 10003, 9999},
        {10001, 1, 10002, 0, 1, 10014, 1},
        {10000, 3},
    };
    std::string area;
    for (const auto& r : records) {
        // A record is its word count then its words; e.g. {10000, 3} adds 2, 10000, 3.
        area += le16(int(r.size()));
        for (int16_t w : r)
            area += le16(w);
    }
    // Header: "act ", the record count, then the area's size in bytes as four little-endian bytes.
    std::string out = "act " + le16(int(records.size()));
    const uint32_t n = uint32_t(area.size());
    for (int i = 0; i < 4; ++i)
        out += char((n >> (8 * i)) & 0xFF);
    return out + area;
}

}  // namespace fuzz
