// Sample sound and animation files: XMIDI music and effects under sound\, FLC/FLI animations
// under mov\. Loose files only (the sound library reads no archive).
#pragma once

#include "mkdata.h"

namespace mkdata {

void makeMusic(DataSet& set);  // sound\*.xmi: short melodies
// CD-audio tracks 2..22 of a hard-disk install, track02.wav..track22.wav at the top: the songs
// of sound\*.xmi played, in the order of the game's song table.
void makeCdTracks(DataSet& set);
void makeEffects(DataSet& set);  // sound\*.voc and sound\*.wav: short tones and noises
// One effect as a RIFF WAVE file (8-bit mono); the sound follows from the name.
std::vector<uint8_t> wavEffect(const std::string& name);
// 8-bit mono samples at kTrackRate as a RIFF WAVE file.
constexpr uint32_t kTrackRate = 11025;
std::vector<uint8_t> wavTrack(const std::vector<uint8_t>& pcm);
void makeMovies(DataSet& set);  // mov\*.flc, mov\*.fli
// The role-playing mode's clips mov\clip{1..5}{a,b}.flc (200 x 200) and their wav\ sounds.
void makeRoleClips(DataSet& set);

// The numbers a sound is made of, which follow from its file name, so that a name always
// sounds the same: the name's hash starts a linear congruential sequence.
class NameRandom {
public:
    explicit NameRandom(const std::string& name)
    {
        for (unsigned char c : name)
            h_ = (h_ ^ c) * 16777619u;
    }
    uint32_t operator()() { return (h_ = h_ * 1103515245u + 12345u) >> 16; }

private:
    uint32_t h_ = 2166136261u;
};

}  // namespace mkdata
