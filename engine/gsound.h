// The sound manager: starts the sound library and plays one XMIDI music sequence, sound
// effects on up to 8 sample channels, and CD-audio tracks. One per program; missing drivers
// or CD audio are not errors, the operations that need them just do nothing.
//
// The story program's build differs in three points, chosen at construction: a forced CD
// track, sample buffers of 90,000 bytes, and CD audio closed at the end.
#pragma once

#include <cstdint>

struct AilCd;

class GSound {
public:
    enum Build : char {
        kGameBuild = 0,   // strategy and title programs
        kStoryBuild = 1,  // the story program
    };
    static constexpr int kChannels = 8;
    static constexpr uint32_t kMusicBytes = 40000;
    static constexpr uint32_t kSampleBytes = 120000;
    static constexpr uint32_t kStorySampleBytes = 90000;
    static constexpr int kMusicNameSize = 30;

    // Preferences 7 and 8 off, output rate 11025 Hz.
    explicit GSound(Build build = kGameBuild);
    GSound(char flag7, int rate, char flag8, Build build = kGameBuild);
    ~GSound();
    GSound(const GSound&) = delete;
    GSound& operator=(const GSound&) = delete;

    // Music. playMusic: 1 when started; 0 without MIDI, while music plays or is paused, or
    // when the file is missing, larger than 40,000 bytes or not XMIDI.
    char playMusic(const char* name, char loop);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    void setMusicVolume(int v);
    int getMusicVolume();

    // Effects. playSound: 1 when the file plays on a free channel; 0 without the digital
    // driver, with effects off, with every channel busy, or when the file cannot be played.
    char playSound(const char* name);
    char playSound(const char* name, int loops);
    void pauseSounds();
    void resumeSounds();
    void stopSounds();
    void setSoundVolume(int v);
    int getSoundVolume();
    char isSoundPlaying();
    void setSoundOn(short on) { effectsOn = on; }

    const char* getMusicName() const { return musicName; }
    int32_t getTime();  // the sound library's milliseconds

    // CD audio. Positions in milliseconds from the start of the disc.
    void playTrack(short t);
    void pauseTrack();
    void resumeTrack();
    void stopTrack();
    int32_t trackPosition();
    int32_t trackStart(short t);
    int32_t trackEnd(short t);
    short trackStatus();                                // 1 playing, 2 paused, 3 stopped, else 0
    short getCDDriveNumber() const { return cdDrive; }  // 0 = A:, -1 without CD audio

    // While t is not 0, playTrack plays track t whatever it is asked for (story battles).
    void setForcedTrack(short t) { forcedTrack = t; }

    Build build() const { return build_; }
    short currentTrackNumber() const { return currentTrack; }

private:
    void setUp(char flag7, int rate, char flag8);
    char startSample(const char* name, bool withLoops, int loops);
    uint32_t sampleBytes() const
    {
        return build_ == kStoryBuild ? kStorySampleBytes : kSampleBytes;
    }

    char midiPresent = 0;
    char digitalPresent = 0;
    int16_t musicPlaying = 0;
    int16_t musicPaused = 0;
    int16_t cdDrive = -1;
    int16_t effectsOn = 1;
    int16_t forcedTrack = 0;
    char musicName[kMusicNameSize] = {};
    int32_t trackStartPos = 0, trackEndPos = 0;
    int32_t infoStart = 0, infoEnd = 0;
    int16_t currentTrack = 0;
    Build build_;
};

// The program's sound manager; each program that has one defines it (null while there is none).
extern GSound* soundObj;
