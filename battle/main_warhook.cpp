// Linked into the strategy program only: the program's wars are fought on the battle screen.
// The strategy library cannot name the battle, so the screen is handed to it before main runs.
#include "halwar.h"
#include "strategy/sdata_view.h"

namespace {
[[maybe_unused]] const bool registered = (setBattleScreen(&fightOnScreen), true);
}
