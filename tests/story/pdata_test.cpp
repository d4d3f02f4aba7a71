// The mode's records byte by byte, the built-in tables (the rows the game names, the kinds and
// counts, the invariants the game relies on), the start-up objects, the interface pictures and
// the reading of role files.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lib/gviewprt.h"
#include "lib/text.h"
#include "story_fixture.h"
#include "tests/support/capture.h"
#include "tests/support/fields.h"

namespace {

using namespace story;

TEST(PdataRecords, EveryFieldSitsWhereTheSaveGameHasIt)
{
    // Each record's size is fixed by the save layout: these sizes are checked before the offsets
    // below, so a field added or widened fails here first.
    EXPECT_EQ(sizeof(ROLE_STATS), 56u);
    // 9128 bytes is 163 records of 56 bytes, so the role table holds 163 entries.
    EXPECT_EQ(sizeof(roleStats), 9128u);
    EXPECT_EQ(sizeof(ITEM_RECORD), 10u);
    EXPECT_EQ(sizeof(SKILL_RECORD), 10u);
    EXPECT_EQ(sizeof(ROLE_SKILLS), 18u);
    EXPECT_EQ(sizeof(SEARCH_SPOT), 10u);
    // 5120 bytes is 512 search spots of 10 bytes each.
    EXPECT_EQ(sizeof(searchSpots), 5120u);
    EXPECT_EQ(sizeof(CELL_CHANGE), 14u);
    // The state block ends with fastBattle at offset 35442, and its two bytes close it at 35444
    // with no padding.
    EXPECT_EQ(sizeof(PDATA_STATE), 35444u);
    EXPECT_EQ(sizeof(CELS_HEADER), 782u);
    // The save size is a sum of parts: a 4-byte lead, the state block, the role table and the
    // search spots, then 43 bytes and two runs of 81-byte pieces. That comes to 35448 + 9128 +
    // 5120 + 43 + 1215 + 13203 = 64157 bytes, and a change to any record changes it.
    EXPECT_EQ(PData::kSaveSize, 4 + 35444 + 9128 + 5120 + 43 + 15 * 81 + 163 * 81);

    // Offsets also show field widths: life (8 to 12), maxLife (24 to 28) and exp (32 to 36) take
    // four bytes. The two cell lists each span 14336 bytes, which is 1024 entries of 14. items
    // spans 128 bytes, the 64 entries the inventory test fills.
    const Field fields[] = {
        FIELD(ROLE_STATS, attr1, 0),
        FIELD(ROLE_STATS, attr2, 2),
        FIELD(ROLE_STATS, attack, 4),
        FIELD(ROLE_STATS, defence, 6),
        FIELD(ROLE_STATS, life, 8),
        FIELD(ROLE_STATS, speed, 12),
        FIELD(ROLE_STATS, spirit, 14),
        FIELD(ROLE_STATS, attr3, 16),
        FIELD(ROLE_STATS, abilities, 18),
        FIELD(ROLE_STATS, element, 20),
        FIELD(ROLE_STATS, resistance, 22),
        FIELD(ROLE_STATS, maxLife, 24),
        FIELD(ROLE_STATS, full, 28),
        FIELD(ROLE_STATS, level, 30),
        FIELD(ROLE_STATS, exp, 32),
        FIELD(ROLE_STATS, elementMask, 36),
        FIELD(ROLE_STATS, magic, 38),
        FIELD(ROLE_STATS, weapon, 40),
        FIELD(ROLE_STATS, armour, 42),
        FIELD(ROLE_STATS, accessory, 44),
        FIELD(ROLE_STATS, reserved, 46),
        FIELD(ITEM_RECORD, kind, 0),
        FIELD(ITEM_RECORD, power, 2),
        FIELD(ITEM_RECORD, lifeGain, 4),
        FIELD(ITEM_RECORD, price, 6),
        FIELD(ITEM_RECORD, sellable, 8),
        FIELD(SKILL_RECORD, type, 0),
        FIELD(SKILL_RECORD, level, 2),
        FIELD(SKILL_RECORD, power, 4),
        FIELD(SKILL_RECORD, cost, 6),
        FIELD(SKILL_RECORD, target, 8),
        FIELD(ROLE_SKILLS, count, 0),
        FIELD(ROLE_SKILLS, skills, 2),
        FIELD(SEARCH_SPOT, scene, 0),
        FIELD(SEARCH_SPOT, x, 2),
        FIELD(SEARCH_SPOT, y, 4),
        FIELD(SEARCH_SPOT, content, 6),
        FIELD(SEARCH_SPOT, available, 8),
        FIELD(CELL_CHANGE, map, 0),
        FIELD(CELL_CHANGE, scene, 2),
        FIELD(CELL_CHANGE, x, 4),
        FIELD(CELL_CHANGE, y, 6),
        FIELD(CELL_CHANGE, image, 8),
        FIELD(CELL_CHANGE, layer, 10),
        FIELD(CELL_CHANGE, walkable, 12),
        FIELD(PDATA_STATE, effectVolume, 0),
        FIELD(PDATA_STATE, musicOn, 2),
        FIELD(PDATA_STATE, cdTrack, 4),
        FIELD(PDATA_STATE, linkSaved, 6),
        FIELD(PDATA_STATE, mapNumber, 8),
        FIELD(PDATA_STATE, sceneNumber, 10),
        FIELD(PDATA_STATE, partyCount, 12),
        FIELD(PDATA_STATE, sceneRoleCount, 14),
        FIELD(PDATA_STATE, flags, 16),
        FIELD(PDATA_STATE, talkHeard, 2064),
        FIELD(PDATA_STATE, lastSentence, 6064),
        FIELD(PDATA_STATE, movieCount, 6390),
        FIELD(PDATA_STATE, items, 6392),
        FIELD(PDATA_STATE, itemCount, 6520),
        FIELD(PDATA_STATE, money, 6522),
        FIELD(PDATA_STATE, books, 6526),
        FIELD(PDATA_STATE, bookCounts, 6726),
        FIELD(PDATA_STATE, roleFile, 6736),
        FIELD(PDATA_STATE, frameFile, 6750),
        FIELD(PDATA_STATE, previousScene, 6764),
        FIELD(PDATA_STATE, placedCells, 6766),
        FIELD(PDATA_STATE, placedCount, 21102),
        FIELD(PDATA_STATE, erasedCells, 21104),
        FIELD(PDATA_STATE, erasedCount, 35440),
        FIELD(PDATA_STATE, fastBattle, 35442),
        FIELD(CELS_HEADER, width, 4),
        FIELD(CELS_HEADER, height, 6),
        FIELD(CELS_HEADER, count, 12),
        FIELD(CELS_HEADER, palette, 14),
    };
    // EXPECT rather than ASSERT, so one run reports every misplaced field by its name, not just
    // the first.
    for (const Field& f : fields)
        EXPECT_EQ(f.offset, f.expected) << f.name;
}

// The fields are stored little-endian whatever the host: a field's bytes are its file bytes.
TEST(PdataRecords, FieldsAreLittleEndianBytes)
{
    // The record is value-initialized, so the bytes not set here stay zero and only the two fields
    // written below are inspected.
    ROLE_STATS r{};
    r.life = 0x01020304;
    r.level = -2;
    const auto* b = reinterpret_cast<const uint8_t*>(&r);
    // 0x01020304 stored little-endian puts the low byte, 4, at the field's first byte (offset 8)
    // and the high byte, 1, at offset 11.
    EXPECT_EQ(b[8], 4);
    EXPECT_EQ(b[11], 1);
    // level is 16 bits: -2 is 0xFFFE, stored as FE then FF at offsets 30 and 31.
    EXPECT_EQ(b[30], 0xFE);
    EXPECT_EQ(b[31], 0xFF);
}

// ---------------------------------------------------------------------------------------------
// The built-in tables.

TEST(PdataTables, TheRowsTheGameTellsAreAsGiven)
{
    // The fields are listed in layout order, leaving out reserved, so each expected vector below
    // reads in the same order as the record.
    auto stats = [](int id) {
        const ROLE_STATS& r = builtinRoleStats[id];
        return std::vector<int>{r.attr1,       r.attr2,   r.attack, r.defence,   r.life,
                                r.speed,       r.spirit,  r.attr3,  r.abilities, r.element,
                                r.resistance,  r.maxLife, r.full,   r.level,     r.exp,
                                r.elementMask, r.magic,   r.weapon, r.armour,    r.accessory};
    };
    EXPECT_EQ(stats(0), (std::vector<int>{76, 76, 0,   0, 120, 80, 100, 86, 8,  16,
                                          80, -1, 100, 2, 0,   16, 80,  0,  -1, -1}));
    EXPECT_EQ(stats(3), (std::vector<int>{98, 98, 0,   0,  700, 90, 100, 98, 210, 16,
                                          94, -1, 100, 40, 0,   16, 90,  14, 25,  32}));
    // The last row is all zeros with no equipment (-1 in each of the three slots).
    EXPECT_EQ(stats(162),
              (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1}));
    // elementMask always includes the element's own bit: 10 holds 8, and 11 holds 1, the same rule
    // the range test checks for every row.
    EXPECT_EQ(builtinRoleStats[6].element, 8);
    EXPECT_EQ(builtinRoleStats[6].elementMask, 10);
    EXPECT_EQ(builtinRoleStats[11].element, 1);
    EXPECT_EQ(builtinRoleStats[11].elementMask, 11);

    auto item = [](int id) {
        const ITEM_RECORD& r = itemTable[id];
        return std::vector<int>{r.kind, r.power, r.lifeGain, r.price, r.sellable};
    };
    EXPECT_EQ(item(0), (std::vector<int>{0, 15, 0, 300, 1}));
    EXPECT_EQ(item(16), (std::vector<int>{0, 250, 0, 30000, 1}));
    EXPECT_EQ(item(17), (std::vector<int>{1, 15, 0, 150, 1}));
    EXPECT_EQ(item(28), (std::vector<int>{2, 1, 0, 500, 1}));
    EXPECT_EQ(item(80), (std::vector<int>{4, 2, 200, 200, 1}));
    EXPECT_EQ(item(86), (std::vector<int>{4, 8, 6000, 3000, 1}));
    // Items 98 to 102 share kind 7 with no power, price or sale; the state tests' book code looks
    // for items 98, 99 and 100.
    for (int b = 98; b <= 102; ++b)
        EXPECT_EQ(item(b), (std::vector<int>{7, 0, 0, 0, 0})) << b;
    // Item 92 is the one key item allowed to be sold, which the sale rule further down leaves out
    // by id.
    EXPECT_EQ(itemTable[92].price, 50000);

    auto skill = [](int id) {
        const SKILL_RECORD& r = skillTable[id];
        return std::vector<int>{r.type, r.level, r.power, r.cost, r.target};
    };
    EXPECT_EQ(skill(0), (std::vector<int>{4, 3, 45, 10, 1}));
    EXPECT_EQ(skill(13), (std::vector<int>{1, 18, 87, 48, 5}));

    // The skill list is compared in its stored order, not as a set.
    const ROLE_SKILLS& one = roleSkillTable[1];
    ASSERT_EQ(one.count, 8);
    const int expected[8] = {1, 5, 62, 68, 77, 78, 6, 113};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(one.skills[k], expected[k]) << k;
}

// The kind counts add up to 17 + 12 + 7 + 27 + 7 + 2 + 10 + 18 + 3 = 103 rows, and no row has kind
// 8 or 9; the 17 of kind 0 are ids 0 to 16, the run whose power must rise below.
TEST(PdataTables, ItemsCountAsTheGameDealsThemOut)
{
    std::map<int, int> byKind;
    for (const ITEM_RECORD& r : itemTable)
        ++byKind[r.kind];
    EXPECT_EQ(byKind,
              (std::map<int, int>{
                  {0, 17}, {1, 12}, {2, 7}, {3, 27}, {4, 7}, {5, 2}, {6, 10}, {7, 18}, {10, 3}}));

    // Ids the game names, by the kind its code expects of them.
    struct Named {
        std::vector<int> ids;
        int kind;
        const char* why;
    } named[] = {
        {{67, 68, 69, 70, 71, 72, 73, 74, 75, 76}, kGateItem, "the gate items of scene 4"},
        {{35, 36, 41, 42, 49, 50, 54, 60, 66, 79, 88, 97, 98, 99, 100, 101, 102},
         kSpecialItem,
         "the special items of the game menu and the books"},
        {{61, 62, 63, 64, 65}, kKeyItem, "the stones of learning"},
        {{38, 44, 47, 51, 53, 55, 56, 57, 58, 59, 78, 89, 91},
         kKeyItem,
         "items the story gives and takes"},
        {{80, 81, 82, 83, 84, 85, 86}, kHealing, "healing items"},
        {{93, 94}, kAttackItem, "attack items of the battle"},
        {{87, 95, 96}, kBattleItem, "items of the battle alone"},
        {{27}, kArmour, "the armour the strongest skill spares"},
    };
    // Each id is checked against the kind its group names, and a failure prints the group's
    // purpose along with the id.
    for (const Named& n : named)
        for (int id : n.ids)
            EXPECT_EQ(itemTable[id].kind, n.kind) << n.why << ": item " << id;

    for (int id = 0; id < kItems; ++id) {
        const ITEM_RECORD& r = itemTable[id];
        // What may not be thrown away must never leave the inventory by accident.
        if ((r.kind == kKeyItem && id != 92) || r.kind == kGateItem) {
            EXPECT_EQ(r.sellable, 0) << id;
        }
        // Every kind numbered up to kAccessory needs both a positive power and a positive price.
        if (r.kind <= kAccessory) {
            EXPECT_GT(r.power, 0) << id;
            EXPECT_GT(r.price, 0) << id;
        }
        // A nonzero lifeGain is allowed only on healing items and battle items.
        if (r.lifeGain) {
            EXPECT_TRUE(r.kind == kHealing || r.kind == kBattleItem) << id;
        }
    }
    // Better weapons and armours cost more.
    for (int id = 1; id <= 16; ++id)
        EXPECT_GT(itemTable[id].power, itemTable[id - 1].power) << id;
    // Ids 18 to 27 are checked by price, each costing more than the one before.
    for (int id = 18; id <= 27; ++id)
        EXPECT_GT(itemTable[id].price, itemTable[id - 1].price) << id;

    // Every row of the shops sells things with a price.
    const int shops[9][7] = {
        {1, 17, 28, 35, 80, 93, 50}, {2, 18, 29, 35, 81, 94, 50},  {3, 19, 30, 35, 50, 82, 84},
        {4, 20, 31, 35, 83, 50, 95}, {5, 21, 32, 83, 35, 50, 96},  {6, 22, 32, 87, 94, 35, 50},
        {7, 23, 35, 32, 82, 87, 50}, {10, 25, 86, 93, 32, 50, 35}, {11, 35, 50, 86, 93, 94, 95},
    };
    // Every id in the shop rows needs a price above 0 and sellable set to 1.
    for (const auto& row : shops)
        for (int id : row) {
            EXPECT_GT(itemTable[id].price, 0) << id;
            EXPECT_EQ(itemTable[id].sellable, 1) << id;
        }
}

TEST(PdataTables, RolesAreWithinWhatTheGameComputesWith)
{
    // The loop stops before the table's last row, kRoles - 1, which is left out of these bounds.
    for (int id = 0; id < kRoles - 1; ++id) {
        SCOPED_TRACE(id);
        const ROLE_STATS& r = builtinRoleStats[id];
        EXPECT_GE(r.level, 1);
        EXPECT_LE(r.level, kMaxLevel);
        // Every built-in row leaves maxLife at -1; setLevel, in the state tests, is what writes
        // life and maxLife.
        EXPECT_EQ(r.maxLife, -1);
        EXPECT_EQ(r.spirit, 100);
        EXPECT_EQ(r.full, 100);
        EXPECT_EQ(r.exp, 0);
        EXPECT_LE(r.abilities, 210);
        const int e = r.element;
        // The element must be exactly one of five bits, and the mask must contain it and fit
        // within those five bits (at most 31).
        EXPECT_TRUE(e == 1 || e == 2 || e == 4 || e == 8 || e == 16);
        EXPECT_EQ(r.elementMask & e, e);
        EXPECT_LE(r.elementMask, 31);
        for (int v : {int(r.attr1), int(r.attr2), int(r.attr3), int(r.speed), int(r.magic),
                      int(r.resistance)}) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 100);
        }
        const int weapon = r.weapon, armour = r.armour, accessory = r.accessory;
        // Each slot is either -1 or an item of the matching kind; the -1 test comes first, so
        // itemTable is never indexed with -1.
        EXPECT_TRUE(weapon == -1 || itemTable[weapon].kind == kWeapon);
        EXPECT_TRUE(armour == -1 || itemTable[armour].kind == kArmour);
        EXPECT_TRUE(accessory == -1 || itemTable[accessory].kind == kAccessory);
        for (uint8_t b : r.reserved)
            EXPECT_EQ(b, 0);
    }
    // The party's people carry their equipment; the others fight with their own bases.
    for (int id = 0; id <= 20; ++id) {
        // Roles 0 to 20 have a base attack of 0 and always carry a weapon.
        EXPECT_EQ(builtinRoleStats[id].attack, 0) << id;
        EXPECT_NE(builtinRoleStats[id].weapon, -1) << id;
    }
}

TEST(PdataTables, SkillsFitTheRolesThatUseThem)
{
    int hundred = 0;
    for (int s = 0; s < kSkills; ++s) {
        const SKILL_RECORD& r = skillTable[s];
        // Every skill's type and target must fall in the named ranges, its level in 1..kMaxLevel
        // and its cost no higher than 100.
        EXPECT_TRUE(r.type >= kStatusSkill && r.type <= kAttackSkill) << s;
        EXPECT_TRUE(r.target == kOneTarget || r.target == kWholeSide) << s;
        EXPECT_GE(r.level, 1) << s;
        EXPECT_LE(r.level, kMaxLevel) << s;
        EXPECT_LE(r.cost, 100) << s;
        hundred += r.power == 100;
    }
    // One skill of power 100: the one role 49 uses when strong enough.
    EXPECT_EQ(hundred, 1);
    EXPECT_EQ(skillTable[112].power, 100);
    EXPECT_EQ(skillTable[112].type, kAttackSkill);
    EXPECT_GE(58, skillTable[112].level);
    EXPECT_GE(70, skillTable[112].cost);

    // Only the first count entries of a role's list are searched; the rest are padding.
    auto knows = [](int role, int skill) {
        const ROLE_SKILLS& r = roleSkillTable[role];
        for (int k = 0; k < r.count; ++k)
            if (r.skills[k] == skill)
                return true;
        return false;
    };
    for (int role = 0; role < kRoles; ++role) {
        const ROLE_SKILLS& r = roleSkillTable[role];
        EXPECT_GE(r.count, 0);
        EXPECT_LE(r.count, kRoleSkillsMax);
        // Entries past count must be 0, so a list never keeps stale skill ids beyond its length.
        for (int k = 0; k < kRoleSkillsMax; ++k) {
            if (k < r.count) {
                EXPECT_GE(r.skills[k], 0) << role;
                EXPECT_LT(r.skills[k], kSkills) << role;
            } else {
                EXPECT_EQ(r.skills[k], 0) << role;
            }
        }
    }
    EXPECT_TRUE(knows(49, 112));
    // The pairs that a condition flag unlocks: each role has its skill in its list.
    const int conditioned[][2] = {{6, 82},   {1, 6},   {1, 113}, {1, 62},  {3, 113}, {6, 62},
                                  {12, 114}, {14, 14}, {13, 17}, {15, 25}, {16, 28}};
    for (const auto& p : conditioned)
        EXPECT_TRUE(knows(p[0], p[1])) << "role " << p[0] << " skill " << p[1];
    EXPECT_EQ(roleSkillTable[162].count, 0);
}

TEST(PdataTables, HiddenFindsHoldWhatTheStoryLooksFor)
{
    int used = 0;
    // The used part of the table ends at the first row with content 0, or with both scene and x at
    // 0.
    while (used < kSearchSpots && builtinSearchSpots[used].content != 0 &&
           !(builtinSearchSpots[used].scene == 0 && builtinSearchSpots[used].x == 0))
        ++used;
    EXPECT_EQ(used, 130);
    for (int i = used; i < kSearchSpots; ++i) {
        const SEARCH_SPOT& s = builtinSearchSpots[i];
        // Every row after the used part must be all zero.
        EXPECT_EQ(s.scene + s.x + s.y + s.content + s.available, 0) << i;
    }
    auto find = [&](int content) -> const SEARCH_SPOT* {
        for (int i = 0; i < used; ++i)
            if (builtinSearchSpots[i].content == content)
                return &builtinSearchSpots[i];
        return nullptr;
    };
    // Finds that only the story makes available start taken.
    for (int content : {61, 62, 63, 64, 65, 51, 78}) {
        const SEARCH_SPOT* s = find(content);
        ASSERT_NE(s, nullptr) << content;
        EXPECT_EQ(s->available, 0) << content;
    }
    EXPECT_EQ(find(51)->scene, 303);
    EXPECT_EQ(find(78)->scene, 302);
    for (int content : {int(kFindBundle), 91, 38, 16}) {
        ASSERT_NE(find(content), nullptr) << content;
        EXPECT_EQ(find(content)->available, 1) << content;
    }
    std::set<std::vector<int>> cells;
    for (int i = 0; i < used; ++i) {
        const SEARCH_SPOT& s = builtinSearchSpots[i];
        const int c = s.content;
        // A content is either one of the three special markers or an item id from 0 to kItems - 1.
        EXPECT_TRUE(c == kFindNothing || c == kFindMoney || c == kFindBundle ||
                    (c >= 0 && c < kItems))
            << i;
        // insert returns false for a scene and cell already seen, so two finds on one cell fail
        // here.
        EXPECT_TRUE(cells.insert({s.scene, s.x, s.y}).second) << "two finds on one cell: " << i;
    }
}

// ---------------------------------------------------------------------------------------------
// The start-up objects.

class PdataTest : public StoryTest {};

// A second set of start-up objects, built as the program builds its own, and given back the
// program's text renderer when it goes (the data object makes one and deletes it).
class FreshObjects {
public:
    // dataDir is swapped only while StoryObjects is built, so the constructor reads from the given
    // directory, and the setting is put back for every later test.
    explicit FreshObjects(const std::string& dataDir)
    {
        const std::string was = pc::settings().dataDir;
        pc::settings().dataDir = dataDir;
        objects_ = std::make_unique<StoryObjects>();
        pc::settings().dataDir = was;
    }
    ~FreshObjects()
    {
        // The order matters: the objects go first, deleting the renderer they made, and only then
        // is textObj pointed back at the program's own renderer instead of a deleted one.
        objects_.reset();
        textObj = programText_;
    }
    StoryObjects& operator*() { return *objects_; }

private:
    // Members are initialized before the constructor body runs, so this captures the program's
    // renderer before StoryObjects replaces textObj.
    TEXT* programText_ = textObj;
    std::unique_ptr<StoryObjects> objects_;
};

TEST_F(PdataTest, TheStartUpObjectsHoldNothingYetButThePalette)
{
    // The palette file is read straight from disk as a reference; it must be exactly 768 bytes.
    std::ifstream f(std::string(HAL_STORY_DATA_DIR) + "/mirpal.dat", std::ios::binary);
    std::string pal((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(pal.size(), 768u);

    TEXT* const programText = textObj;
    FreshObjects fresh(HAL_STORY_DATA_DIR);
    StoryObjects& o = *fresh;
    // The data object read the palette whole, made a text renderer of its own and holds no
    // portrait; an out-of-range portrait is the empty image of 0 x 0.
    EXPECT_EQ(std::string(o.pdata.palette(), 768), pal);
    EXPECT_NE(textObj, nullptr);
    // Building the objects swapped textObj for a new renderer; the fixture's destructor restores
    // the old one.
    EXPECT_NE(textObj, programText);
    // A cached portrait of -1 means no portrait has been read yet.
    EXPECT_EQ(o.pdata.cachedPortrait(), -1);
    EXPECT_EQ(imageWidth(o.pdata.getPortrait(-1)), 0);
    EXPECT_EQ(o.pdata.getPortrait(-1), o.pdata.emptyImage());
    // The empty image's four-byte header holds a width and height of 0, and imageWidth reads 0
    // from it.
    EXPECT_EQ(std::string(o.pdata.emptyImage(), 4), std::string(4, '\0'));
    // No role is set up, no movie open, no picture read before the new game and the view.
    for (const GRole& r : o.partyRoles)
        EXPECT_EQ(r.isActive(), 0);
    for (const GRole& r : o.sceneRoles)
        EXPECT_EQ(r.isActive(), 0);
    for (const GMovie& m : o.movies)
        EXPECT_EQ(m.isOpen(), 0);
    // Only the first picture of each array is checked; an array that has not been read has no data
    // there.
    for (RImage* pictures : {o.menuPictures, o.borderPictures, o.statPictures})
        EXPECT_EQ(pictures[0].gets(), nullptr);
    EXPECT_EQ(o.basePicture.gets(), nullptr);
    EXPECT_EQ(o.equipPicture.gets(), nullptr);
    EXPECT_EQ(o.portrait.gets(), nullptr);
}

TEST_F(PdataTest, WithoutThePaletteFileTheDataObjectStaysUsable)
{
    // The test's own directory holds the fonts but no "mirpal.dat": the message, a black
    // palette, and still a text renderer.
    for (const char* font : {"chinese.len", "chinese.ndx", "chinese.pat", "no.pat"})
        copySample(font);
    // The capture spans both building and destroying, so the exact-match check at the end also
    // shows teardown prints nothing.
    captureStdout();
    {
        FreshObjects fresh(dir_);
        StoryObjects& o = *fresh;
        // A palette file that cannot be opened leaves all 768 palette bytes at zero rather than
        // stopping the build.
        EXPECT_EQ(std::string(o.pdata.palette(), 768), std::string(768, '\0'));
        EXPECT_NE(textObj, nullptr);
        EXPECT_EQ(o.pdata.cachedPortrait(), -1);
    }
    EXPECT_EQ(capturedStdout(), "Failed to open the pal file.\n");
}

TEST_F(PdataTest, InterfacePicturesOfTheSampleSet)
{
    for (const char* f : {"menu.dat", "baseimg.dat", "border.dat", "put1.dat", "stat.dat"})
        copySample(f);
    // loadUiPictures returns 1 once every interface file has been read.
    ASSERT_EQ(pdataObj().loadUiPictures(), 1);
    StoryObjects& o = objects();
    EXPECT_EQ(o.menuPictures[0].width(), 178);
    EXPECT_EQ(o.menuPictures[0].high(), 178);
    for (int i = 1; i < 11; ++i) {
        EXPECT_EQ(o.menuPictures[i].width(), 50) << i;
        EXPECT_EQ(o.menuPictures[i].high(), 50) << i;
    }
    EXPECT_EQ(o.equipPicture.width(), 147);
    EXPECT_EQ(o.equipPicture.high(), 202);
    EXPECT_NE(basePicture().gets(), nullptr);
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(borderPictures()[i].gets(), nullptr) << i;

    // The stat pictures load on their own, and freeStatPictures sets each width back to 0.
    ASSERT_EQ(pdataObj().loadStatPictures(), 1);
    EXPECT_EQ(o.statPictures[0].width(), 530);
    EXPECT_EQ(o.statPictures[0].high(), 469);
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(o.statPictures[i].width(), 27) << i;
    pdataObj().freeStatPictures();
    for (const RImage& p : o.statPictures)
        EXPECT_EQ(p.width(), 0);
}

// A missing or damaged picture file is told, and the mode may not start (0); the files after it
// are not read.
TEST_F(PdataTest, MissingOrDamagedInterfacePicturesRefuseTheStart)
{
    // put1.dat comes last in this list and is read last, which the width check below depends on.
    const char* files[] = {"menu.dat", "baseimg.dat", "border.dat", "put1.dat"};
    for (const char* missing : files) {
        SCOPED_TRACE(missing);
        for (const char* f : files)
            copySample(f);
        std::filesystem::remove(std::filesystem::path(dir_) / missing);
        // The equipment picture is cleared first, so a width of 0 afterwards shows put1.dat was
        // not read on this run.
        objects().equipPicture.reset();
        captureStdout();
        EXPECT_EQ(pdataObj().loadUiPictures(), 0);
        // Each missing file prints exactly one line naming it.
        EXPECT_EQ(capturedStdout(), std::string("Failed to open the file ") + missing + ".\n");
        EXPECT_EQ(objects().equipPicture.width(), 0);  // put1.dat is read last
    }
    for (const char* f : files)
        copySample(f);
    // Each damaged copy either cuts border.dat short or rewrites only the first four header bytes,
    // the first picture's 16-bit width and height, and keeps the rest.
    const std::string border = read("border.dat");
    const struct {
        std::string bytes;
        const char* what;
    } damaged[] = {
        {border.substr(0, border.size() - 1), "the last piece cut"},
        {border.substr(0, 2), "a header cut"},
        {std::string("\xFF\xFF\x05\x00", 4) + border.substr(4), "a negative width"},
        {std::string("\x01\x00\xE9\x03", 4) + border.substr(4), "a height above the screen"},
        {std::string("\x00\x00\x00\x00", 4) + border.substr(4), "an empty picture"},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        put("border.dat", d.bytes);
        captureStdout();
        EXPECT_EQ(pdataObj().loadUiPictures(), 0);
        EXPECT_EQ(capturedStdout(), "Failed to read the file border.dat.\n");
    }
    // A picture may be as wide as the screen (640) or as high (480), and as thin as one pixel.
    const int w0 = le::get16(border.data()), h0 = le::get16(border.data() + 2);
    const std::string rest = border.substr(size_t(4 + w0 * h0));
    for (const auto& [w, h] : {std::pair{640, 1}, std::pair{1, 480}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Bytes first;
        // A header of the given width and height, followed by w * h pixel bytes of one value.
        first.i16(w).i16(h).raw(std::string(size_t(w * h), '\x07'));
        put("border.dat", first.s + rest);
        ASSERT_EQ(pdataObj().loadUiPictures(), 1);
        EXPECT_EQ(borderPictures()[0].width(), w);
        EXPECT_EQ(borderPictures()[0].high(), h);
    }
}

// Pictures of fixed-size records are taken only when they fit their record: a header claiming
// more would have run past the buffer the dialogs keep for one record.
TEST_F(PdataTest, RecordPicturesMustFitTheirRecords)
{
    copySample("head.dat");
    copySample("plgood.dat");
    RImage p;
    // One head record is 125 * 150 + 4 = 18754 bytes and one plgood record is 75 * 75 + 4 = 5629,
    // each a 4-byte header and its pixels.
    const int32_t head = 125 * 150 + 4, good = 75 * 75 + 4;
    // The read takes the record at byte offset 5 * 18754 = 93770, with 18754 bytes allowed for it.
    ASSERT_EQ(PData::readRecordPicture("head.dat", 5 * head, head, p), 1);
    EXPECT_EQ(p.width(), 125);
    EXPECT_EQ(p.high(), 150);
    // The pixels are the record's, from its fifth byte on.
    const std::string heads = read("head.dat");
    // The four header bytes are skipped, so only the pixels are compared with the file.
    EXPECT_EQ(std::string(p.gets() + 4, 125 * 150), heads.substr(5 * head + 4, 125 * 150));
    // The last of the 163 records, which ends with the file, is whole too.
    ASSERT_EQ(heads.size(), size_t(163 * head));
    ASSERT_EQ(PData::readRecordPicture("head.dat", 162 * head, head, p), 1);
    EXPECT_EQ(std::string(p.gets() + 4, 125 * 150), heads.substr(162 * head + 4, 125 * 150));
    ASSERT_EQ(PData::readRecordPicture("plgood.dat", 36 * good, good, p), 1);
    EXPECT_EQ(p.width(), 75);

    Bytes big;
    big.i16(80).i16(80).raw(std::string(80 * 80, '\x07'));
    // bad.dat holds one good record followed by an 80 x 80 picture of 6404 bytes, which the second
    // record's 5629-byte limit cannot hold.
    put("bad.dat", read("plgood.dat").substr(0, size_t(good)) + big.s);
    put("cut.dat", read("head.dat").substr(0, size_t(head - 1)));
    const struct {
        const char* file;
        int32_t offset, bytes;
        const char* printed;
    } refused[] = {
        {"bad.dat", good, good,
         "Bad picture at 5629 in bad.dat.\n"},  // 80 x 80 in a record of 75 x 75
        {"head.dat", 0, good, "Bad picture at 0 in head.dat.\n"},
        {"head.dat", 163 * head, head, "Bad picture at 3056902 in head.dat.\n"},  // past the end
        {"cut.dat", 0, head, "Bad picture at 0 in cut.dat.\n"},  // the pixels cut short
        {"head.dat", -4, head, "Bad picture at -4 in head.dat.\n"},
        {"gone.dat", 0, head, "Failed to open the file gone.dat.\n"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.printed);
        captureStdout();
        EXPECT_EQ(PData::readRecordPicture(r.file, r.offset, r.bytes, p), 0);
        EXPECT_EQ(capturedStdout(), r.printed);
        // Every refusal leaves p as the 75-pixel-wide picture from the last good read.
        EXPECT_EQ(p.width(), 75);  // the picture read before stays
    }
}

// ---------------------------------------------------------------------------------------------
// Role files.

std::string roleFile(int claimed, int records, int x = 3)
{
    // The file starts with a 16-bit count, then per record x, y, id and two more 16-bit fields
    // plus a byte, then 15 pairs of 16-bit values: 71 bytes in all. Record 1 has x at -1 and id
    // 70; every other record i has id 21 + i % 100.
    Bytes b;
    b.i16(claimed);
    for (int i = 0; i < records; ++i) {
        b.i16(i == 1 ? -1 : x)
            .i16(4 + i % 20)
            .i16(i == 1 ? 70 : 21 + i % 100)
            .i16(i % 50)
            .i16(1)
            .u8(0);
        // Only the first pair is (0, 1 + i); the other fourteen pairs are (-1, 0).
        for (int k = 0; k < 15; ++k)
            b.i16(k == 0 ? 0 : -1).i16(k == 0 ? 1 + i : 0);
    }
    return b.s;
}

TEST_F(PdataTest, RoleFilesFillTheSceneRolesUpToTheirNumber)
{
    // The move points are rebuilt with room for two, and id 70 gets its point at cell (7, 9).
    GCoordArray& mvp = *gameData().getMvp();
    mvp.release();
    ASSERT_EQ(mvp.alloc(2), 1);
    mvp.set(7, 9, 70);  // role 70 walks from (7, 9)

    // A file claiming more roles than there are slots: the slots are filled, no more.
    put("peo/many.rle", roleFile(300, 300));
    // Only kSceneSlots roles load, and a full scene makes firstFreeSceneRole return -1.
    EXPECT_EQ(pdataObj().loadRoles("peo\\many.rle"), kSceneSlots);
    EXPECT_EQ(pdataObj().firstFreeSceneRole(), -1);
    EXPECT_STREQ(scene().getRoleFile(), "peo\\many.rle");
    // The record without a cell stands on the first move point of its id.
    EXPECT_EQ(sceneRoles()[1].getId(), 70);
    EXPECT_EQ(sceneRoles()[1].getX(), 7);
    EXPECT_EQ(sceneRoles()[1].getY(), 9);
    EXPECT_EQ(sceneRoles()[2].getX(), 3);

    // Without a move point for its id it is left out; a second load replaces the first.
    mvp.release();
    put("peo/few.rle", roleFile(4, 4));
    EXPECT_EQ(pdataObj().loadRoles("peo\\few.rle"), 3);
    EXPECT_EQ(sceneRoles()[1].getId(), 23);
    EXPECT_EQ(pdataObj().firstFreeSceneRole(), 3);

    // A count larger than the records: the records there are.
    put("peo/short.rle", roleFile(10, 2).substr(0, 2 + 71 + 30));
    EXPECT_EQ(pdataObj().loadRoles("peo\\short.rle"), 1);

    // The name "none" loads no roles and empties the scene, so the first free slot becomes 0.
    EXPECT_EQ(pdataObj().loadRoles("none"), 0);
    EXPECT_EQ(pdataObj().firstFreeSceneRole(), 0);
    // Added to an empty scene, the roles take the slots from the first on.
    pdState.sceneRoleCount = 0;
    EXPECT_EQ(pdataObj().appendRoles("peo\\few.rle", nullptr), 3);
    EXPECT_EQ(sceneRoles()[0].getId(), 21);
    EXPECT_EQ(pdataObj().firstFreeSceneRole(), 3);
    // A record with only its y at -1 stands on its move point as well.
    ASSERT_EQ(mvp.alloc(1), 1);
    mvp.set(7, 9, 70);
    put("peo/ycell.rle", [] {
        Bytes b;
        // A single record with x 3 and y -1: a y of -1 alone is enough to send the role to its
        // move point.
        b.i16(1).i16(3).i16(-1).i16(70).i16(0).i16(1).u8(0);
        for (int k = 0; k < 15; ++k)
            b.i16(k == 0 ? 0 : -1).i16(k == 0 ? 1 : 0);
        return b.s;
    }());
    EXPECT_EQ(pdataObj().loadRoles("peo\\ycell.rle"), 1);
    EXPECT_EQ(sceneRoles()[0].getId(), 70);
    EXPECT_EQ(sceneRoles()[0].getX(), 7);
    EXPECT_EQ(sceneRoles()[0].getY(), 9);

    captureStdout();
    // An unopenable role file loads no roles and prints its name as given.
    EXPECT_EQ(pdataObj().loadRoles("peo\\gone.rle"), 0);
    EXPECT_EQ(capturedStdout(), "Failed to open the role definition peo\\gone.rle.\n");
}

}  // namespace
