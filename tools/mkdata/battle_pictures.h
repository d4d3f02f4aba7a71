// The strategy battle's pictures.
#pragma once

#include "mkdata.h"

namespace mkdata {

// sno.raw, magic.raw, htit.raw, singlebk.raw, halwarbk.raw, icon.raw, solder.raw, mirsh.raw.
void makeBattlePictures(DataSet& set);
// mov\*.flc of the battle (explosions, charge, specials, duel) with their sound\*.wav.
void makeBattleMovies(DataSet& set);

}  // namespace mkdata
