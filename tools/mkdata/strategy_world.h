// The strategy game's part of the sample set, made from the game's own text tables.
#pragma once

#include "mkdata.h"

namespace mkdata {

void makeStrategyPictures(DataSet& set);  // head.dat, world.dat, smap.dat
// menu.dat, base.dat, border.dat, sgood.dat, stat.dat, object.dat, ary.dat, cir.dat, good.dat
void makeStrategyInterface(DataSet& set);
// The 26 world areas and 45 cities: scenes, frames, links, role files. After makeScenes.
void makeStrategyWorld(DataSet& set);

}  // namespace mkdata
