// The strategy game's part of the sample set, made from the game's own text tables.
#pragma once

#include "mkdata.h"

namespace mkdata {

void makeStrategyPictures(DataSet& set);  // head.dat, world.dat, smap.dat
// The 26 world areas and 45 cities: scenes, frames, links, role files. After makeScenes.
void makeStrategyWorld(DataSet& set);

}  // namespace mkdata
