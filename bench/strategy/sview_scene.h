// The strategy map view on the start city of a new game of the sample set, as the benchmarks of
// the view and of its dialogs measure it: the game is started, the benchmark may fill the scene,
// then the view is made and drawn. Months do not pass while the lead walks.
#pragma once

#include <cstdlib>

#include "bench/sample_screen.h"
#include "strategy/sview.h"
#include "tests/strategy/newgame.h"

// A new game of the sample set at `dir` standing in its first scene, the screen open.
inline void startSampleGame(const std::string& dir)
{
    makeSampleData(dir, "bin/map/city0.sq2");
    openScreen(dir);
    if (!startNewGame().empty())
        std::abort();
}

// The view of the scene the game stands in, drawn.
inline SView* openMapView()
{
    SView::stepMonthsOff = 1;
    auto* s = new SView(nullptr);
    mapView = s;
    s->setupScene();
    s->update();
    return s;
}
