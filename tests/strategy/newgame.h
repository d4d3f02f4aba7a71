// A new game of the strategy game on the data set at the current directory, standing in the
// scene it starts in, with what the map view and its dialogs draw with: the game's text and
// the two 640x480 pictures the screen is kept in. The view's tests and the benchmarks of the
// view and its dialogs start from it; the machine and its open screen are theirs.
#pragma once

#include <cstring>
#include <string>

#include "lib/gnotifir.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "strategy/sdata.h"
#include "strategy/sview.h"

// The step that failed, or "" when the game stands in its first scene.
inline std::string startNewGame()
{
    notifier().useMouse(0);
    hardDiskInstall = 1;
    textObj = new TEXT(3000, 255);
    for (char*& b : screenBuffers) {
        b = new char[4 + 640 * 480];
        putImageSize(b, 640, 480);
    }
    SData& sd = sdata();
    std::memset(&sdState, 0, sizeof sdState);
    if (sd.newGameReset() != 1)
        return "newGameReset";
    if (sd.scenarioSetUp() != 1)
        return "scenarioSetUp";
    if (sd.loadInterfacePictures() != 1)
        return "loadInterfacePictures";
    if (sd.enterScene(-1) != 1)
        return "enterScene";
    return "";
}

// Gives back the text and the screen's pictures.
inline void endNewGame()
{
    for (char*& b : screenBuffers) {
        delete[] b;
        b = nullptr;
    }
    delete textObj;
    textObj = nullptr;
}
