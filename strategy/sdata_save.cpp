// Save games: the whole game in one file per slot, "SAVE\DATA.<slot>", and the slot last saved
// in "save\seq.dat".
//
// A save is written beside the old file and takes its place in one rename, so a save that
// fails at any step leaves the old one whole. A load reads the file into a copy, checks every
// value the game later uses as an index or relies on, and only then takes it, so a damaged or
// foreign file leaves the running game as it was.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/file.h"
#include "lib/gassert.h"
#include "pc/pc.h"
#include "sdata.h"

#define SD_ASSERT(cond) GASSERT(cond, "sdata", __LINE__)

namespace {

// Where each block of the game lies in the file.
constexpr int32_t kStateAt = 4;
constexpr int32_t kOfficersAt = kStateAt + int32_t(sizeof(SDATA_STATE));
constexpr int32_t kCitiesAt = kOfficersAt + int32_t(sizeof(OFFICER_RECORD)) * kOfficers;
constexpr int32_t kTreasuresAt = kCitiesAt + int32_t(sizeof(CITY_RECORD)) * kCities;
constexpr int32_t kLinkAt = kTreasuresAt + int32_t(sizeof(TREASURE_RECORD)) * kTreasures;
constexpr int32_t kPartyAt = kLinkAt + kSceneLinkSize;
constexpr int32_t kSlotSize = 10 + kRoleRecordSize;
constexpr int32_t kSceneAt = kPartyAt + kSlotSize * kPartyRoles;
constexpr int32_t kRelationsAt = kSceneAt + kSlotSize * kSceneRoles;
constexpr int32_t kKingsAt = kRelationsAt + int32_t(sizeof(RELATION_RECORD)) * kRelations;
static_assert(kOfficersAt == 21385 && kCitiesAt == 41803 && kTreasuresAt == 43513);
static_assert(kLinkAt == 45039 && kPartyAt == 45082 && kSceneAt == 46297);
static_assert(kRelationsAt == 66466 && kKingsAt == 68146);
static_assert(kKingsAt + int32_t(sizeof(KING_LIST)) == SData::kSaveSize);

constexpr char kMagic[4] = {'s', 'a', 'v', 'e'};

// A role object as the file holds it.
struct RoleSlot {
    int16_t x, y, facing, state, active;
    ROLE_RECORD record;
};

void putSlot(const RoleSlot& s, uint8_t* b)
{
    le::put16(b, uint16_t(s.x));
    le::put16(b + 2, uint16_t(s.y));
    le::put16(b + 4, uint16_t(s.facing));
    le::put16(b + 6, uint16_t(s.state));
    le::put16(b + 8, uint16_t(s.active));
    encodeRoleRecord(s.record, b + 10);
}

void getSlot(const uint8_t* b, RoleSlot& s)
{
    s.x = le::get16(b);
    s.y = le::get16(b + 2);
    s.facing = le::get16(b + 4);
    s.state = le::get16(b + 6);
    s.active = le::get16(b + 8);
    decodeRoleRecord(b + 10, &s.record);
}

// An empty slot is written as zeros, whatever its role object last held, so the same game
// always saves to the same bytes.
RoleSlot slotOf(const GRole& r)
{
    RoleSlot s;
    std::memset(&s, 0, sizeof s);
    if (r.isActive())
        s = RoleSlot{r.getX(), r.getY(), r.getFacing(), r.getState(), 1, *r.getRecord()};
    return s;
}

void restoreSlot(GRole& role, const RoleSlot& s, GPeopleArray* people)
{
    if (s.active != 1) {
        role.setup(nullptr, nullptr);
        return;
    }
    role.setup(&s.record, people);
    role.setPos(s.x, s.y);
    role.setFacing(s.facing);
    role.setState(s.state);
}

std::string dataName(short slot) { return "SAVE\\DATA." + std::to_string(slot); }

// ---- The checks of a save read aside. Each gives what is wrong, or "" when nothing is.

std::string bad(const char* what, int value)
{
    return std::string(what) + " " + std::to_string(value);
}

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A name in a fixed field: it must end inside the field, and name a file in the scene folders
// (no folder of its own, no way up).
bool safeName(const char* field, size_t n, bool mayBeEmpty)
{
    const size_t len = strnlen(field, n);
    if (len == n || (len == 0 && !mayBeEmpty))
        return false;
    const std::string s(field, len);
    return s.find('\\') == std::string::npos && s.find('/') == std::string::npos &&
           s.find("..") == std::string::npos;
}

// City 0..44, 2000 + area 1..26 on a world area, 3000 and above in other scenes.
bool validPlace(int p)
{
    return inRange(p, 0, kCities - 1) || inRange(p, 2001, 2000 + kAreas) || p >= 3000;
}

bool validGoods(int g, bool noneAllowed)
{
    return inRange(g, 0, kGoods - 1) || (noneAllowed && g == -1);
}

// How many columns (or rows) the world map's crosshair moves over: the distinct positive
// values of the city marks.
int worldSteps(bool rows)
{
    int16_t values[kCities];
    int n = 0;
    for (const MAP_CELL& m : WORLD_POSITION.marks) {
        const int16_t v = rows ? m.y : m.x;
        bool seen = v <= 0;
        for (int i = 0; i < n && !seen; ++i)
            seen = values[i] == v;
        if (!seen)
            values[n++] = v;
    }
    return n;
}

bool oneBitOf(int v, int bits) { return v > 0 && v < (1 << bits) && (v & (v - 1)) == 0; }

}  // namespace

struct SData::SaveImage {
    SDATA_STATE state;
    OFFICER_RECORD officers[kOfficers];
    CITY_RECORD cities[kCities];
    TREASURE_RECORD treasures[kTreasures];
    SCENE_LINK link;
    RoleSlot party[kPartyRoles];
    RoleSlot scene[kSceneRoles];
    RELATION_RECORD relations[kRelations];
    KING_LIST kings;
};

void SData::SaveImageDeleter::operator()(SaveImage* save) const { delete save; }

const char* SData::savedFrameFile(const SaveImage& save) { return save.state.frameFile; }

namespace {

std::string checkLink(const SCENE_LINK& l, const char* which)
{
    if (!safeName(l.frame, sizeof l.frame, true) || !safeName(l.roleFile, sizeof l.roleFile, true))
        return std::string("a damaged name in the ") + which;
    return "";
}

// Everything a later rule indexes a table with or asserts on.
std::string checkImage(const SData::SaveImage& g)
{
    const SDATA_STATE& s = g.state;
    if (!inRange(s.partyCount, 0, kPartyRoles))
        return bad("a party of", s.partyCount);
    if (!inRange(s.sceneRoleCount, 0, kSceneRoles))
        return bad("a scene of people numbering", s.sceneRoleCount);
    if (!inRange(s.song, 0, kSongs - 1))
        return bad("song", s.song);
    if (!validPlace(s.place))
        return bad("place", s.place);
    if (!validPlace(s.previousPlace))
        return bad("previous place", s.previousPlace);
    if (!inRange(s.homeCity, 0, kCities - 1))
        return bad("home city", s.homeCity);
    if (!inRange(s.worldArea, 1, kAreas))
        return bad("world area", s.worldArea);
    if (!inRange(s.scenario, 0, kScenarios - 1))
        return bad("scenario", s.scenario);
    if (!inRange(s.difficulty, 0, 2))
        return bad("difficulty", s.difficulty);
    if (!inRange(s.month, 1, 12))
        return bad("month", s.month);
    if (!inRange(s.worldCursorX, 0, worldSteps(false) - 1))
        return bad("world map cursor column", s.worldCursorX);
    if (!inRange(s.worldCursorY, 0, worldSteps(true) - 1))
        return bad("world map cursor row", s.worldCursorY);
    if (!inRange(s.store.count, 0, kStoreSlots))
        return bad("a goods store of", s.store.count);
    for (int i = 0; i < kStoreSlots; ++i)
        if (!validGoods(s.store.entries[i].goods, true))
            return bad("goods in the store:", s.store.entries[i].goods);
    if (!safeName(s.frameFile, sizeof s.frameFile, false))
        return "a damaged frame file name";
    if (!safeName(s.roleFile, sizeof s.roleFile, true))
        return "a damaged role file name";
    if (std::string e = checkLink(s.lastLink, "last city link"); !e.empty())
        return e;
    if (std::string e = checkLink(g.link, "scene link"); !e.empty())
        return e;

    for (int i = 0; i < kOfficers; ++i) {
        const OFFICER_RECORD& o = g.officers[i];
        const std::string who = "officer " + std::to_string(i) + ":";
        if (!inRange(o.city, kCityDead, kCities - 1))
            return bad((who + " city").c_str(), o.city);
        for (int piece : {int(o.weapon), int(o.armour), int(o.trinket), int(o.mount)})
            if (!validGoods(piece, true))
                return bad((who + " equipment").c_str(), piece);
        if (o.formation != 0 && !oneBitOf(o.formation, kFormations))
            return bad((who + " formation").c_str(), o.formation);
        if ((uint16_t(o.formations) >> kFormations) != 0)
            return bad((who + " formations").c_str(), o.formations);
        if (!oneBitOf(o.troopType, 8))
            return bad((who + " troop type").c_str(), o.troopType);
        if (!inRange(o.experience, 0, 1000))
            return bad((who + " experience").c_str(), o.experience);
        if (!inRange(o.special, -1, kSpecials - 1))
            return bad((who + " special").c_str(), o.special);
        if (!inRange(o.rank, 0, 2))
            return bad((who + " rank").c_str(), o.rank);
    }
    for (int c = 0; c < kCities; ++c) {
        const CITY_RECORD& k = g.cities[c];
        const std::string which = "city " + std::to_string(c) + ":";
        if (!inRange(k.owner, -1, kOfficers - 1))
            return bad((which + " owner").c_str(), k.owner);
        if (!inRange(k.terrain, 0, 4))
            return bad((which + " terrain").c_str(), k.terrain);
        if (!inRange(k.facility, 0, 5))
            return bad((which + " facility").c_str(), k.facility);
    }
    for (const TREASURE_RECORD& t : g.treasures)
        if (!validGoods(t.content, true) && t.content != kTreasureGold &&
            t.content != kTreasureFood)
            return bad("a treasure of", t.content);
    for (const RELATION_RECORD& r : g.relations)
        if (!inRange(r.lordA, -1, kOfficers - 1) || !inRange(r.lordB, -1, kOfficers - 1))
            return bad("a relation of lord",
                       inRange(r.lordA, -1, kOfficers - 1) ? r.lordB : r.lordA);
    if (!inRange(g.kings.count, 0, kMaxLords))
        return bad("a list of lords numbering", g.kings.count);
    for (int i = 0; i < g.kings.count; ++i) {
        const KING_RECORD& k = g.kings.kings[i];
        if (!inRange(k.role, 0, kOfficers - 1))
            return bad("lord", k.role);
        if (!inRange(k.colour, 0, kMaxLords - 1))
            return bad("a lord's colour", k.colour);
    }
    for (const RoleSlot& r : g.party)
        if (r.active == 1 && !inRange(r.record.id, 0, kOfficers - 1))
            return bad("a party member", r.record.id);
    return "";
}

void encode(const SData::SaveImage& g, uint8_t* b)
{
    std::memcpy(b, kMagic, 4);
    std::memcpy(b + kStateAt, &g.state, sizeof g.state);
    std::memcpy(b + kOfficersAt, g.officers, sizeof g.officers);
    std::memcpy(b + kCitiesAt, g.cities, sizeof g.cities);
    std::memcpy(b + kTreasuresAt, g.treasures, sizeof g.treasures);
    encodeSceneLink(g.link, b + kLinkAt);
    for (int i = 0; i < kPartyRoles; ++i)
        putSlot(g.party[i], b + kPartyAt + kSlotSize * i);
    for (int i = 0; i < kSceneRoles; ++i)
        putSlot(g.scene[i], b + kSceneAt + kSlotSize * i);
    std::memcpy(b + kRelationsAt, g.relations, sizeof g.relations);
    std::memcpy(b + kKingsAt, &g.kings, sizeof g.kings);
}

void decode(const uint8_t* b, SData::SaveImage& g)
{
    std::memcpy(&g.state, b + kStateAt, sizeof g.state);
    std::memcpy(g.officers, b + kOfficersAt, sizeof g.officers);
    std::memcpy(g.cities, b + kCitiesAt, sizeof g.cities);
    std::memcpy(g.treasures, b + kTreasuresAt, sizeof g.treasures);
    // The link is kept as the file has it: its names are checked whole, not cut short.
    std::memcpy(&g.link, b + kLinkAt, sizeof g.link);
    for (int i = 0; i < kPartyRoles; ++i)
        getSlot(b + kPartyAt + kSlotSize * i, g.party[i]);
    for (int i = 0; i < kSceneRoles; ++i)
        getSlot(b + kSceneAt + kSlotSize * i, g.scene[i]);
    std::memcpy(g.relations, b + kRelationsAt, sizeof g.relations);
    std::memcpy(&g.kings, b + kKingsAt, sizeof g.kings);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saving.

void SData::saveGameBytes(uint8_t* out)
{
    auto g = std::make_unique<SaveImage>();
    g->state = sdState;
    std::memcpy(g->officers, officerTable, sizeof g->officers);
    std::memcpy(g->cities, cityTable, sizeof g->cities);
    std::memcpy(g->treasures, treasureTable, sizeof g->treasures);
    // The way back of the scene, or nothing when the scene has no link.
    GScene& scene = gameScene();
    if (scene.getLinkCount() > 0 && scene.getLinks())
        g->link = scene.getLinks()[0];
    else
        std::memset(&g->link, 0, sizeof g->link);
    for (int i = 0; i < kPartyRoles; ++i)
        g->party[i] = slotOf(partyRoles[i]);
    for (int i = 0; i < kSceneRoles; ++i)
        g->scene[i] = slotOf(sceneRoles[i]);
    std::memcpy(g->relations, relationTable, sizeof g->relations);
    g->kings = kingList;
    encode(*g, out);
}

short SData::saveGame(short slot)
{
    SD_ASSERT(slot >= 0 && slot <= 10);
    std::vector<uint8_t> bytes(kSaveSize);
    saveGameBytes(bytes.data());
    const std::string name = dataName(slot);
    std::string why;
    if (!pc::writeFileSafely(name, bytes.data(), uint32_t(bytes.size()), &why)) {
        std::printf("Failed to save data!\n");
        std::printf("%s; the old save is kept.\n", why.c_str());
        return 0;
    }
    // Only a save in place is marked as the last one.
    if (slot >= 1 && slot <= 10) {
        uint8_t seq[2];
        le::put16(seq, uint16_t(slot - 1));
        if (!pc::writeFileSafely("save\\seq.dat", seq, sizeof seq, &why)) {
            std::printf("Failed to write data!\n");
            std::printf("%s; the game is saved in %s.\n", why.c_str(), name.c_str());
            return 0;
        }
    }
    return 1;
}

short SData::lastSavedSlot()
{
    File f("save\\seq.dat");
    uint8_t b[2];
    if (!f.open(File::kRead) || f.read(b, 2) != 2)
        return -1;
    const int index = le::get16(b);
    return index >= 0 && index <= 9 ? short(index + 1) : short(-1);
}

// ---------------------------------------------------------------------------------------------
// Loading.

SData::StagedSave SData::checkSave(const uint8_t* bytes, int32_t size, const char* name)
{
    std::string problem;
    if (size < 4) {
        std::printf("Failed to read data!\n");
        problem = "short";
    } else if (std::memcmp(bytes, kMagic, 4) != 0) {
        std::printf("Invalid data fromat!\n");
        problem = "magic";
    } else if (size < kSaveSize) {
        std::printf("Failed to read data!\n");
        problem = "short";
    } else if (size > kSaveSize) {
        std::printf("ERROR: Invalid save_file!\n");
        problem = "long";
    }
    StagedSave g;
    if (problem.empty()) {
        g.reset(new SaveImage);
        decode(bytes, *g);
        problem = checkImage(*g);
        if (!problem.empty())
            std::printf("The save file %s holds %s.\n", name, problem.c_str());
    }
    if (!problem.empty()) {
        std::printf("ERROR: Failed to read save_file!\n");
        return nullptr;
    }
    return g;
}

SData::StagedSave SData::readSave(short slot)
{
    const std::string name = dataName(slot);
    File f(name);
    if (!f.open(File::kRead)) {
        std::printf("Failed to open the data file.\n");
        return nullptr;
    }
    // One byte more than a save holds tells a longer file.
    std::vector<uint8_t> bytes(size_t(kSaveSize) + 1);
    int32_t got = 0;
    while (got < int32_t(bytes.size())) {
        const int32_t n = f.read(bytes.data() + got, int32_t(bytes.size()) - got);
        if (n <= 0)
            break;
        got += n;
    }
    return checkSave(bytes.data(), got, name.c_str());
}

void SData::takeSave(const SaveImage& g)
{
    sdState = g.state;
    std::memcpy(officerTable, g.officers, sizeof g.officers);
    std::memcpy(cityTable, g.cities, sizeof g.cities);
    std::memcpy(treasureTable, g.treasures, sizeof g.treasures);
    savedLink = g.link;
    for (int i = 0; i < kPartyRoles; ++i)
        restoreSlot(partyRoles[i], g.party[i], rolePeople_);
    for (int i = 0; i < kSceneRoles; ++i)
        restoreSlot(sceneRoles[i], g.scene[i], rolePeople_);
    std::memcpy(relationTable, g.relations, sizeof g.relations);
    kingList = g.kings;
}

short SData::loadGameBytes(const uint8_t* bytes, int32_t size)
{
    StagedSave g = checkSave(bytes, size, "given");
    if (!g)
        return 0;
    takeSave(*g);
    return 1;
}

short SData::loadGame(short slot)
{
    StagedSave g = readSave(slot);
    if (!g)
        return 0;
    takeSave(*g);
    return 1;
}
