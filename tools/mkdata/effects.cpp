// Sound effects: short tones, sweeps and noise bursts, 8-bit mono. The strategy game's effects
// are Creative Voice files, the battle's RIFF WAVE files.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "media.h"

namespace mkdata {

namespace {

constexpr int kRate = int(kTrackRate);

// Unsigned 8-bit samples: a sweep from f0 to f1 with a little noise, fading out.
std::vector<uint8_t> samples(const std::string& name)
{
    NameRandom next(name);
    const double f0 = 220.0 + double(next() % 660);
    const double f1 = f0 * (0.5 + double(next() % 100) / 66.0);
    const double noise = double(next() % 4) / 8.0;
    const int n = kRate * int(120 + next() % 260) / 1000;
    std::vector<uint8_t> out(static_cast<size_t>(n));
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        phase += 2 * std::numbers::pi * (f0 + (f1 - f0) * t) / kRate;
        const double tone = std::sin(phase) > 0 ? 1.0 : -1.0;
        const double hiss = double(int(next() % 2001) - 1000) / 1000.0;
        const double v = ((1 - noise) * tone + noise * hiss) * (1 - t) * 0.6;
        out[size_t(i)] = uint8_t(std::lround(128 + 127 * v));
    }
    return out;
}

std::vector<uint8_t> wav(const std::vector<uint8_t>& pcm)
{
    Bytes b;
    b.raw("RIFF", 4);
    b.u32(uint32_t(36 + pcm.size() + pcm.size() % 2));
    b.raw("WAVEfmt ", 8);
    b.u32(16);
    b.u16(1);  // PCM
    b.u16(1);  // mono
    b.u32(kRate);
    b.u32(kRate);  // bytes per second
    b.u16(1);      // block align
    b.u16(8);      // bits
    b.raw("data", 4);
    b.u32(uint32_t(pcm.size()));
    b.raw(pcm);
    if (pcm.size() % 2)
        b.u8(0);
    return b.data();
}

std::vector<uint8_t> voc(const std::vector<uint8_t>& pcm)
{
    Bytes b;
    b.raw("Creative Voice File\x1A", 20);
    b.u16(26);      // header size
    b.u16(0x010A);  // version 1.10
    b.u16(0x1129);  // ~version + 0x1234
    // One sound-data block: 24-bit length, rate divisor, codec 0 (8-bit unsigned), samples.
    b.u8(1);
    const uint32_t len = uint32_t(pcm.size() + 2);
    b.u16(len & 0xFFFF);
    b.u8(len >> 16);
    b.u8(uint32_t(256 - 1000000 / kRate));
    b.u8(0);
    b.raw(pcm);
    b.u8(0);  // terminator
    return b.data();
}

}  // namespace

std::vector<uint8_t> wavEffect(const std::string& name) { return wav(samples(name)); }
std::vector<uint8_t> wavTrack(const std::vector<uint8_t>& pcm) { return wav(pcm); }

void makeEffects(DataSet& set)
{
    static const char* const kVoc[] = {
        "addlevel", "addman",   "addsol", "attacked", "bugcover", "buysale", "cooperat", "cure",
        "friendko", "friendok", "helth",  "hidesol",  "ill",      "learn",   "moveman",  "nofriend",
        "object",   "sleep",    "subsol", "treasure", "wacover",  "wanone",
    };
    static const char* const kWav[] = {
        "kill",     "att03",  "att05", "att07", "bomb", "bomb1", "bomb2", "bomb3",
        "injured1", "ready2", "group", "magic", "g02",  "cure1", "learn",
    };
    for (const char* n : kVoc)
        set.write(std::string("sound/") + n + ".voc", voc(samples(n)));
    for (const char* n : kWav)
        set.write(std::string("sound/") + n + ".wav", wav(samples(std::string(n) + ".wav")));
}

}  // namespace mkdata
