// The strategy battle's pictures.
#pragma once

#include "mkdata.h"

namespace mkdata {

// sno.raw, magic.raw, htit.raw, singlebk.raw, halwarbk.raw, icon.raw, solder.raw, mirsh.raw.
void makeBattlePictures(DataSet& set);

class Canvas;

// Looks of the battles' effects: blades for damage, flames, ice, lightning and wind for magic,
// rings for confusion, rising crosses for healing, waves for morale.
enum class Look { Blades, Fire, Ice, Lightning, Wind, Rings, Healing, Waves };
// One effect around the centre (cx, cy) of a fighter at time t (0..1); `size` 1 small to 3
// large; `hue` the ramp it is drawn in.
void effect(Canvas& c, Look look, int cx, int cy, double t, int hue, int size);

// mov\*.flc of the battle (explosions, charge, specials, duel) with their sound\*.wav.
void makeBattleMovies(DataSet& set);

}  // namespace mkdata
