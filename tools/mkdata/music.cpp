// XMIDI music: every song four bars of a melody over a bass line, different for every file
// name (the player loops a song when asked).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "media.h"

namespace mkdata {

namespace {

// IFF chunks have big-endian lengths and are padded to even sizes.
void be32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(uint8_t(v >> s));
}
std::vector<uint8_t> chunk(const char* id, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> c(id, id + 4);
    be32(c, uint32_t(body.size()));
    c.insert(c.end(), body.begin(), body.end());
    if (body.size() % 2)
        c.push_back(0);
    return c;
}
std::vector<uint8_t> form(const char* type, const std::vector<uint8_t>& inner,
                          const char* id = "FORM")
{
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), inner.begin(), inner.end());
    return chunk(id, body);
}

void vlq(std::vector<uint8_t>& b, uint32_t v)
{
    uint8_t tmp[5];
    int n = 0;
    do {
        tmp[n++] = uint8_t(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n--)
        b.push_back(uint8_t(tmp[n] | (n ? 0x80 : 0)));
}
// XMIDI delays: bytes below 0x80 that add up.
void delay(std::vector<uint8_t>& b, uint32_t ticks)
{
    for (; ticks > 0x7F; ticks -= 0x7F)
        b.push_back(0x7F);
    if (ticks)
        b.push_back(uint8_t(ticks));
}

// One melody's XMIDI events: the name picks the scale, the key, the tempo, the instrument and
// the tune.
std::vector<uint8_t> events(const std::string& name)
{
    static const int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
    static const int kPenta[] = {0, 2, 4, 7, 9, 12, 14};
    static const uint8_t kPrograms[] = {0, 11, 19, 24, 40, 46, 73, 107};
    NameRandom next(name);
    const int* scale = (next() & 1) ? kMajor : kPenta;
    const int key = 55 + int(next() % 10);
    const uint32_t beat = 30 + next() % 4 * 6;  // ticks of 1/120 s
    const uint8_t program = kPrograms[next() % 8];

    std::vector<uint8_t> ev;
    ev.insert(ev.end(), {uint8_t(0xC0), program, uint8_t(0xC1), 32});  // melody, bass
    ev.insert(ev.end(), {uint8_t(0xB0), 7, 100, uint8_t(0xB1), 7, 90});
    int degree = 0;
    for (int bar = 0; bar < 4; ++bar) {
        const int root = (bar == 1 ? 3 : bar == 2 ? 4 : 0);
        // Bass note lasting the bar.
        ev.insert(ev.end(), {uint8_t(0x91), uint8_t(key - 24 + scale[root]), 80});
        vlq(ev, beat * 4 - 2);
        for (int n = 0; n < 4; ++n) {
            degree = std::max(0, std::min(6, degree + int(next() % 5) - 2));
            ev.insert(ev.end(),
                      {uint8_t(0x90), uint8_t(key + scale[degree]), uint8_t(88 + next() % 24)});
            vlq(ev, beat - 4);
            delay(ev, beat);
        }
    }
    ev.insert(ev.end(), {uint8_t(0xFF), 0x2F, 0x00});
    return ev;
}

std::vector<uint8_t> song(const std::string& name)
{
    const std::vector<uint8_t> ev = events(name);
    const uint8_t program = ev[1];
    std::vector<uint8_t> timb;
    timb.insert(timb.end(), {2, 0, program, 0, 32, 0});
    std::vector<uint8_t> xmid = chunk("TIMB", timb);
    auto evnt = chunk("EVNT", ev);
    xmid.insert(xmid.end(), evnt.begin(), evnt.end());

    std::vector<uint8_t> out = form("XDIR", chunk("INFO", {1, 0}));
    auto cat = form("XMID", form("XMID", xmid), "CAT ");
    out.insert(out.end(), cat.begin(), cat.end());
    return out;
}

// The same melody played by a small synthesizer, over and over for at least `seconds`, as 8-bit
// mono samples: the melody plucked or held as its instrument is, the bass plucked.
std::vector<uint8_t> played(const std::string& name, uint32_t seconds)
{
    struct Note {
        uint32_t start, length;  // ticks of 1/120 s
        int channel, key, velocity;
    };
    const std::vector<uint8_t> ev = events(name);
    const uint8_t program = ev[1];
    std::vector<Note> notes;
    uint32_t now = 0;
    for (size_t i = 0; i < ev.size();) {
        const uint8_t b = ev[i];
        if (b < 0x80) {
            now += b;
            ++i;
        } else if ((b & 0xF0) == 0x90) {
            Note n{now, 0, b & 0x0F, ev[i + 1], ev[i + 2]};
            for (i += 3; ev[i] & 0x80; ++i)
                n.length = (n.length << 7) | (ev[i] & 0x7F);
            n.length = (n.length << 7) | ev[i++];
            notes.push_back(n);
        } else if ((b & 0xF0) == 0xC0) {
            i += 2;
        } else if ((b & 0xF0) == 0xB0) {
            i += 3;
        } else {
            break;  // the end of the track
        }
    }
    // A pass lasts to the last note's end, so passes follow each other in time.
    uint32_t pass = 0;
    for (const Note& n : notes)
        pass = std::max(pass, n.start + n.length + 2);
    const bool held = program == 19 || program == 40 || program == 73;  // organ, violin, flute
    const size_t perPass = size_t(pass) * kTrackRate / 120;
    const int times = int((seconds * 120 + pass - 1) / pass);
    // Every pass is the same: one is played, then copied.
    std::vector<double> mix(perPass, 0.0);
    for (const Note& n : notes) {
        const double f = 440.0 * std::pow(2.0, (n.key - 69) / 12.0);
        const double loud = n.velocity / 127.0 * (n.channel == 0 ? 0.5 : 0.4);
        const size_t first = size_t(n.start) * kTrackRate / 120;
        const size_t count = size_t(n.length) * kTrackRate / 120;
        for (size_t k = 0; k < count && first + k < mix.size(); ++k) {
            const double s = double(k) / kTrackRate;
            const double left = double(count - k) / kTrackRate;
            double envelope = n.channel == 0 && held ? std::min(1.0, s / 0.03)
                                                     : std::exp(-s * (n.channel == 0 ? 4 : 2));
            envelope *= std::min(1.0, left / 0.02);  // no click at the end
            const double w = 2 * std::numbers::pi * f * s;
            mix[first + k] += loud * envelope * (std::sin(w) + 0.3 * std::sin(2 * w));
        }
    }
    std::vector<uint8_t> out;
    out.reserve(perPass * size_t(times));
    for (int t = 0; t < times; ++t)
        for (double v : mix)
            out.push_back(uint8_t(std::lround(128 + 127 * std::clamp(v, -1.0, 1.0))));
    return out;
}

// The strategy game's songs, its battle music, the opening and the ending, in the order of the
// game's song table: song s is CD track s + 2 on a hard-disk install.
const char* const kSongNames[] = {
    "city",   "big1",  "big2",    "big3",  "big4", "boat",   "wapon",
    "civic",  "goods", "soldier", "foods", "pal",  "cave",   "cave2",
    "change", "war1",  "war2",    "war3",  "hide", "haltit", "halend",
};

}  // namespace

void makeMusic(DataSet& set)
{
    for (const char* n : kSongNames)
        set.write(std::string("sound/") + n + ".xmi", song(n));
}

void makeCdTracks(DataSet& set)
{
    // The game plays a song again when its track ends; the shows play theirs once, so those last
    // as long as a show.
    for (size_t s = 0; s < std::size(kSongNames); ++s) {
        const std::string name = kSongNames[s];
        const bool show = name == "haltit" || name == "halend";
        char file[16];
        std::snprintf(file, sizeof file, "track%02d.wav", int(s) + 2);
        set.write(file, wavTrack(played(name, show ? 90 : 8)));
    }
}

}  // namespace mkdata
