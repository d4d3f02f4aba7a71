// What the role-playing mode's battles are given and give back: the orders block the script
// engine fills before a battle and the battle screen writes its result into, and the seam
// through which the engine runs the battle screen.
#pragma once

#include <cstddef>

#include "pc/le.h"

namespace story {

constexpr int kFightParty = 5;
constexpr int kBattleTable = 45;  // battles 0..44 have an entry of the battle table

// Battle results.
enum FightResult : short { kLost = 0, kWon = 1, kNoResult = 2, kFled = 3 };

struct FIGHT_TURN {
    le16 key;
    le16 fighter;
};

struct FIGHT_PARAMS {
    le16 battleId;    // 0..44 of the battle table, -1 for a battle without an entry
    le16 enemy;       // role row of the first enemy of a battle without an entry, -1 none
    le16 background;  // 0..22
    le16 party[kFightParty];
    le16 partyCount;
    le16 result;      // FightResult, written by the battle
    le32 money;       // won, added to the party's money afterwards
    le16 learnedArt;  // -1 none
    le16 actionCount;
    FIGHT_TURN turnOrder[10];
};
static_assert(sizeof(FIGHT_PARAMS) == 68 && offsetof(FIGHT_PARAMS, money) == 20);
static_assert(offsetof(FIGHT_PARAMS, turnOrder) == 28);

// The one block; zero at start.
extern FIGHT_PARAMS fightParams;

// The battle screen: runs one battle from `fightParams` (set-up, turns, end) and writes result,
// money and learned art back into it. It is called with the screen faded out and cleared, and
// fades in itself (the runner fades out again afterwards). The program that carries the mode
// registers it.
class StoryBattle {
public:
    virtual ~StoryBattle() = default;
    virtual void fight(FIGHT_PARAMS& params) = 0;
};

// Null while no battle screen is registered: a battle then ends without a result.
extern StoryBattle* storyBattle;

}  // namespace story
