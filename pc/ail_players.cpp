// The sound library's music (sequence) and sample calls.
#include <algorithm>
#include <cstdint>

#include "pc/ail_library.h"

using namespace pc::ail;

namespace pc::ail {

namespace {

// A free handle of `pool`, one released before or (below `most` handles) a new one; null when
// there is none.
template <class Handle>
Handle* freeHandle(std::vector<std::unique_ptr<Handle>>& pool, size_t most)
{
    // Released handles are reused before the pool grows, so ids stay stable. With ids 1 to 3 in
    // the pool and handle 2 released, the next call returns handle 2 again. Growing the vector
    // does not move any handle, as each lives in its own unique_ptr.
    for (auto& p : pool)
        if (!p->allocated)
            return p.get();
    // Once the limit is reached with no free handle, the caller gets null. With `most` at
    // SIZE_MAX, this branch is never taken.
    if (pool.size() >= most)
        return nullptr;
    pool.push_back(std::make_unique<Handle>());
    // Ids count from 1 and equal the pool size at creation: the fifth handle ever made gets id 5.
    pool.back()->id = int(pool.size());
    return pool.back().get();
}

void release(Library& L, AilSequence& s)
{
    // allOff runs before the song is cleared, so it still sees the sequence as it was.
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

}  // namespace

// Every handle goes back to the free state, but the pools keep them, so later allocations reuse
// them. The CD player is stopped and both drivers count as uninstalled.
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

}  // namespace pc::ail

// ---------------------------------------------------------------------------------------------
int32_t AIL_install_MDI_INI(AilMidi** driver)
{
    Call c;
    record("AIL_install_MDI_INI()");
    Library& L = c.L;
    // Fails with -1 before the library has started, when the configuration turns music off, or
    // with a null out-pointer; `*driver` is then left untouched.
    if (!L.started || !configRef().midi || !driver)
        return -1;
    // The driver counts as installed even when no synth can be made; the music is then silent.
    L.midi = true;
    *driver = &L.midiDriver;
    // A synth is made at most once: only with a device, no synth yet, and a backend that offers a
    // maker. A repeated install leaves a working synth alone.
    if (L.device && !L.synth && L.backend && L.backend->makeSynth) {
        std::string error;
        L.synth = L.backend->makeSynth(error);
        if (L.synth) {
            // Gain is volume over kMaxVolume: a volume of half kMaxVolume gives 0.5.
            L.synth->setGain(float(L.midiDriver.volume) / kMaxVolume);
        } else if (!L.toldNoSynth) {
            // Printed only the first time; later failed installs stay quiet.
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
    // At most 16 sequence handles exist; the 17th allocation held at once returns null.
    AilSequence* s = freeHandle(L.seqs, 16);
    if (!s) {
        record("AIL_allocate_sequence_handle() = 0");
        return nullptr;
    }
    // A new or reused handle starts unloaded with one loop. AIL_init_sequence must give it a song
    // before AIL_start_sequence plays anything.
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
    // The live synth's gain follows at once, so the new volume is heard without another install.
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
    // A handle already released is refused here, even when HandleCall found it.
    if (!s || !s->allocated)
        return 0;
    // The old song's notes are cut and its position reset before it is replaced, whether or not
    // the new one converts.
    allOff(c.L, *s);
    rewind(*s);
    s->loops = 1;
    // Only buffers recorded in L.buffers, keyed by address, are converted, and their size comes
    // from that record. An unknown pointer loads nothing, and only known buffers get the damage
    // message.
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
    // A loaded song waits in kSeqDone until AIL_start_sequence plays it.
    s->status = kSeqDone;
    return 1;
}

void AIL_start_sequence(AilSequence* seq)
{
    HandleCall c("AIL_start_sequence", seq, seqOk);
    AilSequence* s = c.s;
    // Starting always restarts from the top; carrying on from where a stopped sequence left off
    // goes through AIL_resume_sequence.
    if (!s || !s->loaded)
        return;
    allOff(c.L, *s);
    rewind(*s);
    s->status = kSeqPlaying;
}

void AIL_stop_sequence(AilSequence* seq)
{
    HandleCall c("AIL_stop_sequence", seq, seqOk);
    // Notes are cut only when shift reports the move from playing to stopped.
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
    // Only a playing or stopped sequence can be ended; free and done ones are left as they are.
    if (!s || (s->status != kSeqPlaying && s->status != kSeqStopped))
        return;
    allOff(c.L, *s);
    rewind(*s);
    s->status = kSeqDone;
}

void AIL_set_sequence_loop_count(AilSequence* seq, int32_t count)
{
    HandleCall c("AIL_set_sequence_loop_count", seq, seqOk, count);
    // Negative counts become 0: -3 stores 0.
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
    // The configured sample limit counts allocated handles, not the pool. With samples set to 8
    // and 8 allocated, a ninth request gets null even if released handles wait in the pool, so
    // freeHandle below never returns null.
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
    // A new sample takes its volume from the sample-volume preference, clamped.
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
    // The handle stays allocated but becomes empty and done, with the preference volume again.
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
    // Status and position are reset before decoding, so a failed load leaves an empty, done sample
    // that AIL_start_sample ignores.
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
    // A sample without frames, never loaded or failed to decode, never starts.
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
        // Any handle can be ended, in whatever state it is.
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
    // A handle HandleCall does not accept reads as volume 0.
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
    // Only allocated, playing samples count; stopped and done ones do not.
    if (driver == &c.L.digitalDriver && c.L.digital)
        for (auto& s : c.L.samples)
            n += s->allocated && s->status == kSmpPlaying;
    record("AIL_active_sample_count() = %d", n);
    return n;
}
