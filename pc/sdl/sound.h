// What the window front end gives the sound library: the SDL audio device, FluidSynth with a
// General MIDI SoundFont for the music, and libsndfile for CD-audio track files.
#pragma once

#include <memory>
#include <string>

#include "pc/ail_engine.h"
#include "pc/sdl/tracks.h"  // trackCodec: track files in every form libsndfile reads

namespace pc::sdl {

// The backend the front end hands the sound library while it is in use.
const pc::ail::Backend& soundBackend();

// The SoundFont: PC_SOUNDFONT, else the first General MIDI one of the usual places; "" if none.
std::string findSoundFont();
// A synthesizer on `soundFont` at the mixer's rate; nullptr with the reason in `error`.
std::unique_ptr<pc::ail::MidiSynth> makeFluidSynth(const std::string& soundFont,
                                                   std::string& error);

}  // namespace pc::sdl
