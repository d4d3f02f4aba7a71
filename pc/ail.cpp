// The sound library: its state, the calls that start and stop it, and the files it reads. The
// music and sample calls are in ail_players.cpp, the CD's in ail_cd.cpp, the mixer in
// ail_mixer.cpp; ail_library.h holds what they share.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include "pc/ail_library.h"
#include "pc/machine.h"
#include "pc/pc.h"

using namespace pc::ail;

namespace pc::ail {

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

namespace {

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
