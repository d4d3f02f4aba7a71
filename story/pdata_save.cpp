// Save games of the role-playing mode: "SAVE\DATA." + slot, 64,157 bytes:
//   "save", PDATA_STATE, ROLE_STATS[163], SEARCH_SPOT[512], the scene link the current scene was
//   entered by (43 bytes), 15 party and 163 scene role slots of 81 bytes
// (int16 x, y, facing, state, active, then the 71-byte ROLE_RECORD); and "save\seq.dat", the
// last player slot minus 1. The strategy game's saves have the same names and magic and another
// size.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/roleslot.h"
#include "engine/savename.h"
#include "lib/file.h"
#include "pc/pc.h"
#include "pdata.h"

namespace story {

// A save game read aside: it replaces the running game only when every part passed. (Taken block
// by block, a file cut or refused half way would leave a game that is half the saved one and
// half the running one, and the game would play on in it.)
struct SaveImage {
    PDATA_STATE state;
    ROLE_STATS stats[kRoles];
    SEARCH_SPOT spots[kSearchSpots];
    SCENE_LINK link;
    RoleSlot party[kPartySlots];
    RoleSlot scene[kSceneSlots];
};

namespace {

constexpr char kMagic[4] = {'s', 'a', 'v', 'e'};

static_assert(PData::kOffRoleStats == PData::kOffState + int32_t(sizeof(PDATA_STATE)));
static_assert(PData::kOffFinds == PData::kOffRoleStats + int32_t(sizeof(ROLE_STATS)) * kRoles);
static_assert(PData::kOffLink == PData::kOffFinds + int32_t(sizeof(SEARCH_SPOT)) * kSearchSpots);
static_assert(PData::kOffParty == PData::kOffLink + kSceneLinkSize);
static_assert(PData::kOffScene == PData::kOffParty + PData::kSlotBytes * kPartySlots);
static_assert(PData::kSaveSize == PData::kOffScene + PData::kSlotBytes * kSceneSlots);
static_assert(PData::kSlotBytes == kRoleSlotSize);

// How writing a whole file went; `why` says what failed, and `kept` whether the writer saw the
// old file still as it was.
enum class Written { Ok, NotOpened, Short };

// Writes a file whole through the machine layer's safe writer: the bytes go to a temporary file
// beside it, which then replaces the old file, so a write that fails half way leaves the old
// file as it was. Save files are opened for reading and writing, as the strategy game's are: a
// file that does not open so (read-only, or one that only writes) is not replaced.
Written writeWhole(const std::string& name, const void* bytes, int32_t n, std::string* why,
                   bool* kept = nullptr)
{
    pc::SafeFile f(name, false, pc::SafeFile::Access::ReadWrite);
    const bool opened = !f.failed();
    if (opened && f.write(bytes, uint32_t(n)) && f.commit())
        return Written::Ok;
    *why = f.error();
    if (kept)
        *kept = f.oldKept();
    return opened ? Written::Short : Written::NotOpened;
}

// A role object's slot as it stands, inactive or not.
void encodeSlot(GRole& role, uint8_t* b)
{
    encodeRoleSlot(RoleSlot{int16_t(role.getX()), int16_t(role.getY()), int16_t(role.getFacing()),
                            int16_t(role.getState()), int16_t(role.isActive()), *role.getRecord()},
                   b);
}

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

bool endsInside(const char* s, size_t n) { return std::memchr(s, '\0', n) != nullptr; }

bool itemOfKind(int item, int kind)
{
    return item == -1 || (inRange(item, 0, kItems - 1) && itemTable[item].kind == kind);
}

// Every value of the state that the game later uses as an index or a count; the reason a value
// is refused, or null when all pass.
const char* checkState(const PDATA_STATE& s)
{
    if (!inRange(s.effectVolume, 0, 9) || !inRange(s.musicOn, 0, 1) ||
        !inRange(s.cdTrack, -1, 99) || !inRange(s.linkSaved, 0, 1) || !inRange(s.fastBattle, 0, 1))
        return "a setting out of its range";
    if (!inRange(s.partyCount, 1, kPartySlots))
        return "a party count outside 1..15";
    if (!inRange(s.sceneRoleCount, 0, kSceneSlots))
        return "a scene role count outside 0..163";
    for (const le16& v : s.lastSentence)
        if (!inRange(v, 0, kSentences - 1 - kTalkSentence))
            return "a talk that is no sentence";
    if (!inRange(s.movieCount, 0, 80))
        return "a movie count outside 0..80";
    if (!inRange(s.itemCount, 0, kInventory))
        return "an item count outside 0..64";
    for (int i = 0; i < kInventory; ++i)
        if (i < s.itemCount ? !inRange(s.items[i], 0, kItems - 1) : s.items[i] != -1)
            return "an inventory that is not a packed list of items";
    if (s.money < 0)
        return "money below 0";
    for (int k = 0; k < kBooks; ++k) {
        if (!inRange(s.bookCounts[k], 0, kBookEntries))
            return "a book entry count outside 0..20";
        for (int i = 0; i < kBookEntries; ++i)
            if (i < s.bookCounts[k] ? !inRange(s.books[k][i], 0, 2) : s.books[k][i] != -1)
                return "a book that is not a packed list of grades 0..2";
    }
    if (!endsInside(s.roleFile, sizeof s.roleFile) || !endsInside(s.frameFile, sizeof s.frameFile))
        return "a file name without its end";
    if (!inRange(s.placedCount, 0, kCellChanges) || !inRange(s.erasedCount, 0, kCellChanges))
        return "a cell change count outside 0..1024";
    for (int i = 0; i < s.placedCount; ++i) {
        const CELL_CHANGE& c = s.placedCells[i];
        if (!inRange(c.layer, 0, 7) || !inRange(c.image, -1, 2047) || !inRange(c.walkable, 0, 1))
            return "a drawn-on cell of no layer or tile";
    }
    for (int i = 0; i < s.erasedCount; ++i)
        if (!inRange(s.erasedCells[i].layer, 0, 7))
            return "an erased cell of no layer";
    return nullptr;
}

const char* checkImage(const SaveImage& im)
{
    if (const char* why = checkState(im.state))
        return why;
    for (const ROLE_STATS& r : im.stats) {
        const int e = r.element, mask = r.elementMask;
        if ((e != 0 && e != 1 && e != 2 && e != 4 && e != 8 && e != 16) || !inRange(mask, 0, 31) ||
            (mask & e) != e)
            return "a role of no element, or of one its mask does not hold";
        if (!inRange(r.level, 0, 99))
            return "a role level outside 0..99";
        if (!itemOfKind(r.weapon, kWeapon) || !itemOfKind(r.armour, kArmour) ||
            !itemOfKind(r.accessory, kAccessory))
            return "a role equipped with an item of the wrong kind";
    }
    for (const SEARCH_SPOT& s : im.spots)
        if (!inRange(s.available, 0, 1) || s.content < -1)
            return "a hidden find of no content";
    for (int i = 0; i < kPartySlots + kSceneSlots; ++i) {
        const bool party = i < kPartySlots;
        const RoleSlot& s = party ? im.party[i] : im.scene[i - kPartySlots];
        if (!inRange(s.active, 0, 1) || (s.active && !inRange(s.facing, 0, 3)))
            return "a role slot of no facing";
        if (party && i < im.state.partyCount && (!s.active || !inRange(s.record.id, 0, kRoles - 1)))
            return "a party member who is no role";
    }
    return nullptr;
}

}  // namespace

short PData::saveGame(short n)
{
    savedWithoutMark_ = false;
    const std::vector<uint8_t> b = saveBytes();
    std::string why;
    bool kept = false;
    const Written w = writeWhole(saveFileName(n), b.data(), kSaveSize, &why, &kept);
    if (w != Written::Ok) {
        std::printf(w == Written::NotOpened ? "Failed to open the data file.\n"
                                            : "Failed to save data!\n");
        // Said only when seen, as the strategy game says it: a slot that was empty, or that
        // another game wrote meanwhile, holds no old save of this one.
        std::printf(kept ? "%s; the old save is kept.\n" : "%s.\n", why.c_str());
        return 0;
    }
    // The way back on disk is now the newest: a copy held in memory is older.
    if (n == kWayBackSlot)
        wayBack_.clear();
    // The mark of the last slot is written only once the slot is in place: marked first, a
    // slot whose write then failed was marked empty or old, and the load list opened on it.
    if (n < 1 || n > 10)
        return 1;
    uint8_t seq[2];
    le::put16(seq, uint16_t(n - 1));
    const Written m = writeWhole("save\\seq.dat", seq, 2, &why);
    if (m == Written::Ok)
        return 1;
    const int err = errno;  // the reason of the failure, before anything is printed
    if (m == Written::NotOpened) {
        std::printf("Failed to open seq.dat\n");
        std::printf("errno=%d \n", err);
    } else {
        std::printf("Failed to write data!\n");
    }
    std::printf("%s; the game is saved in %s.\n", why.c_str(), saveFileName(n).c_str());
    savedWithoutMark_ = true;
    return 0;
}

short PData::saveWayBack()
{
    if (saveGame(kWayBackSlot))
        return 1;
    // Without a way back the party would go where it cannot come back from: the game keeps it
    // in memory while it runs.
    wayBack_ = saveBytes();
    std::printf("%s could not be written: the way back is kept in memory until this game ends.\n",
                saveFileName(kWayBackSlot).c_str());
    return 1;
}

const std::vector<uint8_t>* PData::heldInMemory(short n) const
{
    return n == kWayBackSlot && !wayBack_.empty() ? &wayBack_ : nullptr;
}

std::vector<uint8_t> PData::saveBytes()
{
    std::vector<uint8_t> b(kSaveSize, 0);
    std::memcpy(b.data(), kMagic, 4);
    std::memcpy(b.data() + kOffState, &pdState, sizeof pdState);
    std::memcpy(b.data() + kOffRoleStats, roleStats, sizeof roleStats);
    std::memcpy(b.data() + kOffFinds, searchSpots, sizeof searchSpots);
    if (scene().getLinkCount() > 0)
        encodeSceneLink(scene().getLinks()[0], b.data() + kOffLink);
    for (int i = 0; i < kPartySlots; ++i)
        encodeSlot(partyRoles()[i], b.data() + kOffParty + i * kSlotBytes);
    for (int i = 0; i < kSceneSlots; ++i)
        encodeSlot(sceneRoles()[i], b.data() + kOffScene + i * kSlotBytes);
    return b;
}

namespace {

// Checks the bytes of a save game (of `name`) and decodes them; null, with the reason told,
// when the game may not take them.
std::unique_ptr<SaveImage> decodeSave(const std::vector<uint8_t>& b, const std::string& name)
{
    constexpr int32_t kSaveSize = PData::kSaveSize, kSlotBytes = PData::kSlotBytes;
    constexpr int32_t kOffState = PData::kOffState, kOffRoleStats = PData::kOffRoleStats,
                      kOffFinds = PData::kOffFinds, kOffLink = PData::kOffLink,
                      kOffParty = PData::kOffParty, kOffScene = PData::kOffScene;
    const int32_t got = int32_t(b.size());
    if (got < 4) {
        std::printf("Failed to read data!\n");
        return nullptr;
    }
    if (std::memcmp(b.data(), kMagic, 4) != 0 || got > kSaveSize) {
        std::printf("Invalid data fromat!\n");
        return nullptr;
    }
    if (got < kSaveSize) {
        std::printf("Failed to read data!\n");
        return nullptr;
    }

    auto im = std::make_unique<SaveImage>();
    std::memcpy(&im->state, b.data() + kOffState, sizeof im->state);
    std::memcpy(im->stats, b.data() + kOffRoleStats, sizeof im->stats);
    std::memcpy(im->spots, b.data() + kOffFinds, sizeof im->spots);
    decodeSceneLink(b.data() + kOffLink, &im->link);
    for (int i = 0; i < kPartySlots; ++i)
        decodeRoleSlot(b.data() + kOffParty + i * kSlotBytes, &im->party[i]);
    for (int i = 0; i < kSceneSlots; ++i)
        decodeRoleSlot(b.data() + kOffScene + i * kSlotBytes, &im->scene[i]);
    if (const char* why = checkImage(*im)) {
        std::printf("Invalid data fromat!\n");
        std::printf("%s holds %s.\n", name.c_str(), why);
        return nullptr;
    }
    return im;
}

// Reads save slot n whole and checks it; null (with the reason told) when the game may not take it.
// `held`, when given, are the slot's bytes kept in memory, checked as the file's would be.
std::unique_ptr<SaveImage> readSlot(short n, const std::vector<uint8_t>* held)
{
    if (held)
        return decodeSave(*held, "the way back kept in memory");
    File f(saveFileName(n));
    if (!f.open(File::kRead)) {
        std::printf("Failed to open the data file.\n");
        return nullptr;
    }
    // One byte more than a save holds tells a longer file from ours. Nothing else lies behind
    // the last slot, but the strategy game's saves have the same names and magic and are
    // longer: without the test they would load as this game's state.
    std::vector<uint8_t> b(PData::kSaveSize + 1);
    const int32_t got = f.read(b.data(), int32_t(b.size()));
    f.close();
    b.resize(size_t(std::max(got, 0)));
    return decodeSave(b, saveFileName(n));
}

}  // namespace

short PData::canLoad(short n) { return readSlot(n, heldInMemory(n)) ? 1 : 0; }

short PData::loadGame(short n)
{
    const std::unique_ptr<SaveImage> im = readSlot(n, heldInMemory(n));
    return im ? takeImage(*im) : 0;
}

short PData::loadBytes(const std::vector<uint8_t>& bytes)
{
    const std::unique_ptr<SaveImage> im = decodeSave(bytes, "the kept game");
    return im ? takeImage(*im) : 0;
}

short PData::takeImage(const SaveImage& image)
{
    const SaveImage* im = &image;
    // Everything passed: the game takes it.
    pdState = im->state;
    std::memcpy(roleStats, im->stats, sizeof roleStats);
    std::memcpy(searchSpots, im->spots, sizeof searchSpots);
    savedLink = im->link;
    StoryObjects& o = objects();
    // An inactive slot keeps what the file holds for it, so a save of the loaded game gives the
    // same bytes.
    auto place = [](GRole& role, const RoleSlot& s, StoryPeopleArray* people) {
        if (!role.setup(&s.record, people))
            return;
        role.setPos(s.x, s.y);
        role.setFacing(s.facing);
        role.setState(s.state);
        if (!s.active)
            role.setup(nullptr, nullptr);
    };
    for (int i = 0; i < kPartySlots; ++i)
        place(o.partyRoles[i], im->party[i], currentPeople);
    for (int i = 0; i < kSceneSlots; ++i) {
        const int id = im->scene[i].record.id;
        StoryPeopleArray* people = id >= 500 && id <= 549 ? &o.ukPeople
                                   : id == 550            ? &o.boatPeople
                                                          : currentPeople;
        place(o.sceneRoles[i], im->scene[i], people);
    }
    return 1;
}

}  // namespace story
