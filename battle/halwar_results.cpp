// The end of a battle on the screen: the rewards, deaths, captures and the troops the officers
// keep, told over the battlefield in the rules' own messages (the money of a won battle, each
// officer's experience and what he learned, the captured and the fallen), and the outcome
// written into the block the war routine reads.
#include "halwar.h"

void WarWindow::showResults() { rules.finish(); }
