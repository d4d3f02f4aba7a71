// The battle's state and set-up, the player's orders, the turn loop with its initiative, the
// end of a turn, retreat and automatic battle.
#include "warrules.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>

#include "common/warrand.h"

namespace {

// The standard message box of the battle.
constexpr int16_t kBoxX = 150, kBoxY = 280, kBoxW = 350, kBoxH = 120;
constexpr int16_t kTextColour = 255;

// The first five values of a list into an event's array; the rest are dropped.
template <typename T>
void firstFive(std::initializer_list<T> values, T (&out)[5])
{
    // Values past the fifth are dropped. Slots beyond a shorter list keep their earlier contents,
    // which is why messageIn fills the colours first.
    int n = 0;
    for (T v : values)
        if (n < 5)
            out[n++] = v;
}

void logLine(const char* what, int officer, int value)
{
    std::fprintf(stderr, "halwar: officer %d: %s %d\n", officer, what, value);
}

// A value inside lo..hi is returned unchanged. Otherwise a line is logged and the nearer bound is
// returned. For example, rank 5 with bounds 0..2 becomes 2, and -3 becomes 0.
int16_t clampField(int16_t v, int16_t lo, int16_t hi, const char* what, int officer)
{
    if (v >= lo && v <= hi)
        return v;
    logLine(what, officer, v);
    return v < lo ? lo : hi;
}

// Unlike clampField, an id outside -1..count-1 is not moved to the nearest valid id but becomes
// -1, so it names nothing rather than another item. For example, a weapon of 9999 becomes -1.
int16_t noneUnless(int16_t v, int16_t count, const char* what, int officer)
{
    if (v >= -1 && v < count)
        return v;
    logLine(what, officer, v);
    return -1;
}

}  // namespace

// Every order starts with the same value that setUpSides writes again for each battle.
WarRules::WarRules(WarDice& dice, WarReport* report) : dice_(dice), report_(report)
{
    for (WAR_ORDER& o : orders)
        o = {0, 0, 0, 0, 1, 0, 0};
}

// ---------------------------------------------------------------------------------------------
// Reports.

void WarRules::messageAt(int16_t x, int16_t y, int16_t w, int16_t h, int16_t sentence,
                         std::initializer_list<int16_t> inserts,
                         std::initializer_list<int16_t> colours, int16_t ticks)
{
    messageIn(x, y, w, h, sentence, inserts, colours, {}, ticks);
}

void WarRules::message(int16_t sentence, std::initializer_list<int16_t> inserts,
                       std::initializer_list<int16_t> colours,
                       std::initializer_list<int32_t> numbers, int16_t ticks)
{
    messageIn(kBoxX, kBoxY, kBoxW, kBoxH, sentence, inserts, colours, numbers, ticks);
}

void WarRules::messageIn(int16_t x, int16_t y, int16_t w, int16_t h, int16_t sentence,
                         std::initializer_list<int16_t> inserts,
                         std::initializer_list<int16_t> colours,
                         std::initializer_list<int32_t> numbers, int16_t ticks)
{
    // Without a report every message is dropped, so the rules run unchanged with no screen.
    if (!report_)
        return;
    WarEvent e{.kind = WarEventKind::Message,
               .sentence = sentence,
               .ticks = ticks,
               .x = x,
               .y = y,
               .w = w,
               .h = h};
    firstFive(inserts, e.inserts);
    // An insert given no colour of its own (the money of a won battle) is written in the
    // text's white, as the message box writes every insert until it is told otherwise.
    std::fill(std::begin(e.colours), std::end(e.colours), kTextColour);
    firstFive(colours, e.colours);
    firstFive(numbers, e.numbers);
    report_->report(e);
}

void WarRules::unitEvent(WarEventKind kind, bool player, int16_t unit, int32_t number)
{
    if (report_)
        report_->report({.kind = kind, .player = player, .unit = unit, .number = number});
}

void WarRules::sound(const char* file)
{
    if (report_)
        report_->report({.kind = WarEventKind::Sound, .file = file});
}

void WarRules::animation(const char* file, int16_t x, int16_t y, bool mirrored,
                         const char* soundFile)
{
    if (report_)
        report_->report({.kind = WarEventKind::Animation,
                         .x = x,
                         .y = y,
                         .mirrored = mirrored,
                         .file = file,
                         .sound = soundFile});
}

// ---------------------------------------------------------------------------------------------
// Units.

bool WarRules::hasTroops(bool player, int i) const
{
    // An index outside the side's count means no troops. This lets callers pass a target such as
    // -1, or a stale one, without a separate range check.
    if (i < 0 || i >= count(player))
        return false;
    int32_t t = officerOf(player, i).troops;
    return t >= 1;
}

bool WarRules::ready(int i) const
{
    const WAR_ORDER& o = order(true, i);
    // Only the player's units are checked. A unit that is charging is left out, because its order
    // was set by orderCharge.
    return hasTroops(true, i) && o.state >= 1 && o.charging == 0;
}

// A side with no units at all also counts as defeated.
bool WarRules::defeated(bool player) const
{
    for (int i = 0; i < count(player); ++i)
        if (hasTroops(player, i))
            return false;
    return true;
}

// An officer without troops gets no skills at all. skillsA is read as 16 unsigned bits, so a set
// top bit gives 32768 rather than a negative value, and each of trinkets 54, 56 and 57 adds one
// bit.
int WarRules::skills(const OFFICER_RECORD& o)
{
    int32_t troops = o.troops;
    if (troops < 1)
        return 0;
    int s = uint16_t(int16_t(o.skillsA));
    int16_t trinket = o.trinket;
    if (trinket == 54)
        s |= 64;
    else if (trinket == 56)
        s |= 4;
    else if (trinket == 57)
        s |= 128;
    return s;
}

// ---------------------------------------------------------------------------------------------
// Set-up.

// Saved records can hold values the battle cannot index with; they are brought into range
// here, with a line for each, before anything else reads them.
bool WarRules::validateOfficer(int16_t id, bool enemy)
{
    // Only the id's range is checked here. A false result stops setUpSides before any state is
    // written.
    if (id < 0 || id >= kOfficers) {
        std::fprintf(stderr, "halwar: %s officer %d does not exist\n", enemy ? "enemy" : "player",
                     id);
        return false;
    }
    return true;
}

namespace {

// A formation word that formationOf rejects is replaced by the lowest formation the officer knows
// among the first kFormations bits. For example, formations 0b1100 give k 2 and formation 4. With
// none known, k stays 0 and formation becomes 1.
void clampOfficer(OFFICER_RECORD& o, int id)
{
    int16_t f = o.formation;
    if (WarRules::formationOf(o) < 0) {
        int known = uint16_t(int16_t(o.formations)) & ((1 << kFormations) - 1);
        int k = 0;
        while (known && !(known & (1 << k)))
            ++k;
        logLine("formation word not one formation:", id, f);
        o.formation = int16_t(1 << k);
    }
    o.rank = clampField(o.rank, 0, 2, "rank out of range:", id);
    o.experience = clampField(o.experience, 0, 1000, "experience out of range:", id);
    o.morale = clampField(o.morale, 0, 255, "morale out of range:", id);
    // Ids that name nothing become none.
    o.special = noneUnless(o.special, kSpecials, "special out of range:", id);
    o.weapon = noneUnless(o.weapon, kGoods, "weapon out of range:", id);
    o.armour = noneUnless(o.armour, kGoods, "armour out of range:", id);
    o.trinket = noneUnless(o.trinket, kGoods, "trinket out of range:", id);
    o.mount = noneUnless(o.mount, kGoods, "mount out of range:", id);
    int32_t mt = o.maxTroops, t = o.troops;
    if (mt < 0 || mt > kMaxTroops) {
        logLine("maximum troops out of range:", id, mt);
        o.maxTroops = std::clamp<int32_t>(mt, 0, kMaxTroops);
    }
    if (t < 0 || t > kMaxTroops) {
        logLine("troops out of range:", id, t);
        o.troops = std::clamp<int32_t>(t, 0, kMaxTroops);
    }
}

// A field is either a city index or a world-area code 100..104, and the code minus 100 is used as
// the terrain 0..4.
bool fieldCode(int16_t v) { return (v >= 0 && v < kCities) || (v >= 100 && v <= 104); }

}  // namespace

// The sides must be set first, because historicalRule reads the roles, the counts and the event
// flag set up here.
bool WarRules::setUp(WAR_PARAMS& p)
{
    if (!setUpSides(p))
        return false;
    historicalRule();
    retreated = 0;
    return true;
}

// Both fields and every officer id are checked before params or any count is written, so a refused
// set-up leaves the previous state untouched. Both counts are clamped to 1..kSideUnits, and every
// listed enemy is validated even when fewer are fielded.
bool WarRules::setUpSides(WAR_PARAMS& p)
{
    int16_t fieldA = p.fieldA, fieldB = p.fieldB;
    if (!fieldCode(fieldA) || !fieldCode(fieldB)) {
        std::fprintf(stderr, "halwar: no battlefield %d/%d\n", fieldA, fieldB);
        return false;
    }
    int16_t anti = std::clamp<int16_t>(p.antiCount, 1, kSideUnits);
    int16_t mine = std::clamp<int16_t>(p.myCount, 1, kSideUnits);
    for (int i = 0; i < anti; ++i)
        if (!validateOfficer(p.antiRoles[i], true))
            return false;
    for (int i = 0; i < mine; ++i)
        if (!validateOfficer(p.myRoles[i], false))
            return false;

    params = &p;
    autoBattle = 0;
    song = int16_t(15 + draw() % 3);
    terrain = 0;
    turns = 0;
    retreated = 0;
    turnRequest = 0;
    my_peo_no = 0;

    // The enemy side. A battle on a world area fields one or two of a larger party.
    anti_peo_max = anti;
    // On a world area, three or more enemies are cut to one or two, chosen by the low bit of a
    // roll.
    if (fieldB > 44 && anti_peo_max >= 3)
        anti_peo_max = int16_t(1 + (draw() & 1));
    int16_t difficulty = sdState.difficulty;
    for (int i = 0; i < anti_peo_max; ++i) {
        int16_t id = p.antiRoles[i];
        enemyRoles[i] = id;
        OFFICER_RECORD& o = officerTable[id];
        clampOfficer(o, id);
        if (o.intellect >= 235 && o.age >= 40)
            o.formations = int16_t(o.formations | (1 << 12));
        int32_t mt = o.maxTroops;
        // Enemy troops are topped up to 40% of their maximum plus 0..99, scaled by 1 + difficulty
        // / 10, then capped at the maximum. For example, maxTroops 5000 and troops 1000 give 2000
        // plus a roll; with difficulty 3, 2050 becomes 2665.
        if (o.troops < 0.4 * mt) {
            o.troops = int32_t(0.4 * mt + draw() % 100);
            o.wounded = 0;
        }
        // The product is taken in 64 bits so that four times a large food value cannot overflow.
        // Food is then raised to a quarter of the troops plus 0..999.
        if (4 * int64_t(o.food) < o.troops)
            o.food = o.troops / 4 + draw() % 1000;
        o.troops = int32_t(o.troops * (difficulty * 0.1 + 1));
        o.troops = std::min<int32_t>(o.troops, mt);
        enemyStartTroops[i] = o.troops;
        chooseFormation(o, 0);  // the terrain is still 0 here
    }

    // The player's side.
    my_peo_max = mine;
    for (int i = 0; i < my_peo_max; ++i) {
        int16_t id = p.myRoles[i];
        playerRoles[i] = id;
        OFFICER_RECORD& o = officerTable[id];
        clampOfficer(o, id);
        // At least one troop keeps each player unit on the field for hasTroops.
        if (o.troops < 1)
            o.troops = 1;
        playerStartTroops[i] = o.troops;
    }

    // The battlefield: a city's terrain, or a world area's code.
    if (fieldB < 100 || fieldA < 100) {
        int16_t city = fieldB > 99 ? fieldA : fieldB;
        int16_t t = cityTable[city].terrain;
        terrain = clampField(t, 0, 4, "terrain of the city out of range:", city);
    } else {
        terrain = int16_t(fieldB - 100);
    }

    for (WAR_ORDER& o : orders)
        o = {0, 0, 0, 0, 1, 0, 0};
    return true;
}

// Each terrain has three records. A city battle takes offset 1 or 2 from playerSide, clamped to
// that range, and a world area takes offset 0. For example, terrain 2 with side 2 gives 8, and a
// world area with terrain 2 gives 6.
int16_t WarRules::backgroundRecord() const
{
    int16_t fieldA = params->fieldA, fieldB = params->fieldB;
    if (fieldB < 100 || fieldA < 100)
        return int16_t(terrain * 3 + std::clamp<int16_t>(params->playerSide, 1, 2));
    return int16_t(terrain * 3);
}

// ---------------------------------------------------------------------------------------------
// Orders and the command loop.

int16_t WarRules::ownTargetForHealing(bool player, int16_t row)
{
    // A special that turns out to heal works on the own side, whatever side the target was
    // chosen from.
    if (row >= 0 && row < kSpecials && gofu_data[row].reach == 5)
        return 0;
    int16_t t = mostHurt(player);
    if (t >= 0)
        return t;
    for (int i = 0; i < count(player); ++i)
        if (hasTroops(player, i))
            return int16_t(i);
    return 0;
}

void WarRules::specialKind(bool player, int16_t& target, int16_t& command, int16_t sub)
{
    // Only a kDamage order naming a valid special row is rewritten, to that row's kind. When the
    // kind is kHeal, the target is moved to the ordering unit's own side.
    if (command == kDamage && sub >= 0 && sub < kSpecials) {
        command = gofu_data[sub].kind;
        if (command == kHeal)
            target = ownTargetForHealing(player, sub);
    }
}

void WarRules::storeOrder(bool player, int16_t unit, int16_t target, int16_t command, int16_t sub,
                          int16_t boost)
{
    // Only target, command, sub and boost are written. state, guard and charging keep their values
    // between turns.
    WAR_ORDER& o = order(player, unit);
    o.target = target;
    o.command = command;
    o.sub = sub;
    o.boost = boost;
}

void WarRules::setPlayerOrder(int16_t target, int16_t unit, int16_t command, int16_t sub,
                              int16_t boost)
{
    specialKind(true, target, command, sub);
    storeOrder(true, unit, target, command, sub, boost);
}

void WarRules::setEnemyOrder(int16_t target, int16_t unit, int16_t command, int16_t sub,
                             int16_t boost)
{
    specialKind(false, target, command, sub);
    // A negative target makes the enemy attack a random player unit. If none is left, unit 0 is
    // used.
    if (target < 0) {
        command = kAttack;
        target = randomUnit(true);
        if (target < 0)
            target = 0;
    }
    storeOrder(false, unit, target, command, sub, boost);
}

void WarRules::nextUnit()
{
    // The search runs only forward from the current unit. A turnRequest of -1 keeps the command
    // round open on the new unit, and 1 asks for the turn to be played once no later unit is
    // ready.
    for (int i = my_peo_no + 1; i < my_peo_max; ++i)
        if (ready(i)) {
            my_peo_no = int16_t(i);
            turnRequest = -1;
            return;
        }
    turnRequest = 1;
}

int16_t WarRules::firstReadyUnit()
{
    for (int i = 0; i < my_peo_max; ++i)
        if (ready(i)) {
            my_peo_no = int16_t(i);
            return 1;
        }
    return -1;
}

// Among charging units, only the first one can be chosen again, because the whole charge was
// ordered from it. Goods ordered by the chosen unit are given back with addGoods. Choosing a
// charging unit cancels the charge for it and for every later unit. The result is false when no
// earlier unit can act.
bool WarRules::stepBack()
{
    int firstCharging = -1;
    for (int i = 0; i < my_peo_max; ++i) {
        const WAR_ORDER& o = order(true, i);
        if (hasTroops(true, i) && o.state > 0 && o.charging == 1) {
            firstCharging = i;
            break;
        }
    }
    int found = -1;
    for (int i = my_peo_no - 1; i >= 0; --i) {
        const WAR_ORDER& o = order(true, i);
        if (hasTroops(true, i) && o.state >= 1 && (o.charging == 0 || i == firstCharging)) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return false;
    my_peo_no = int16_t(found);
    WAR_ORDER& o = order(true, found);
    if (o.command == kUseGoods && o.sub >= 0 && o.sub < kGoods)
        sdata().addGoods(o.sub);
    if (o.charging == 1)
        for (int i = found; i < my_peo_max; ++i)
            order(true, i).charging = 0;
    return true;
}

// A charge needs at least two units. The lead needs morale of at least 100 and troops. Every other
// unit needs troops, state of at least 1 and exactly the lead's formation word, so one absent unit
// stops the charge.
bool WarRules::chargeCondition(bool player) const
{
    if (count(player) < 2)
        return false;
    const OFFICER_RECORD& lead = officerOf(player, 0);
    if (lead.morale < 100 || !hasTroops(player, 0))
        return false;
    int16_t formation = lead.formation;
    for (int i = 1; i < count(player); ++i) {
        const OFFICER_RECORD& o = officerOf(player, i);
        if (!hasTroops(player, i) || order(player, i).state < 1 || o.formation != formation)
            return false;
    }
    return true;
}

bool WarRules::orderCharge(int16_t target)
{
    // Charging is cleared first, so a refused charge leaves no unit marked.
    for (int i = 0; i < my_peo_max; ++i)
        order(true, i).charging = 0;
    if (my_peo_no != 0) {
        message(1604, {}, {}, {}, 250);
        return false;
    }
    if (!chargeCondition(true)) {
        message(1436, {}, {}, {}, 250);
        return false;
    }
    // Every unit gets the same target, and turnRequest 1 starts the turn at once without asking
    // the other units for orders.
    for (int i = 0; i < my_peo_max; ++i) {
        order(true, i).charging = 1;
        setPlayerOrder(target, int16_t(i), kCharge, 0, 0);
    }
    turnRequest = 1;
    return true;
}

// rows needs room for nine entries: one row from each of the eight groups plus the officer's own
// special. The result is -1 when the officer has neither an own special nor any group. Otherwise
// it is the count of affordable rows, which may be 0.
int WarRules::specialList(int16_t unit, int16_t rows[9]) const
{
    const OFFICER_RECORD& o = officerOf(true, unit);
    int16_t own = o.special;
    if (own < 0 && int16_t(o.skillsB) == 0)
        return -1;
    int n = 0;
    // With experience of at most 1000 the level is 0..2, and it picks one of the three rows of
    // each group. For example, experience 850 gives level 2, so group 4 uses row 34.
    int level = o.experience / 400;
    int16_t morale = o.morale;
    for (int g = 0; g < 8; ++g) {
        int row = 20 + 3 * g + level;
        if (row < kSpecials && morale >= gofu_data[row].cost && knowsGroup(o, g))
            rows[n++] = int16_t(row);
    }
    if (own >= 0 && own < kSpecials && morale >= gofu_data[own].cost && n < 9)
        rows[n++] = own;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Turns.

int16_t WarRules::speed(OFFICER_RECORD& o)
{
    int16_t mount = o.mount, trinket = o.trinket, type = o.troopType;
    int s = mount >= 0 ? int(goodsTable[mount].power) : 0;
    int16_t f = std::max<int16_t>(formationOf(o), 0);
    const FORMATION_RECORD& fr = formationTable[f];
    // Formation values[0] applies on terrain 1, values[2] on terrain 4 and values[1] on any other
    // terrain. The mount's power and each matching bonus of 3 are added to it.
    s += terrain == 1 ? fr.values[0] : terrain == 4 ? fr.values[2] : fr.values[1];
    if (mount == 67 && terrain == 2)
        s += 3;
    int16_t home = params->homeCity, target = params->targetCity;
    if (trinket == 60 && ((home >= 31 && home <= 44) || (target >= 41 && target <= 44)))
        s += 3;
    if ((type == 1 && (terrain == 2 || terrain == 3)) || (type == 2 && terrain <= 1) ||
        (type == 8 && terrain == 1) || (type == 128 && terrain == 4))
        s += 3;
    // Without food the speed falls to 30%, so 20 becomes 6, and negative food is set to 0.
    if (o.food <= 0) {
        s = int(s * 0.3);
        o.food = 0;
    }
    return int16_t(s);
}

// Each player unit loses 20% of its troops when martial is 200 or less and 5% otherwise, and loses
// 20% of its morale. For example, 2000 troops with martial 150 become 1600. retreated makes finish
// record the loss without the loss effects.
void WarRules::retreat()
{
    message(1440, {}, {}, {});
    retreated = 1;
    for (int i = 0; i < my_peo_max; ++i) {
        OFFICER_RECORD& o = officerOf(true, i);
        o.troops = int32_t(o.troops * (o.martial <= 200 ? 0.8 : 0.95));
        o.morale = int16_t(o.morale * 0.8);
        unitEvent(WarEventKind::Panel, true, int16_t(i));
    }
}

void WarRules::endOfTurn()
{
    for (int side = 1; side >= 0; --side) {
        bool player = side == 1;
        for (int i = 0; i < count(player); ++i) {
            if (!hasTroops(player, i))
                continue;
            OFFICER_RECORD& o = officerOf(player, i);
            WAR_ORDER& w = order(player, i);
            int16_t name = int16_t(320 + roleOf(player, i));
            // Each turn, morale rises by martial / 20 + 5 and is kept within 0..255. For example,
            // morale 120 with martial 100 becomes 130.
            o.morale = int16_t(std::clamp(o.morale + o.martial / 20 + 5, 0, 255));
            unitEvent(WarEventKind::Panel, player, int16_t(i));
            // A negative state counts up by one each turn, and state 0 recovers to 1 with a
            // message. A recovered unit can act in the next turn.
            if (w.state < 0) {
                w.state = int16_t(w.state + 1);
            } else if (w.state == 0) {
                w.state = 1;
                unitEvent(WarEventKind::Soldier, player, int16_t(i));
                message(1431, {name}, {66}, {});
            }
            int sk = skills(o);
            if ((sk & 1) && draw() % 5 == 0 && o.wounded >= 0) {
                const FORMATION_RECORD& fr = formationTable[std::max<int16_t>(formationOf(o), 0)];
                int32_t mt = o.maxTroops;
                // With skill bit 1, a roll of 1 in 5 brings back 10% of the wounded. For example,
                // 1500 troops and 400 wounded become 1540 troops and 360 wounded, capped at
                // maxTroops.
                o.troops = std::min<int32_t>(int32_t(o.troops + o.wounded * 0.1), mt);
                o.wounded = int32_t(o.wounded * 0.9);
                int m = o.morale + fr.values[4] + fr.values[6] + draw() % 5;
                o.morale = int16_t(std::min(m, 255));
                message(1426, {name}, {66, 153, 135}, {o.troops, o.morale});
                unitEvent(WarEventKind::RisingNumber, player, int16_t(i), o.troops);
                unitEvent(WarEventKind::Panel, player, int16_t(i));
            }
            if ((sk & 16) && w.state < 1 && draw() % 8 == 0) {
                w.state = 1;
                unitEvent(WarEventKind::Soldier, player, int16_t(i));
                message(1478, {name}, {66}, {});
            }
            // Hunger cuts troops by 5%, wounded by 10% and morale by 10%. A result below 100
            // troops becomes 0 and the unit leaves the field; for example, 104 troops become 98
            // and then 0.
            if (o.food <= 0) {
                o.food = 0;
                message(1626, {name}, {66}, {});
                int32_t t = int32_t(o.troops * 0.95);
                o.troops = t < 100 ? 0 : t;
                o.wounded = int32_t(o.wounded * 0.9);
                int16_t m = int16_t(o.morale * 0.9);
                o.morale = m < 5 ? int16_t(0) : m;
                unitEvent(WarEventKind::Panel, player, int16_t(i));
                if (t < 100)
                    leaveField(player, int16_t(i));
            }
        }
    }
}

// The result is false only when the turn must stop: a needed target side is empty, or the player
// retreats. A unit without troops, a confused unit and any skipped order all return true. A
// confused unit loses 5% of its troops and does nothing else.
bool WarRules::actUnit(bool player, int16_t u, bool& charged)
{
    if (!hasTroops(player, u))
        return true;
    OFFICER_RECORD& me = officerOf(player, u);
    WAR_ORDER& w = order(player, u);
    int16_t myName = int16_t(320 + roleOf(player, u));
    if (w.state < 1) {
        message(1428, {myName}, {66}, {});
        me.troops = int32_t(me.troops * 0.95);
        unitEvent(WarEventKind::Panel, player, u);
        if (me.troops < 1) {
            me.troops = 0;
            leaveField(player, u);
        }
        return true;
    }

    // Order checks: targets that left the field, healing nobody needs.
    if (w.command == kUseGoods && w.sub >= 0 && w.sub < kGoods && goodsTable[w.sub].kind == 7 &&
        !hasTroops(player, w.target)) {
        int16_t r = randomUnit(player);
        if (r < 0)
            return false;
        w.target = r;
    }
    if (!player && w.command == kHeal && mostHurt(false) < 0) {
        int16_t r = randomUnit(true);
        if (r < 0)
            return false;
        w.command = kAttack;
        w.sub = 0;
        w.target = r;
    }
    // Only one charge is carried out per turn. Once it has run, the other units' charge orders are
    // skipped.
    if (w.command == kCharge && charged)
        return true;

    // Goods 6, 7 and 8 act on one of the unit's own side and end the action there. Goods 5 becomes
    // status row 41, goods 0..2 become a plain attack, and goods 3 and 4 heal from row
    // kGoodsHealing + g.
    if (w.command == kUseGoods) {
        int16_t g = w.sub;
        bool own = g == 6 || g == 7 || g == 8;
        int16_t tgt = w.target;
        if (own && (tgt < 0 || tgt >= count(player)))
            return true;
        int16_t goodsName = int16_t(2 + g);
        if (g == 5) {
            w.command = kStatus;
            w.sub = 41;
        } else if (g == 7) {
            order(player, tgt).guard = int16_t(2 + draw() % 3);
            message(1423, {myName, goodsName}, {66, 135}, {});
            return true;
        } else if (g == 8) {
            WAR_ORDER& to = order(player, tgt);
            int16_t before = to.state;
            // The state rises by 1 or 2. For example, -1 becomes 0 or 1. The recovery message is
            // shown only when the state lands on exactly 1.
            to.state = int16_t(to.state + 1 + (draw() & 1));
            if (before < 1) {
                if (to.state >= 1)
                    unitEvent(WarEventKind::Soldier, player, tgt);
                if (to.state == 1)
                    message(1479, {int16_t(320 + roleOf(player, tgt))}, {66}, {});
            }
            message(1423, {myName, goodsName}, {66, 135}, {});
            return true;
        } else if (g == 6) {
            order(player, tgt).state = 1;
            unitEvent(WarEventKind::Soldier, player, tgt);
            message(1457, {myName, int16_t(320 + roleOf(player, tgt))}, {66, 66}, {});
            return true;
        } else if (g >= 0 && g <= 2) {
            w.command = kAttack;
            w.sub = 0;
        } else if (g == 3 || g == 4) {
            w.command = kHeal;
            w.sub = int16_t(kGoodsHealing + g);
        } else {
            return true;  // no goods the battle knows
        }
        message(1423, {myName, goodsName}, {66, 135}, {});
    }

    // A charge whose condition no longer holds when the unit acts is carried out as an attack.
    if (w.command == kCharge && !chargeCondition(player))
        w.command = kAttack;

    // If the challenged unit has left the field, the order becomes an attack on a random unit. A
    // player's challenge is settled by duelAccepted. An enemy's challenge is put to the player,
    // and an answer of 1 means refused; a refused duel becomes an attack.
    if (w.command == kDuel) {
        int16_t tgt = w.target;
        if (!hasTroops(!player, tgt)) {
            int16_t r = randomUnit(!player);
            if (r < 0)
                return false;
            w.target = r;
            w.command = kAttack;
        } else if (player) {
            OFFICER_RECORD& e = officerOf(false, tgt);
            if (!duelAccepted(me, roleOf(true, u), e, roleOf(false, tgt), w.sub)) {
                duelRefused(false, tgt, myName);
                w.command = kAttack;
            }
        } else {
            int16_t challenged = roleOf(true, tgt);
            message(w.sub == 0 ? 1591 : 1603, {int16_t(320 + challenged), myName}, {66, 135}, {});
            if (playerAnswer(tgt, u, w.sub) == 1) {
                duelRefused(true, tgt, myName);
                w.command = kAttack;
            }
        }
    }

    // The special's name is announced.
    int16_t cmd = w.command, sub = w.sub;
    // A heal whose sub is below kGoodsHealing is a special. Healing from goods uses rows from
    // kGoodsHealing up and is not announced.
    bool special = cmd == kStatus || cmd == kDamage || cmd == kMagic || cmd == kMorale ||
                   (cmd == kHeal && sub < kGoodsHealing);
    if (special && (sub < 0 || sub >= kSpecials)) {
        w.command = cmd = kAttack;  // an order naming no row attacks
        w.sub = sub = 0;
        special = false;
    }
    if (special)
        messageAt(player ? 300 : 200, player ? 280 : 20, 150, 30, specialName(sub), {}, {}, 120);
    if (cmd == kCharge) {
        messageAt(300, 200, 100, 30, 1476, {}, {}, 120);
        sub = kChargeRow;
    }

    switch (cmd) {
        case kAttack:
            attack(kAttack, 0, player, u, !player);
            break;
        case kDuel:
            duel(player, u, w.sub);
            break;
        case kHeal:
            heal(player, u, sub);
            break;
        case kRetreat:
            if (player) {
                retreat();
                return false;
            }
            break;
        case kStatus:
        case kDamage:
        case kMagic:
        case kMorale:
        case kCharge:
            attack(cmd, sub, player, u, !player);
            if (cmd == kCharge)
                charged = true;
            break;
        default:
            break;
    }
    return true;
}

void WarRules::playTurn()
{
    struct Slot {
        int16_t key, unit;
    };
    // One pass of this loop plays one turn. Turns repeat while no player unit is ready and neither
    // side is beaten, and an automatic battle returns after a single turn.
    do {
        enemyOrders();
        ++turns;

        // Initiative: fastest first; equal keys keep table order (the player's units before
        // the enemy's, lower index first).
        Slot table[2 * kSideUnits];
        int n = 0;
        for (int side = 1; side >= 0; --side) {
            bool player = side == 1;
            for (int i = 0; i < kSideUnits; ++i) {
                int16_t unit = int16_t((player ? 0 : kSideUnits) + i);
                int16_t key;
                // Slots beyond a side's count sort below units without troops, which in turn sort
                // below every fielded unit. n counts only the fielded units, so the turn visits
                // exactly the first n slots.
                if (i >= count(player))
                    key = -1000;
                else if (!hasTroops(player, i))
                    key = -100;
                else
                    key = speed(officerOf(player, i)), ++n;
                table[unit] = {key, unit};
            }
        }
        // The sort is a bubble sort that swaps only on a strictly greater key, so it is stable.
        // For example, player unit 0 and enemy unit 0 with speed 12 each act player first.
        for (int pass = 0; pass < 2 * kSideUnits - 1; ++pass)
            for (int j = 0; j + 1 < 2 * kSideUnits - pass; ++j)
                if (table[j + 1].key > table[j].key)
                    std::swap(table[j], table[j + 1]);

        bool charged = false;
        for (int t = 0; t < n; ++t) {
            // The animation timer that keeps the music going is off for the whole turn.
            WarEvent music;
            music.kind = WarEventKind::Music;
            emit(music);
            // This check runs before each action, so a side beaten in the middle of a turn ends
            // the turn at once.
            if (enemyDefeated() || playerDefeated())
                return;
            bool player = table[t].unit < kSideUnits;
            if (!actUnit(player, int16_t(table[t].unit % kSideUnits), charged))
                return;
        }

        endOfTurn();
        // Charging is cleared so the next command round starts without a charge.
        for (WAR_ORDER& o : orders)
            o.charging = 0;
        if (autoBattle)
            return;
    } while (firstReadyUnit() != 1 && !enemyDefeated() && !playerDefeated());
}

void WarRules::autoTurn()
{
    autoBattle = 1;
    autoPlayerOrders();
    playTurn();
}

void WarRules::endAutoBattle()
{
    autoBattle = 0;
    // Control returns to the first unit with troops and state of at least 1. Charging needs no
    // check here, because playTurn clears it at the end of each turn.
    for (int i = 0; i < my_peo_max; ++i)
        if (hasTroops(true, i) && order(true, i).state >= 1) {
            my_peo_no = int16_t(i);
            return;
        }
    // Every unit is confused: turns run until one can act.
    if (!enemyDefeated() && !playerDefeated())
        playTurn();
}

int16_t WarRules::playerAnswer(int16_t challenged, int16_t challenger, int16_t kind)
{
    int16_t g = roleOf(true, challenged), h = roleOf(false, challenger);
    // An answer of 0 accepts and 1 refuses. Without a report, or with any other answer,
    // duelAccepted decides, with the enemy challenger given first.
    int a = report_ ? report_->answerChallenge(g, h, kind) : -1;
    if (a == 0 || a == 1)
        return int16_t(a);
    return duelAccepted(officerTable[h], h, officerTable[g], g, kind) ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// The whole battle without a screen.

bool fightUnattended(WAR_PARAMS& params, WarDice& dice, WarReport* report, int32_t maxTurns)
{
    WarRules war(dice, report);
    if (!war.setUp(params))
        return false;
    // Automatic turns run until a side is beaten or maxTurns is reached. If over() then reports
    // the battle not over, the player's side retreats so that finish records a result. The result
    // is false only when setUp refuses the parameters.
    while (!war.enemyDefeated() && !war.playerDefeated() && war.turns < maxTurns)
        war.autoTurn();
    war.autoBattle = 0;
    if (!war.over())
        war.retreat();  // no side could finish the other: the player's side breaks off
    war.finish();
    return true;
}
