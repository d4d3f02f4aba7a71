// The window front end's sound: FluidSynth plays converted XMIDI offline, master volume and
// the end of the music, CD-audio tracks in other file forms through libsndfile, and the
// SoundFont a test program is started with.
#include <gtest/gtest.h>

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pc/ail.h"
#include "pc/headless.h"
#include "pc/sdl/sound.h"
#include "pc/sdl/tracks.h"
#include "tests/pc/sound_files.h"
#include "tests/support/capture.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"

using namespace sndtest;
namespace ail = pc::ail;

namespace {

class Sound : public ::testing::Test {
protected:
    TempDir temp{"snd"};
    const std::filesystem::path dir = temp.path();

    void SetUp() override
    {
        pc::resetMachine();
        ail::config() = ail::Config{};
        pc::settings().dataDir = dir.string();
        pc::settings().cdDir = dir.string();
        AIL_startup();
    }
    void TearDown() override
    {
        AIL_shutdown();
        ail::setSynth(nullptr);
    }
    static int peak(const std::vector<int16_t>& s)
    {
        int m = 0;
        for (int16_t v : s)
            m = std::max(m, std::abs(int(v)));
        return m;
    }
};

}  // namespace

TEST_F(Sound, FluidSynthPlaysXmidiOfflineWithVolumeAndEnd)
{
    std::string sf = pc::sdl::findSoundFont();
    ASSERT_FALSE(sf.empty()) << "no General MIDI SoundFont installed (tools/setup.sh installs one)";
    std::string error;
    auto synth = pc::sdl::makeFluidSynth(sf, error);
    ASSERT_TRUE(synth) << error;
    ail::setSynth(std::move(synth));

    // A piano chord held for two seconds, looping.
    Bytes events = cat({{0xC0, 0},
                        note(0, 60, 110, 240),
                        note(0, 64, 110, 240),
                        note(0, 67, 110, 240),
                        delay(240),
                        endOfTrack()});
    writeFile(dir / "sound" / "m.xmi", xmidi({events}));
    std::vector<uint8_t> buf(40000);
    ASSERT_GT(AIL_file_read("sound\\m.xmi", buf.data(), 40000), 0);
    AilMidi* mdi = nullptr;
    ASSERT_EQ(AIL_install_MDI_INI(&mdi), 0);
    AilSequence* seq = AIL_allocate_sequence_handle(mdi);
    ASSERT_EQ(AIL_init_sequence(seq, buf.data(), 0), 1);
    AIL_start_sequence(seq);
    AIL_set_sequence_loop_count(seq, 0);

    std::vector<int16_t> out(2 * 22050);
    ail::render(out.data(), 22050);
    int loud = peak(out);
    EXPECT_GT(loud, 1000);

    AIL_set_XMIDI_master_volume(mdi, 32);
    ail::render(out.data(), 22050);
    EXPECT_LT(peak(out), loud / 2);
    EXPECT_GT(peak(out), 0);

    // After the end the tails ring out, then the synthesizer is left idle: exact silence.
    AIL_end_sequence(seq);
    for (int i = 0; i < 6; ++i)
        ail::render(out.data(), 22050);
    EXPECT_EQ(peak(out), 0);
}

namespace {

// A tone of amplitude `peak` (0..1) written by libsndfile in `format`.
void writeTone(const std::string& path, int format, int rate, int frames, double peak)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<double> tone(static_cast<size_t>(frames));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = i % 50 < 25 ? peak : -peak;
    sf_writef_double(f, tone.data(), sf_count_t(tone.size()));
    sf_close(f);
}

constexpr int kFlac16 = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
// libsndfile scales doubles by 32767: this peak is written as 8000 exactly.
constexpr double kPeak8000 = 8000.0 / 32767;

}  // namespace

TEST_F(Sound, CdTrackFromAFlacFile)
{
    // Half a second of a 440 Hz tone, written as FLAC.
    std::string path = (dir / "Track 04.flac").string();
    ASSERT_NO_FATAL_FAILURE(writeTone(path, kFlac16, 22050, 11025, kPeak8000));

    uint32_t ms = 0;
    ASSERT_TRUE(pc::sdl::trackCodec().probe(path, ms));
    EXPECT_EQ(ms, 500u);

    ail::config().silentTrackMs = 1000;
    AilCd* cd = AIL_redbook_open(0);
    ASSERT_NE(cd, nullptr);
    int32_t s = 0, e = 0;
    ASSERT_EQ(AIL_redbook_track_info(cd, 4, &s, &e), 1);
    EXPECT_EQ(s, 3000);
    EXPECT_EQ(e, 3500);
    AIL_redbook_play(cd, s, e);
    std::vector<int16_t> out(2 * 4410);
    ail::render(out.data(), 4410);
    EXPECT_GT(peak(out), 7000);
    pc::headless()->advance(600);
    EXPECT_EQ(AIL_redbook_status(cd), ail::kCdStopped);
}

// A FLAC track cut off in its middle, as a damaged rip is: the track lasts what its header
// says, plays the sound up to the cut and is silent from there to its end.
TEST_F(Sound, ACutFlacTrackPlaysWhatItHoldsThenSilenceToItsEnd)
{
    const std::string path = (dir / "track02.flac").string();
    ASSERT_NO_FATAL_FAILURE(writeTone(path, kFlac16, 44100, 88200, kPeak8000));  // two seconds
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);

    ail::config().silentTrackMs = 1000;
    AilCd* cd = AIL_redbook_open(0);
    ASSERT_NE(cd, nullptr);
    int32_t s = 0, e = 0;
    ASSERT_EQ(AIL_redbook_track_info(cd, 2, &s, &e), 1);
    EXPECT_EQ(e - s, 2000);
    AIL_redbook_play(cd, s, e);
    std::vector<int16_t> out(2 * 4410);
    ail::render(out.data(), 4410);  // the first tenth of a second
    EXPECT_GT(peak(out), 7000);
    pc::headless()->advance(1700);  // past the cut, unheard
    ail::render(out.data(), 4410);
    EXPECT_EQ(peak(out), 0);
    EXPECT_EQ(AIL_redbook_status(cd), ail::kCdPlaying);
    pc::headless()->advance(300);
    EXPECT_EQ(AIL_redbook_status(cd), ail::kCdStopped);
}

TEST_F(Sound, TrackFilesOfEveryFormPeakAtTheirTone)
{
    const struct {
        const char* name;
        int format;
    } forms[] = {
        {"t.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"t.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {"f.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"d.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string path = (dir / form.name).string();
        writeTone(path, form.format, 22050, 2205, 0.8);
        ail::Pcm pcm;
        ASSERT_TRUE(pc::sdl::loadTrackFile(path, pcm));
        EXPECT_EQ(pcm.frames(), 2205u);
        EXPECT_NEAR(peak(pcm.samples), 26214, 2);
    }
    // Float samples beyond full scale are clamped, not wrapped.
    const std::string loud = (dir / "loud.wav").string();
    writeTone(loud, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 100, 3.0);
    ail::Pcm pcm;
    ASSERT_TRUE(pc::sdl::loadTrackFile(loud, pcm));
    EXPECT_EQ(pcm.samples[0], 32767);
    EXPECT_EQ(pcm.samples[30], -32767);
}

TEST_F(Sound, TrackFilesAreReadNoFurtherThanTheyHoldOrTheLongestTrack)
{
    // 42 bytes of FLAC: the stream header alone, claiming 2^36 - 1 samples of 16-bit stereo.
    Bytes flac = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34, 0x10, 0, 0x10, 0, 0, 0, 0, 0, 0, 0};
    const uint64_t rate = 44100, channelsLess1 = 1, bitsLess1 = 15, samples = (1ull << 36) - 1;
    const uint64_t packed = rate << 44 | channelsLess1 << 41 | bitsLess1 << 36 | samples;
    for (int i = 7; i >= 0; --i)
        flac.push_back(uint8_t(packed >> (8 * i)));
    flac.resize(42, 0);  // the checksum
    writeFile(dir / "claims.flac", flac);
    const std::string claims = (dir / "claims.flac").string();
    uint32_t ms = 0;
    if (pc::sdl::trackCodec().probe(claims, ms)) {
        EXPECT_LE(ms, pc::sdl::kMaxTrackMinutes * 60000);
    }
    ail::Pcm pcm;
    EXPECT_FALSE(pc::sdl::loadTrackFile(claims, pcm));  // no frame is there

    // A file longer than the longest track plays that much, and says so.
    const std::string longer = (dir / "longer.wav").string();
    const int rate1k = 1000, frames = int(pc::sdl::kMaxTrackMinutes + 1) * 60 * rate1k;
    writeTone(longer, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate1k, frames, 0.5);
    ASSERT_TRUE(pc::sdl::trackCodec().probe(longer, ms));
    EXPECT_EQ(ms, pc::sdl::kMaxTrackMinutes * 60000);
    captureStderr();
    const bool loaded = pc::sdl::loadTrackFile(longer, pcm);
    const std::string said = capturedStderr();
    ASSERT_TRUE(loaded) << said;
    EXPECT_EQ(said, "sound: the CD-audio file " + longer +
                        " is longer than 20 minutes; the rest is not "
                        "played\n");
    EXPECT_EQ(pcm.frames(), size_t(pc::sdl::kMaxTrackMinutes) * 60 * rate1k);
}

// Without a sound device the only word on standard error is the library's own line.
TEST(SoundDevice, AMissingDeviceLeavesNoDriverChatter)
{
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "hal_no_such_device", 1);
    captureStderr();
    std::string error;
    const bool opened = pc::sdl::soundBackend().openDevice(error);
    const std::string err = capturedStderr();
    if (opened)
        pc::sdl::soundBackend().closeDevice();
    unsetenv("AUDIODEV");
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(opened);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(err, "");
}

// A test program keeps PC_SOUNDFONT, the one way to name a SoundFont on a machine without the
// system's, and the front end; every other setting a player may have left exported is gone.
// Started alone by the test below, it says which SoundFont it finds.
TEST(SoundFontSetting, ATestProgramKeepsOnlyTheSoundFontAndTheFrontEnd)
{
    for (char** e = environ; *e; ++e) {
        const std::string name(*e, std::strcspn(*e, "="));
        if (name.rfind("PC_", 0) == 0) {
            EXPECT_TRUE(name == "PC_FRONTEND" || name == "PC_SOUNDFONT") << name;
        }
    }
    std::printf("SoundFont: %s\n", pc::sdl::findSoundFont().c_str());
}

TEST(SoundFontSetting, ATestProgramStartedWithASoundFontFindsThatOne)
{
    const TempDir temp("sf2");
    temp.write("mine.sf2", "not read here");
    const std::string font = (temp / "mine.sf2").string();
    Program p;
    p.path = testProgram("sdl_tests");
    p.args = {"--gtest_filter=SoundFontSetting.ATestProgramKeepsOnlyTheSoundFontAndTheFrontEnd"};
    p.env = {{"PC_SOUNDFONT", font}, {"PC_CLOCK", "program"}, {"PC_IDLE_LIMIT", "5"}};
    p.script = "key Esc";  // PC_KEYS, a setting meant for one program
    const Outcome r = run(p);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("SoundFont: " + font + "\n"), std::string::npos) << r.out;
}
