// Inside the sound library: file forms (XMIDI, WAV, Creative Voice), the mixer, and the seam
// the window front end plugs its audio device, synthesizer and track decoder into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pc::ail {

constexpr int kMixRate = 44100;  // stereo frames per second of the mixer
constexpr int kXmidiHz = 120;    // XMIDI ticks per second

// ---------------------------------------------------------------------------------------------
// XMIDI: a sequence becomes plain MIDI channel events at absolute ticks. Notes carry their
// duration in the file; here each becomes a note-on and a note-off (status 0x8n, velocity 0).
// The loop controllers stay in the stream (116 = loop start with a count, 0 = for ever;
// 117 = loop end, value >= 64 jumps back, below 64 leaves the loop); the player acts on them
// and keeps them, with the other controllers of the 110..120 range, from the synthesizer.
struct MidiEvent {
    uint32_t tick;
    uint8_t status, a, b;
    bool operator==(const MidiEvent&) const = default;
};
struct Song {
    std::vector<MidiEvent> events;  // by tick; at one tick note-offs come first
    uint32_t endTick = 0;
};
constexpr uint8_t kCcLoopStart = 116, kCcLoopEnd = 117;

// Sequence `number` of an XMIDI file ("FORM" "XDIR" + "CAT " "XMID", or a lone "FORM" "XMID").
// False with `error` set on anything malformed; never reads outside [data, data + size).
bool convertXmidi(const uint8_t* data, size_t size, int number, Song& out,
                  std::string* error = nullptr);

// ---------------------------------------------------------------------------------------------
// Sound as 16-bit samples.
struct Pcm {
    std::vector<int16_t> samples;  // interleaved
    int rate = 0;
    int channels = 1;  // 1 or 2
    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
};
// A RIFF WAVE (8- or 16-bit PCM) or Creative Voice file (8-bit, 16-bit blocks and silence).
// False with `error` set (when given) on a file that cannot be played.
bool decodeWav(const uint8_t* data, size_t size, Pcm& out, std::string* error = nullptr);
bool decodeVoc(const uint8_t* data, size_t size, Pcm& out, std::string* error = nullptr);
bool decodeEffect(const uint8_t* data, size_t size, Pcm& out,
                  std::string* error = nullptr);  // either form

// ---------------------------------------------------------------------------------------------
// The seam to the front end.
class MidiSynth {
public:
    virtual ~MidiSynth() = default;
    virtual void send(uint8_t status, uint8_t a, uint8_t b) = 0;
    virtual void allOff() = 0;                           // silence every channel now
    virtual void setGain(float gain) = 0;                // 0..1, the music's master volume
    virtual void render(float* stereo, int frames) = 0;  // adds into `stereo`
};

struct Backend {
    // Opens the audio device at kMixRate; its thread then calls deviceRender. False (with a
    // reason in `error`) when there is none.
    bool (*openDevice)(std::string& error) = nullptr;
    void (*closeDevice)() = nullptr;
    // The synthesizer for the music; nullptr (reason in `error`) when it cannot be had.
    std::unique_ptr<MidiSynth> (*makeSynth)(std::string& error) = nullptr;
};
void setBackend(const Backend* b);  // the window front end, while it is the one in use

// A CD-audio track file read as it plays, a piece at a time: a track of a CD rip runs to
// tens of megabytes, and the mixer needs a few hundred milliseconds of it at once.
class TrackReader {
public:
    virtual ~TrackReader() = default;
    int rate = 0;      // frames a second
    int channels = 1;  // 1 or 2 (of a file with more, the first two)
    // Up to `frames` frames from the reader's place into `out` (`channels` samples a frame):
    // the frames read; 0 at the end, past the longest track read, or where the file is damaged.
    virtual size_t read(int16_t* out, size_t frames) = 0;
    // To frame `frame` from the start; false when the file cannot go there.
    virtual bool seek(uint64_t frame) = 0;
};

// Reads CD-audio track files. The layer reads WAV itself; the window front end adds more forms.
struct TrackCodec {
    bool (*probe)(const std::string& path, uint32_t& ms) = nullptr;
    std::unique_ptr<TrackReader> (*open)(const std::string& path) = nullptr;  // nullptr: none
};
void setTrackCodec(const TrackCodec* c);  // nullptr: WAV only
bool probeWavFile(const std::string& path, uint32_t& ms);
std::unique_ptr<TrackReader> openWavFile(const std::string& path);
// The whole sound of a WAV track file through its reader (tests and the fuzz target); false
// when it cannot be read.
bool loadWavFile(const std::string& path, Pcm& out);
// Every frame a reader gives, from its place on, into `out`.
void readAll(TrackReader& reader, Pcm& out);

// Called from the audio device's thread: the next `frames` stereo frames.
void deviceRender(int16_t* out, int frames);

// Tests: the synthesizer to hear the music through render() when no device is open.
void setSynth(std::unique_ptr<MidiSynth> synth);

// Track number a CD-audio file name stands for (its last group of digits), or 0.
int trackNumberOf(const std::string& fileName);

}  // namespace pc::ail
