/*
 * Wraps the sound library for one program: setUp starts it, installs the MIDI and digital drivers
 * when they can be found, and allocates one music sequence, up to eight sample channels and a
 * CD-audio handle; the destructor gives them back. The handles and buffers live at file scope, so
 * every GSound shares them, and a second setUp resets them. Each operation first tests the
 * presence flag or handle it needs and otherwise does nothing. Music, effects and CD audio do not
 * depend on each other; build_ decides only the sample buffer size and whether the CD handle is
 * closed.
 */
#include "gsound.h"

#include <cstdio>
#include <cstring>

#include "pc/ail.h"

namespace {

// The library's handles and the buffers its interrupt reads: one set per program.
AilMidi* midiDriver = nullptr;
AilSequence* sequence = nullptr;
char musicBuffer[GSound::kMusicBytes];
AilDigital* digitalDriver = nullptr;
char sampleBuffers[GSound::kChannels][GSound::kSampleBytes];
AilSample* samples[GSound::kChannels] = {};
int sampleCount = 0;
AilCd* cd = nullptr;

// Library status codes tested below; kSeqStopped is the state pauseMusic's AIL_stop_sequence
// leaves, which resumeMusic looks for.
constexpr int32_t kSeqPlaying = 4;
constexpr int32_t kSeqStopped = 8;
constexpr int32_t kSampleDone = 2;
constexpr int32_t kCdPlaying = 1;
constexpr int32_t kCdStopped = 3;

// Reads a whole sound file into a buffer of `capacity` bytes; false (the buffer untouched)
// when it is missing or too large, the latter with a message.
bool readWhole(const char* name, char* buffer, uint32_t capacity)
{
    // A non-negative result means the file was read into the buffer. On failure the size is asked
    // only to tell a file too large for the buffer from a missing or unreadable one, which gets no
    // message.
    if (AIL_file_read(name, buffer, capacity) >= 0)
        return true;
    const int32_t size = AIL_file_size(name);
    if (size > int32_t(capacity))
        std::printf("The sound file %s is larger than %u bytes.\n", name, unsigned(capacity));
    return false;
}

}  // namespace

GSound::GSound(Build build) : build_(build) { setUp(0, 11025, 0); }

GSound::GSound(char flag7, int rate, char flag8, Build build) : build_(build)
{
    setUp(flag7, rate, flag8);
}

void GSound::setUp(char flag7, int rate, char flag8)
{
    musicPlaying = 0;
    musicPaused = 0;
    effectsOn = 1;
    forcedTrack = 0;
    musicName[0] = '\0';
    AIL_startup();

    // The shared handles are cleared before each install, so a failed install leaves them null for
    // the later tests. An install returns 0 on success; the sequence handle is allocated here
    // once, and again by playMusic after stopMusic has released it.
    midiDriver = nullptr;
    sequence = nullptr;
    if (AIL_install_MDI_INI(&midiDriver) == 0) {
        midiPresent = 1;
        sequence = AIL_allocate_sequence_handle(midiDriver);
        AIL_lock_memory(musicBuffer, kMusicBytes);
    } else {
        midiPresent = 0;
    }

    // The three preferences are set after the MIDI install and before the digital install; the
    // numbers are passed through as given.
    AIL_set_preference(7, flag7 != 0);
    AIL_set_preference(1, rate);
    AIL_set_preference(8, flag8 != 0);

    digitalDriver = nullptr;
    sampleCount = 0;
    if (AIL_install_DIG_INI(&digitalDriver) == 0) {
        digitalPresent = 1;
        // Channels are allocated until eight exist or the driver refuses one. sampleCount is then
        // the number of usable channels, and every channel loop stops there. Only the buffers of
        // allocated channels are locked, each for sampleBytes(): in the story build, 90,000 bytes
        // of each 120,000-byte buffer.
        while (sampleCount < kChannels) {
            AilSample* s = AIL_allocate_sample_handle(digitalDriver);
            if (!s)
                break;
            samples[sampleCount++] = s;
        }
        for (int i = 0; i < sampleCount; ++i)
            AIL_lock_memory(sampleBuffers[i], sampleBytes());
    } else {
        digitalPresent = 0;
    }

    cd = AIL_redbook_open(0);
    // Without a CD handle the drive number becomes -1, which getCDDriveNumber reports as no CD
    // audio.
    cdDrive = cd ? int16_t(cd->drive) : int16_t(-1);
    trackStartPos = trackEndPos = 0;
    currentTrack = 0;
}

GSound::~GSound()
{
    // Only what setUp recorded as present is released, and only the sampleCount allocated
    // channels; the handles are nulled so the shared state shows nothing allocated.
    if (midiPresent) {
        if (sequence)
            AIL_release_sequence_handle(sequence);
        sequence = nullptr;
        AIL_unlock_memory(musicBuffer, kMusicBytes);
    }
    if (digitalPresent) {
        for (int i = 0; i < sampleCount; ++i) {
            AIL_release_sample_handle(samples[i]);
            AIL_unlock_memory(sampleBuffers[i], sampleBytes());
            samples[i] = nullptr;
        }
        sampleCount = 0;
    }
    // Only the story build closes the CD handle; cd is nulled in both builds.
    if (build_ == kStoryBuild && cd)
        AIL_redbook_close(cd);
    cd = nullptr;
    AIL_shutdown();
}

// ---------------------------------------------------------------------------------------------
// Music.

char GSound::playMusic(const char* name, char loop)
{
    if (!midiPresent || !name)
        return 0;
    // After stopMusic the sequence handle is gone, so a fresh one is allocated; if that fails
    // nothing plays.
    if (!sequence) {  // released by stopMusic
        sequence = AIL_allocate_sequence_handle(midiDriver);
        if (!sequence)
            return 0;
    }
    const int32_t status = AIL_sequence_status(sequence);
    // A sequence that is playing, or paused by pauseMusic, is never replaced here; it has to be
    // stopped first.
    if (status == kSeqPlaying || status == kSeqStopped)
        return 0;
    if (!readWhole(name, musicBuffer, kMusicBytes))
        return 0;
    if (!AIL_init_sequence(sequence, musicBuffer, 0))
        return 0;
    // The name is kept, cut to 29 characters, only once the file has loaded and AIL_init_sequence
    // has accepted it, so getMusicName gives the last music that actually started.
    std::snprintf(musicName, sizeof musicName, "%s", name);
    AIL_start_sequence(sequence);
    // The loop count of 0 is set only when loop is asked; otherwise the sequence keeps the count
    // AIL_init_sequence gave it.
    if (loop)
        AIL_set_sequence_loop_count(sequence, 0);
    musicPlaying = 1;
    return 1;
}

void GSound::stopMusic()
{
    if (musicPlaying != 1 || !midiPresent || !sequence)
        return;
    AIL_end_sequence(sequence);
    AIL_release_sequence_handle(sequence);
    sequence = nullptr;
}

void GSound::pauseMusic()
{
    // Only a sequence the library reports as playing is paused, so musicPaused marks a pause that
    // really happened.
    if (midiPresent && musicPlaying == 1 && sequence &&
        AIL_sequence_status(sequence) == kSeqPlaying) {
        AIL_stop_sequence(sequence);
        musicPaused = 1;
    }
}

void GSound::resumeMusic()
{
    if (midiPresent && musicPaused == 1 && sequence && AIL_sequence_status(sequence) == kSeqStopped)
        AIL_resume_sequence(sequence);
}

void GSound::setMusicVolume(int v)
{
    if (midiPresent)
        AIL_set_XMIDI_master_volume(midiDriver, v);
}

int GSound::getMusicVolume() { return midiPresent ? AIL_XMIDI_master_volume(midiDriver) : 0; }

// ---------------------------------------------------------------------------------------------
// Effects.

char GSound::startSample(const char* name, bool withLoops, int loops)
{
    if (!digitalPresent || !effectsOn || !name)
        return 0;
    int ch = 0;
    // The first channel whose status is kSampleDone is taken, so channels are used from 0 upward;
    // when every channel is busy nothing plays.
    while (ch < sampleCount && AIL_sample_status(samples[ch]) != kSampleDone)
        ++ch;
    if (ch == sampleCount)
        return 0;
    // A file that cannot be read leaves the channel alone, so the last effect is not replayed.
    if (!readWhole(name, sampleBuffers[ch], sampleBytes()))
        return 0;
    AIL_init_sample(samples[ch]);
    if (!AIL_set_sample_file(samples[ch], sampleBuffers[ch], -1))
        return 0;
    // Only the counted playSound sets a loop count; playSound(name) keeps whatever AIL_init_sample
    // set.
    if (withLoops)
        AIL_set_sample_loop_count(samples[ch], loops);
    AIL_start_sample(samples[ch]);
    return 1;
}

char GSound::playSound(const char* name) { return startSample(name, false, 1); }

char GSound::playSound(const char* name, int loops) { return startSample(name, true, loops); }

void GSound::pauseSounds()
{
    // Pause, resume and stop do nothing while effects are off, so samples already playing when
    // setSoundOn(0) is called are left running by these calls.
    if (digitalPresent && effectsOn)
        for (int i = 0; i < sampleCount; ++i)
            AIL_stop_sample(samples[i]);
}

void GSound::resumeSounds()
{
    if (digitalPresent && effectsOn)
        for (int i = 0; i < sampleCount; ++i)
            AIL_resume_sample(samples[i]);
}

void GSound::stopSounds()
{
    if (digitalPresent && effectsOn)
        for (int i = 0; i < sampleCount; ++i)
            AIL_end_sample(samples[i]);
}

void GSound::setSoundVolume(int v)
{
    if (!digitalPresent)
        return;
    // The volume goes into preference 5 and into each allocated channel, so every channel holds
    // the same value.
    AIL_set_preference(5, v);
    for (int i = 0; i < sampleCount; ++i)
        AIL_set_sample_volume(samples[i], v);
}

int GSound::getSoundVolume()
{
    // Channel 0 stands for all channels because setSoundVolume gives them one value; with no
    // channels the answer is 0.
    return digitalPresent && sampleCount > 0 ? AIL_sample_volume(samples[0]) : 0;
}

char GSound::isSoundPlaying()
{
    // The driver's active-sample count is used instead of each channel's status.
    return digitalPresent && AIL_active_sample_count(digitalDriver) != 0 ? 1 : 0;
}

int32_t GSound::getTime() { return AIL_time_ms(); }

// ---------------------------------------------------------------------------------------------
// CD audio.

void GSound::playTrack(short t)
{
    // Requests of 0 or below are dropped before the forced track is applied, so a forced track
    // only replaces a real request.
    if (t <= 0 || !cd)
        return;
    if (forcedTrack != 0)
        t = forcedTrack;
    // The track number is recorded before the lookup, so currentTrackNumber gives the asked or
    // forced track even when the disc has no such track.
    currentTrack = t;
    int32_t start = 0, end = 0;
    if (!AIL_redbook_track_info(cd, uint32_t(t), &start, &end))
        return;  // no such track: nothing of the last one is played again
    trackStartPos = start;
    trackEndPos = end;
    AIL_redbook_play(cd, trackStartPos, trackEndPos);
}

void GSound::pauseTrack()
{
    if (cd)
        AIL_redbook_pause(cd);
}

void GSound::resumeTrack()
{
    if (cd)
        AIL_redbook_resume(cd);
}

void GSound::stopTrack()
{
    if (cd)
        AIL_redbook_stop(cd);
    // The kept positions are cleared even without a CD handle.
    trackStartPos = trackEndPos = 0;
}

int32_t GSound::trackPosition() { return cd ? AIL_redbook_position(cd) : 0; }

int32_t GSound::trackStart(short t)
{
    // Each call looks up both ends of the track into infoStart and infoEnd; no CD or an unknown
    // track gives 0.
    infoStart = infoEnd = 0;
    if (cd && !AIL_redbook_track_info(cd, uint32_t(t), &infoStart, &infoEnd))
        infoStart = infoEnd = 0;
    return infoStart;
}

int32_t GSound::trackEnd(short t)
{
    infoStart = infoEnd = 0;
    if (cd && !AIL_redbook_track_info(cd, uint32_t(t), &infoStart, &infoEnd))
        infoStart = infoEnd = 0;
    return infoEnd;
}

short GSound::trackStatus()
{
    if (!cd)
        return 0;
    const int32_t st = AIL_redbook_status(cd);
    // Any status outside 1..3 is reported as 0, the same as no CD handle.
    if (st < kCdPlaying || st > kCdStopped)
        return 0;
    if (st == kCdPlaying && build_ == kStoryBuild)
        AIL_redbook_position(cd);  // the story build asks; the answer is not used
    return short(st);
}
