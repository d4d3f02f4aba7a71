// The sound library: handles, statuses and the mixer behind the AIL_* calls.
//
// One mutex guards everything the audio device's thread reads (players, channels, the CD
// track); the calls come from the program's thread. Handle objects live as long as the
// process and are reused, so a handle the program keeps after releasing it is never dangling:
// it just reads as free.
#include "pc/ail.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "pc/ail_engine.h"
#include "pc/machine.h"
#include "pc/pc.h"

using namespace pc::ail;

struct AilMidi {
    int32_t volume = kMaxVolume;
};
struct AilDigital {
    int unused = 0;
};

struct AilSequence {
    int id = 0;
    bool allocated = false;
    bool loaded = false;
    Song song;
    int32_t status = kSeqFree;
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
    Pcm pcm;
    double pos = 0;
    int32_t status = kSmpDone;
    int32_t loops = 1;
    int32_t volume = kMaxVolume;
};

namespace pc::ail {

namespace {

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

Library& lib()
{
    static Library* l = new Library;  // never destroyed: atexit code may still call in
    return *l;
}

Config& configRef()
{
    static Config c;
    return c;
}

void record(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void record(const char* fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    auto& c = lib().calls;
    if (c.size() >= 100000)
        c.erase(c.begin(), c.begin() + 50000);
    c.emplace_back(buf);
}

// A damaged music or effect file is said once, the first time it is played.
void tellDamaged(Library& L, const std::string& name, const char* kind, const std::string& why,
                 const char* consequence)
{
    if (!L.toldDamaged.insert(name).second)
        return;
    std::fprintf(stderr, "sound: the %s file %s is damaged (%s); %s\n", kind, name.c_str(),
                 why.c_str(), consequence);
}

std::string nameOf(const AilSequence* s) { return s ? "seq" + std::to_string(s->id) : "0"; }
std::string nameOf(const AilSample* s) { return s ? "smp" + std::to_string(s->id) : "0"; }

AilSequence* seqOk(AilSequence* s)
{
    for (auto& p : lib().seqs)
        if (p.get() == s)
            return s;
    return nullptr;
}
AilSample* smpOk(AilSample* s)
{
    for (auto& p : lib().samples)
        if (p.get() == s && s->allocated)
            return s;
    return nullptr;
}
bool cdOk(AilCd* cd) { return cd && cd == &lib().cd && lib().cdOpen; }

int32_t clampVolume(int32_t v) { return std::clamp<int32_t>(v, 0, kMaxVolume); }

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

// ---------------------------------------------------------------------------------------------
// The music player.
void allOff(Library& L, AilSequence& s)
{
    for (int ch = 0; ch < 16; ++ch)
        for (int k = 0; k < 128; ++k)
            if (s.sounding[ch][k]) {
                s.sounding[ch][k] = 0;
                if (L.synth)
                    L.synth->send(uint8_t(0x80 | ch), uint8_t(k), 0);
            }
}

void rewind(AilSequence& s)
{
    s.next = 0;
    s.tick = 0;
    s.loopStack.clear();
}

void dispatch(Library& L, AilSequence& s, const MidiEvent& e)
{
    uint8_t type = e.status & 0xF0, ch = e.status & 0x0F;
    if (type == 0xB0 && e.a >= 110 && e.a <= 120)
        return;  // the player's own controllers
    if (type == 0x90)
        s.sounding[ch][e.a] = 1;
    if (type == 0x80)
        s.sounding[ch][e.a] = 0;
    if (L.synth)
        L.synth->send(e.status, e.a, e.b);
}

void advanceSequence(Library& L, AilSequence& s, double ticks)
{
    double target = s.tick + ticks;
    const auto& ev = s.song.events;
    for (;;) {
        bool jumped = false;
        while (s.next < ev.size() && ev[s.next].tick <= target) {
            const MidiEvent& e = ev[s.next++];
            if ((e.status & 0xF0) == 0xB0 && e.a == kCcLoopStart) {
                if (s.loopStack.size() == 4)
                    s.loopStack.pop_back();
                s.loopStack.push_back({s.next, e.tick, e.b});
            } else if ((e.status & 0xF0) == 0xB0 && e.a == kCcLoopEnd) {
                if (s.loopStack.empty())
                    continue;
                AilSequence::Loop& top = s.loopStack.back();
                // A loop of no length would never let time pass; it is left at once.
                if (e.b < 64 || top.tick == e.tick) {
                    s.loopStack.pop_back();
                } else if (top.left == 0 || --top.left > 0) {
                    allOff(L, s);
                    target = top.tick + (target - e.tick);
                    s.next = top.index;
                    jumped = true;
                    break;
                } else {
                    s.loopStack.pop_back();
                }
            } else {
                dispatch(L, s, e);
            }
        }
        if (jumped)
            continue;
        if (s.next >= ev.size() && target >= s.song.endTick) {
            allOff(L, s);
            if (s.loops == 1 || s.song.endTick == 0) {
                s.status = kSeqDone;
                rewind(s);
                return;
            }
            if (s.loops > 1)
                --s.loops;
            target -= s.song.endTick;
            rewind(s);
            continue;
        }
        break;
    }
    s.tick = target;
}

// ---------------------------------------------------------------------------------------------
// The mixer. `out` (stereo floats, added into) may be null: then time only moves on.

// Brings a sample that ran past the end of its `len` frames back into them, once for each play
// left; false when it has ended: then it is done, at its start.
inline bool wrapSample(AilSample& c, size_t len)
{
    while (c.pos >= double(len)) {
        if (c.loops == 1 || len == 0) {
            c.status = kSmpDone;
            c.pos = 0;
            return false;
        }
        if (c.loops > 1)
            --c.loops;
        c.pos -= double(len);
    }
    return true;
}

void advanceSample(AilSample& c, uint64_t frames)
{
    c.pos += double(frames) * c.pcm.rate / kMixRate;
    wrapSample(c, c.pcm.frames());
}

void mixSample(AilSample& c, float* out, int frames)
{
    size_t len = c.pcm.frames();
    double step = double(c.pcm.rate) / kMixRate;
    float vol = float(c.volume) / float(kMaxVolume) / 32768.0f;
    const int16_t* p = c.pcm.samples.data();
    int chs = c.pcm.channels;
    for (int i = 0; i < frames; ++i) {
        // A sound shorter than one step wraps more than once.
        if (!wrapSample(c, len))
            return;
        size_t at = size_t(c.pos);
        float frac = float(c.pos - double(at));
        size_t nx = at + 1 < len ? at + 1 : (c.loops == 1 ? at : 0);
        float l0 = p[at * chs], l1 = p[nx * chs];
        float r0 = p[at * chs + chs - 1], r1 = p[nx * chs + chs - 1];
        out[2 * i] += (l0 + (l1 - l0) * frac) * vol;
        out[2 * i + 1] += (r0 + (r1 - r0) * frac) * vol;
        c.pos += step;
    }
}

// Decodes the piece of the track that holds frame `at`; false at the track's end (or where its
// file is damaged), from where it is silent.
bool fillPiece(CdPlayer& cd, uint64_t at)
{
    if (cd.exhausted)
        return false;
    TrackReader& t = *cd.track;
    if (at != cd.readAt) {
        if (!t.seek(at)) {
            cd.exhausted = true;
            return false;
        }
        cd.readAt = at;
    }
    cd.piece.resize(kTrackPieceFrames * size_t(t.channels));
    const size_t got = t.read(cd.piece.data(), kTrackPieceFrames);
    if (got == 0) {
        cd.exhausted = true;
        return false;
    }
    cd.pieceAt = at;
    cd.pieceFrames = got;
    cd.readAt = at + got;
    return true;
}

void runCd(CdPlayer& cd, float* out, int frames)
{
    uint64_t n = std::min<uint64_t>(uint64_t(frames), cd.length - cd.played);
    if (out && cd.track) {
        const double step = double(cd.track->rate) / kMixRate;
        const size_t chs = size_t(cd.track->channels);
        for (uint64_t i = 0; i < n; ++i) {
            const uint64_t at = uint64_t(cd.srcPos);
            if ((at < cd.pieceAt || at >= cd.pieceAt + cd.pieceFrames) && !fillPiece(cd, at))
                break;
            const int16_t* s = &cd.piece[size_t(at - cd.pieceAt) * chs];
            out[2 * i] += s[0] / 32768.0f;
            out[2 * i + 1] += s[chs - 1] / 32768.0f;
            cd.srcPos += step;
        }
    } else if (cd.track) {
        cd.srcPos += double(n) * cd.track->rate / kMixRate;
    }
    cd.played += n;
    if (cd.played >= cd.length)
        cd.stop();
}

void process(Library& L, float* out, int frames)
{
    const double framesPerTick = double(kMixRate) / kXmidiHz;
    int done = 0;
    while (done < frames) {
        // With sound going out, music events land within 64 frames of their time.
        int n = out ? std::min(64, frames - done) : frames - done;
        bool music = false;
        for (auto& s : L.seqs)
            if (s->allocated && s->status == kSeqPlaying) {
                advanceSequence(L, *s, n / framesPerTick);
                music = true;
            }
        float* o = out ? out + 2 * done : nullptr;
        if (L.synth && o) {
            // The synthesizer idles two seconds after the music, so its tails ring out.
            if (music)
                L.synthQuietFrames = 0;
            if (L.synthQuietFrames < uint64_t(2 * kMixRate))
                L.synth->render(o, n);
            L.synthQuietFrames += uint64_t(n);
        }
        for (auto& c : L.samples)
            if (c->allocated && c->status == kSmpPlaying) {
                if (o)
                    mixSample(*c, o, n);
                else
                    advanceSample(*c, uint64_t(n));
            }
        if (L.cdOpen && L.cdPlayer.status == kCdPlaying)
            runCd(L.cdPlayer, o, n);
        done += n;
    }
}

// Without a device, time moves with the front end's clock.
void sync(Library& L)
{
    if (!L.started || L.device)
        return;
    uint64_t now = frontend().nowMs();
    if (now <= L.syncMs)
        return;
    uint64_t total = (now - L.syncMs) * uint64_t(kMixRate) + L.syncFrac;
    L.syncMs = now;
    L.syncFrac = total % 1000;
    uint64_t frames = total / 1000;
    while (frames > 0) {
        int n = int(std::min<uint64_t>(frames, 1u << 30));
        process(L, nullptr, n);
        frames -= uint64_t(n);
    }
}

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

// ---------------------------------------------------------------------------------------------
// CD audio.
std::string cdAudioDir()
{
    const char* e = std::getenv("PC_CD_AUDIO_DIR");
    if (e && *e)
        return e;
    const Settings& s = settings();
    if (!s.cdDir.empty())
        return s.cdDir;
    if (!s.dataDir.empty())
        return s.dataDir;
    return ".";
}

void scanTracks(CdPlayer& cd)
{
    if (cd.scanned)
        return;
    cd.scanned = true;
    std::error_code ec;
    std::vector<std::filesystem::path> names;
    for (const auto& de : std::filesystem::directory_iterator(cdAudioDir(), ec))
        if (de.is_regular_file(ec))
            names.push_back(de.path());
    std::sort(names.begin(), names.end());
    for (const auto& p : names) {
        int t = trackNumberOf(p.filename().string());
        if (t >= 1 && t <= 99 && !cd.files.count(t))
            cd.files[t] = p.string();
    }
}

const TrackCodec*& codecRef()
{
    static const TrackCodec* c = nullptr;
    return c;
}

// The readers of other forms than WAV, from the tracks module, the first time a file needs
// them (a run whose tracks are all WAV never loads the audio library).
const TrackCodec* otherForms()
{
    static const TrackCodec* loaded = [] {
        std::string why;
        using Get = const TrackCodec* (*)();
        auto get = reinterpret_cast<Get>(moduleSymbol(kTracksModule, "hal_tracks_codec", why));
        if (!get)
            std::fprintf(stderr, "sound: only WAV tracks can be read here (%s)\n", why.c_str());
        return get ? get() : nullptr;
    }();
    return loaded;
}

bool probeTrack(const std::string& path, uint32_t& ms)
{
    const TrackCodec* codec = codecRef();
    if (codec && codec->probe && codec->probe(path, ms))
        return true;
    if (probeWavFile(path, ms))
        return true;
    if (!codec && (codec = otherForms()) && codec->probe)
        return codec->probe(path, ms);
    return false;
}

std::unique_ptr<TrackReader> openTrack(const std::string& path)
{
    const TrackCodec* codec = codecRef();
    std::unique_ptr<TrackReader> r;
    if (codec && codec->open && (r = codec->open(path)))
        return r;
    if ((r = openWavFile(path)))
        return r;
    if (!codec && (codec = otherForms()) && codec->open)
        return codec->open(path);
    return nullptr;
}

uint32_t trackLength(Library& L, int t)
{
    CdPlayer& cd = L.cdPlayer;
    auto known = cd.lengths.find(t);
    if (known != cd.lengths.end())
        return known->second;
    uint32_t ms = configRef().silentTrackMs;
    auto f = cd.files.find(t);
    if (f != cd.files.end()) {
        uint32_t got = 0;
        if (probeTrack(f->second, got) && got > 0) {
            ms = got;
        } else {
            std::fprintf(stderr, "sound: cannot read the CD-audio file %s; the track is silent\n",
                         f->second.c_str());
            cd.files.erase(f);
        }
    }
    cd.lengths[t] = ms;
    return ms;
}

int32_t trackStartMs(Library& L, int t)
{
    int64_t at = 0;
    for (int k = 1; k < t; ++k)
        at += trackLength(L, k);
    return int32_t(std::min<int64_t>(at, INT32_MAX / 2));
}

// ---------------------------------------------------------------------------------------------
// A free handle of `pool`, one released before or (below `most` handles) a new one; null when
// there is none.
template <class Handle>
Handle* freeHandle(std::vector<std::unique_ptr<Handle>>& pool, size_t most)
{
    for (auto& p : pool)
        if (!p->allocated)
            return p.get();
    if (pool.size() >= most)
        return nullptr;
    pool.push_back(std::make_unique<Handle>());
    pool.back()->id = int(pool.size());
    return pool.back().get();
}

void release(Library& L, AilSequence& s)
{
    allOff(L, s);
    s.allocated = false;
    s.loaded = false;
    s.status = kSeqFree;
    s.song = Song{};
    rewind(s);
}

void release(AilSample& s)
{
    s.allocated = false;
    s.status = kSmpDone;
    s.pcm = Pcm{};
}

void resetPlayers(Library& L)
{
    for (auto& s : L.seqs)
        release(L, *s);
    for (auto& c : L.samples)
        release(*c);
    L.cdPlayer.stop();
    L.cdOpen = false;
    L.midi = L.digital = false;
}

// The host file a DOS name stands for, and its size; false when it is not a file that is there.
bool hostFile(const char* dosName, std::string& path, uintmax_t& size)
{
    path = pc::resolvePath(dosName);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    size = std::filesystem::file_size(path, ec);
    return !ec;
}

const Backend*& backendRef()
{
    static const Backend* b = nullptr;
    return b;
}
}  // namespace

Config& config() { return configRef(); }

const std::vector<std::string>& calls() { return lib().calls; }
void clearCalls()
{
    std::lock_guard<std::mutex> g(lib().mu);
    lib().calls.clear();
}

void setBackend(const Backend* b) { backendRef() = b; }
void setTrackCodec(const TrackCodec* c) { codecRef() = c; }

void setSynth(std::unique_ptr<MidiSynth> synth)
{
    std::lock_guard<std::mutex> g(lib().mu);
    lib().synth = std::move(synth);
    if (lib().synth)
        lib().synth->setGain(float(lib().midiDriver.volume) / kMaxVolume);
}

void render(int16_t* out, int frames)
{
    Call c;
    std::vector<float> mix(size_t(frames) * 2, 0.0f);
    if (!c.L.device && c.L.started)
        process(c.L, mix.data(), frames);
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = int16_t(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
}

void deviceRender(int16_t* out, int frames)
{
    Library& L = lib();
    static thread_local std::vector<float> mix;
    mix.assign(size_t(frames) * 2, 0.0f);
    {
        std::lock_guard<std::mutex> g(L.mu);
        if (L.started && L.device)
            process(L, mix.data(), frames);
    }
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = int16_t(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
}

}  // namespace pc::ail

// =============================================================================================
// The calls.

void AIL_startup()
{
    Library& L = lib();
    pc::frontend();  // chosen now, so a window front end has set up its sound
    const Backend* backend = backendRef();
    {
        std::lock_guard<std::mutex> g(L.mu);
        record("AIL_startup()");
        if (L.started)
            return;
        L.started = true;
        L.backend = backend;
        L.prefs = {{kPrefOutputRate, 11025}, {kPrefSampleVolume, kMaxVolume}, {7, 0}, {8, 0}};
        L.startMs = L.syncMs = pc::frontend().nowMs();
        L.syncFrac = 0;
        L.midiDriver.volume = kMaxVolume;
        L.cdPlayer.scanned = false;
        L.cdPlayer.files.clear();
        L.cdPlayer.lengths.clear();
    }
    // The device's thread takes the lock itself, so it is opened outside it.
    if (backend && backend->openDevice) {
        std::string error;
        bool ok = backend->openDevice(error);
        std::lock_guard<std::mutex> g(L.mu);
        L.device = ok;
        if (!ok && !L.toldNoDevice) {
            L.toldNoDevice = true;
            std::fprintf(stderr, "sound: no audio device (%s); playing silently\n", error.c_str());
        }
    }
}

void AIL_shutdown()
{
    Library& L = lib();
    bool closeDevice = false;
    {
        Call c;
        record("AIL_shutdown()");
        if (!L.started)
            return;
        resetPlayers(L);
        L.started = false;
        closeDevice = L.device;
        L.device = false;
    }
    if (closeDevice && L.backend && L.backend->closeDevice)
        L.backend->closeDevice();
    std::lock_guard<std::mutex> g(L.mu);
    L.synth.reset();
    L.synthQuietFrames = 0;
}

int32_t AIL_set_preference(uint32_t number, int32_t value)
{
    Call c;
    record("AIL_set_preference(%u,%d)", number, value);
    int32_t old = c.L.prefs.count(number) ? c.L.prefs[number] : 0;
    c.L.prefs[number] = value;
    return old;
}

// ---------------------------------------------------------------------------------------------
int32_t AIL_install_MDI_INI(AilMidi** driver)
{
    Call c;
    record("AIL_install_MDI_INI()");
    Library& L = c.L;
    if (!L.started || !configRef().midi || !driver)
        return -1;
    L.midi = true;
    *driver = &L.midiDriver;
    if (L.device && !L.synth && L.backend && L.backend->makeSynth) {
        std::string error;
        L.synth = L.backend->makeSynth(error);
        if (L.synth) {
            L.synth->setGain(float(L.midiDriver.volume) / kMaxVolume);
        } else if (!L.toldNoSynth) {
            L.toldNoSynth = true;
            std::fprintf(stderr, "sound: %s; the music is silent\n", error.c_str());
        }
    }
    return 0;
}

AilSequence* AIL_allocate_sequence_handle(AilMidi* driver)
{
    Call c;
    Library& L = c.L;
    if (!L.midi || driver != &L.midiDriver) {
        record("AIL_allocate_sequence_handle() = 0");
        return nullptr;
    }
    AilSequence* s = freeHandle(L.seqs, 16);
    if (!s) {
        record("AIL_allocate_sequence_handle() = 0");
        return nullptr;
    }
    s->allocated = true;
    s->loaded = false;
    s->status = kSeqFree;
    s->loops = 1;
    rewind(*s);
    record("AIL_allocate_sequence_handle() = %s", nameOf(s).c_str());
    return s;
}

void AIL_release_sequence_handle(AilSequence* seq)
{
    HandleCall c("AIL_release_sequence_handle", seq, seqOk);
    if (c.s)
        release(c.L, *c.s);
}

void AIL_set_XMIDI_master_volume(AilMidi* driver, int32_t volume)
{
    Call c;
    record("AIL_set_XMIDI_master_volume(%d)", volume);
    if (driver != &c.L.midiDriver || !c.L.midi)
        return;
    c.L.midiDriver.volume = clampVolume(volume);
    if (c.L.synth)
        c.L.synth->setGain(float(c.L.midiDriver.volume) / kMaxVolume);
}

int32_t AIL_XMIDI_master_volume(AilMidi* driver)
{
    Call c;
    record("AIL_XMIDI_master_volume()");
    if (driver != &c.L.midiDriver || !c.L.midi)
        return 0;
    return c.L.midiDriver.volume;
}

int32_t AIL_init_sequence(AilSequence* seq, const void* file, int32_t number)
{
    HandleCall c("AIL_init_sequence", seq, seqOk, number);
    AilSequence* s = c.s;
    if (!s || !s->allocated)
        return 0;
    allOff(c.L, *s);
    rewind(*s);
    s->loops = 1;
    auto held = c.L.buffers.find(file);
    Song song;
    std::string error;
    if (held == c.L.buffers.end() ||
        !convertXmidi(static_cast<const uint8_t*>(file), held->second.size, number, song, &error)) {
        if (held != c.L.buffers.end())
            tellDamaged(c.L, held->second.name, "music", error, "the music is silent");
        s->loaded = false;
        s->status = kSeqFree;
        s->song = Song{};
        return 0;
    }
    s->song = std::move(song);
    s->loaded = true;
    s->status = kSeqDone;
    return 1;
}

void AIL_start_sequence(AilSequence* seq)
{
    HandleCall c("AIL_start_sequence", seq, seqOk);
    AilSequence* s = c.s;
    if (!s || !s->loaded)
        return;
    allOff(c.L, *s);
    rewind(*s);
    s->status = kSeqPlaying;
}

void AIL_stop_sequence(AilSequence* seq)
{
    HandleCall c("AIL_stop_sequence", seq, seqOk);
    if (shift(c.s, kSeqPlaying, kSeqStopped))
        allOff(c.L, *c.s);
}

void AIL_resume_sequence(AilSequence* seq)
{
    HandleCall c("AIL_resume_sequence", seq, seqOk);
    shift(c.s, kSeqStopped, kSeqPlaying);
}

void AIL_end_sequence(AilSequence* seq)
{
    HandleCall c("AIL_end_sequence", seq, seqOk);
    AilSequence* s = c.s;
    if (!s || (s->status != kSeqPlaying && s->status != kSeqStopped))
        return;
    allOff(c.L, *s);
    rewind(*s);
    s->status = kSeqDone;
}

void AIL_set_sequence_loop_count(AilSequence* seq, int32_t count)
{
    HandleCall c("AIL_set_sequence_loop_count", seq, seqOk, count);
    if (c.s)
        c.s->loops = std::max<int32_t>(count, 0);
}

int32_t AIL_sequence_status(AilSequence* seq)
{
    return statusOf("AIL_sequence_status", seq, seqOk, kSeqFree);
}

// ---------------------------------------------------------------------------------------------
int32_t AIL_install_DIG_INI(AilDigital** driver)
{
    Call c;
    record("AIL_install_DIG_INI()");
    if (!c.L.started || !configRef().digital || !driver)
        return -1;
    c.L.digital = true;
    *driver = &c.L.digitalDriver;
    return 0;
}

AilSample* AIL_allocate_sample_handle(AilDigital* driver)
{
    Call c;
    Library& L = c.L;
    int used = 0;
    for (auto& p : L.samples)
        used += p->allocated;
    if (!L.digital || driver != &L.digitalDriver || used >= configRef().samples) {
        record("AIL_allocate_sample_handle() = 0");
        return nullptr;
    }
    AilSample* s = freeHandle(L.samples, SIZE_MAX);
    s->allocated = true;
    s->status = kSmpDone;
    s->pcm = Pcm{};
    s->pos = 0;
    s->loops = 1;
    s->volume = clampVolume(L.prefs[kPrefSampleVolume]);
    record("AIL_allocate_sample_handle() = %s", nameOf(s).c_str());
    return s;
}

void AIL_release_sample_handle(AilSample* smp)
{
    HandleCall c("AIL_release_sample_handle", smp, smpOk);
    if (c.s)
        release(*c.s);
}

void AIL_init_sample(AilSample* smp)
{
    HandleCall c("AIL_init_sample", smp, smpOk);
    if (AilSample* s = c.s) {
        s->status = kSmpDone;
        s->pcm = Pcm{};
        s->pos = 0;
        s->loops = 1;
        s->volume = clampVolume(c.L.prefs[kPrefSampleVolume]);
    }
}

int32_t AIL_set_sample_file(AilSample* smp, const void* file, int32_t block)
{
    HandleCall c("AIL_set_sample_file", smp, smpOk, block);
    AilSample* s = c.s;
    if (!s)
        return 0;
    s->status = kSmpDone;
    s->pos = 0;
    auto held = c.L.buffers.find(file);
    std::string error;
    if (held == c.L.buffers.end() ||
        !decodeEffect(static_cast<const uint8_t*>(file), held->second.size, s->pcm, &error)) {
        if (held != c.L.buffers.end())
            tellDamaged(c.L, held->second.name, "sound", error, "it is not played");
        s->pcm = Pcm{};
        return 0;
    }
    return 1;
}

void AIL_set_sample_loop_count(AilSample* smp, int32_t count)
{
    HandleCall c("AIL_set_sample_loop_count", smp, smpOk, count);
    if (c.s)
        c.s->loops = std::max<int32_t>(count, 0);
}

void AIL_start_sample(AilSample* smp)
{
    HandleCall c("AIL_start_sample", smp, smpOk);
    AilSample* s = c.s;
    if (!s || s->pcm.frames() == 0)
        return;
    s->pos = 0;
    s->status = kSmpPlaying;
}

void AIL_stop_sample(AilSample* smp)
{
    HandleCall c("AIL_stop_sample", smp, smpOk);
    shift(c.s, kSmpPlaying, kSmpStopped);
}

void AIL_resume_sample(AilSample* smp)
{
    HandleCall c("AIL_resume_sample", smp, smpOk);
    shift(c.s, kSmpStopped, kSmpPlaying);
}

void AIL_end_sample(AilSample* smp)
{
    HandleCall c("AIL_end_sample", smp, smpOk);
    if (AilSample* s = c.s) {
        s->status = kSmpDone;
        s->pos = 0;
    }
}

void AIL_set_sample_volume(AilSample* smp, int32_t volume)
{
    HandleCall c("AIL_set_sample_volume", smp, smpOk, volume);
    if (c.s)
        c.s->volume = clampVolume(volume);
}

int32_t AIL_sample_volume(AilSample* smp)
{
    HandleCall c("AIL_sample_volume", smp, smpOk);
    return c.s ? c.s->volume : 0;
}

int32_t AIL_sample_status(AilSample* smp)
{
    return statusOf("AIL_sample_status", smp, smpOk, kSmpDone);
}

int32_t AIL_active_sample_count(AilDigital* driver)
{
    Call c;
    int n = 0;
    if (driver == &c.L.digitalDriver && c.L.digital)
        for (auto& s : c.L.samples)
            n += s->allocated && s->status == kSmpPlaying;
    record("AIL_active_sample_count() = %d", n);
    return n;
}

// ---------------------------------------------------------------------------------------------
AilCd* AIL_redbook_open(uint32_t which)
{
    Call c;
    char letter = pc::settings().cdLetter;
    if (!c.L.started || which != 0 || letter < 'A' || letter > 'Z') {
        record("AIL_redbook_open(%u) = 0", which);
        return nullptr;
    }
    c.L.cdOpen = true;
    c.L.cd.drive = letter - 'A';
    c.L.cdPlayer.status = kCdStopped;
    record("AIL_redbook_open(%u) = cd", which);
    return &c.L.cd;
}

void AIL_redbook_close(AilCd* cd)
{
    Call c;
    record("AIL_redbook_close(cd)");
    if (!cdOk(cd))
        return;
    c.L.cdOpen = false;
    c.L.cdPlayer.stop();
}

int32_t AIL_redbook_track_info(AilCd* cd, uint32_t track, int32_t* start, int32_t* end)
{
    Call c;
    record("AIL_redbook_track_info(cd,%u)", track);
    if (!cdOk(cd) || track < 1 || track > 99)
        return 0;
    scanTracks(c.L.cdPlayer);
    int32_t s = trackStartMs(c.L, int(track));
    int32_t e = s + int32_t(trackLength(c.L, int(track)));
    if (start)
        *start = s;
    if (end)
        *end = e;
    return 1;
}

void AIL_redbook_play(AilCd* cd, int32_t start, int32_t end)
{
    Library& L = lib();
    std::string path;
    int32_t trackStart = 0, trackEnd = 0;
    {
        Call c;
        record("AIL_redbook_play(cd,%d,%d)", start, end);
        if (!cdOk(cd) || start < 0 || end <= start)
            return;
        scanTracks(L.cdPlayer);
        // The track holding `start`; play within it.
        int t = 1;
        for (; t <= 99; ++t) {
            trackStart = trackStartMs(L, t);
            trackEnd = trackStart + int32_t(trackLength(L, t));
            if (start < trackEnd)
                break;
        }
        if (t > 99)
            return;
        auto f = L.cdPlayer.files.find(t);
        if (f != L.cdPlayer.files.end())
            path = f->second;
        L.cdPlayer.stop();
    }
    // The file is opened, and the piece where the play starts decoded, without holding up the
    // audio thread; the rest is decoded as the mixer reaches it.
    std::unique_ptr<TrackReader> track;
    if (!path.empty()) {
        track = openTrack(path);
        if (track && track->rate <= 0)
            track.reset();
    }
    const bool unreadable = !path.empty() && !track;
    CdPlayer next;
    if (track) {
        next.track = std::move(track);
        next.srcPos = double(start - trackStart) * next.track->rate / 1000.0;
        fillPiece(next, uint64_t(next.srcPos));
    }
    Call c;
    // Said once a file: a song is started again each time it ends.
    if (unreadable && c.L.toldDamaged.insert(path).second)
        std::fprintf(stderr, "sound: cannot read the CD-audio file %s\n", path.c_str());
    CdPlayer& p = L.cdPlayer;
    int32_t stop = std::min(end, trackEnd);
    p.track = std::move(next.track);
    p.piece = std::move(next.piece);
    p.pieceAt = next.pieceAt;
    p.pieceFrames = next.pieceFrames;
    p.readAt = next.readAt;
    p.exhausted = next.exhausted;
    p.startMs = start;
    p.srcPos = next.srcPos;
    p.played = 0;
    p.length = uint64_t(stop - start) * kMixRate / 1000;
    p.status = p.length ? kCdPlaying : kCdStopped;
    if (!p.length)
        p.stop();
}

void AIL_redbook_pause(AilCd* cd)
{
    Call c;
    record("AIL_redbook_pause(cd)");
    if (cdOk(cd))
        shift(&c.L.cdPlayer, kCdPlaying, kCdPaused);
}

void AIL_redbook_resume(AilCd* cd)
{
    Call c;
    record("AIL_redbook_resume(cd)");
    if (cdOk(cd))
        shift(&c.L.cdPlayer, kCdPaused, kCdPlaying);
}

void AIL_redbook_stop(AilCd* cd)
{
    Call c;
    record("AIL_redbook_stop(cd)");
    if (!cdOk(cd))
        return;
    c.L.cdPlayer.stop();
}

int32_t AIL_redbook_position(AilCd* cd)
{
    Call c;
    record("AIL_redbook_position(cd)");
    if (!cdOk(cd))
        return 0;
    const CdPlayer& p = c.L.cdPlayer;
    return p.startMs + int32_t(p.played * 1000 / kMixRate);
}

int32_t AIL_redbook_status(AilCd* cd)
{
    Call c;
    int32_t st = cdOk(cd) ? c.L.cdPlayer.status : 0;
    record("AIL_redbook_status(cd) = %d", st);
    return st;
}

// ---------------------------------------------------------------------------------------------
int32_t AIL_file_size(const char* dosName)
{
    Call c;
    record("AIL_file_size(%s)", dosName ? dosName : "");
    if (!dosName)
        return -1;
    std::string path;
    uintmax_t n = 0;
    if (!hostFile(dosName, path, n) || n > uint64_t(INT32_MAX))
        return -1;
    return int32_t(n);
}

int32_t AIL_file_read(const char* dosName, void* dest, uint32_t capacity)
{
    Call c;
    record("AIL_file_read(%s)", dosName ? dosName : "");
    if (!dosName || !dest)
        return -1;
    // A failed read leaves the buffer as it was but no longer holding a file: a missing effect
    // is silent rather than the last one heard on that channel.
    c.L.buffers.erase(dest);
    std::string path;
    uintmax_t n = 0;
    if (!hostFile(dosName, path, n) || n > capacity)
        return -1;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    size_t got = std::fread(dest, 1, size_t(n), f);
    std::fclose(f);
    if (got != n)
        return -1;
    c.L.buffers[dest] = {got, dosName};
    return int32_t(got);
}

void AIL_lock_memory(void*, uint32_t size)
{
    Call c;
    record("AIL_lock_memory(%u)", size);
}

void AIL_unlock_memory(void*, uint32_t size)
{
    Call c;
    record("AIL_unlock_memory(%u)", size);
}

int32_t AIL_time_ms()
{
    Call c;
    return int32_t(pc::frontend().nowMs() - c.L.startMs);
}
