// The sound library's calls: XMIDI music, digital effects on sample channels, CD-audio tracks.
//
// Only the sound manager calls these. Handles are opaque; statuses are the numbers below.
// Time moves with the front end: headless runs play in virtual time (an effect of two seconds
// is done two virtual seconds after it started, a missing CD track stops after its fixed
// length), the window front end mixes through the audio device (effects, music through a
// SoundFont synthesizer, CD tracks from audio files) or, without a device, silently in real
// time. Every call is recorded for tests (pc::ail::calls()).
//
// Files: AIL_file_read reads a loose file by its DOS name (no archive). A buffer filled by it
// remembers its size, so AIL_init_sequence and AIL_set_sample_file never read past the file.
//
// CD audio: track t is an audio file in the CD-audio directory (PC_CD_AUDIO_DIR, else the CD
// directory, else the data directory) whose name holds t as its last number ("track02.wav",
// "Track 2.ogg", "05.flac"), decoded a piece at a time as it plays. A track without a file (or
// whose file cannot be read) is a silent track of a fixed length.
// Positions, starts and ends are milliseconds from the start of the disc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AilMidi;      // the MIDI (music) driver
struct AilDigital;   // the digital (effects) driver
struct AilSequence;  // one XMIDI sequence player
struct AilSample;    // one effect channel
// The CD-audio handle; the drive it plays from is visible (0 = A:).
struct AilCd {
    int32_t drive = 0;
};

namespace pc::ail {
// Sequence statuses.
constexpr int32_t kSeqFree = 1;  // allocated, nothing loaded
constexpr int32_t kSeqDone = 2;  // loaded, or played to its end, or ended
constexpr int32_t kSeqPlaying = 4;
constexpr int32_t kSeqStopped = 8;  // paused; AIL_resume_sequence goes on
// Sample statuses.
constexpr int32_t kSmpDone = 2;  // the channel is free
constexpr int32_t kSmpPlaying = 4;
constexpr int32_t kSmpStopped = 8;
// CD statuses.
constexpr int32_t kCdPlaying = 1;
constexpr int32_t kCdPaused = 2;
constexpr int32_t kCdStopped = 3;
// Preferences.
constexpr uint32_t kPrefOutputRate = 1;    // Hz, recorded; the mixer runs at the device's rate
constexpr uint32_t kPrefSampleVolume = 5;  // volume a sample gets from AIL_init_sample (0..127)
constexpr int32_t kMaxVolume = 127;
}  // namespace pc::ail

void AIL_startup();
void AIL_shutdown();  // releases every handle and closes the audio device

int32_t AIL_set_preference(uint32_t number, int32_t value);  // the old value

// Music.
int32_t AIL_install_MDI_INI(AilMidi** driver);               // 0 installed (driver set), else not
AilSequence* AIL_allocate_sequence_handle(AilMidi* driver);  // nullptr: none
void AIL_release_sequence_handle(AilSequence* seq);
void AIL_set_XMIDI_master_volume(AilMidi* driver, int32_t volume);  // 0..127
int32_t AIL_XMIDI_master_volume(AilMidi* driver);
// Loads sequence `number` of the XMIDI file in `file`: 1, or 0 when it is not one.
int32_t AIL_init_sequence(AilSequence* seq, const void* file, int32_t number);
void AIL_start_sequence(AilSequence* seq);
void AIL_stop_sequence(AilSequence* seq);    // pause
void AIL_resume_sequence(AilSequence* seq);  // after a pause
void AIL_end_sequence(AilSequence* seq);
void AIL_set_sequence_loop_count(AilSequence* seq, int32_t count);  // 0 = for ever, n = n times
int32_t AIL_sequence_status(AilSequence* seq);

// Effects.
int32_t AIL_install_DIG_INI(AilDigital** driver);           // 0 installed (driver set), else not
AilSample* AIL_allocate_sample_handle(AilDigital* driver);  // nullptr: no channel left (8)
void AIL_release_sample_handle(AilSample* s);
void AIL_init_sample(AilSample* s);  // defaults: volume = preference 5, played once
// A WAV or Creative Voice file in `file` (block -1: all of it): 1, or 0 when not recognised.
int32_t AIL_set_sample_file(AilSample* s, const void* file, int32_t block);
void AIL_set_sample_loop_count(AilSample* s, int32_t count);  // 0 = for ever, n = n times
void AIL_start_sample(AilSample* s);
void AIL_stop_sample(AilSample* s);                        // pause a playing sample
void AIL_resume_sample(AilSample* s);                      // go on with a paused one
void AIL_end_sample(AilSample* s);                         // the channel is free again
void AIL_set_sample_volume(AilSample* s, int32_t volume);  // 0..127
int32_t AIL_sample_volume(AilSample* s);
int32_t AIL_sample_status(AilSample* s);
int32_t AIL_active_sample_count(AilDigital* driver);  // samples playing

// CD audio.
AilCd* AIL_redbook_open(uint32_t which);  // which CD drive (0 = the first); nullptr: none
void AIL_redbook_close(AilCd* cd);
// Start and end (ms) of track t; 1, or 0 when t is not a track (1..99).
int32_t AIL_redbook_track_info(AilCd* cd, uint32_t track, int32_t* start, int32_t* end);
void AIL_redbook_play(AilCd* cd, int32_t start, int32_t end);
void AIL_redbook_pause(AilCd* cd);
void AIL_redbook_resume(AilCd* cd);
void AIL_redbook_stop(AilCd* cd);
int32_t AIL_redbook_position(AilCd* cd);  // ms from the start of the disc
int32_t AIL_redbook_status(AilCd* cd);

// The library's own services.
// Size of a loose file, or -1 when it is not there.
int32_t AIL_file_size(const char* dosName);
// Reads the whole file into `dest`: its size, or -1 (nothing written) when it is not there or
// larger than `capacity`.
int32_t AIL_file_read(const char* dosName, void* dest, uint32_t capacity);
void AIL_lock_memory(void* p, uint32_t size);  // kept for the call order; nothing to lock here
void AIL_unlock_memory(void* p, uint32_t size);
int32_t AIL_time_ms();  // milliseconds since AIL_startup (the front end's clock)

// ---------------------------------------------------------------------------------------------
// For tests, and for the front end that plays the sound.
namespace pc::ail {

// What the machine has; read at AIL_startup.
struct Config {
    bool midi = true;
    bool digital = true;
    int samples = 8;                 // channels AIL_allocate_sample_handle hands out
    uint32_t silentTrackMs = 60000;  // length of a track without a file
};
Config& config();

// Calls made since the last clearCalls, one line each, handles by name ("seq1", "smp2", "mdi",
// "dig", "cd"), e.g. "AIL_set_preference(7,0)", "AIL_file_read(sound\\a.wav)".
const std::vector<std::string>& calls();
void clearCalls();

// Mixes the next `frames` stereo frames (44100 Hz) into `out` as the audio device would, when
// no device is open. Tests hear the library through this.
void render(int16_t* out, int frames);

}  // namespace pc::ail
