// What the window hands to its animations and duel screen.
#include "halwar.h"

void WarWindow::animate(const WarEvent& e)
{
    if (!anim.play(e))
        duelScreen.play(e);
}

int WarWindow::exchangeFrames(const char* flc) { return duelScreen.exchangeFrames(flc); }
