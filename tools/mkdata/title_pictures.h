// The opening and ending shows' pictures.
#pragma once

#include "mkdata.h"

namespace mkdata {

// "haltit.raw" (10 pictures) and "halend.raw" (18): full-screen records back to back.
void makeTitlePictures(DataSet& set);

}  // namespace mkdata
