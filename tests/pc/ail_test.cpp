// The sound library's calls in virtual time: call order, sequence, sample and CD statuses,
// loops, channel limits, the mix of effects, file reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "pc/ail.h"
#include "pc/ail_engine.h"
#include "pc/headless.h"
#include "sound_files.h"
#include "tests/support/capture.h"
#include "tests/support/tempdir.h"

using namespace sndtest;
namespace ail = pc::ail;

namespace {

// Remembers what reaches the synthesizer.
struct Recorder : ail::MidiSynth {
    std::vector<std::array<uint8_t, 3>>* log;
    float* gain;
    Recorder(std::vector<std::array<uint8_t, 3>>* l, float* g) : log(l), gain(g) {}
    void send(uint8_t s, uint8_t a, uint8_t b) override { log->push_back({s, a, b}); }
    void allOff() override {}
    void setGain(float g) override { *gain = g; }
    void render(float*, int) override {}
};

class Ail : public ::testing::Test {
protected:
    TempDir temp{"ail"};
    const std::filesystem::path dir = temp.path();

    void SetUp() override
    {
        pc::resetMachine();
        ail::config() = ail::Config{};
        pc::settings().dataDir = dir.string();
        pc::settings().cdLetter = 'D';
        pc::settings().cdDir = (dir / "cd").string();
        std::filesystem::create_directories(dir / "cd");
        AIL_startup();
        ail::clearCalls();
    }
    void TearDown() override
    {
        AIL_shutdown();
        ail::setSynth(nullptr);
    }
    void pass(uint64_t ms) { pc::headless()->advance(ms); }

    // A file in the data directory, read as the sound manager reads it.
    std::vector<uint8_t> load(const char* dosName, const Bytes& content)
    {
        writeFile(dir / dosName, content);
        std::vector<uint8_t> buf(200000);
        EXPECT_EQ(AIL_file_read(dosName, buf.data(), uint32_t(buf.size())),
                  int32_t(content.size()));
        return buf;
    }

    AilDigital* digital()
    {
        AilDigital* d = nullptr;
        EXPECT_EQ(AIL_install_DIG_INI(&d), 0);
        return d;
    }
    AilSample* playing(AilDigital* d, const std::vector<uint8_t>& buf, int loops = 1)
    {
        AilSample* s = AIL_allocate_sample_handle(d);
        AIL_init_sample(s);
        EXPECT_EQ(AIL_set_sample_file(s, buf.data(), -1), 1);
        AIL_set_sample_loop_count(s, loops);
        AIL_start_sample(s);
        return s;
    }
};

}  // namespace

TEST_F(Ail, RecordsEveryCallWithItsArguments)
{
    AilMidi* mdi = nullptr;
    EXPECT_EQ(AIL_install_MDI_INI(&mdi), 0);
    AilSequence* seq = AIL_allocate_sequence_handle(mdi);
    AIL_lock_memory(nullptr, 40000);
    AIL_set_preference(7, 0);
    EXPECT_EQ(AIL_set_preference(1, 22050), 11025);  // the old value comes back
    AilDigital* dig = digital();
    AilSample* s = AIL_allocate_sample_handle(dig);
    AilCd* cd = AIL_redbook_open(0);
    AIL_sequence_status(seq);
    AIL_sample_status(s);
    AIL_redbook_status(cd);
    std::vector<std::string> want = {
        "AIL_install_MDI_INI()",
        "AIL_allocate_sequence_handle() = seq1",
        "AIL_lock_memory(40000)",
        "AIL_set_preference(7,0)",
        "AIL_set_preference(1,22050)",
        "AIL_install_DIG_INI()",
        "AIL_allocate_sample_handle() = smp1",
        "AIL_redbook_open(0) = cd",
        "AIL_sequence_status(seq1) = 1",
        "AIL_sample_status(smp1) = 2",
        "AIL_redbook_status(cd) = 3",
    };
    EXPECT_EQ(ail::calls(), want);
    EXPECT_EQ(cd->drive, 3);  // D:
}

TEST_F(Ail, MissingDriversAndDrive)
{
    AIL_shutdown();
    ail::config().midi = false;
    ail::config().digital = false;
    pc::settings().cdLetter = 0;
    AIL_startup();
    AilMidi* mdi = nullptr;
    AilDigital* dig = nullptr;
    EXPECT_NE(AIL_install_MDI_INI(&mdi), 0);
    EXPECT_NE(AIL_install_DIG_INI(&dig), 0);
    EXPECT_EQ(AIL_allocate_sequence_handle(mdi), nullptr);
    EXPECT_EQ(AIL_allocate_sample_handle(dig), nullptr);
    EXPECT_EQ(AIL_redbook_open(0), nullptr);
    // Null handles are harmless.
    EXPECT_EQ(AIL_redbook_status(nullptr), 0);
    EXPECT_EQ(AIL_sample_volume(nullptr), 0);
    EXPECT_EQ(AIL_active_sample_count(nullptr), 0);
    AIL_start_sample(nullptr);
    AIL_end_sequence(nullptr);
}

TEST_F(Ail, SequencePlaysPausesLoopsAndEnds)
{
    // Half a second of music (60 ticks at 120 a second).
    auto buf = load("sound/m.xmi", xmidi({cat({note(0, 60, 100, 30), delay(60), endOfTrack()})}));
    AilMidi* mdi = nullptr;
    ASSERT_EQ(AIL_install_MDI_INI(&mdi), 0);
    AilSequence* seq = AIL_allocate_sequence_handle(mdi);
    EXPECT_EQ(AIL_sequence_status(seq), ail::kSeqFree);
    ASSERT_EQ(AIL_init_sequence(seq, buf.data(), 0), 1);
    AIL_start_sequence(seq);
    EXPECT_EQ(AIL_sequence_status(seq), ail::kSeqPlaying);
    pass(400);
    EXPECT_EQ(AIL_sequence_status(seq), ail::kSeqPlaying);
    AIL_stop_sequence(seq);
    pass(5000);  // paused: time does not count
    EXPECT_EQ(AIL_sequence_status(seq), ail::kSeqStopped);
    AIL_resume_sequence(seq);
    pass(200);
    EXPECT_EQ(AIL_sequence_status(seq), ail::kSeqDone);

    AIL_start_sequence(seq);
    AIL_set_sequence_loop_count(seq, 0);  // for ever
    pass(60000);
    EXPECT_EQ(AIL_sequence_status(seq), ail::kSeqPlaying);
    AIL_end_sequence(seq);
    EXPECT_EQ(AIL_sequence_status(seq), ail::kSeqDone);

    AIL_start_sequence(seq);
    AIL_set_sequence_loop_count(seq, 3);
    pass(1400);
    EXPECT_EQ(AIL_sequence_status(seq), ail::kSeqPlaying);
    pass(200);
    EXPECT_EQ(AIL_sequence_status(seq), ail::kSeqDone);

    // A released handle reads as free; what is not XMIDI is refused.
    AIL_release_sequence_handle(seq);
    EXPECT_EQ(AIL_sequence_status(seq), ail::kSeqFree);
    seq = AIL_allocate_sequence_handle(mdi);
    auto junk = load("sound/j.xmi", Bytes(100, 7));
    EXPECT_EQ(AIL_init_sequence(seq, junk.data(), 0), 0);
    AIL_start_sequence(seq);
    EXPECT_EQ(AIL_sequence_status(seq), ail::kSeqFree);
}

TEST_F(Ail, LoopPointsRepeatTheirPartAndTheSynthesizerHearsIt)
{
    std::vector<std::array<uint8_t, 3>> heard;
    float gain = -1;
    ail::setSynth(std::make_unique<Recorder>(&heard, &gain));
    // A note, then a part played three times (loop start count 3), then a last note.
    auto buf = load("sound/l.xmi", xmidi({cat({note(0, 50, 90, 5),
                                               delay(10),
                                               {0xB0, 116, 3},
                                               note(0, 60, 90, 5),
                                               {0xB0, 7, 100},
                                               delay(12),
                                               {0xB0, 117, 127},
                                               note(0, 70, 90, 5),
                                               delay(10),
                                               endOfTrack()})}));
    AilMidi* mdi = nullptr;
    ASSERT_EQ(AIL_install_MDI_INI(&mdi), 0);
    AIL_set_XMIDI_master_volume(mdi, 0);
    EXPECT_EQ(gain, 0.0f);
    AIL_set_XMIDI_master_volume(mdi, 200);
    EXPECT_EQ(AIL_XMIDI_master_volume(mdi), 127);
    AilSequence* seq = AIL_allocate_sequence_handle(mdi);
    ASSERT_EQ(AIL_init_sequence(seq, buf.data(), 0), 1);
    AIL_start_sequence(seq);
    pass(2000);
    EXPECT_EQ(AIL_sequence_status(seq), ail::kSeqDone);
    std::vector<int> keysOn;
    int volumes = 0;
    for (auto& e : heard) {
        if ((e[0] & 0xF0) == 0x90)
            keysOn.push_back(e[1]);
        if (e[0] == 0xB0 && e[1] == 7)
            ++volumes;
        EXPECT_FALSE(e[0] == 0xB0 && (e[1] == 116 || e[1] == 117))
            << "loop controllers reach the synthesizer";
    }
    EXPECT_EQ(keysOn, (std::vector<int>{50, 60, 60, 60, 70}));
    EXPECT_EQ(volumes, 3);
}

TEST_F(Ail, SamplesPlayInTimeWithLoopsPausesAndChannelLimit)
{
    AilDigital* d = digital();
    auto second = load("sound/a.wav", constantWav(11025, 11025, 1000));  // one second
    AilSample* s = playing(d, second);
    EXPECT_EQ(AIL_sample_status(s), ail::kSmpPlaying);
    EXPECT_EQ(AIL_active_sample_count(d), 1);
    pass(900);
    EXPECT_EQ(AIL_sample_status(s), ail::kSmpPlaying);
    pass(200);
    EXPECT_EQ(AIL_sample_status(s), ail::kSmpDone);
    EXPECT_EQ(AIL_active_sample_count(d), 0);

    AIL_init_sample(s);
    AIL_set_sample_file(s, second.data(), -1);
    AIL_set_sample_loop_count(s, 3);
    AIL_start_sample(s);
    AIL_stop_sample(s);
    pass(10000);
    EXPECT_EQ(AIL_sample_status(s), ail::kSmpStopped);
    AIL_resume_sample(s);
    pass(2900);
    EXPECT_EQ(AIL_sample_status(s), ail::kSmpPlaying);
    pass(200);
    EXPECT_EQ(AIL_sample_status(s), ail::kSmpDone);
    AIL_stop_sample(s);  // stopping a finished channel leaves it free
    EXPECT_EQ(AIL_sample_status(s), ail::kSmpDone);

    // Eight channels; all busy, the ninth is not there.
    std::vector<AilSample*> all{s};
    for (int i = 1; i < 8; ++i)
        all.push_back(AIL_allocate_sample_handle(d));
    EXPECT_EQ(AIL_allocate_sample_handle(d), nullptr);
    for (AilSample* c : all) {
        AIL_init_sample(c);
        AIL_set_sample_file(c, second.data(), -1);
        AIL_set_sample_loop_count(c, 0);
        AIL_start_sample(c);
    }
    pass(30000);
    EXPECT_EQ(AIL_active_sample_count(d), 8);
    AIL_end_sample(all[3]);
    EXPECT_EQ(AIL_sample_status(all[3]), ail::kSmpDone);
    EXPECT_EQ(AIL_active_sample_count(d), 7);
    AIL_release_sample_handle(all[5]);
    EXPECT_NE(AIL_allocate_sample_handle(d), nullptr);

    // A buffer that does not hold an effect is refused and the channel stays free.
    auto junk = load("sound/j.wav", Bytes(64, 1));
    AIL_init_sample(all[3]);
    EXPECT_EQ(AIL_set_sample_file(all[3], junk.data(), -1), 0);
    AIL_start_sample(all[3]);
    EXPECT_EQ(AIL_sample_status(all[3]), ail::kSmpDone);
}

TEST_F(Ail, TwoEffectsMixOnTwoChannels)
{
    AilDigital* d = digital();
    auto a = load("sound/a.wav", constantWav(ail::kMixRate, 1000, 8000));
    auto b = load("sound/b.voc", [] {
        Bytes v = vocHeader();
        Bytes body;
        putLe32(body, ail::kMixRate);
        put(body, {16, 1, 4, 0, 0, 0, 0, 0});
        for (int i = 0; i < 1000; ++i)
            putLe16(body, 4000);
        vocBlock(v, 9, body);
        return v;
    }());
    AilSample* sa = playing(d, a);
    AilSample* sb = playing(d, b);
    std::vector<int16_t> out(200);
    ail::render(out.data(), 100);
    for (int16_t v : out)
        EXPECT_NEAR(v, 12000, 2);
    AIL_set_sample_volume(sb, 0);
    EXPECT_EQ(AIL_sample_volume(sb), 0);
    ail::render(out.data(), 100);
    for (int16_t v : out)
        EXPECT_NEAR(v, 8000, 2);
    AIL_stop_sample(sa);
    ail::render(out.data(), 100);
    for (int16_t v : out)
        EXPECT_EQ(v, 0);
    // Volume comes from preference 5 at AIL_init_sample.
    AIL_set_preference(ail::kPrefSampleVolume, 64);
    AIL_init_sample(sb);
    EXPECT_EQ(AIL_sample_volume(sb), 64);
}

// A looped effect shorter than one step of the mixer wraps as often as it must and is never
// read past its end (a few frames at the highest rate a file may give).
TEST_F(Ail, TinyLoopedEffectAtAHighRateStaysInsideItsSound)
{
    AilDigital* d = digital();
    auto tiny = load("sound/t.wav", constantWav(192000, 2, 8000));
    AilSample* forever = playing(d, tiny, 0);
    std::vector<int16_t> out(2000);
    ail::render(out.data(), 1000);
    for (int16_t v : out)
        ASSERT_NEAR(v, 8000, 2);
    EXPECT_EQ(AIL_sample_status(forever), ail::kSmpPlaying);
    AIL_end_sample(forever);
    AilSample* thrice = playing(d, tiny, 3);
    ail::render(out.data(), 1000);
    EXPECT_EQ(AIL_sample_status(thrice), ail::kSmpDone);
    EXPECT_NEAR(out[0], 8000, 2);
    EXPECT_EQ(out[1998], 0);
}

TEST_F(Ail, MissingCdTrackIsSilenceThatEndsStopped)
{
    ail::config().silentTrackMs = 5000;
    writeFile(dir / "cd" / "Track03.wav",
              constantWav(ail::kMixRate, ail::kMixRate / 2, 3000));  // half a second
    AilCd* cd = AIL_redbook_open(0);
    ASSERT_NE(cd, nullptr);
    int32_t s2 = 0, e2 = 0, s3 = 0, e3 = 0;
    ASSERT_EQ(AIL_redbook_track_info(cd, 2, &s2, &e2), 1);
    ASSERT_EQ(AIL_redbook_track_info(cd, 3, &s3, &e3), 1);
    EXPECT_EQ(s2, 5000);  // track 1 (no file) lasts the fixed length too
    EXPECT_EQ(e2, 10000);
    EXPECT_EQ(s3, 10000);
    EXPECT_EQ(e3, 10500);
    EXPECT_EQ(AIL_redbook_track_info(cd, 0, &s2, &e2), 0);

    AIL_redbook_play(cd, s2, e2);
    EXPECT_EQ(AIL_redbook_status(cd), ail::kCdPlaying);
    std::vector<int16_t> out(200);
    ail::render(out.data(), 100);
    for (int16_t v : out)
        EXPECT_EQ(v, 0);
    pass(3000);
    AIL_redbook_pause(cd);
    EXPECT_EQ(AIL_redbook_status(cd), ail::kCdPaused);
    pass(60000);
    AIL_redbook_resume(cd);
    EXPECT_EQ(AIL_redbook_status(cd), ail::kCdPlaying);
    EXPECT_NEAR(AIL_redbook_position(cd), 8000, 5);
    pass(1900);
    EXPECT_EQ(AIL_redbook_status(cd), ail::kCdPlaying);
    pass(200);
    EXPECT_EQ(AIL_redbook_status(cd), ail::kCdStopped);

    // The track with a file plays its sound and stops at its end.
    AIL_redbook_play(cd, s3, e3);
    ail::render(out.data(), 100);
    for (int16_t v : out)
        EXPECT_NEAR(v, 3000, 2);
    pass(600);
    EXPECT_EQ(AIL_redbook_status(cd), ail::kCdStopped);
    AIL_redbook_play(cd, s3, e3);
    AIL_redbook_stop(cd);
    EXPECT_EQ(AIL_redbook_status(cd), ail::kCdStopped);
}

namespace {

// The sample at frame i of the ramp track below: every frame differs from its neighbours.
int ramp(size_t i) { return int(i * 7 % 20000) - 10000; }

}  // namespace

// A track is decoded as it plays, a piece at a time: a stereo track of 40,000 frames (more than
// two of the mixer's pieces) plays every frame in order, from its start or from the middle, and
// after time passed unheard it goes on where that time left it.
TEST_F(Ail, ACdTrackPlaysAPieceAtATimeWhereverItStarts)
{
    constexpr size_t kFrames = 40000;
    std::vector<int> samples;
    for (size_t i = 0; i < kFrames; ++i) {
        samples.push_back(ramp(i));
        samples.push_back(-ramp(i));
    }
    writeFile(dir / "cd" / "track02.wav", wav(ail::kMixRate, 2, 16, samples));
    ail::config().silentTrackMs = 1000;
    AilCd* cd = AIL_redbook_open(0);
    ASSERT_NE(cd, nullptr);
    int32_t s = 0, e = 0;
    ASSERT_EQ(AIL_redbook_track_info(cd, 2, &s, &e), 1);
    EXPECT_EQ(s, 1000);
    EXPECT_EQ(e, 1000 + 40000 * 1000 / ail::kMixRate);  // 907 ms

    // Whole, 1000 frames at a time.
    AIL_redbook_play(cd, s, e);
    std::vector<int16_t> out(2000);
    size_t wrong = kFrames;
    for (size_t at = 0; at < kFrames - 1000; at += 1000) {
        ail::render(out.data(), 1000);
        for (size_t i = 0; i < 1000; ++i)
            if (std::abs(out[2 * i] - ramp(at + i)) > 1 ||
                std::abs(out[2 * i + 1] + ramp(at + i)) > 1)
                wrong = std::min(wrong, at + i);
    }
    EXPECT_EQ(wrong, kFrames) << "the first frame played wrong";

    // From 500 ms in: frame 22050.
    AIL_redbook_play(cd, s + 500, e);
    ail::render(out.data(), 1000);
    for (size_t i = 0; i < 1000; i += 333)
        EXPECT_NEAR(out[2 * i], ramp(22050 + i), 1) << i;

    // 300 ms unheard (13,230 frames), then heard.
    AIL_redbook_play(cd, s, e);
    pass(300);
    ail::render(out.data(), 1000);
    for (size_t i = 0; i < 1000; i += 333)
        EXPECT_NEAR(out[2 * i], ramp(13230 + i), 1) << i;
    pass(700);
    EXPECT_EQ(AIL_redbook_status(cd), ail::kCdStopped);
}

// A track file gone between the disc's table and the play: the track is silence for its
// length, and the file is named once on standard error however often it is started again.
TEST_F(Ail, ATrackFileThatCannotBeReadIsSilenceNamedOnce)
{
    const std::filesystem::path file = dir / "cd" / "track02.wav";
    writeFile(file, constantWav(ail::kMixRate, ail::kMixRate / 2, 3000));  // half a second
    AilCd* cd = AIL_redbook_open(0);
    ASSERT_NE(cd, nullptr);
    int32_t s = 0, e = 0;
    ASSERT_EQ(AIL_redbook_track_info(cd, 2, &s, &e), 1);
    ASSERT_EQ(e - s, 500);
    std::filesystem::remove(file);
    captureStderr();
    AIL_redbook_play(cd, s, e);
    std::vector<int16_t> out(200);
    ail::render(out.data(), 100);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0);
    EXPECT_EQ(AIL_redbook_status(cd), ail::kCdPlaying);
    pass(600);
    EXPECT_EQ(AIL_redbook_status(cd), ail::kCdStopped);
    AIL_redbook_play(cd, s, e);
    EXPECT_EQ(capturedStderr(), "sound: cannot read the CD-audio file " + file.string() + "\n");
}

TEST_F(Ail, FileReadsAreBoundedAndByDosName)
{
    writeFile(dir / "SOUND" / "Big.WAV", Bytes(5000, 9));
    std::vector<uint8_t> buf(4000, 0);
    EXPECT_EQ(AIL_file_size("sound\\big.wav"), 5000);
    EXPECT_EQ(AIL_file_read("sound\\big.wav", buf.data(), 4000), -1);  // larger than the buffer
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(AIL_file_read("sound\\none.wav", buf.data(), 4000), -1);
    EXPECT_EQ(AIL_file_size("..\\etc\\passwd"), -1);
    std::vector<uint8_t> big(5000);
    EXPECT_EQ(AIL_file_read("sound\\big.wav", big.data(), 5000), 5000);
    // A buffer the library did not fill is not read.
    AilDigital* d = digital();
    AilSample* s = AIL_allocate_sample_handle(d);
    Bytes w = constantWav(8000, 10, 1);
    EXPECT_EQ(AIL_set_sample_file(s, w.data(), -1), 0);
    // Nor is one whose last read failed: the effect before it is not heard again.
    std::vector<uint8_t> effect = load("sound/a.wav", w);
    for (const char* failing : {"sound\\gone.wav", "sound\\big.wav"}) {
        ASSERT_EQ(AIL_file_read("sound\\a.wav", effect.data(), 4000), int32_t(w.size()));
        EXPECT_EQ(AIL_set_sample_file(s, effect.data(), -1), 1);
        EXPECT_EQ(AIL_file_read(failing, effect.data(), 4000), -1);
        EXPECT_EQ(AIL_set_sample_file(s, effect.data(), -1), 0) << failing;
    }
}

TEST_F(Ail, TimeFollowsTheFrontEndsClock)
{
    int32_t t0 = AIL_time_ms();
    pass(1234);
    EXPECT_EQ(AIL_time_ms() - t0, 1234);
}

TEST_F(Ail, DamagedMusicAndEffectsAreSaidOnceOnStandardError)
{
    AilMidi* midi = nullptr;
    ASSERT_EQ(AIL_install_MDI_INI(&midi), 0);
    AilSequence* seq = AIL_allocate_sequence_handle(midi);
    AilDigital* d = digital();
    AilSample* s = AIL_allocate_sample_handle(d);
    Bytes cutWav = constantWav(8000, 10, 1);
    cutWav.resize(30);  // inside the format chunk
    Bytes vocPacked = vocHeader();
    vocBlock(vocPacked, 1, {0x9C, 1, 128, 128});  // codec 1: packed
    const std::vector<uint8_t> song = load("sound/cut.xmi", Bytes{'F', 'O', 'R', 'M', 0, 0, 0});
    const std::vector<uint8_t> wav = load("sound/cut.wav", cutWav);
    const std::vector<uint8_t> packed = load("sound/packed.voc", vocPacked);
    const std::vector<uint8_t> junk = load("sound/junk.wav", Bytes(100, 7));
    captureStderr();
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(AIL_init_sequence(seq, song.data(), 0), 0);
        EXPECT_EQ(AIL_set_sample_file(s, wav.data(), -1), 0);
        EXPECT_EQ(AIL_set_sample_file(s, packed.data(), -1), 0);
        EXPECT_EQ(AIL_set_sample_file(s, junk.data(), -1), 0);
    }
    EXPECT_EQ(capturedStderr(),
              "sound: the music file sound/cut.xmi is damaged (not an XMIDI file); the music is "
              "silent\n"
              "sound: the sound file sound/cut.wav is damaged (a cut format chunk); it is not "
              "played\n"
              "sound: the sound file sound/packed.voc is damaged (packed sound, which is not "
              "played); it is not played\n"
              "sound: the sound file sound/junk.wav is damaged (neither a WAV nor a Creative "
              "Voice file); it is not played\n");
}
