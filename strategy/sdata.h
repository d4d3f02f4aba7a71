// The strategy game's state: the records of officers, cities, lords, relations, goods, formations
// and treasures, the settings and calendar block, the built-in tables a new game is made from,
// and `SData`, the object through which the game reads and changes all of them.
//
// Every record is byte-packed little-endian exactly as the save game holds it; the sizes and
// offsets are pinned below. Tables ending in _TABLE or named in capitals are built into the
// program (generated from the text tables in strategy/tables); the lower-case ones are the live
// state of the game.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/gamedata.h"
#include "engine/gpeplrry.h"
#include "engine/grole.h"
#include "engine/gscene.h"
#include "lib/theobj.h"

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

#pragma pack(push, 1)

struct OFFICER_START {
    int16_t city;    // -1 absent
    int16_t status;  // 1 in service, -1 free
};

struct OFFICER_RECORD {
    int16_t city;  // 0..44, -1 not on the map, -2 dead
    int16_t martial;
    int16_t intellect;
    int16_t politics;
    int16_t affinity;  // 0..149 on a circle, -1 never recruited
    int16_t weapon;    // goods ids, -1 none
    int16_t armour;
    int16_t trinket;
    int16_t mount;
    int16_t formation;   // current formation, one bit
    int16_t formations;  // known formations, one bit each
    int16_t skillsA;
    int16_t skillsB;
    int16_t age;
    int16_t troopType;  // one of the bits 1..128
    int16_t experience;
    OFFICER_START starts[kScenarios];
    int16_t morale;
    int16_t status;  // 1 serves a lord; 0 or -1 free
    int32_t maxTroops;
    int32_t troops;
    int32_t wounded;
    int32_t food;
    int16_t special;  // gofu_data row, -1 none
    int16_t rank;     // 0..2
    int16_t value;
};

struct CITY_RECORD {
    int16_t owner;  // lord, 0 the player, -1 nobody
    int32_t population;
    int16_t loyalty;
    int16_t agriculture;
    int16_t floodControl;
    int16_t commerce;
    int16_t waterworks;
    int16_t defence;
    int16_t order;
    int16_t facility;  // 0 none, 1..5
    int16_t grade;     // 1..9
    int16_t terrain;   // 0..4, 4 = port
    int32_t grain;
    int32_t recruits;
    int32_t garrison;
};

struct KING_RECORD {
    int16_t role;  // the lord's officer id
    int32_t money;
    int32_t reputation;
    int16_t colour;
};

struct KING_LIST {
    int16_t count;
    KING_RECORD kings[kMaxLords];
};

struct RELATION_RECORD {
    int16_t lordA;  // -1 free
    int16_t lordB;
    int16_t hostility;
    int16_t allied;
};

struct GOODS_RECORD {
    int16_t kind;
    int16_t power;
    int16_t price;
};

struct STORE_ENTRY {
    int16_t goods;  // -1 empty
    int16_t pieces;
};

struct GOODS_STORE {
    int16_t count;
    STORE_ENTRY entries[kStoreSlots];
};

struct FORMATION_RECORD {
    int16_t values[9];  // three terrain values, attack, defence, special attack and defence,
                        // a factor, the troop types it suits
};

struct TREASURE_RECORD {
    int16_t place;  // city, 2000 + area, 3000 + n
    int16_t x;
    int16_t y;
    int16_t content;  // goods id, 1000 gold, 1001 food
    int32_t amount;
    int16_t present;  // 1 until found
};

// The settings and calendar block; offsets not named are reserved and hold zeros.
struct SDATA_STATE {
    int16_t soundOn;
    int16_t musicOn;
    int16_t newsOn;
    int16_t onBoat;
    int16_t autoDevelop;
    int16_t song;
    int16_t linkValid;
    int16_t sceneKind;
    int16_t place;
    int16_t partyCount;
    int16_t sceneRoleCount;
    int16_t flags[1024];
    int16_t talked[2000];
    int16_t officerNotes[kOfficers];
    GOODS_STORE store;
    int32_t treasureGold;
    int16_t reserved2[2];
    char roleFile[14];
    char frameFile[14];
    int16_t previousPlace;
    uint8_t reserved3[21306 - 6968];
    int16_t difficulty;
    int16_t eventsOn;
    int16_t scenario;
    int16_t year;
    int16_t month;
    int16_t day;
    int16_t steps;
    int16_t worldCursorX;
    int16_t worldCursorY;
    int16_t goodsToggle;
    int16_t homeCity;
    SCENE_LINK lastLink;
    int16_t refreshRoles;
    int16_t worldX;
    int16_t worldY;
    int16_t worldArea;
    int16_t lastCell;
};

// Built-in table rows.
struct SCENARIO_CITY_TABLE {
    CITY_RECORD cities[kCities];
    int16_t pad;
};

struct SCENARIO_DATE_ROW {
    int16_t year;
    int16_t month;
    int16_t day;
};

struct MAP_CELL {
    int16_t x;
    int16_t y;
};

struct CITY_ENTRY_ROW {
    int16_t area;  // world area 1..26
    int16_t x;
    int16_t y;
};

struct OVERVIEW_LABEL_ROW {
    int16_t x;
    int16_t y;
    int16_t colour;
};

struct OVERVIEW_LABEL_TABLE {
    OVERVIEW_LABEL_ROW labels[kCities];
    // The promotion goods of troop type t and rank r at t x 3 + r (-1 for rank 0), then a spare.
    int16_t promotion[kPromotionGoods];
};

struct CITY_ADJACENCY_ROW {
    uint8_t count;
    uint8_t neighbours[6];
};

struct CITY_SHOP_ROW {
    int16_t count;
    int16_t goods[10];
};

struct START_EQUIPMENT_ROW {
    int16_t scenarioPlus1;
    int16_t goods;
    int16_t officer;
};

struct GOFU_RECORD {
    int16_t peoId;   // owner of rows 0..19, 0 in the learnable rows
    int16_t number;  // the row
    int16_t kind;    // 1 status, 3 healing, 4 damage, 9 magic, 10 morale
    int16_t power;
    int16_t cost;
    int16_t reach;  // 1 one target, 5 the whole side
};

struct WORLD_POSITION_TABLE {
    MAP_CELL marks[kCities];
    int16_t spare;
};

#pragma pack(pop)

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
    // The relation record of a pair of lords in either order, or null.
    RELATION_RECORD* findRelation(short a, short b);

    // Stable exchange sorts (equal keys keep their order).
    static void sortOfficers(short* list, short count);  // by martial + intellect, largest first
    static void sortValues(short* values, short count, bool ascending);
    static void sortByStrength(short* officers, int* strengths, short count);  // largest first

    // The party: rebuilt from its living members who stand with the lead. What the map view and
    // the boat must do after a rebuild is done by the hook, when one is set.
    short refreshParty();
    void (*onPartyRebuilt)() = nullptr;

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

private:
    short listOfficers(short* list, bool (*keep)(const OFFICER_RECORD&, short), short arg);

    int16_t cachedPortrait_;
    char emptyImage_[4];
    char cdDrive_;
    GPeopleArray* boatPeople_;
    GPeopleArray* rolePeople_;
};

// The strategy game's random numbers: 0..32767, below n is the value modulo n.
int sdRandom(int n);
