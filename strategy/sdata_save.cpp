// Save games: the whole game in one file per slot, "SAVE\DATA.<slot>", and the slot last saved
// in "save\seq.dat".
//
// A save is written beside the old file and takes its place in one rename, so a save that
// fails at any step leaves the old one whole. A load reads the file into a copy, checks every
// value the game later uses as an index or relies on, and only then takes it, so a damaged or
// foreign file leaves the running game as it was.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/roleslot.h"
#include "engine/savename.h"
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
constexpr int32_t kSlotSize = kRoleSlotSize;
constexpr int32_t kSceneAt = kPartyAt + kSlotSize * kPartyRoles;
constexpr int32_t kRelationsAt = kSceneAt + kSlotSize * kSceneRoles;
constexpr int32_t kKingsAt = kRelationsAt + int32_t(sizeof(RELATION_RECORD)) * kRelations;
static_assert(kOfficersAt == 21385 && kCitiesAt == 41803 && kTreasuresAt == 43513);
static_assert(kLinkAt == 45039 && kPartyAt == 45082 && kSceneAt == 46297);
static_assert(kRelationsAt == 66466 && kKingsAt == 68146);
static_assert(kKingsAt + int32_t(sizeof(KING_LIST)) == SData::kSaveSize);

constexpr char kMagic[4] = {'s', 'a', 'v', 'e'};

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
    // The file keeps no walking frame: a loaded role stands, as it stood in the new game that
    // was saved, not in the stride the role object last had before the load.
    role.setFrame(0);
}

// ---- The checks of a save read aside. The first value found wrong is described in `why`.

struct Problem {
    char why[96] = {};
    bool bad(const char* what, int value)
    {
        std::snprintf(why, sizeof why, "%s %d", what, value);
        return true;
    }
    bool bad(const char* what, int index, const char* field, int value)
    {
        std::snprintf(why, sizeof why, "%s %d: %s %d", what, index, field, value);
        return true;
    }
    bool bad(const char* text)
    {
        std::snprintf(why, sizeof why, "%s", text);
        return true;
    }
};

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

bool SData::savedLeader(const SaveImage& save, short* x, short* y)
{
    *x = save.party[0].x;
    *y = save.party[0].y;
    return save.party[0].active == 1;
}

namespace {

bool badLink(const SCENE_LINK& l)
{
    return !safeName(l.frame, sizeof l.frame, true) ||
           !safeName(l.roleFile, sizeof l.roleFile, true);
}

// Everything a later rule indexes a table with or asserts on; true when something is wrong.
bool badImage(const SData::SaveImage& g, Problem& p)
{
    const SDATA_STATE& s = g.state;
    if (!inRange(s.partyCount, 0, kPartyRoles))
        return p.bad("a party of", s.partyCount);
    if (!inRange(s.sceneRoleCount, 0, kSceneRoles))
        return p.bad("a scene of people numbering", s.sceneRoleCount);
    if (!inRange(s.song, 0, kSongs - 1))
        return p.bad("song", s.song);
    if (!validPlace(s.place))
        return p.bad("place", s.place);
    if (!validPlace(s.previousPlace))
        return p.bad("previous place", s.previousPlace);
    if (!inRange(s.homeCity, 0, kCities - 1))
        return p.bad("home city", s.homeCity);
    if (!inRange(s.worldArea, 1, kAreas))
        return p.bad("world area", s.worldArea);
    if (!inRange(s.scenario, 0, kScenarios - 1))
        return p.bad("scenario", s.scenario);
    if (!inRange(s.difficulty, 0, 2))
        return p.bad("difficulty", s.difficulty);
    if (!inRange(s.month, 1, 12))
        return p.bad("month", s.month);
    static const int columns = worldSteps(false), rows = worldSteps(true);
    if (!inRange(s.worldCursorX, 0, columns - 1))
        return p.bad("world map cursor column", s.worldCursorX);
    if (!inRange(s.worldCursorY, 0, rows - 1))
        return p.bad("world map cursor row", s.worldCursorY);
    if (!inRange(s.store.count, 0, kStoreSlots))
        return p.bad("a goods store of", s.store.count);
    for (const STORE_ENTRY& e : s.store.entries)
        if (!validGoods(e.goods, true))
            return p.bad("goods in the store:", e.goods);
    if (!safeName(s.frameFile, sizeof s.frameFile, false))
        return p.bad("a damaged frame file name");
    if (!safeName(s.roleFile, sizeof s.roleFile, true))
        return p.bad("a damaged role file name");
    if (badLink(s.lastLink))
        return p.bad("a damaged name in the last city link");
    if (badLink(g.link))
        return p.bad("a damaged name in the scene link");

    for (int i = 0; i < kOfficers; ++i) {
        const OFFICER_RECORD& o = g.officers[i];
        if (!inRange(o.city, kCityDead, kCities - 1))
            return p.bad("officer", i, "city", o.city);
        for (int piece : {int(o.weapon), int(o.armour), int(o.trinket), int(o.mount)})
            if (!validGoods(piece, true))
                return p.bad("officer", i, "equipment", piece);
        if (o.formation != 0 && !oneBitOf(o.formation, kFormations))
            return p.bad("officer", i, "formation", o.formation);
        if ((uint16_t(o.formations) >> kFormations) != 0)
            return p.bad("officer", i, "formations", o.formations);
        if (!oneBitOf(o.troopType, 8))
            return p.bad("officer", i, "troop type", o.troopType);
        if (!inRange(o.experience, 0, 1000))
            return p.bad("officer", i, "experience", o.experience);
        if (!inRange(o.special, -1, kSpecials - 1))
            return p.bad("officer", i, "special", o.special);
        if (!inRange(o.rank, 0, 2))
            return p.bad("officer", i, "rank", o.rank);
    }
    for (int c = 0; c < kCities; ++c) {
        const CITY_RECORD& k = g.cities[c];
        if (!inRange(k.owner, -1, kOfficers - 1))
            return p.bad("city", c, "owner", k.owner);
        if (!inRange(k.terrain, 0, 4))
            return p.bad("city", c, "terrain", k.terrain);
        if (!inRange(k.facility, 0, 5))
            return p.bad("city", c, "facility", k.facility);
    }
    for (const TREASURE_RECORD& t : g.treasures)
        if (!validGoods(t.content, true) && t.content != kTreasureGold &&
            t.content != kTreasureFood)
            return p.bad("a treasure of", t.content);
    for (const RELATION_RECORD& r : g.relations) {
        if (!inRange(r.lordA, -1, kOfficers - 1))
            return p.bad("a relation of lord", r.lordA);
        if (!inRange(r.lordB, -1, kOfficers - 1))
            return p.bad("a relation of lord", r.lordB);
    }
    if (!inRange(g.kings.count, 0, kMaxLords))
        return p.bad("a list of lords numbering", g.kings.count);
    for (int i = 0; i < g.kings.count; ++i) {
        const KING_RECORD& k = g.kings.kings[i];
        if (!inRange(k.role, 0, kOfficers - 1))
            return p.bad("lord", k.role);
        if (!inRange(k.colour, 0, kMaxLords - 1))
            return p.bad("a lord's colour", k.colour);
    }
    for (const RoleSlot& r : g.party)
        if (r.active == 1 && !inRange(r.record.id, 0, kOfficers - 1))
            return p.bad("a party member", r.record.id);
    return false;
}

// What reading a save gave: how far the blocks went, and whether a byte followed where the
// reading stopped.
enum class Read { Whole, Short, Magic };
struct ReadResult {
    Read blocks;
    bool more;
};

// Reads a save from `read` (n bytes into a place, the number read) into g, block by block in
// the file's order, then tries one byte more. A wrong magic skips the blocks, so the byte is
// tried right after it: only a foreign file of four bytes has none there.
template <class Source>
ReadResult readImage(Source&& read, SData::SaveImage& g)
{
    const Read blocks = [&] {
        char magic[4];
        if (read(magic, 4) != 4)
            return Read::Short;
        if (std::memcmp(magic, kMagic, 4) != 0)
            return Read::Magic;
        uint8_t slots[kSlotSize * kSceneRoles];
        auto whole = [&](void* into, int32_t n) { return read(into, n) == n; };
        const bool ok = whole(&g.state, sizeof g.state) && whole(g.officers, sizeof g.officers) &&
                        whole(g.cities, sizeof g.cities) &&
                        whole(g.treasures, sizeof g.treasures) && whole(&g.link, sizeof g.link) &&
                        whole(slots, kSlotSize * kPartyRoles);
        if (!ok)
            return Read::Short;
        for (int i = 0; i < kPartyRoles; ++i)
            decodeRoleSlot(slots + kSlotSize * i, &g.party[i]);
        if (!whole(slots, kSlotSize * kSceneRoles))
            return Read::Short;
        for (int i = 0; i < kSceneRoles; ++i)
            decodeRoleSlot(slots + kSlotSize * i, &g.scene[i]);
        if (!whole(g.relations, sizeof g.relations) || !whole(&g.kings, sizeof g.kings))
            return Read::Short;
        return Read::Whole;
    }();
    char more;
    return {blocks, read(&more, 1) == 1};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saving.

void SData::saveGameBytes(uint8_t* b)
{
    std::memcpy(b, kMagic, 4);
    std::memcpy(b + kStateAt, &sdState, sizeof sdState);
    std::memcpy(b + kOfficersAt, officerTable, sizeof officerTable);
    std::memcpy(b + kCitiesAt, cityTable, sizeof cityTable);
    std::memcpy(b + kTreasuresAt, treasureTable, sizeof treasureTable);
    // The way back of the scene, or zeros when the scene has no link.
    GScene& scene = gameScene();
    SCENE_LINK link{};
    if (scene.getLinkCount() > 0 && scene.getLinks())
        link = scene.getLinks()[0];
    encodeSceneLink(link, b + kLinkAt);
    for (int i = 0; i < kPartyRoles; ++i)
        encodeRoleSlot(slotOf(partyRoles[i]), b + kPartyAt + kSlotSize * i);
    for (int i = 0; i < kSceneRoles; ++i)
        encodeRoleSlot(slotOf(sceneRoles[i]), b + kSceneAt + kSlotSize * i);
    std::memcpy(b + kRelationsAt, relationTable, sizeof relationTable);
    std::memcpy(b + kKingsAt, &kingList, sizeof kingList);
}

short SData::saveGame(short slot)
{
    SD_ASSERT(slot >= 0 && slot <= 10);
    savedWithoutMark_ = false;
    std::vector<uint8_t> bytes(kSaveSize);
    saveGameBytes(bytes.data());
    const std::string name = saveFileName(slot);
    // Opened for reading and writing, as the game always opened its slot: a slot file that
    // refuses that (read-only, another owner's) is not replaced, and ends the save here.
    pc::SafeFile save(name, false, pc::SafeFile::Access::ReadWrite);
    if (save.failed() || !save.write(bytes.data(), uint32_t(bytes.size())) || !save.commit()) {
        std::printf(save.opened() ? "Failed to save data!\n" : "Failed to open the data file.\n");
        // Said only when seen: a slot that was empty, or that another game wrote meanwhile,
        // holds no old save of this one.
        std::printf(save.oldKept() ? "%s; the old save is kept.\n" : "%s.\n", save.error().c_str());
        return 0;
    }
    // Only a save in place is marked as the last one: the mark follows the slot, so a slot
    // that could not be written is never the one the load list opens on.
    if (slot >= 1 && slot <= 10) {
        uint8_t seq[2];
        le::put16(seq, uint16_t(slot - 1));
        pc::SafeFile f("save\\seq.dat", false, pc::SafeFile::Access::ReadWrite);
        if (f.failed()) {
            const int err = errno;
            std::printf("Failed to open seq.dat\n");
            std::printf("errno=%d \n", err);
        } else if (!f.write(seq, sizeof seq) || !f.commit()) {
            std::printf("Failed to write data!\n");
        }
        if (f.failed()) {
            std::printf("%s; the game is saved in %s.\n", f.error().c_str(), name.c_str());
            savedWithoutMark_ = true;
            return 0;
        }
    }
    return 1;
}

short SData::lastSavedSlot()
{
    File f("save\\seq.dat");
    uint8_t b[2];
    if (!f.open(File::kRead)) {
        std::printf("Failed to open seq.dat\n");
        return -1;
    }
    if (f.read(b, 2) != 2) {
        std::printf("Failed to read data!\n");
        return -1;
    }
    const int index = le::get16(b);
    return index >= 0 && index <= 9 ? short(index + 1) : short(-1);
}

// ---------------------------------------------------------------------------------------------
// Loading.

// Reports what reading gave; the image is kept only when it is whole and sound.
template <class Source>
SData::StagedSave SData::checkSave(Source&& source, const char* name)
{
    StagedSave g(new SaveImage);
    Problem problem;
    const ReadResult read = readImage(source, *g);
    if (read.blocks == Read::Short)
        std::printf("Failed to read data!\n");
    if (read.blocks == Read::Magic)
        std::printf("Invalid data fromat!\n");
    if (read.more)
        std::printf("ERROR: Invalid save_file!\n");
    bool failed = read.blocks != Read::Whole || read.more;
    if (!failed && badImage(*g, problem)) {
        std::printf("The save file %s holds %s.\n", name, problem.why);
        failed = true;
    }
    if (failed) {
        std::printf("ERROR: Failed to read save_file!\n");
        return nullptr;
    }
    return g;
}

SData::StagedSave SData::readSave(short slot)
{
    const std::string name = saveFileName(slot);
    File f(name);
    if (!f.open(File::kRead)) {
        std::printf("Failed to open the data file.\n");
        return nullptr;
    }
    return checkSave(
        [&](void* into, int32_t n) {
            int32_t got = 0;
            while (got < n) {
                const int32_t r = f.read(static_cast<char*>(into) + got, n - got);
                if (r <= 0)
                    break;
                got += r;
            }
            return got;
        },
        name.c_str());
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
    // A file whose values each lie in range may still not agree with itself (a city owned by
    // an officer who is no lord, a lord without relations); mended here, with a log line,
    // rather than stopped by the month's checks mid-game.
    checkWorld();
}

short SData::loadGameBytes(const uint8_t* bytes, int32_t size)
{
    int32_t at = 0;
    StagedSave g = checkSave(
        [&](void* into, int32_t n) {
            const int32_t got = std::min(n, size - at);
            std::memcpy(into, bytes + at, size_t(got));
            at += got;
            return got;
        },
        "given");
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
