// The role-playing mode's battle: its pictures, animations and sounds.
#pragma once

#include "canvas.h"
#include "mkdata.h"

#include <vector>

namespace mkdata {

// warbk.raw, warrole.raw, warspec.raw, warsh.raw, sno.raw, light.raw, plpnt.raw, warmenu.raw.
void makeStoryBattlePictures(DataSet& set);
// frame\l001..l006.mmm (the openings), mmm\*.ooo (the actions) and their wav\*.wav.
void makeStoryBattleMovies(DataSet& set);
// Battlefield n (0..22) of warbk.raw, 640x320.
Canvas storyBattlefield(int n);

}  // namespace mkdata
