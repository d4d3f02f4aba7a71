// The data object's changes to the game: a new or saved game, scenes with their roles and
// movies, the inventory, the books, the party, levels and the battle values derived from them,
// portraits, the drawn-on and erased cells, the hidden finds and the sound effects.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/gsound.h"
#include "engine/savename.h"
#include "lib/file.h"
#include "lib/gassert.h"
#include "pdata.h"
#include "pview.h"
#include "storyif.h"

#define PD_ASSERT(cond) GASSERT(cond, "pdata", __LINE__)

// The sound manager of the program that runs the mode; null when it has none.
GSound* soundObj = nullptr;

namespace story {

StoryScript* storyObj = nullptr;

namespace {

constexpr const char* kPeopleFile = "story.peo";  // the people pictures of every scene
constexpr int16_t kQuietItem = 88;                // the item every game starts with

bool validId(short id) { return id >= 0 && id < kRoles; }

void setVolume()
{
    if (soundObj)
        soundObj->setSoundVolume(pdState.effectVolume * 12);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// New game and scenes.

short PData::startGame(short slot)
{
    // A save that would not load is refused before anything of the running game goes.
    if (slot >= 0 && !canLoad(slot))
        return 0;
    // A save can pass and still name a scene that does not load: the running game is kept
    // whole until the save's scene has loaded, and comes back otherwise.
    std::vector<uint8_t> running;
    if (slot >= 0 && pdState.frameFile[0] != 0)
        running = saveBytes();
    if (enterGame(slot, nullptr)) {
        if (slot != kWayBackSlot)
            forgetWayBack();
        return 1;
    }
    if (!running.empty()) {
        std::printf("Save slot %d could not be entered: the game goes on as it was.\n", slot);
        enterGame(slot, &running);
    }
    return 0;
}

short PData::enterGame(short slot, const std::vector<uint8_t>* kept)
{
    const short oldTrack = pdState.cdTrack;
    resetState();
    // A battle lost in the demo must not end the game that follows it.
    gameOver = 0;
    if (playView)
        playView->forgetStones();
    if (slot < 0) {
        std::strcpy(pdState.frameFile, "god.frm");
        std::strcpy(pdState.roleFile, "god.rle");
        // Role 0 with picture 0, facing up, as the blank record has them.
        ROLE_RECORD leader = blankRoleRecord();
        leader.kind = 1;
        leader.x = 54;
        leader.y = 84;
        partyRoles()[0].setup(&leader, currentPeople);
    } else if (!(kept ? loadBytes(*kept) : loadGame(slot))) {
        return 0;
    }
    const std::string frame = std::string("frame\\") + pdState.frameFile;
    const std::string roles = std::string("peo\\") + pdState.roleFile;
    if (!loadScene(frame.c_str(), roles.c_str(), slot < 0 ? 1 : 0))
        return 0;
    if (slot >= 0 && !kept && !fitsScene(slot, frame))
        return 0;
    if (pdState.linkSaved == 1)
        scene().setLink(&savedLink);
    // The scene data the view drew from is gone: the view is set up again here, on the game
    // entered or on the running one given back, so that no caller can forget it.
    if (playView) {
        playView->setupView();
        pdState.sceneRoleCount = playView->registerRoles();
    } else
        pdState.sceneRoleCount = short(std::count_if(sceneRoles(), sceneRoles() + kSceneSlots,
                                                     [](const GRole& r) { return r.isActive(); }));

    pdState.cdTrack = scene().getMusic();
    if (soundObj) {
        if (pdState.cdTrack != oldTrack) {
            soundObj->stopTrack();
            if (pdState.musicOn == 1)
                soundObj->playTrack(pdState.cdTrack);
        }
        setVolume();
        soundObj->stopSounds();
    }
    if (pdState.flags[332] == 1)
        playLoop("watfall");
    else if (pdState.flags[333] == 1)
        playLoop("boxing1");
    else if (pdState.flags[334] == 1)
        playLoop("boxing2");
    return 1;
}

bool PData::fitsScene(short slot, const std::string& frame)
{
    // A save can pass every check of its own and still not fit the scene it names: a leader
    // off the map, or a scene number that is not the frame's, leaves a game that cannot move,
    // or whose scene's events, finds and drawn-on cells are another scene's.
    const GRole& leader = partyRoles()[0];
    const short w = gameData().getMapWidth(), h = gameData().getMapHeight();
    const std::string name =
        heldInMemory(slot) ? std::string("the way back kept in memory") : saveFileName(slot);
    if (leader.isActive() &&
        (leader.getX() < 0 || leader.getY() < 0 || leader.getX() >= w || leader.getY() >= h)) {
        std::printf("Invalid data fromat!\n");
        std::printf("%s holds a leader at %d, %d, outside the map of %s (%d x %d cells).\n",
                    name.c_str(), leader.getX(), leader.getY(), frame.c_str(), w, h);
        return false;
    }
    const short city = scene().getCity();
    if (city != -1 && pdState.sceneNumber != city) {
        std::printf("Invalid data fromat!\n");
        std::printf("%s holds scene %d, and %s is scene %d.\n", name.c_str(),
                    int(pdState.sceneNumber), frame.c_str(), city);
        return false;
    }
    return true;
}

void PData::resetState()
{
    StoryObjects& o = objects();
    // Closing every movie gives the shared frame files back.
    for (GMovie& m : o.movies)
        m.close();
    currentPeople = o.gameData.getPeople();
    o.ukPeople.load("map\\uk.peo");
    o.boatPeople.load("map\\boat.peo");

    std::memset(&pdState, 0, sizeof pdState);
    pdState.money = 1000;
    pdState.effectVolume = 9;
    pdState.musicOn = 1;
    pdState.cdTrack = 21;
    pdState.linkSaved = 0;
    pdState.mapNumber = 99;
    pdState.sceneNumber = 1;
    pdState.partyCount = 1;
    pdState.flags[0] = 1;
    for (auto& item : pdState.items)
        item = -1;
    for (CELL_CHANGE& c : pdState.placedCells)
        c = {-1, -1, -1, -1, -1, -1, 0};
    for (CELL_CHANGE& c : pdState.erasedCells)
        c = {-1, -1, -1, -1, -1, -1, 0};
    addItem(kQuietItem);

    for (GRole& r : o.partyRoles)
        r.setup(nullptr, nullptr);
    for (GRole& r : o.sceneRoles)
        r.setup(nullptr, nullptr);
    for (short id = 0; id < kRoles; ++id)
        setLevel(id, roleStats[id].level);
    for (GMovie& m : o.movies)
        m.setDir("mov");
    for (auto& book : pdState.books)
        std::fill(std::begin(book), std::end(book), int16_t(-1));
    std::fill(std::begin(pdState.bookCounts), std::end(pdState.bookCounts), int16_t(0));
    cachedPortrait_ = -1;
    std::memset(emptyImage_, 0, sizeof emptyImage_);
    setVolume();
}

short PData::loadScene(const char* framePath, const char* rolePath, short withRoles)
{
    // Both the frame file and its scene are read whole before either replaces what is loaded,
    // so a scene that cannot be read leaves the game on the scene it had.
    GScene next;
    File f(framePath);
    if (!f.open(File::kRead)) {
        std::printf("Failed to open the scene %s.\n", framePath);
        return 0;
    }
    if (!next.read(&f)) {
        std::printf("Failed to read the scene %s.\n", framePath);
        return 0;
    }
    StoryGameData& data = gameData();
    data.setDataDir("map");
    if (data.load(next.getSceneFile(), kPeopleFile) != 1) {
        std::printf("Failed to init game data (%s %s)!\n", next.getSceneFile(), kPeopleFile);
        return 0;
    }
    scene().swap(next);
    currentPeople = data.getPeople();
    if (withRoles == 1) {
        for (GRole& r : objects().sceneRoles)
            r.setup(nullptr, nullptr);
        if (rolePath && rolePath[0])
            pdState.sceneRoleCount = loadRoles(rolePath);
    }
    loadMovies();
    showMovies(playView);
    // Rows behind the table's end marker belong to no scene.
    bool ended = false;
    for (SEARCH_SPOT& s : searchSpots) {
        if (ended)
            s.scene = -1;
        else if (s.scene == -1)
            ended = true;
    }
    return 1;
}

short PData::loadMovies()
{
    GMovie* m = movies();
    for (int i = 0; i < kMovies; ++i)
        m[i].close();
    short opened = 0;
    for (short i = 0; i < kMovies; ++i) {
        const char* name = scene().getEntryName(i);
        if (!name || !name[0])
            continue;
        // An entry whose flag number is no condition flag names no movie this game shows.
        const short flag = scene().getEntryFlag(i);
        if (flag < 0 || flag >= kFlags || pdState.flags[flag] != 1)
            continue;
        if (m[i].open(name))
            ++opened;
        else
            std::printf("Failed to load %s\n", name);
    }
    pdState.movieCount = opened;
    return opened;
}

void PData::showMovies(PView* view)
{
    for (GMovie& m : objects().movies) {
        if (!m.isOpen())
            continue;
        const short id = m.id();
        if (id >= 501 && id < kFlags && pdState.flags[id] == 1)
            m.stop();
        else if (view)
            m.start(view);
    }
}

// ---------------------------------------------------------------------------------------------
// Inventory.

short PData::compactItems()
{
    short n = 0;
    for (int i = 0; i < kInventory; ++i)
        if (pdState.items[i] != -1)
            pdState.items[n++] = pdState.items[i];
    for (int i = n; i < kInventory; ++i)
        pdState.items[i] = -1;
    pdState.itemCount = n;
    return n;
}

short PData::findItem(short item) const
{
    for (short i = 0; i < pdState.itemCount && i < kInventory; ++i)
        if (pdState.items[i] == item)
            return i;
    return -1;
}

short PData::addItem(short item)
{
    compactItems();
    if (pdState.itemCount >= kInventory)
        return 0;
    pdState.items[pdState.itemCount] = item;
    compactItems();
    if (item != kQuietItem)
        playSound("treasure");
    return 1;
}

short PData::removeItem(short item)
{
    compactItems();
    const short at = findItem(item);
    if (at >= 0)
        pdState.items[at] = -1;
    compactItems();
    return at;
}

// ---------------------------------------------------------------------------------------------
// Books.

void PData::compactBooks()
{
    for (int b = 0; b < kBooks; ++b) {
        short n = 0;
        for (int i = 0; i < kBookEntries; ++i)
            if (pdState.books[b][i] != -1)
                pdState.books[b][n++] = pdState.books[b][i];
        for (int i = n; i < kBookEntries; ++i)
            pdState.books[b][i] = -1;
        pdState.bookCounts[b] = n;
    }
}

short PData::addBookEntry(short book, short grade)
{
    PD_ASSERT(book >= 0 && book < kBooks);
    if (findItem(short(98 + book)) < 0)
        return -1;
    for (int i = 0; i < kBookEntries; ++i)
        if (pdState.books[book][i] == -1) {
            pdState.books[book][i] = grade;
            compactBooks();
            return pdState.bookCounts[book];
        }
    return -1;
}

short PData::addLearnedArt(short art)
{
    PD_ASSERT(art >= 0 && art < 15);
    const short r = short((art + 3) % 15);
    return addBookEntry(short(r / 3), short(r % 3));
}

short PData::takeBookEntry(short book, short n)
{
    PD_ASSERT(book >= 0 && book < kBooks);
    if (n == -1) {
        std::fill(std::begin(pdState.books[book]), std::end(pdState.books[book]), int16_t(-1));
        compactBooks();
        return 0;
    }
    PD_ASSERT(n >= 0 && n < kBookEntries);
    const short grade = pdState.books[book][n];
    pdState.books[book][n] = -1;
    compactBooks();
    return grade;
}

// ---------------------------------------------------------------------------------------------
// Roles.

short PData::findPartyRole(short id) const
{
    for (short i = 0; i < kPartySlots; ++i)
        if (partyRoles()[i].isActive() && partyRoles()[i].getId() == id)
            return i;
    return -1;
}

short PData::findSceneRole(short id) const
{
    for (short i = 0; i < kSceneSlots; ++i)
        if (sceneRoles()[i].isActive() && sceneRoles()[i].getId() == id)
            return i;
    return -1;
}

void PData::compactParty()
{
    GRole* party = partyRoles();
    ROLE_RECORD kept[kPartySlots];
    short states[kPartySlots];
    short n = 0;
    for (int i = 0; i < kPartySlots; ++i) {
        if (!party[i].isActive())
            continue;
        ROLE_RECORD* r = party[i].getRecord();
        r->x = party[i].getX();
        r->y = party[i].getY();
        r->facing = uint8_t(party[i].getFacing());
        states[n] = party[i].getState();
        kept[n++] = *r;
    }
    for (short i = 0; i < kPartySlots; ++i) {
        if (i < n) {
            party[i].setup(&kept[i], currentPeople);
            party[i].setState(states[i]);
        } else {
            party[i].setup(nullptr, nullptr);
        }
    }
    pdState.partyCount = n;
    if (playView)
        playView->registerRoles();
}

void PData::setLevel(short id, short level)
{
    if (!validId(id))
        return;
    ROLE_STATS& s = roleStats[id];
    s.level = level;
    const int32_t base = (s.attr1 + s.attr2 + s.attr3 + 66) / 6;
    const int top = std::min<int>(level, kMaxLevel);
    int32_t life = 0;
    for (int i = 0; i < top; ++i)
        life += 11 * i + 5 * base;
    s.life = life;
    s.maxLife = life;
}

namespace {

// The element bonuses of a derived value, for elements 1, 2, 4, 8, 16.
short elementBonus(const ROLE_STATS& s, const short (&bonus)[5])
{
    switch (int(s.element)) {
        case 1:
            return bonus[0];
        case 2:
            return bonus[1];
        case 4:
            return bonus[2];
        case 8:
            return bonus[3];
        case 16:
            return bonus[4];
        default:
            return 0;
    }
}

short equipped(short item, ItemKind kind)
{
    if (item < 0 || item >= kItems)
        return 0;
    PD_ASSERT(itemTable[item].kind == kind);
    return itemTable[item].power;
}

// A battle value of role `id`: its own statistic, the power of what it wears of `kind` in the
// place `worn` (magic and resistance have none) and its element's bonus. 0 for no role.
short derived(short id, le16 ROLE_STATS::*own, le16 ROLE_STATS::*worn, ItemKind kind,
              const short (&bonus)[5])
{
    if (!validId(id))
        return 0;
    const ROLE_STATS& s = roleStats[id];
    return short(s.*own + (worn ? equipped(s.*worn, kind) : 0) + elementBonus(s, bonus));
}

}  // namespace

short PData::attackValue(short id) const
{
    return derived(id, &ROLE_STATS::attack, &ROLE_STATS::weapon, kWeapon, {6, 18, 6, 10, 12});
}

short PData::defenceValue(short id) const
{
    return derived(id, &ROLE_STATS::defence, &ROLE_STATS::armour, kArmour, {18, 6, 6, 10, 12});
}

short PData::speedValue(short id) const
{
    return derived(id, &ROLE_STATS::speed, &ROLE_STATS::accessory, kAccessory, {3, 1, 5, 2, 4});
}

short PData::magicValue(short id) const
{
    return derived(id, &ROLE_STATS::magic, nullptr, kWeapon, {6, 10, 15, 6, 8});
}

short PData::resistValue(short id) const
{
    return derived(id, &ROLE_STATS::resistance, nullptr, kWeapon, {6, 3, 12, 18, 12});
}

char* PData::getPortrait(short id)
{
    short n = id;
    if (const short p = findPartyRole(id); p >= 0)
        n = id == 1 ? short(1) : partyRoles()[p].getPerson();
    else if (const short s = findSceneRole(id); s >= 0)
        n = sceneRoles()[s].getPerson();
    if (!validId(n))
        return emptyImage_;
    RImage& portrait = objects().portrait;
    if (n != cachedPortrait_) {
        File f("head.dat");
        if (!f.open(File::kRead)) {
            std::printf("Failed to open the file %s.\n", "head.dat");
            return emptyImage_;
        }
        uint8_t head[4];
        if (f.read(head, 4) != 4)
            return emptyImage_;
        f.close();
        const int32_t record = int32_t(le::get16(head)) * le::get16(head + 2) + 4;
        if (!readRecordPicture("head.dat", int32_t(n) * record, record, portrait))
            return emptyImage_;
        cachedPortrait_ = n;
    }
    char* img = portrait.gets();
    return img ? img : emptyImage_;
}

// ---------------------------------------------------------------------------------------------
// Cell changes.

namespace {

bool sameCell(const CELL_CHANGE& e, short sceneNo, short x, short y, short layer)
{
    return e.scene == sceneNo && e.x == x && e.y == y && e.layer == layer;
}

short addCell(CELL_CHANGE* list, le16& count, const CELL_CHANGE& c)
{
    for (short i = 0; i < count; ++i)
        if (sameCell(list[i], c.scene, c.x, c.y, c.layer)) {
            list[i] = c;
            return i;
        }
    if (count >= kCellChanges)
        return -1;
    const short at = count;
    list[at] = c;
    count = short(at + 1);
    return at;
}

short findCell(const CELL_CHANGE* list, short count, short sceneNo, short x, short y, short layer)
{
    for (short i = 0; i < count; ++i)
        if (sameCell(list[i], sceneNo, x, y, layer))
            return i;
    return -1;
}

}  // namespace

short PData::addPlacedCell(const CELL_CHANGE* c)
{
    return addCell(pdState.placedCells, pdState.placedCount, *c);
}

short PData::addErasedCell(const CELL_CHANGE* c)
{
    return addCell(pdState.erasedCells, pdState.erasedCount, *c);
}

short PData::findPlacedCell(short sceneNo, short x, short y, short layer) const
{
    return findCell(pdState.placedCells, pdState.placedCount, sceneNo, x, y, layer);
}

short PData::findErasedCell(short sceneNo, short x, short y, short layer) const
{
    return findCell(pdState.erasedCells, pdState.erasedCount, sceneNo, x, y, layer);
}

short PData::removePlacedCell(short sceneNo, short x, short y, short layer)
{
    compactPlacedCells();
    const short at = findPlacedCell(sceneNo, x, y, layer);
    if (at >= 0)
        pdState.placedCells[at] = {-1, -1, -1, -1, -1, -1, 0};
    compactPlacedCells();
    return at;
}

short PData::compactPlacedCells()
{
    short n = 0;
    const short count = std::min<short>(pdState.placedCount, kCellChanges);
    for (short i = 0; i < count; ++i)
        if (pdState.placedCells[i].image > 0)
            pdState.placedCells[n++] = pdState.placedCells[i];
    for (int i = n; i < kCellChanges; ++i)
        pdState.placedCells[i] = {-1, -1, -1, -1, -1, -1, 0};
    pdState.placedCount = n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Finds and sounds.

short PData::enableSpots(short sceneNo, short content)
{
    short any = 0;
    for (SEARCH_SPOT& s : searchSpots)
        if (s.scene == sceneNo && s.content == content) {
            s.available = 1;
            any = 1;
        }
    return any;
}

void PData::playSound(const char* name)
{
    if (pdState.effectVolume == 0 || !soundObj)
        return;
    setVolume();
    soundObj->playSound((std::string("wav\\") + name + ".wav").c_str());
}

void PData::playLoop(const char* name)
{
    if (!soundObj)
        return;
    soundObj->playSound((std::string("wav\\") + name + ".wav").c_str(), 0);
}

}  // namespace story
