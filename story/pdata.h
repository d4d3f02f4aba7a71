// The role-playing mode's game state: the state block, the role statistics, the item, skill and
// hidden-find tables, the static objects built at program start (people sets, roles, scene, the
// interface pictures) and `PData`, the data object that owns the palette and the text renderer
// and through which the mode reads and changes all of it.
//
// Records are byte-packed little-endian exactly as the save game holds them (pc/le.h field
// types, alignment 1); sizes and offsets are pinned below. The built-in tables are generated
// from the text tables in story/tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/grole.h"
#include "engine/gscene.h"
#include "lib/rimage.h"
#include "lib/theobj.h"
#include "pc/le.h"
#include "gamedata.h"
#include "gmovie.h"
#include "gpeplrry.h"

namespace story {

class PView;

constexpr int kRoles = 163;  // role ids 0..162
constexpr int kItems = 103;
constexpr int kSkills = 120;
constexpr int kSearchSpots = 512;
constexpr int kPartySlots = 15;
constexpr int kSceneSlots = 163;
constexpr int kFlags = 1024;
constexpr int kTalks = 2000;
constexpr int kInventory = 64;
constexpr int kBooks = 5;
constexpr int kBookEntries = 20;
constexpr int kCellChanges = 1024;
constexpr int kMovies = 80;  // one slot per named entry of a frame file
constexpr int kRoleSkillsMax = 8;
constexpr int kMaxLevel = 60;  // of the built-in rows and of every level-up
constexpr int kSentences = 3000;
constexpr int kTalkSentence = 799;  // a talk number n is shown as sentence n + 799

// Item kinds.
enum ItemKind : int16_t {
    kWeapon = 0,
    kArmour = 1,
    kAccessory = 2,
    kKeyItem = 3,
    kHealing = 4,
    kAttackItem = 5,
    kGateItem = 6,
    kSpecialItem = 7,
    kBattleItem = 10,
};

// Skill types and targets.
enum SkillType : int16_t { kStatusSkill = 1, kGuardSkill = 2, kHealingSkill = 3, kAttackSkill = 4 };
constexpr int16_t kOneTarget = 1, kWholeSide = 5;

// Contents of a hidden find besides item ids.
constexpr int16_t kFindNothing = -1;
constexpr int16_t kFindMoney = 103;
constexpr int16_t kFindBundle = 1001;

// One row of role statistics (row = role id). a1, a2 and a3 are the three attributes of the
// life formula; the battle reads the record word by word.
struct ROLE_STATS {
    le16 attr1;        // first attribute (learning raises it, cap 100)
    le16 attr2;        // second attribute
    le16 attack;       // attack base
    le16 defence;      // defence base
    le32 life;         // current life, 0 = down
    le16 speed;        // speed base (cap 100)
    le16 spirit;       // the 0..100 gauge skills cost
    le16 attr3;        // third attribute
    le16 abilities;    // ability bits of the story battle
    le16 element;      // one of 1, 2, 4, 8, 16 (0 in the empty row)
    le16 resistance;   // cap 100
    le32 maxLife;      // -1 in the built-in rows: the new game computes it from the level
    le16 full;         // 100 in every built-in row
    le16 level;        // 1..60 in the built-in rows
    le32 exp;          // experience toward the next level
    le16 elementMask;  // elements the role may take; holds the current one
    le16 magic;        // cap 100
    le16 weapon;       // item of kind 0, -1 none
    le16 armour;       // kind 1, -1 none
    le16 accessory;    // kind 2, -1 none
    uint8_t reserved[10];
};

struct ITEM_RECORD {
    le16 kind;      // ItemKind
    le16 power;     // attack (weapon), defence (armour), speed (accessory), gauge (healing), amount
    le16 lifeGain;  // of a healing item
    leu16 price;
    le16 sellable;  // 1 = may be sold or thrown away
};

struct SKILL_RECORD {
    le16 type;   // SkillType
    le16 level;  // level needed
    le16 power;
    le16 cost;    // spirit
    le16 target;  // kOneTarget or kWholeSide
};

struct ROLE_SKILLS {
    le16 count;  // 0..8
    le16 skills[kRoleSkillsMax];
};

struct SEARCH_SPOT {
    le16 scene;
    le16 x, y;       // map cell
    le16 content;    // item id 0..102, kFindMoney, kFindBundle, kFindNothing
    le16 available;  // 1 = can still be found
};

struct CELL_CHANGE {
    le16 map;
    le16 scene;
    le16 x, y;
    le16 image;     // cell image, -1 none
    le16 layer;     // 0..7
    le16 walkable;  // 1 = the leader may step there although the layers block it
};

// The player's progress; saved whole right behind the save game's magic.
struct PDATA_STATE {
    le16 effectVolume;  // step 0..9 (the sound manager gets step x 12; 0 = silent)
    le16 musicOn;
    le16 cdTrack;    // of the current scene, -1 none
    le16 linkSaved;  // 1 = the scene was entered by a link that made a way back
    le16 mapNumber;
    le16 sceneNumber;
    le16 partyCount;      // 1..15
    le16 sceneRoleCount;  // roles read from the scene's role file
    le16 flags[kFlags];   // condition flags; flag 0 is 1
    le16 talkHeard[kTalks];
    le16 lastSentence[kRoles];  // last talk shown per role id, 0 none
    le16 movieCount;
    le16 items[kInventory];  // item ids, -1 empty, packed at the front
    le16 itemCount;
    le32 money;
    le16 books[kBooks][kBookEntries];  // grades 0..2, -1 empty, packed
    le16 bookCounts[kBooks];
    char roleFile[14];   // role definition file of the current scene
    char frameFile[14];  // frame file of the current scene
    le16 previousScene;
    CELL_CHANGE placedCells[kCellChanges];  // drawn-on cells
    le16 placedCount;
    CELL_CHANGE erasedCells[kCellChanges];
    le16 erasedCount;
    le16 fastBattle;  // 1 = the battle's animations show every other frame
};

static_assert(sizeof(ROLE_STATS) == 56);
static_assert(offsetof(ROLE_STATS, life) == 8 && offsetof(ROLE_STATS, speed) == 12);
static_assert(offsetof(ROLE_STATS, abilities) == 18 && offsetof(ROLE_STATS, maxLife) == 24);
static_assert(offsetof(ROLE_STATS, full) == 28 && offsetof(ROLE_STATS, exp) == 32);
static_assert(offsetof(ROLE_STATS, elementMask) == 36 && offsetof(ROLE_STATS, weapon) == 40);
static_assert(offsetof(ROLE_STATS, accessory) == 44 && offsetof(ROLE_STATS, reserved) == 46);
static_assert(sizeof(ITEM_RECORD) == 10 && offsetof(ITEM_RECORD, price) == 6);
static_assert(sizeof(SKILL_RECORD) == 10 && offsetof(SKILL_RECORD, target) == 8);
static_assert(sizeof(ROLE_SKILLS) == 18);
static_assert(sizeof(SEARCH_SPOT) == 10 && offsetof(SEARCH_SPOT, available) == 8);
static_assert(sizeof(CELL_CHANGE) == 14 && offsetof(CELL_CHANGE, walkable) == 12);
static_assert(offsetof(PDATA_STATE, flags) == 16 && offsetof(PDATA_STATE, talkHeard) == 2064);
static_assert(offsetof(PDATA_STATE, lastSentence) == 6064);
static_assert(offsetof(PDATA_STATE, movieCount) == 6390 && offsetof(PDATA_STATE, items) == 6392);
static_assert(offsetof(PDATA_STATE, itemCount) == 6520 && offsetof(PDATA_STATE, money) == 6522);
static_assert(offsetof(PDATA_STATE, books) == 6526 && offsetof(PDATA_STATE, bookCounts) == 6726);
static_assert(offsetof(PDATA_STATE, roleFile) == 6736 && offsetof(PDATA_STATE, frameFile) == 6750);
static_assert(offsetof(PDATA_STATE, previousScene) == 6764);
static_assert(offsetof(PDATA_STATE, placedCells) == 6766);
static_assert(offsetof(PDATA_STATE, placedCount) == 21102);
static_assert(offsetof(PDATA_STATE, erasedCells) == 21104);
static_assert(offsetof(PDATA_STATE, erasedCount) == 35440);
static_assert(offsetof(PDATA_STATE, fastBattle) == 35442 && sizeof(PDATA_STATE) == 35444);

// ---------------------------------------------------------------------------------------------
// The built-in tables (generated from story/tables).
extern const ROLE_STATS builtinRoleStats[kRoles];
extern const ITEM_RECORD itemTable[kItems];
extern const SKILL_RECORD skillTable[kSkills];
extern const ROLE_SKILLS roleSkillTable[kRoles];
extern const SEARCH_SPOT builtinSearchSpots[kSearchSpots];

// The live state. The role statistics and the finds start as the built-in rows and are changed
// in place; a new game does not restore them.
extern PDATA_STATE pdState;
extern ROLE_STATS roleStats[kRoles];
extern SEARCH_SPOT searchSpots[kSearchSpots];

// The scene link by which the scene of a loaded save game was entered (filled by the load).
extern SCENE_LINK savedLink;
// The people pictures of the loaded scene: what party and scene roles are drawn from.
extern StoryPeopleArray* currentPeople;
extern short demoMode;
extern short gameOver;      // set by the battle runner and by "quit" in the system menu
extern short gameFinished;  // set by the ending script and the console

struct SaveImage;

// ---------------------------------------------------------------------------------------------
class PData : public TheObj {
public:
    static constexpr int kSaveSize = 64157;
    static constexpr int kSlotBytes = 81;  // one role slot of the save game
    static constexpr int32_t kOffState = 4, kOffRoleStats = 35448, kOffFinds = 44576,
                             kOffLink = 49696, kOffParty = 49739, kOffScene = 50954;

    // Opens "mirpal.dat", creates the text renderer and reads the palette. A missing palette
    // or renderer is told and leaves the object usable (a missing font file ends the program,
    // as the renderer does).
    PData();
    ~PData() override;
    PData(const PData&) = delete;
    PData& operator=(const PData&) = delete;
    short destroy() override;

    // The game palette: 256 entries of 6-bit red, green, blue.
    char* palette() { return palette_; }

    // The interface pictures of "menu.dat" (11), "baseimg.dat", "border.dat" (6) and "put1.dat".
    // 1 when all were read; a file that is missing or holds fewer whole pictures is told
    // ("Failed to open the file %s.\n", "Failed to read the file %s.\n") and gives 0 at once,
    // so nothing of the mode may start.
    short loadUiPictures();
    // The 16 pictures of "stat.dat" for the status dialog, and their release.
    short loadStatPictures();
    void freeStatPictures();
    // One picture of a file of fixed-size records (portraits, equipment pictures): the record
    // at byte `offset` of `recordBytes` bytes. A header whose width x height + 4 would not fit
    // the record, or a record the file does not hold whole, is refused with a message ("Bad
    // picture at %ld in %s.\n"; a file that does not open: "Failed to open the file %s.\n")
    // and leaves `into` as it was; `quiet` keeps both messages back. 1 when read.
    static short readRecordPicture(const char* file, int32_t offset, int32_t recordBytes,
                                   RImage& into, bool quiet = false);

    // Writes save slot n (0..10, 99): "SAVE\DATA." + n, and for 1..10 then "save\seq.dat" with
    // n - 1. Each is written to a temporary file and renamed over the old one, so a failed write
    // keeps the old file. 1 when both are written; 0 otherwise, and savedWithoutMark() tells a
    // slot saved whose mark could not be written.
    short saveGame(short n);
    bool savedWithoutMark() const { return savedWithoutMark_; }
    // The way back to the present before a made-up link or a flash-back: save slot 99. When the
    // slot cannot be written the running game's bytes are kept in memory instead (said once on
    // the terminal) and stand for slot 99 wherever it is read, until slot 99 is written or
    // another game is entered. 1: there is a way back.
    short saveWayBack();
    bool wayBackInMemory() const { return !wayBack_.empty(); }
    void forgetWayBack() { wayBack_.clear(); }
    static constexpr short kWayBackSlot = 99;
    // Reads save slot n into the game: the whole file is read and checked first (its size,
    // magic and every value the game indexes by); only a file that passes changes anything.
    // 1 on success; 0 leaves the running game untouched. Slot 99 is read from memory while the
    // way back is held there, checked as a file's bytes.
    short loadGame(short n);
    // The running game as the bytes of a save, and such bytes taken back as loadGame takes a
    // slot's (checked first; 0 leaves the running game untouched).
    std::vector<uint8_t> saveBytes();
    short loadBytes(const std::vector<uint8_t>& bytes);

    // Empties the scene roles and fills them from a role definition file (at most 163 roles; a
    // record with x or y -1 goes on the first move point of its id, or is skipped when its id
    // has none). "none" places nothing. The number of roles placed.
    short loadRoles(const char* path);
    // The first inactive scene role slot, -1 when all are active.
    short firstFreeSceneRole();

    // 1 when save slot n would load (it opens, has the size and magic of a save and every
    // value passes; slot 99 from memory while the way back is held there); nothing changes
    // either way.
    short canLoad(short n);

    // ---- New game and scenes. ----
    // Slot -1 starts a new game on "god.frm"; slot n loads save slot n. A slot that would not
    // load is refused (0) before anything of the running game changes. 1 when the game runs.
    // A game entered from any slot but 99, or a new one, lets the way back held in memory go:
    // it belongs to the game it was made in.
    // The main view, when there is one, is set up on whichever game runs afterwards: the one
    // entered, or the running one given back when the save's scene would not load.
    short startGame(short slot);
    // The new-game values of the state and of the static objects.
    void resetState();
    // Reads a frame file and the scene it names (with the mode's people pictures), then with
    // `withRoles` 1 the scene roles of `rolePath`, then the movies. A frame file or scene that
    // cannot be read is told and leaves the scene that was loaded; 0 then.
    short loadScene(const char* framePath, const char* rolePath, short withRoles);
    // Adds the roles of a role file to the free scene slots (null people: the current set).
    // The scene role count plus the roles added.
    short appendRoles(const char* path, StoryPeopleArray* people);
    // Opens movie slot i for each named frame-file entry i whose condition flag is set; the
    // number opened (also stored in the state).
    short loadMovies();
    // Stops the movies already seen (ids 501..1023 whose flag is set); starts the others.
    void showMovies(PView* view);

    // ---- Inventory: 64 slots, always packed. ----
    short compactItems();
    short findItem(short item) const;
    // 0 when all 64 slots are held; else 1, with the treasure sound (not for item 88).
    short addItem(short item);
    // Clears the first slot holding the item; its former index or -1.
    short removeItem(short item);

    // ---- Books: book k belongs to item 98 + k and holds up to 20 grades. ----
    short addBookEntry(short book, short grade);
    short addLearnedArt(short art);
    short takeBookEntry(short book, short n);
    void compactBooks();

    // ---- Roles. ----
    short findPartyRole(short id) const;
    short findSceneRole(short id) const;
    // Packs the active party to the front (positions and facings kept) and hands it to the view.
    void compactParty();
    // Stores the level and sets both life values from it (levels above 60 count as 60).
    void setLevel(short id, short level);
    short attackValue(short id) const;
    short defenceValue(short id) const;
    short speedValue(short id) const;
    short magicValue(short id) const;
    short resistValue(short id) const;
    // The portrait of a role from "head.dat" ({width, height, pixels}); the empty image when
    // the role has none.
    char* getPortrait(short id);

    // ---- The drawn-on and erased cells. ----
    // Replace the entry of the same scene, x, y and layer, else append; the index, -1 when full.
    short addPlacedCell(const CELL_CHANGE* c);
    short addErasedCell(const CELL_CHANGE* c);
    short findPlacedCell(short sceneNo, short x, short y, short layer) const;
    short findErasedCell(short sceneNo, short x, short y, short layer) const;
    short removePlacedCell(short sceneNo, short x, short y, short layer);
    // Keeps the drawn-on entries whose image is above 0, in order; the count.
    short compactPlacedCells();

    // ---- Finds and sounds. ----
    // Makes the finds of a scene with that content available again; 1 when any matched.
    short enableSpots(short sceneNo, short content);
    // "wav\" + name + ".wav" at the effect volume; nothing at volume 0 or without sound.
    void playSound(const char* name);
    void playLoop(const char* name);

    short cachedPortrait() const { return cachedPortrait_; }
    char* emptyImage() { return emptyImage_; }

private:
    short takeImage(const SaveImage& im);
    // startGame's work: `kept` (save bytes) stands for the slot when given.
    short enterGame(short slot, const std::vector<uint8_t>* kept);
    // The way back held in memory when slot n is its slot and there is one; else null.
    const std::vector<uint8_t>* heldInMemory(short n) const;
    // Whether the game loaded from `slot` fits the scene of `frame` now loaded: its leader on
    // the map, its scene number the frame's. Told when not.
    bool fitsScene(short slot, const std::string& frame);

    int16_t cachedPortrait_ = -1;
    bool savedWithoutMark_ = false;
    std::vector<uint8_t> wayBack_;  // slot 99 as it could not be written; empty when written
    char emptyImage_[4] = {};       // width 0, height 0
    char palette_[768] = {};
};

// ---------------------------------------------------------------------------------------------
// The static objects of the mode, in their order of construction. The program that carries the
// mode builds them at its start (objects()); they live until it ends.
struct StoryObjects {
    StoryPeopleArray ukPeople;      // "map\uk.peo": roles 500..549
    StoryPeopleArray boatPeople;    // "map\boat.peo": role 550
    GRole partyRoles[kPartySlots];  // slot 0 leads
    GRole sceneRoles[kSceneSlots];
    StoryGameData gameData;  // the scene's tiles
    GScene scene;            // its frame file and links
    GMovie movies[kMovies];  // the scene's movies, slot i from entry i of the frame file
    RImage menuPictures[11];
    RImage basePicture;  // the dialogs' background tile
    RImage borderPictures[6];
    RImage statPictures[16];
    RImage equipPicture;
    RImage portrait;
    PData pdata;
};

// Built on first use, member by member in the order above.
StoryObjects& objects();

inline PData& pdataObj() { return objects().pdata; }
inline GRole* partyRoles() { return objects().partyRoles; }
inline GRole* sceneRoles() { return objects().sceneRoles; }
inline StoryGameData& gameData() { return objects().gameData; }
inline GScene& scene() { return objects().scene; }
inline GMovie* movies() { return objects().movies; }
inline RImage& basePicture() { return objects().basePicture; }
inline RImage* borderPictures() { return objects().borderPictures; }

}  // namespace story
