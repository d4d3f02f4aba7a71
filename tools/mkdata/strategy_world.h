// The strategy game's part of the sample set, made from the game's own text tables.
#pragma once

#include "mkdata.h"

namespace mkdata {

void makeStrategyPictures(DataSet& set);  // head.dat, world.dat, smap.dat

}  // namespace mkdata
