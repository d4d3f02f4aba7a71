// The strategy game's state: the records of officers, cities, lords, relations, goods, formations
// and treasures, the settings and calendar block, the built-in tables a new game is made from,
// and `SData`, the object through which the game reads and changes all of them.
//
// Every record is made of the little-endian field types of pc/le.h (alignment 1), so it is the
// very bytes the save game holds and its fields still read and write as plain values; the sizes
// and offsets are pinned below. Tables ending in _TABLE or named in capitals are built into the
// program (generated from the text tables in strategy/tables); the lower-case ones are the live
// state of the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/gamedata.h"
#include "engine/gpeplrry.h"
#include "engine/grole.h"
#include "engine/gscene.h"
#include "lib/rimage.h"
#include "lib/theobj.h"
#include "pc/le.h"

constexpr int kOfficers = 249;
constexpr int kCities = 45;
constexpr int kMaxLords = 20;
constexpr int kRelations = 210;  // every pair among 21 lords
constexpr int kGoods = 86;
constexpr int kStoreSlots = 90;
constexpr int kFormations = 13;
constexpr int kTreasures = 109;
constexpr int kScenarios = 6;
constexpr int kAreas = 26;
constexpr int kSpecials = 44;
constexpr int kOwnSpecials = 20;  // rows 0..19 of gofu_data belong to one officer each
constexpr int kSongs = 19;
constexpr int kPartyRoles = 15;
constexpr int kSceneRoles = 249;
constexpr int kStartEquipment = 88;
constexpr int kPromotionGoods = 25;  // the values after the overview labels

// Special values of officer and treasure fields.
constexpr int16_t kCityNone = -1;  // officer not on the map (travelling with the party, absent)
constexpr int16_t kCityDead = -2;
constexpr int16_t kTreasureGold = 1000;
constexpr int16_t kTreasureFood = 1001;
constexpr int32_t kMaxTroops = 50000;
constexpr int32_t kMaxMoney = 999999;

// Goods kinds.
enum GoodsKind : int16_t {
    kWeapon = 1,
    kArmour = 2,
    kMount = 3,
    kTrinket = 4,
    kOtherGoods = 6,
};

struct OFFICER_START {
    le16 city;    // -1 absent
    le16 status;  // 1 in service, -1 free
};

struct OFFICER_RECORD {
    le16 city;  // 0..44, -1 not on the map, -2 dead
    le16 martial;
    le16 intellect;
    le16 politics;
    le16 affinity;  // 0..149 on a circle, -1 never recruited
    le16 weapon;    // goods ids, -1 none
    le16 armour;
    le16 trinket;
    le16 mount;
    le16 formation;   // current formation, one bit
    le16 formations;  // known formations, one bit each
    le16 skillsA;
    le16 skillsB;
    le16 age;
    le16 troopType;  // one of the bits 1..128
    le16 experience;
    OFFICER_START starts[kScenarios];
    le16 morale;
    le16 status;  // 1 serves a lord; 0 or -1 free
    le32 maxTroops;
    le32 troops;
    le32 wounded;
    le32 food;
    le16 special;  // gofu_data row, -1 none
    le16 rank;     // 0..2
    le16 value;
};

struct CITY_RECORD {
    le16 owner;  // lord, 0 the player, -1 nobody
    le32 population;
    le16 loyalty;
    le16 agriculture;
    le16 floodControl;
    le16 commerce;
    le16 waterworks;
    le16 defence;
    le16 order;
    le16 facility;  // 0 none, 1..5
    le16 grade;     // 1..9
    le16 terrain;   // 0..4, 4 = port
    le32 grain;
    le32 recruits;
    le32 garrison;
};

struct KING_RECORD {
    le16 role;  // the lord's officer id
    le32 money;
    le32 reputation;
    le16 colour;
};

struct KING_LIST {
    le16 count;
    KING_RECORD kings[kMaxLords];
};

struct RELATION_RECORD {
    le16 lordA;  // -1 free
    le16 lordB;
    le16 hostility;
    le16 allied;
};

struct GOODS_RECORD {
    le16 kind;
    le16 power;
    le16 price;
};

struct STORE_ENTRY {
    le16 goods;  // -1 empty
    le16 pieces;
};

struct GOODS_STORE {
    le16 count;
    STORE_ENTRY entries[kStoreSlots];
};

struct FORMATION_RECORD {
    le16 values[9];  // three terrain values, attack, defence, special attack and defence,
                     // a factor, the troop types it suits
};

struct TREASURE_RECORD {
    le16 place;  // city, 2000 + area, 3000 + n
    le16 x;
    le16 y;
    le16 content;  // goods id, 1000 gold, 1001 food
    le32 amount;
    le16 present;  // 1 until found
};

// The settings and calendar block; offsets not named are reserved and hold zeros.
struct SDATA_STATE {
    le16 soundOn;
    le16 musicOn;
    le16 newsOn;
    le16 onBoat;
    le16 autoDevelop;
    le16 song;
    le16 linkValid;
    le16 sceneKind;
    le16 place;
    le16 partyCount;
    le16 sceneRoleCount;
    le16 flags[1024];
    le16 talked[2000];
    le16 officerNotes[kOfficers];
    GOODS_STORE store;
    le32 treasureGold;
    le16 reserved2[2];
    char roleFile[14];
    char frameFile[14];
    le16 previousPlace;
    uint8_t reserved3[21306 - 6968];
    le16 difficulty;
    le16 eventsOn;
    le16 scenario;
    le16 year;
    le16 month;
    le16 day;
    le16 steps;
    le16 worldCursorX;
    le16 worldCursorY;
    le16 goodsToggle;
    le16 homeCity;
    SCENE_LINK lastLink;
    le16 refreshRoles;
    le16 worldX;
    le16 worldY;
    le16 worldArea;
    le16 lastCell;
};

// Built-in table rows.
struct SCENARIO_CITY_TABLE {
    CITY_RECORD cities[kCities];
    le16 pad;
};

struct SCENARIO_DATE_ROW {
    le16 year;
    le16 month;
    le16 day;
};

struct MAP_CELL {
    le16 x;
    le16 y;
};

struct CITY_ENTRY_ROW {
    le16 area;  // world area 1..26
    le16 x;
    le16 y;
};

struct OVERVIEW_LABEL_ROW {
    le16 x;
    le16 y;
    le16 colour;
};

struct OVERVIEW_LABEL_TABLE {
    OVERVIEW_LABEL_ROW labels[kCities];
    // The promotion goods of troop type t and rank r at t x 3 + r (-1 for rank 0), then a spare.
    le16 promotion[kPromotionGoods];
};

struct CITY_ADJACENCY_ROW {
    uint8_t count;
    uint8_t neighbours[6];
};

struct CITY_SHOP_ROW {
    le16 count;
    le16 goods[10];
};

struct START_EQUIPMENT_ROW {
    le16 scenarioPlus1;
    le16 goods;
    le16 officer;
};

struct GOFU_RECORD {
    le16 peoId;   // owner of rows 0..19, 0 in the learnable rows
    le16 number;  // the row
    le16 kind;    // 1 status, 3 healing, 4 damage, 9 magic, 10 morale
    le16 power;
    le16 cost;
    le16 reach;  // 1 one target, 5 the whole side
};

struct WORLD_POSITION_TABLE {
    MAP_CELL marks[kCities];
    le16 spare;
};

static_assert(sizeof(OFFICER_RECORD) == 82);
static_assert(offsetof(OFFICER_RECORD, starts) == 32 && offsetof(OFFICER_RECORD, morale) == 56);
static_assert(offsetof(OFFICER_RECORD, maxTroops) == 60 && offsetof(OFFICER_RECORD, food) == 72);
static_assert(offsetof(OFFICER_RECORD, special) == 76 && offsetof(OFFICER_RECORD, value) == 80);
static_assert(sizeof(CITY_RECORD) == 38);
static_assert(offsetof(CITY_RECORD, loyalty) == 6 && offsetof(CITY_RECORD, grain) == 26);
static_assert(sizeof(KING_RECORD) == 12 && sizeof(KING_LIST) == 242);
static_assert(sizeof(RELATION_RECORD) == 8);
static_assert(sizeof(GOODS_RECORD) == 6 && sizeof(GOODS_STORE) == 362);
static_assert(sizeof(FORMATION_RECORD) == 18);
static_assert(sizeof(TREASURE_RECORD) == 14);
static_assert(sizeof(SCENE_LINK) == 43);
static_assert(offsetof(SDATA_STATE, flags) == 22 && offsetof(SDATA_STATE, talked) == 2070);
static_assert(offsetof(SDATA_STATE, officerNotes) == 6070 && offsetof(SDATA_STATE, store) == 6568);
static_assert(offsetof(SDATA_STATE, treasureGold) == 6930 &&
              offsetof(SDATA_STATE, roleFile) == 6938);
static_assert(offsetof(SDATA_STATE, frameFile) == 6952 &&
              offsetof(SDATA_STATE, previousPlace) == 6966);
static_assert(offsetof(SDATA_STATE, difficulty) == 21306 &&
              offsetof(SDATA_STATE, homeCity) == 21326);
static_assert(offsetof(SDATA_STATE, lastLink) == 21328 &&
              offsetof(SDATA_STATE, refreshRoles) == 21371);
static_assert(offsetof(SDATA_STATE, lastCell) == 21379 && sizeof(SDATA_STATE) == 21381);
static_assert(sizeof(SCENARIO_CITY_TABLE) == 1712);
static_assert(sizeof(CITY_ADJACENCY_ROW) == 7 && sizeof(CITY_SHOP_ROW) == 22);
static_assert(sizeof(GOFU_RECORD) == 12 && sizeof(OVERVIEW_LABEL_TABLE) == 45 * 6 + 50);

// ---------------------------------------------------------------------------------------------
// The built-in tables (generated from strategy/tables).
extern const OFFICER_RECORD builtinOfficers[kOfficers];
extern const TREASURE_RECORD builtinTreasures[kTreasures];
extern const GOODS_RECORD goodsTable[kGoods];
extern const FORMATION_RECORD formationTable[kFormations];
extern const SCENARIO_CITY_TABLE SCENARIO_CITIES[kScenarios];
extern const KING_LIST SCENARIO_LORDS[kScenarios];
extern const RELATION_RECORD SCENARIO_RELATIONS[kScenarios][kRelations];
extern const SCENARIO_DATE_ROW SCENARIO_DATE[kScenarios];
extern const MAP_CELL HERO_START[kScenarios];
extern const CITY_ENTRY_ROW CITY_ENTRY[kCities];
extern const MAP_CELL CITY_RETURN[kCities];
extern const OVERVIEW_LABEL_TABLE OVERVIEW_LABEL;
extern const CITY_ADJACENCY_ROW CITY_ADJACENCY[kCities];
extern const CITY_SHOP_ROW CITY_SHOP[kCities];
extern const START_EQUIPMENT_ROW START_EQUIPMENT[kStartEquipment];
extern const GOFU_RECORD gofu_data[kSpecials];
extern const char MUSIC_NAME[kSongs][13];
extern const WORLD_POSITION_TABLE WORLD_POSITION;
extern const int16_t AREA_TERRAIN[kAreas];

// ---------------------------------------------------------------------------------------------
// The live state of the game.
extern OFFICER_RECORD officerTable[kOfficers];
extern CITY_RECORD cityTable[kCities];
extern KING_LIST kingList;
extern RELATION_RECORD relationTable[kRelations];
extern TREASURE_RECORD treasureTable[kTreasures];
extern SDATA_STATE sdState;
extern int16_t AMBUSH_COUNT[kCities];  // months until a city may ambush, attack or be attacked

// The block through which a war hands its sides to the battle and gets the outcome back.
struct WAR_PARAMS {
    int16_t myRoles[5];
    int16_t myCount;
    int16_t antiRoles[5];
    int16_t antiCount;
    int16_t fieldA;
    int16_t fieldB;
    int16_t homeCity;
    int16_t targetCity;
    int16_t playerSide;  // 1 the player attacked, 2 he defended
    int16_t result;      // 1 the player won
    int32_t moneyReward;
    int16_t goodsReward;
    int16_t capturedCount;
    int16_t captured[5];
};
extern WAR_PARAMS warParams;

// The first link of the scene of a loaded game, taken back as the scene's only link when
// `linkValid` is 1.
extern SCENE_LINK savedLink;
// The strategy program's pictures: the nine interface picture files, read at start-up, and
// the portrait and goods picture read when shown.
struct SPictures {
    RImage menuPictures[11];  // 0 the command menu, then normal and pressed pictures of 5 buttons
    RImage basePicture;       // dialog background tile
    RImage
        borderPictures[6];  // top-left, top-right, bottom-right, bottom-left, vertical, horizontal
    RImage smallGoodsPictures[11];  // the treasure markers by goods kind
    RImage worldPicture;
    RImage statPicture;
    RImage objectPicture;
    RImage formationPictures[kFormations * 3];  // normal, pressed, disabled of each formation
    RImage circlePictures[20];                  // lord colours on the world map
    RImage portraitPicture;
    RImage goodsPictures[90];  // the records of "good.dat" read since the game's reset
};
SPictures& pictures();

// The strategy program's role objects: the party (slot 0 leads) and the people of the scene.
extern GRole partyRoles[kPartyRoles];
extern GRole sceneRoles[kSceneRoles];
// The current scene's data and frame, built on first use.
GameData& gameData();
GScene& gameScene();

class SData;
// The game state object, built on first use.
SData& sdata();

// ---------------------------------------------------------------------------------------------
class SData : public TheObj {
public:
    // Asks for the CD drive letter, creates the boat people set, scenario 0.
    SData();
    // Deletes the text renderer and the boat people set.
    ~SData() override;
    SData(const SData&) = delete;
    SData& operator=(const SData&) = delete;

    char cdDrive() const { return cdDrive_; }
    GPeopleArray* boatPeople() { return boatPeople_; }
    // The people pictures of the party and scene roles (the scene data's set after a reset).
    GPeopleArray* rolePeople() { return rolePeople_; }
    short cachedPortrait() const { return cachedPortrait_; }
    char* emptyImage() { return emptyImage_; }

    // Look-ups. Lists are caller arrays of room for 249 officer ids; results are counts.
    short findSceneRole(short officer);
    short findPartyRole(short officer);
    short isInParty(short officer);
    short cityOfficers(short city, short* list);
    short cityMemberCount(short city);
    short lordOfficers(short lord, short* list);
    short allOfficers(short* list);
    short cityShop(short city, short* list);
    short kingIndex(short officer);
    short cityPolitics(short city);
    int32_t sumGarrison(short city);
    short isLordsOfficer(short lord, short officer);
    short isCaptured(short officer);
    // The relation record of a pair of lords in either order, or null when the table holds
    // none for the pair. A loaded game may lack one, so this is no assertion: the relation
    // rules change nothing for such a pair and read it as hostility 0, not allied, and no saved
    // game can stop the program.
    RELATION_RECORD* findRelation(short a, short b);

    // Stable exchange sorts (equal keys keep their order).
    static void sortOfficers(short* list, short count);  // by martial + intellect, largest first
    static void sortValues(short* values, short count, bool ascending);
    static void sortByStrength(short* officers, int* strengths, short count);  // largest first

    // ---- The party (sdata_scene.cpp): 15 role slots, the first partyCount in use, the lord
    // in slot 0 leading. Party roles carry their officer as id and person.
    // Adds the officer at cell (x, y) behind the others; 0 when he is in the party already or
    // it holds 15.
    short addPartyMember(short officer, short x, short y);
    // Rebuilds the party from its living members who stand in the lead's city (officer 0's
    // `city`), the lord first, the others closing up in their order; re-applies the boat.
    short refreshParty();
    // The same after a battle, also dropping the members taken prisoner (the lead must be
    // active).
    short refreshPartyAfterBattle();
    // Puts the lead on the boat (1) or back on foot (0), keeping his cell and facing; `song`
    // becomes the boat's or the scene's.
    short setBoat(short on);
    // Set by the map view: the party was rebuilt, so the lead it shows may be another role.
    void (*onPartyRebuilt)() = nullptr;

    // ---- Scenes and pictures (sdata_scene.cpp).
    // Reads the frame file and the scene data it names (from "bin\map", or from the CD's
    // when the data are not on the hard disk) aside, and puts them in place of the current
    // scene only when both were read whole. With resetRoles 1 the scene roles are emptied and
    // read from the role file (none for a null or empty path). 1; 0 when the frame file cannot
    // be read; kSceneDataFailed when the scene data cannot (the program then ends with -1).
    // On a failure the old scene stays whole.
    short openScene(const char* frame, const char* roles, short resetRoles);
    // Fills the scene roles from a role definition file (a file named "none" is no file) and
    // puts the free officers of `place` on the move points of id 999; their number.
    short loadSceneRoles(const char* path);
    // Builds the party of a new game (slot -1) or loads save slot `slot`, and enters its
    // scene. 1; 0 when the save or the scene's frame file cannot be read (a load then changes
    // nothing); kSceneDataFailed as openScene.
    short enterScene(short slot);
    // The officer's picture of "head.dat" (read again only for another officer) and record
    // 0..89 of "good.dat" (4 + goods: the goods' picture); the empty image when it cannot be
    // read. Each goods record is kept from its first read until the reset that starts every
    // game, new or loaded, rather than read anew at every call: the dialogs draw up to
    // thirteen at a time, and a file read for each would make the goods dialog about four
    // times slower than its speed goal allows.
    char* portrait(short officer);
    char* goodsPicture(short record);
    // The boat's people and the nine interface picture files, each with its number of
    // pictures of their sizes; 0 (with a message) at the first that is missing or damaged.
    short loadInterfacePictures();
    // Set by the map view: a new scene is in place (openScene, enterScene). The layers, bit
    // maps and roles the view was given before are gone, so it must take the new ones before
    // it draws again.
    void (*onSceneLoaded)() = nullptr;
    static constexpr short kSceneDataFailed = -1;

    // ---- Save games (sdata_save.cpp): "SAVE\DATA.<slot>" and "save\seq.dat".
    // Writes the whole game into the slot (0..10) beside the old file and puts it in place in
    // one step, then, for slots 1..10, "save\seq.dat" the same way; 1, or 0 with the reason
    // printed (a failure leaves the old files whole). savedWithoutMark() tells a slot saved
    // whose mark could not be written.
    short saveGame(short slot);
    bool savedWithoutMark() const { return savedWithoutMark_; }
    // Reads the slot, checks it whole and only then takes it: 1; 0 with the reason printed,
    // and the game as it was.
    short loadGame(short slot);
    // The same on the bytes of a save file.
    short loadGameBytes(const uint8_t* bytes, int32_t size);
    // The save file of the game as it stands: kSaveSize bytes into `out`.
    void saveGameBytes(uint8_t* out);
    // The slot last saved (1..10) from "save\seq.dat", -1 when none is marked; a file that
    // cannot be opened or read is said so on the console.
    short lastSavedSlot();
    static constexpr int32_t kSaveSize = 68388;

    // New game.
    short newGameReset();
    short copyScenarioCities();
    short copyScenarioLords();
    short scenarioSetUp();
    short updateRank(short officer);

    // Goods store and equipment.
    short addGoods(short goods);
    short removeGoods(short goods);
    short findGoods(short goods);
    short compactGoods();
    short equip(short officer, short goods, short returnOld);
    short intellectWithBonus(short officer);
    short politicsWithBonus(short officer);
    void developmentSteps(short city, short* p, short* q);

    // ---- The world's rules; what they show or ask goes through sdView() (sdata_view.h).
    // The month (sdata_month.cpp).
    short nextMonth();
    short monthlySimulation();
    int32_t distributeTroops(int32_t soldiers, const short* list, short count, short withFood,
                             short resetFirst);
    int32_t fillTroops(int32_t soldiers, const short* list, short count, short withFood,
                       short resetFirst);
    int32_t shareFood(int32_t food, const short* list, short count, short resetFirst);
    void scaleCity(short city, double factor);
    void raiseCity(short city, short amount);
    void scaleTroops(short city, double factor);
    // The dated historical events (sdata_events.cpp).
    short historicalEvents();
    // Lords, relations, new lords and successors, the cities' monthly actions, the flight
    // after a lost war (sdata_lords.cpp).
    float cityStrength(short city);
    float lordTotalStrength(short lord);
    float lordStrength(short a, short b);
    float neighbourThreat(short city);
    // garrison(a) x 20 / garrison(b) + (martial + intellect of everybody standing in a, less
    // the same of b) / 100; a and b differ. A city without soldiers divides as one soldier.
    float cityAdvantage(short a, short b);
    int32_t weakestNeighbourGap(short city);
    short isCitySafe(short city);
    short isNeighbourCity(short a, short b);
    short areNeighbours(short a, short b);
    short hostility(short a, short b);
    short isAllied(short a, short b);
    short recruitAttitude(short lord, short officer);
    short changeRelation(short a, short b, short allied, short delta);
    short setRelation(short a, short b, short allied, short hostility);
    short proposeAlliance(short a, short b, short free);
    short addLord(short city, short officer);
    short transferRealm(short a, short heir);
    short succession(short lord);
    short cityReinforce(short city);
    short cityExpand(short city);
    short cityAttack(short city);
    short cityRecruit(short city);
    short cityEquip(short city);
    short retreat(const short* officers, short count, short loser, short winner, short lostCity);
    // Hands soldiers out in list order to the officers of a city (strongest first), or for an
    // id that is no city to the active party roles: each one's troops become the smaller of
    // what is left and his capacity. The soldiers left.
    int32_t handOutTroops(int32_t soldiers, short city);
    // Every lord who stands in a city must serve and own it. The first one who does not is
    // printed on the console and the program ends with exit code 1; 1 when all is in order.
    // No rule of the game calls it.
    short checkLords();
    // Values that entered from the built-in tables or a saved game and lie outside their
    // ranges (owners, statuses, cities, relations, lords) are mended with a log line; the
    // number of values mended.
    int checkWorld();
    // Sound effects and music (sdata_sound.cpp).
    void playEffect(const char* name);
    void playSong(short song);
    void stopSong();
    // Wars (sdata_war.cpp). bestFive only ranks; prepareForWar picks a side that fights: every
    // officer of the city without troops gets 100, without morale 5, and each gains 8
    // experience, at every pick (a lord's attack picks, then its war picks again).
    short war(short attackerCity, short defenderCity, short keepPlaces);
    static float officerPower(short officer);
    short bestFive(short city, short* list);
    short prepareForWar(short city, short* list);
    short autoResolve(const short* attackers, short attackerCount, const short* defenders,
                      short defenderCount);
    short launchBattle(const short* attackers, short attackerCount, const short* defenders,
                       short defenderCount, short attackerCity, short defenderCity,
                       short keepPlaces);

    // A save file read and checked aside, taken only when whole.
    struct SaveImage;
    struct SaveImageDeleter {
        void operator()(SaveImage* save) const;
    };
    using StagedSave = std::unique_ptr<SaveImage, SaveImageDeleter>;

private:
    StagedSave readSave(short slot);
    template <class Source>
    StagedSave checkSave(Source&& source, const char* name);
    void takeSave(const SaveImage& save);
    static const char* savedFrameFile(const SaveImage& save);
    // The cell of the save's leader (party slot 0); false when the save has none.
    static bool savedLeader(const SaveImage& save, short* x, short* y);

    short rebuildParty(bool dropCaptured);
    // openScene without telling the view; `accept` sees the new scene's cells per row and
    // column before anything is replaced, and false refuses the scene (0).
    short openSceneAside(const char* frame, const char* roles, short resetRoles,
                         const std::function<bool(short cells)>& accept = {});
    short newGameParty();
    bool readPictureRecord(const char* file, int32_t record, int32_t size, RImage& into);
    short listOfficers(short* list, bool (*keep)(const OFFICER_RECORD&, short), short arg);

    int16_t cachedPortrait_;
    char emptyImage_[4];
    char cdDrive_;
    GPeopleArray* boatPeople_;
    GPeopleArray* rolePeople_;
    bool savedWithoutMark_ = false;
};

// The strategy game's random numbers: 0..32767, below n is the value modulo n.
int sdRandom(int n);

// 1 when the game data lie on the hard disk, so music comes from the CD's audio tracks.
extern short hardDiskInstall;
