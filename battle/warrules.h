// The rules of the strategy game's battle, without drawing and without waiting: the ten units
// (five a side), set-up, the turn loop and initiative, attacks, damage and status effects,
// specials and healing, duels, formations, the computer side, and the results handed back in
// WAR_PARAMS.
//
// The battle screen sits on top: it gives the player's orders (setPlayerOrder, nextUnit,
// stepBack, orderCharge), runs turns (playTurn, autoTurn) and plays what the rules report
// through WarReport as they go: messages by sentence number with their inserts, panels and
// soldiers to redraw, animations and sounds. With the default WarReport nothing is shown and
// both sides are ordered by the computer, so a whole battle runs unattended
// (fightUnattended below).
//
// Officer records are read and written in place (officerTable); fields are used by value.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "common/warrand.h"
#include "strategy/sdata.h"

constexpr int kSideUnits = 5;
constexpr int16_t kChargeRow = 1010;     // the row a charge passes instead of a gofu_data row
constexpr int16_t kGoodsHealing = 1000;  // sub of a healing order by goods: 1000 + goods id

// Commands of an order (and attack kinds of the damage routine).
enum WarCommand : int16_t {
    kAttack = 0,
    kStatus = 1,
    kHeal = 3,
    kDamage = 4,
    kDuel = 5,
    kUseGoods = 6,
    kCharge = 7,
    kRetreat = 8,
    kMagic = 9,
    kMorale = 10,
};

// One unit's order and battle state.
struct WAR_ORDER {
    int16_t target;    // a unit of the other side, or of the own side for healing and goods
    int16_t command;   // WarCommand
    int16_t sub;       // special row, goods id, duel kind; 1000 + goods id for healing goods
    int16_t boost;     // one-shot attack boost 0..3 of the goods command
    int16_t state;     // 1 ready; 2 or more protected against status attacks; 0 or less confused
    int16_t guard;     // hits still turned away by goods 7
    int16_t charging;  // 1: the unit takes part in this turn's charge
};

// What the screen must show or play, in the order it happens.
enum class WarEventKind : uint8_t {
    Message,        // sentence with inserts in a box at (x, y), w x h, for `ticks` (120 shows 80)
    Panel,          // the unit's panel shows new troops or morale
    Soldier,        // the unit's soldier is redrawn (confusion mark on or off)
    Frames,         // the unit's formation changed: its soldier frames are read again
    LeaveField,     // the unit dissolves and its panel disappears
    RisingNumber,   // `number` rises over the unit
    Sound,          // `file` plays
    Blink,          // the unit's soldier blinks (a special or a charge starts)
    Walk,           // the unit walks to `target` on the other side and back
    Bolt,           // the unit's bolt flies to `target` on the other side
    Animation,      // FLC `file` at (x, y), mirrored or not; `sound` with its first frame
    HitFlash,       // the unit flashes (it was hit)
    DuelScreen,     // the duel screen opens: `officer` (enemy) and `other` (player), `number` kind
    DuelMorale,     // the two duelists' morale changed
    ExchangeFrame,  // frame `number` of the exchange `file` (sound `sound` with frame 0)
    ExchangeEnd,    // the exchange is over: sounds stop, the centre is put back
    DuelEnd,        // the battlefield comes back: background, every panel and soldier
    Music,          // a unit's place in the turn: a CD track that has stopped plays again
    ClearKeys,      // keys typed ahead are thrown away (the rewards of a won or lost battle)
};

struct WarEvent {
    WarEventKind kind = WarEventKind::Message;
    bool player = false;  // the side of `unit`
    int16_t unit = -1;
    int16_t target = -1;               // Walk, Bolt
    int16_t officer = -1, other = -1;  // DuelScreen
    int16_t sentence = 0, ticks = 0;
    int16_t x = 0, y = 0, w = 0, h = 0;
    int16_t inserts[5] = {};  // sentences put into the message (names, goods, specials)
    int16_t colours[5] = {};  // their colours
    int32_t numbers[5] = {};  // numbers put into the message
    int32_t number = 0;
    bool mirrored = false;
    const char* file = nullptr;  // valid while the report runs
    const char* sound = nullptr;
};

// The screen's side of the rules. The defaults show nothing: exchanges have no animation and
// the player's answer to a challenge is the computer's.
class WarReport {
public:
    virtual ~WarReport() = default;
    virtual void report(const WarEvent&) {}
    // Frames of an exchange's animation, 0 when it cannot be played.
    virtual int exchangeFrames(const char* /*flc*/) { return 0; }
    // The player's answer when an enemy challenges his officer: 0 accept, 1 refuse, -1 let the
    // computer answer as it does for its own officers.
    virtual int answerChallenge(int16_t /*challenged*/, int16_t /*challenger*/, int16_t /*kind*/)
    {
        return -1;
    }
};

class WarRules {
public:
    explicit WarRules(WarDice& dice = warRandomDice(), WarReport* report = nullptr);

    // --- Set-up: sides, troops, formations and terrain from WAR_PARAMS (kept by reference and
    // written at the end), then the historical rule. False, with a line on standard error,
    // when the block names officers or a battlefield that do not exist; the battle must not
    // run then.
    bool setUp(WAR_PARAMS& params);
    // The set-up but its last step, for a screen that draws the field before the historical
    // rule takes its officers off it (historicalRule() follows once they are shown).
    bool setUpSides(WAR_PARAMS& params);
    int16_t backgroundRecord() const;  // record of the battlefield picture, 0..14

    // --- Units.
    int16_t count(bool player) const { return player ? my_peo_max : anti_peo_max; }
    int16_t roleOf(bool player, int i) const { return player ? playerRoles[i] : enemyRoles[i]; }
    OFFICER_RECORD& officerOf(bool player, int i) const { return officerTable[roleOf(player, i)]; }
    WAR_ORDER& order(bool player, int i) { return orders[(player ? 0 : kSideUnits) + i]; }
    const WAR_ORDER& order(bool player, int i) const
    {
        return orders[(player ? 0 : kSideUnits) + i];
    }
    bool hasTroops(bool player, int i) const;
    bool ready(int i) const;  // player unit i has troops, is not confused and not charging
    bool defeated(bool player) const;
    bool enemyDefeated() const { return defeated(false); }
    bool playerDefeated() const { return defeated(true); }
    // Skills of an officer (skillsA and those of his trinket); none without troops.
    static int skills(const OFFICER_RECORD& o);

    // --- Orders and the command loop.
    void setPlayerOrder(int16_t target, int16_t unit, int16_t command, int16_t sub, int16_t boost);
    void setEnemyOrder(int16_t target, int16_t unit, int16_t command, int16_t sub, int16_t boost);
    void nextUnit();
    int16_t firstReadyUnit();
    // Esc on the icon bar: back to the previous unit that can act; goods it had ordered go back
    // to the store. False when there is none.
    bool stepBack();
    bool chargeCondition(bool player) const;
    // The lead's charge on an enemy unit: every player unit charges, the turn starts at once.
    // False (nothing stored) when the unit is not the lead (message 1604) or the charge
    // condition fails (1436).
    bool orderCharge(int16_t target);
    // The rows the player's unit may use, at most 9; -1 when the officer has no special at all
    // (message 1468).
    int specialList(int16_t unit, int16_t rows[9]) const;

    // --- Turns.
    void playTurn();
    // One unit's place in the turn: its order checked, announced and carried out. False when
    // the turn stops at once (a retreat; a target to replace and nobody to take its place).
    // `charged` tells whether this turn's charge has been made.
    bool actUnit(bool player, int16_t unit, bool& charged);
    // One turn of automatic battle: the computer orders the player's units too.
    void autoTurn();
    // Automatic battle stopped (by a key): the player gets a unit that can act, turns running
    // while none can.
    void endAutoBattle();
    int16_t speed(OFFICER_RECORD& o);
    void retreat();
    void endOfTurn();

    // --- Attacks.
    void attack(int16_t kind, int16_t row, bool attackerIsPlayer, int16_t attacker,
                bool defenderIsPlayer);
    struct Damage {
        int32_t p, q;
    };
    // p troops (1..40000) and q morale (1..200) that officer `attacker` deals officer `target`.
    Damage computeDamage(bool attackerIsPlayer, int16_t attacker, int16_t target, int16_t kind,
                         int16_t row);
    void applyDamage(bool attackerIsPlayer, int16_t attacker, int16_t target, int16_t row,
                     int16_t kind, int16_t boostType);
    // A blow's troops or morale under boost type 1, 2, 3: times 1.2, 1.3, 1.5, truncated.
    static int32_t boosted(int32_t v, int16_t boostType);
    bool statusAttack(bool attackerIsPlayer, int16_t attacker, int16_t target, int16_t row);
    bool resists(bool targetIsPlayer, int16_t kind, int16_t target, int16_t guardState,
                 int16_t row);
    int32_t attackValue(OFFICER_RECORD& o);
    int32_t defenceValue(bool defenderIsPlayer, OFFICER_RECORD& o);
    int32_t statusPower(bool isPlayer, const OFFICER_RECORD& o) const;
    void leaveField(bool player, int16_t unit);

    // --- Specials and healing.
    static bool knowsGroup(const OFFICER_RECORD& o, int g);
    static int knownGroups(const OFFICER_RECORD& o);  // one bit per group
    static int16_t specialName(int16_t row);
    void heal(bool healerIsPlayer, int16_t healer, int16_t sub);
    // One target healed by the healer's order (or by `sub` when given).
    void healOne(bool healerIsPlayer, int16_t healer, int16_t target, int16_t sub = -1);
    // The FLC of a special (onPlayerSide: it shows over the player's units) and where it goes.
    void animationName(bool onPlayerSide, int16_t target, int16_t sub);
    void soundName(bool playerActs, int16_t sub);

    // --- Duels.
    bool duelAccepted(const OFFICER_RECORD& challenger, int16_t challengerId,
                      const OFFICER_RECORD& challenged, int16_t challengedId, int16_t kind);
    void duel(bool challengerIsPlayer, int16_t challenger, int16_t kind);
    static int32_t duelStrength(const OFFICER_RECORD& o, int16_t kind);

    // --- Formations.
    static int16_t formationOf(const OFFICER_RECORD& o);
    static int16_t terrainFit(int16_t formation, int16_t terrain);
    bool chooseFormation(OFFICER_RECORD& o, int16_t mode);
    int16_t soldierRecord(const OFFICER_RECORD& o) const;

    // --- The computer side.
    int16_t randomTarget(bool player);
    int16_t randomUnit(bool player);  // a unit with troops, drawn until one is found
    int16_t chooseSpecialFor(const OFFICER_RECORD& o, int16_t kind);
    int16_t mostHurt(bool player) const;
    int16_t weakestMind(bool player);
    int16_t firstConfusedEnemy() const;
    void enemyOrders();
    void autoPlayerOrders();

    // --- Results.
    bool over() const { return enemyDefeated() || playerDefeated() || retreated; }
    // The end of the command loop once over(): rewards, result and results into WAR_PARAMS.
    void finish();
    void winRewards();
    void lossEffects();
    void learn(int16_t type, int16_t officer);
    void learnOwnSpecial(int16_t officer);
    int16_t experienceGain(const OFFICER_RECORD& o);
    static int16_t learningType(int x);
    static int32_t maxTroopsOf(const OFFICER_RECORD& o);
    void results(bool playerLost);
    void restoreTroops(bool player);
    bool escapeBlocked() const;
    void historicalRule();

    // The battle's dice (warRandom in play); the screen's dissolve draws from them too.
    WarDice& dice() { return dice_; }

    // --- State. The screen reads it; tests set it up.
    int16_t my_peo_no = 0;
    int16_t my_peo_max = 0;
    int16_t anti_peo_max = 0;
    int16_t turnRequest = 0;  // -1 orders still to give, 1 run the turn, 4 automatic battle
    int16_t terrain = 0;      // 0..4, 4 water
    int16_t autoBattle = 0;
    int16_t song = 15;
    int16_t retreated = 0;
    int16_t playerRoles[kSideUnits] = {};
    int16_t enemyRoles[kSideUnits] = {};
    int32_t playerStartTroops[kSideUnits] = {};
    int32_t enemyStartTroops[kSideUnits] = {};
    WAR_ORDER orders[2 * kSideUnits] = {};
    WAR_PARAMS* params = &warParams;
    int32_t turns = 0;  // turns played (counted for tests and the unattended battle)

    // Names of the running animation and sound, and the duel's.
    char attackAnimation[100] = {};
    char attackSound[50] = {};
    int16_t animationX = 0, animationY = 0;
    char animationNames[4][50] = {};

private:
    int draw() { return dice_.next(); }
    void emit(const WarEvent& e)
    {
        if (report_)
            report_->report(e);
    }
    void message(int16_t sentence, std::initializer_list<int16_t> inserts,
                 std::initializer_list<int16_t> colours, std::initializer_list<int32_t> numbers,
                 int16_t ticks = 120);
    void messageAt(int16_t x, int16_t y, int16_t w, int16_t h, int16_t sentence,
                   std::initializer_list<int16_t> inserts, std::initializer_list<int16_t> colours,
                   int16_t ticks);
    // Both of the above: a message box at (x, y), w x h, with at most five of each list.
    void messageIn(int16_t x, int16_t y, int16_t w, int16_t h, int16_t sentence,
                   std::initializer_list<int16_t> inserts, std::initializer_list<int16_t> colours,
                   std::initializer_list<int32_t> numbers, int16_t ticks);
    void unitEvent(WarEventKind kind, bool player, int16_t unit, int32_t number = 0);
    void sound(const char* file);
    void animation(const char* file, int16_t x, int16_t y, bool mirrored, const char* sound);
    bool validateOfficer(int16_t id, bool enemy);
    int16_t ownTargetForHealing(bool player, int16_t row);
    // An order given with a special (kDamage) takes the special's own kind; one that turns out
    // to heal is aimed at the own side.
    void specialKind(bool player, int16_t& target, int16_t& command, int16_t sub);
    // The order's target, command, sub and boost into the unit's record; its state stays.
    void storeOrder(bool player, int16_t unit, int16_t target, int16_t command, int16_t sub,
                    int16_t boost);
    void exchange(int16_t kind, const char* flc, const char* wav, int16_t h, int16_t g,
                  int16_t& loser);
    void gainAsWinners(bool player, bool win);
    void gainAsLosers(bool player);
    void promote(OFFICER_RECORD& o);
    void capture(OFFICER_RECORD& o, int16_t officer);
    int16_t playerAnswer(int16_t challenged, int16_t challenger, int16_t kind);
    // A unit that turns a challenge down, on either side, says so and loses a twentieth of its
    // troops; left with fewer than 100 it leaves the field.
    void duelRefused(bool player, int16_t unit, int16_t challengerName);
    // What attack and defence values share: a unit without food fights at 30 %, rank adds half
    // a time each, and on water only formations 9 and 10 fight well (twice), the rest at half.
    int32_t fieldAdjusted(OFFICER_RECORD& o, int32_t v);
    // The order of a unit that heals nobody, for both sides: an attack, a special on `sel` (or
    // a status special on the foes' weakest mind) or a duel with `sel`.
    void fightOrder(bool foesArePlayers, int16_t unit, int16_t sel, int16_t& command, int16_t& sub,
                    int16_t& target);

    WarDice& dice_;
    WarReport* report_;
};

// Runs a whole battle from WAR_PARAMS with both sides ordered by the computer and writes the
// outcome into the block and the officer records (the automatic battle of the strategy game's
// tests and of a war that cannot show its screen). False when the block cannot be fought
// (set-up refused); the officers are then untouched.
//
// Nothing in the rules makes a battle end: the computer's healing goods are free, so a side
// can in principle be healed as fast as it is hit. Without a player to press a key, the
// battle is broken off after `maxTurns` turns as a retreat of the player's side. Battles of
// the built-in officers end long before (see the property test).
constexpr int32_t kMaxUnattendedTurns = 1000;
bool fightUnattended(WAR_PARAMS& params, WarDice& dice = warRandomDice(),
                     WarReport* report = nullptr, int32_t maxTurns = kMaxUnattendedTurns);
