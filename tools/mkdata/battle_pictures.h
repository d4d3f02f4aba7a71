// The strategy battle's pictures.
#pragma once

#include "mkdata.h"

namespace mkdata {

// sno.raw, magic.raw, htit.raw, singlebk.raw, halwarbk.raw, icon.raw, solder.raw, mirsh.raw.
void makeBattlePictures(DataSet& set);

}  // namespace mkdata
