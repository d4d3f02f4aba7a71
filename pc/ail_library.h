// Inside the sound library: its handles, players and state, shared by the files it is made of
// (ail.cpp, ail_mixer.cpp, ail_players.cpp, ail_cd.cpp).
//
// One mutex guards everything the audio device's thread reads (players, channels, the CD
// track); the calls come from the program's thread. Handle objects live as long as the
// process and are reused, so a handle the program keeps after releasing it is never dangling:
// it just reads as free.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "pc/ail.h"
#include "pc/ail_engine.h"

// The handles the calls give out, as the library holds them.
struct AilMidi {
    int32_t volume = pc::ail::kMaxVolume;
};
struct AilDigital {
    int unused = 0;
};

struct AilSequence {
    int id = 0;
    bool allocated = false;
    bool loaded = false;
    pc::ail::Song song;
    int32_t status = pc::ail::kSeqFree;
    int32_t loops = 1;  // plays left; 0 = for ever
    size_t next = 0;
    double tick = 0;
    struct Loop {
        size_t index;
        uint32_t tick;
        int32_t left;  // 0 = for ever
    };
    std::vector<Loop> loopStack;
    uint8_t sounding[16][128] = {};
};

struct AilSample {
    int id = 0;
    bool allocated = false;
    pc::ail::Pcm pcm;
    double pos = 0;
    int32_t status = pc::ail::kSmpDone;
    int32_t loops = 1;
    int32_t volume = pc::ail::kMaxVolume;
};

namespace pc::ail {

// The track is decoded as the mixer reaches it, a piece at a time: a CD rip's track runs to
// tens of megabytes.
constexpr size_t kTrackPieceFrames = 16384;

struct CdPlayer {
    int32_t status = kCdStopped;
    std::unique_ptr<TrackReader> track;  // nullptr: a silent track
    std::vector<int16_t> piece;          // the track's frames from pieceAt on, decoded
    uint64_t pieceAt = 0;
    size_t pieceFrames = 0;
    uint64_t readAt = 0;              // the reader's place
    bool exhausted = false;           // the reader gave all it had: silence to the end
    double srcPos = 0;                // frame of the track
    uint64_t played = 0, length = 0;  // mixer frames
    int32_t startMs = 0;
    bool scanned = false;
    std::map<int, std::string> files;
    std::map<int, uint32_t> lengths;

    void stop()
    {
        status = kCdStopped;
        track.reset();
        piece = {};
        pieceFrames = 0;
    }
};

struct Library {
    std::mutex mu;  // guards the players, channels and CD against the audio thread
    bool started = false;
    bool device = false;
    const Backend* backend = nullptr;
    std::unique_ptr<MidiSynth> synth;
    uint64_t synthQuietFrames = 0;
    bool midi = false, digital = false;
    AilMidi midiDriver;
    AilDigital digitalDriver;
    AilCd cd;
    bool cdOpen = false;
    CdPlayer cdPlayer;
    std::map<uint32_t, int32_t> prefs;
    std::vector<std::unique_ptr<AilSequence>> seqs;
    std::vector<std::unique_ptr<AilSample>> samples;
    uint64_t startMs = 0, syncMs = 0;
    uint64_t syncFrac = 0;  // ms * kMixRate left over below one frame
    std::vector<std::string> calls;
    struct Held {
        size_t size;
        std::string name;  // the DOS name it was read from, for messages
    };
    std::map<const void*, Held> buffers;  // what AIL_file_read filled
    std::set<std::string> toldDamaged;
    bool toldNoDevice = false, toldNoSynth = false;
};

Library& lib();
Config& configRef();
// Adds a line to the calls' record.
void record(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A damaged music or effect file is said once, the first time it is played.
void tellDamaged(Library& L, const std::string& name, const char* kind, const std::string& why,
                 const char* consequence);
std::string nameOf(const AilSequence* s);
std::string nameOf(const AilSample* s);
AilSequence* seqOk(AilSequence* s);
AilSample* smpOk(AilSample* s);
bool cdOk(AilCd* cd);
inline int32_t clampVolume(int32_t v) { return std::clamp<int32_t>(v, 0, kMaxVolume); }

// Moves a player (a live handle or the CD) from status `from` to `to`; false, and nothing done,
// when there is none or it is in another status.
template <class Player>
bool shift(Player* p, int32_t from, int32_t to)
{
    if (!p || p->status != from)
        return false;
    p->status = to;
    return true;
}

// The music player.
void allOff(Library& L, AilSequence& s);
void rewind(AilSequence& s);

// The mixer. `out` (stereo floats, added into) may be null: then time only moves on.
void process(Library& L, float* out, int frames);
// Decodes the piece of the track that holds frame `at`; false at the track's end (or where its
// file is damaged), from where it is silent.
bool fillPiece(CdPlayer& cd, uint64_t at);
// Without a device, time moves with the front end's clock.
void sync(Library& L);

// Every handle freed, the CD stopped and closed, the drivers gone.
void resetPlayers(Library& L);

// Every call takes the lock and brings time up to date first.
struct Call {
    std::unique_lock<std::mutex> lock;
    Library& L;
    Call() : lock(lib().mu), L(lib()) { sync(L); }
};

// A call on one handle, recorded with the handle and the one number it may take: `s` is the
// handle when `ok` finds it live, null otherwise.
template <class Handle>
struct HandleCall : Call {
    Handle* s;
    HandleCall(const char* name, Handle* handle, Handle* (*ok)(Handle*)) : s(ok(handle))
    {
        record("%s(%s)", name, nameOf(handle).c_str());
    }
    HandleCall(const char* name, Handle* handle, Handle* (*ok)(Handle*), int32_t arg)
        : s(ok(handle))
    {
        record("%s(%s,%d)", name, nameOf(handle).c_str(), arg);
    }
};

// A status query: the handle's status when `ok` finds it live, `none` otherwise; recorded with
// the answer.
template <class Handle>
int32_t statusOf(const char* name, Handle* handle, Handle* (*ok)(Handle*), int32_t none)
{
    Call c;
    Handle* s = ok(handle);
    const int32_t st = s ? s->status : none;
    record("%s(%s) = %d", name, nameOf(handle).c_str(), st);
    return st;
}

}  // namespace pc::ail
