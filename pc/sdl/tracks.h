// CD-audio track files in every form libsndfile reads (WAV, FLAC, Ogg, AIFF, MP3, ...), for the
// window front end's sound. Apart from the rest of the front end, so the readers can be fuzzed
// without a window.
#pragma once

#include <cstdint>
#include <string>

#include "pc/ail_engine.h"

namespace pc::sdl {

// Longest track read: a CD track is rarely longer, and a file's claim of more (a damaged or
// hostile header can claim billions of frames) never becomes a buffer of that size.
constexpr uint32_t kMaxTrackMinutes = 20;

// Length in ms of a track file (at most kMaxTrackMinutes); false when it is not a sound file.
bool probeTrackFile(const std::string& path, uint32_t& ms);
// The sound of a track file as 16-bit samples (float files scaled, with clamping), read in
// pieces up to kMaxTrackMinutes; false when there is none.
bool loadTrackFile(const std::string& path, pc::ail::Pcm& out);
// Both as the sound library's reader of track files.
const pc::ail::TrackCodec& trackCodec();

}  // namespace pc::sdl
