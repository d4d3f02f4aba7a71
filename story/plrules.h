// The rules of the role-playing mode's battle, without drawing and without waiting: the two
// sides (up to five party members against up to five enemies), set-up from the battle table,
// the fighters' orders, the turn in speed order, attacks, damage, status skills, healing,
// items, defending, flight, the end of a turn, the enemies' and the automatic party's orders,
// and the rewards, experience and levels of a won battle.
//
// The battle screen sits on top: it gives the player's orders (setPartyOrder, nextMember,
// stepBack, orderJoint), runs turns (doTurn, autoBattle) and shows what the rules tell it
// through PlShow as they go: messages by sentence number with their inserts, sounds,
// animations, flashes, falls, numbers, panels. With the default PlShow nothing is shown, so a
// whole battle runs unattended (fightUnattended) in tests and benchmarks.
//
// Fighters are read and written in place in roleStats (the enemies' rows are restored by
// end()); the party's values come from the game data object (equipment included).
#pragma once

#include <cstdint>

#include "common/msginserts.h"
#include "common/warrand.h"
#include "fight.h"
#include "pdata.h"

namespace story {

constexpr int kSideFighters = 5;
constexpr int kBattleWords = 18;
constexpr int kEnemyPictures = 38;
constexpr int kInsertCount = MessageInserts::kInserts;

// The two sides, as the orders and the screen name them.
enum PlSide : int16_t { kEnemySide = 0, kPartySide = 1 };

// What a fighter does in its turn (word 1 of its order).
enum PlOrderType : int16_t {
    kOrderAttack = 0,
    kOrderStatus = 1,  // status skill
    kOrderGuard = 2,   // guarding skill: halves the damage taken
    kOrderHeal = 3,    // healing skill, or a healing item as 1000 + item
    kOrderSkill = 4,   // attack skill
    kOrderDefend = 5,
    kOrderItem = 6,
    kOrderJoint = 7,
    kOrderFlee = 8,
};
constexpr int16_t kItemHealing = 1000;  // value of a healing order by item: 1000 + item

// One fighter's order and state for the turn (seven words, as the battle keeps them).
struct PL_ORDER {
    int16_t target;  // index on the other side (own side for heals and some items)
    int16_t type;    // PlOrderType
    int16_t value;   // skill, item, or 1000 + item for healing items
    int16_t extra;   // item - 92 for items (forces a critical kind), else 0
    int16_t ready;   // above 0 can act; 0 or below asleep, counting up by one a turn
    int16_t shield;  // hostile actions still blocked
    int16_t joined;  // 1 while in the current joint attack
};
static_assert(sizeof(PL_ORDER) == 14);

// The battles of the story: {enemy count, code, five times {role row, level, ability bits
// override (0 keeps the row's)}, background}. Code 102: the party's status skills always fail;
// 103: the battle ends without a result whoever wins.
extern const int16_t battleTable[kBattleTable][kBattleWords];
constexpr int16_t kCodeNoStatus = 102, kCodeNoResult = 103;

// Enemies with a picture of their own in "warspec.raw" (large ones, and groups of five that
// share one 40x80 picture).
struct PL_ENEMY_PICTURE {
    int16_t role;
    int16_t width, height;
    int32_t offset;  // in "warspec.raw"
};
extern const PL_ENEMY_PICTURE enemyPictureTable[kEnemyPictures];

// Pictures, portraits, shadows and voices of a role row.
// The entry of the enemy picture table for a role, -1 when it has none.
short enemyPictureEntry(short role);
// The "warrole.raw" row an enemy without a picture entry is drawn from.
short enemyPictureRow(short role);
// The "warrole.raw" row a party member is drawn from (88 and 89 look like 1 and 8).
short partyPictureRow(short role);
// The portrait number of "head.dat" for a role; -1 when none is shown (above 77).
short portraitOf(short role);
// The "warsh.raw" record under a fighter; -1 when none is drawn (outside 0..84).
short shadowOf(short role);
// Enemy portraits and shadows are drawn mirrored except these.
bool drawnUnmirrored(short portraitOrShadow);
// The row whose voice files ("wav\man<row>-<n>.wav") a role speaks with.
short voiceRow(short role);

// A skill's condition: some skills of some roles may be used only while a condition flag is
// set. True when the role may use the skill now.
bool skillAllowed(short role, short skill);

// Everything the battle shows or plays. The defaults do nothing; the battle screen draws.
// Sides are PlSide, indices 0..4 of that side. File names are as the battle data names them,
// with a backslash: "wav\kill.wav", "mmm\att03.ooo" (the screen maps them to paths).
class PlShow {
public:
    virtual ~PlShow() = default;
    // A battle message box (x 150, y 280, 350x120) of a sentence with its inserts, closing
    // after `ticks` or a key. Not called during an auto battle.
    virtual void message(short /*sentence*/, short /*ticks*/, const int16_t* /*subSentences*/,
                         const int16_t* /*insertColours*/, const int32_t* /*numbers*/)
    {
    }
    virtual void sound(const char* /*file*/) {}
    // Whether a data file ("mmm\...", "wav\...") exists; the rules choose variants by it.
    virtual bool exists(const char* /*file*/) { return false; }
    // An action animation over the battlefield, mirrored left to right when asked.
    virtual void animation(const char* /*file*/, bool /*mirrored*/) {}
    virtual void hitFlash(short /*side*/, short /*i*/) {}
    // The fighter falls: its picture dissolves into the background.
    virtual void fall(short /*side*/, short /*i*/) {}
    virtual void floatNumber(short /*side*/, short /*i*/, int32_t /*value*/) {}
    virtual void drawPanel(short /*side*/, short /*i*/) {}
    virtual void blink(short /*side*/, short /*i*/, short /*times*/, short /*ms*/) {}
    // Every ready fighter of both sides blinks (the auto battle's turns).
    virtual void blinkReady(short /*times*/) {}
    virtual void eraseFighter(short /*side*/, short /*i*/) {}
    // Draws the fighter (with the asleep mark while it sleeps).
    virtual void drawFighter(short /*side*/, short /*i*/) {}
    virtual void asleepMark(short /*side*/, short /*i*/) {}
    // The portrait of the fighter about to act.
    virtual void portrait(short /*side*/, short /*i*/) {}
    // A pause of the battle (after a voice).
    virtual void wait(short /*ms*/) {}
    // The auto battle's key test: true once when a key was pressed since the last call.
    virtual bool keyPressed() { return false; }
    virtual void clearKeys() {}
};

// The message inserts (subSentences, insertColours, numbers) are those of the next message.
class PlRules : public MessageInserts {
public:
    // The block is kept by reference; result, money, learned art, the turn order and the
    // action count are written into it.
    explicit PlRules(FIGHT_PARAMS& params, WarDice& dice = warRandomDice(), PlShow* show = nullptr);
    PlRules(const PlRules&) = delete;
    PlRules& operator=(const PlRules&) = delete;

    // --- Set-up: flags, both sides, the orders. 0 (with a line on standard error) when the
    // block cannot be fought (no party fighter that exists, no enemy); the battle must not run
    // then, and nothing of the role statistics has changed.
    short setup();
    short setupEnemies();
    short setupParty();
    void resetOrders();
    // The background of the battle (the table's for a table battle), 0..22.
    short backgroundOf() const;
    // 3 for a battle without a table entry, else 2.
    short cdTrackOf() const;

    // --- Fighters.
    short count(short side) const { return side == kPartySide ? my_peo_max : anti_peo_max; }
    short roleOf(short side, short i) const;
    // The row whose pictures, portrait and shadow the fighter shows: an enemy's row before it
    // was substituted, a party member's look-alike.
    short pictureRoleOf(short side, short i) const;
    ROLE_STATS& stats(short side, short i);
    const ROLE_STATS& stats(short side, short i) const;
    PL_ORDER& order(short side, short i);
    bool alive(short side, short i) const;
    // Lives, is ready and not joined to a joint attack: the member gets a command.
    bool canAct(short member) const;
    short attackValue(short side, short i) const;
    short defenceValue(short side, short i) const;
    short speedValue(short side, short i) const;
    short magicValue(short side, short i) const;
    short resistValue(short side, short i) const;

    // --- The player's commands.
    void setPartyOrder(short target, short member, short type, short value, short extra);
    void setEnemyOrder(short target, short enemy, short type, short value, short extra);
    // Moves my_peo_no to the next member that can act; phase 1 when none is left.
    void nextMember();
    // Esc in the menu: back to the previous member that can act (or the first joined one); an
    // item ordered for it goes back to the inventory, joined marks from it on are cleared.
    // False when there is no member before (nothing changes).
    bool stepBack();
    // The inventory's items the party may use in battle (kinds 4, 5, 10), in inventory order.
    short battleItems(int16_t* out) const;
    // True when the item is thrown at the enemies.
    static bool itemTargetsEnemies(short item);
    // Takes an item from the inventory for an order (it comes back on stepBack).
    void takeItem(short item);
    // The skills of a member it may use now (level, spirit, condition); at most 8.
    short usableSkills(short member, int16_t* out) const;
    // Why my_peo_no cannot start a joint attack: 576 (no ability), 582 (spirit below 40), 581
    // (no partner after it), 0 when it can.
    short jointProblem() const;
    // The joint attack of my_peo_no and every ready partner after it on an enemy.
    void orderJoint(short target);

    // --- Turns.
    // Runs turns until a party member can act or a side is beaten.
    void doTurn();
    void buildTurnOrder();
    // One fighter's part of a turn: a sleeper loses life, any other carries out its order.
    // False ends the turn (nobody left to target, or the party fled).
    bool takeTurn(short side, short i);
    bool enemiesBeaten() const;
    bool partyBeaten() const;
    // A side is beaten or the party fled.
    bool over() const;
    // After a turn: when the battle is over, writes the result (rewards on a win) and runs
    // afterBattle. True when it is over.
    bool checkOver();
    void afterBattle();
    // Puts the enemies' statistics back.
    void end();
    // The auto battle: the party's orders chosen by the program, turn after turn, until a key
    // (message 556) or a side is beaten.
    void autoBattle();
    // A whole battle unattended: set-up, auto turns until over (at most `maxTurns`), end. The
    // result (kNoResult also when the turns ran out; turnsRun() tells).
    short fightUnattended(int32_t maxTurns = 2000);
    int32_t turnsRun() const { return turns_; }

    // --- Actions and damage.
    short act(short type, short value, short actorSide, short actorIndex, short targetSide);
    void heal(short actorSide, short actorIndex, short value);
    void healOne(short actorSide, short actorIndex, short targetIndex, short value);
    void useItem(short actorSide, short actorIndex);
    void defend(short side, short index);
    // A guarding skill's order: it costs its spirit; its effect is on the damage taken.
    void guard(short side, short index);
    void flee(short side, short index);
    int32_t damage(short attackerSide, short attacker, short target, short type, short skill);
    void applyDamage(short attackerSide, short attacker, short target, short type, short skill,
                     short factor, short kind);
    // Shield state: 2 still up, 1 just ran out, 0 none. True when the action fails.
    bool evades(short targetSide, short check, short target, short shieldState, short skill);
    short statusSkill(short casterSide, short caster, short target, short skill);
    void endOfTurn();
    void fighterEffects(short side, short i);
    short randomLiving(short side);
    // The fighter falls (HP and spirit 0), with what a fall brings (the marked enemy).
    void fallDown(short side, short i);

    // --- Orders of the enemies and of the automatic party. (The enemies' choice is named
    // planEnemyOrders: enemyOrders holds the orders.)
    void planEnemyOrders();
    void partyAutoOrders();
    short usableSkill(short role, short type) const;
    // The order of a fighter that heals nobody, for both sides: two chances in three an attack
    // skill on `target` (else a status skill on the foes' weakest will), one in three a status
    // skill on `target` (else an attack skill); type, value and at stay a plain attack on
    // `target` when the role has neither.
    void fightOrder(short role, short foeSide, short target, short& type, short& value, short& at);
    short mostWounded(short side) const;
    short weakestWill(short side);
    short firstSleepingEnemy() const;

    // --- Rewards and levels.
    void rewards();
    int32_t hpForLevel(short side, short role, short level) const;
    static int32_t expForLevel(short n);
    int32_t expGained(short role) const;
    void setLevel(short side, short role, short level, bool setCurrent);
    void bonus(short kind, short role);
    void learnSkillsAt(short role, short level);
    void learnArt();

    // Element helpers (element bits 1, 2, 4, 8, 16).
    static short elementRelation(short attacker, short target);
    static short expRelation(short member, short enemy);

    // --- State, named as the battle screen knows it.
    FIGHT_PARAMS& params;
    int16_t battleId = -1;  // 0 for battle 6 once its marked enemy fell
    int16_t my_peo_no = 0;
    int16_t my_peo_max = 0;
    int16_t anti_peo_max = 0;
    int16_t phase = 0;  // 0 choosing commands, 1 run the turn, 4 auto battle
    int16_t rewardOnWin = 1;
    int16_t messageOnLoss = 1;
    int16_t autoMode = 0;
    int16_t partyIds[kSideFighters] = {};
    int16_t enemyIds[kSideFighters] = {};
    PL_ORDER partyOrders[kSideFighters] = {};
    PL_ORDER enemyOrders[kSideFighters] = {};
    ROLE_STATS enemyCopy[kSideFighters] = {};
    int16_t markedEnemy = -1;
    int16_t averageLevel = 0;
    int16_t jointCount = 0;
    int16_t fled = 0;
    int16_t enemyWidth = 40, enemyHeight = 80;

private:
    int rnd() { return dice_.next(); }
    PlShow& show() { return *show_; }
    void giveItemBack(short item);
    // The animation of an action, with the other side's file mirrored when the own is missing.
    void animate(const char* name, short actorSide);
    void flash(short side, short i);
    void voice(short side, short i, short skill);
    // The inserts of the next message, names (role + 1) and numbers in order.
    void say(short sentence, short ticks = 120);
    void clearInserts();
    void addName(short side, short i);
    void addSentence(int16_t sentence, int16_t colour);
    void addNumber(int32_t n);

    WarDice& dice_;
    PlShow* show_;
    PlShow quiet_;
    int insertNames_ = 0, insertNumbers_ = 0, insertAll_ = 0;
    int32_t turns_ = 0;
    bool jointDone_ = false;  // a joint attack ran this turn
    struct Turn {
        int16_t key, fighter;
    };
    Turn turnOrder_[2 * kSideFighters] = {};
    int16_t enemyRows_[kSideFighters] = {};       // rows before the substitutions
    ROLE_STATS substituted_[kSideFighters] = {};  // the rows an enemy fought as, as they were
    bool isSubstituted_[kSideFighters] = {};
    bool setUp_ = false;
};

}  // namespace story
