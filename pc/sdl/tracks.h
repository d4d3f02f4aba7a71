// CD-audio track files in every form libsndfile reads (WAV, FLAC, Ogg, AIFF, MP3, ...), for the
// window front end's sound. Apart from the rest of the front end, so the readers can be fuzzed
// without a window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pc/ail_engine.h"

namespace pc::sdl {

// Longest track read: a CD track is rarely longer, and a file's claim of more (a damaged or
// hostile header can claim billions of frames) never becomes a buffer of that size.
constexpr uint32_t kMaxTrackMinutes = 20;

// Length in ms of a track file (at most kMaxTrackMinutes); false when it is not a sound file.
bool probeTrackFile(const std::string& path, uint32_t& ms);
// A track file's reader: its sound as 16-bit samples (float files scaled, with clamping), up to
// kMaxTrackMinutes, a piece at a time; nullptr when it is not a sound file that can be played.
std::unique_ptr<pc::ail::TrackReader> openTrackFile(const std::string& path);
// The whole sound of a track file through its reader (tests and the fuzz target); false when
// there is none.
bool loadTrackFile(const std::string& path, pc::ail::Pcm& out);
// The probe and the reader as the sound library's reader of track files.
const pc::ail::TrackCodec& trackCodec();

}  // namespace pc::sdl
