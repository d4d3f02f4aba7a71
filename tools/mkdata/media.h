// Sample sound and animation files: XMIDI music and effects under sound\, FLC/FLI animations
// under mov\. Loose files only (the sound library reads no archive).
#pragma once

#include "mkdata.h"

namespace mkdata {

void makeMusic(DataSet& set);    // sound\*.xmi: short melodies
void makeEffects(DataSet& set);  // sound\*.voc and sound\*.wav: short tones and noises
// One effect as a RIFF WAVE file (8-bit mono); the sound follows from the name.
std::vector<uint8_t> wavEffect(const std::string& name);
void makeMovies(DataSet& set);  // mov\*.flc, mov\*.fli
// The role-playing mode's clips mov\clip{1..5}{a,b}.flc (200 x 200) and their wav\ sounds.
void makeRoleClips(DataSet& set);

}  // namespace mkdata
