// Sound manager against the sound library's recorded calls: set-up and release order, music,
// effects on eight channels, CD tracks, the story build's differences, missing drivers and
// files that do not fit their buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "engine_files.h"
#include "engine/gsound.h"
#include "pc/ail.h"
#include "pc/headless.h"
#include "tests/support/capture.h"

namespace {

using Calls = std::vector<std::string>;

// Chunk lengths in the XMIDI form built below are taken from this helper as four bytes each.
std::string be32(uint32_t v)
{
    std::string s;
    appendBe32(s, v);
    return s;
}

// An XMIDI file: one note of about a second; zero delays fill it up to `size` bytes.
std::string xmidi(size_t size = 0)
{
    using namespace std::string_literals;
    // The single note's events; the end-of-track meta event is appended after any padding, so the
    // track always ends with it.
    std::string events = "\xC0\x00\x90\x3C\x64\x7F"s;
    const std::string end = "\xFF\x2F\x00"s;
    // Twenty bytes of chunk framing: "FORM" and its length (8), "XMID" (4), "EVNT" and its length
    // (8).
    const size_t frame = 8 + 4 + 8;
    // Padding only happens when `size` exceeds framing plus the bare note and end (20 + 6 + 3 =
    // 29); zero or smaller sizes keep the one note. For size 40000 the events grow to 40000 - 20 -
    // 3 = 39977 bytes, plus 3 end bytes gives 39980, and the file is exactly 40000.
    if (size > frame + events.size() + end.size())
        events.resize(size - frame - end.size(), '\0');
    events += end;
    // Chunk bodies are kept even, so an odd `size` gives a file one byte longer; the callers ask
    // for even sizes, such as kMusicBytes + 2.
    if (events.size() % 2)
        events += '\0';
    const std::string evnt = "EVNT" + be32(uint32_t(events.size())) + events;
    // The FORM length counts the "XMID" tag and the whole EVNT chunk, but not its own eight bytes.
    return "FORM" + be32(uint32_t(4 + evnt.size())) + "XMID" + evnt;
}

// An 8-bit mono 11025 Hz WAV of `ms` milliseconds, or of exactly `size` bytes when given.
std::string wav(int ms, size_t size = 0)
{
    // With `size` the data is what remains after the 44-byte header, so `size` must be at least
    // 44; otherwise one byte per sample at 11025 Hz, e.g. 1000 ms gives 11025 bytes and 100 ms
    // gives 1102.
    size_t n = size ? size - 44 : size_t(11025) * size_t(ms) / 1000;
    Bytes b;
    b.raw("RIFF");
    // Each 32-bit field is written as two 16-bit halves, low half first.
    auto u32 = [&b](uint32_t v) { b.i16(int(v & 0xFFFF)).i16(int(v >> 16)); };
    // The RIFF length covers everything after its first eight bytes: the 36 header bytes that
    // follow plus the data.
    u32(uint32_t(36 + n));
    b.raw("WAVEfmt ");
    u32(16);
    // PCM format and one channel; with 8-bit mono the byte rate equals the sample rate and the
    // block align is 1.
    b.i16(1).i16(1);
    u32(11025);
    u32(11025);
    b.i16(1).i16(8);
    b.raw("data");
    u32(uint32_t(n));
    for (size_t i = 0; i < n; ++i)
        b.u8(i / 20 % 2 ? 200 : 56);
    return b.s;
}

// Each test starts with a headless front end, the fake sound library's default configuration and
// an empty call log; settings are saved here and restored afterwards so changes such as the CD
// letter do not carry over.
class GSoundTest : public DataDirTest {
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        savedSettings_ = pc::settings();
        pc::setFrontend(new pc::Headless);
        pc::ail::config() = pc::ail::Config{};
        pc::ail::clearCalls();
    }
    void TearDown() override
    {
        pc::settings() = savedSettings_;
        pc::ail::config() = pc::ail::Config{};
        DataDirTest::TearDown();
    }
    // The calls recorded since the last look.
    static Calls take()
    {
        // Copy then clear, so consecutive takes each see only the calls made in between.
        Calls c = pc::ail::calls();
        pc::ail::clearCalls();
        return c;
    }
    static bool has(const Calls& c, const std::string& prefix)
    {
        // rfind at position 0 is a starts-with test on each recorded call.
        return std::any_of(c.begin(), c.end(),
                           [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    }
    pc::Settings savedSettings_;
};

// One entry per index 1..n with the first '#' replaced by the index, matching handle names
// smp1..smp8; a format with no '#' gives n identical copies, as used for the lock calls.
Calls repeat(const std::string& fmt, int n)
{
    Calls c;
    for (int i = 1; i <= n; ++i) {
        std::string s = fmt;
        const size_t at = s.find('#');
        if (at != std::string::npos)
            s.replace(at, 1, std::to_string(i));
        c.push_back(s);
    }
    return c;
}

// Concatenates the parts in the order given.
Calls join(std::initializer_list<Calls> parts)
{
    Calls out;
    for (const Calls& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(GSoundTest, SetUpAndReleaseCallTheLibraryInOrder)
{
    struct Case {
        const char* name;
        bool threeArgs;
        char flag7;
        int rate;
        char flag8;
        GSound::Build build;
        std::string prefs;  // the three preference calls
        std::string lock;
    } cases[] = {
        {"default", false, 0, 0, 0, GSound::kGameBuild, "7,0|1,11025|8,0", "120000"},
        {"flags", true, 5, 22050, 0, GSound::kGameBuild, "7,1|1,22050|8,0", "120000"},
        {"story", true, 0, 11025, -3, GSound::kStoryBuild, "7,0|1,11025|8,1", "90000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The default constructor is expected to behave like (0, 11025, 0, game build). The other
        // cases show the flags reduced to 0 or 1: flag7 5 gives preference "7,1" and flag8 -3
        // gives "8,1".
        GSound* s = c.threeArgs ? new GSound(c.flag7, c.rate, c.flag8, c.build) : new GSound();
        std::vector<std::string> prefs;
        // Splits the preference string on '|'; b becomes npos at the last piece and ends the loop,
        // so "7,0|1,11025|8,0" gives three calls.
        for (size_t a = 0, b; a != std::string::npos; a = b == std::string::npos ? b : b + 1) {
            b = c.prefs.find('|', a);
            prefs.push_back("AIL_set_preference(" + c.prefs.substr(a, b - a) + ")");
        }
        // Expected order: library, MIDI driver, one sequence handle with its 40000-byte music
        // buffer locked, the preferences, the digital driver, all eight sample handles, then eight
        // locks of the effect buffer (120000 in the game build, 90000 in the story build), and the
        // CD last.
        const Calls want =
            join({{"AIL_startup()", "AIL_install_MDI_INI()",
                   "AIL_allocate_sequence_handle() = seq1", "AIL_lock_memory(40000)"},
                  prefs,
                  {"AIL_install_DIG_INI()"},
                  repeat("AIL_allocate_sample_handle() = smp#", 8),
                  repeat("AIL_lock_memory(" + c.lock + ")", 8),
                  {"AIL_redbook_open(0) = cd"}});
        EXPECT_EQ(take(), want);
        EXPECT_EQ(s->getCDDriveNumber(), 3);  // D:
        EXPECT_STREQ(s->getMusicName(), "");
        delete s;
        // Release runs sequence first, then each channel's handle with its buffer unlocked, the CD
        // only in the story build, and the library shutdown last.
        Calls release = {"AIL_release_sequence_handle(seq1)", "AIL_unlock_memory(40000)"};
        for (int i = 1; i <= 8; ++i) {
            release.push_back("AIL_release_sample_handle(smp" + std::to_string(i) + ")");
            release.push_back("AIL_unlock_memory(" + c.lock + ")");
        }
        if (c.build == GSound::kStoryBuild)
            release.push_back("AIL_redbook_close(cd)");
        release.push_back("AIL_shutdown()");
        EXPECT_EQ(take(), release);
    }
}

TEST_F(GSoundTest, WithoutDriversOrCdEverythingIsQuiet)
{
    // Without drivers no sequence or sample handle is allocated, and a zero CD letter makes the CD
    // open return 0, giving drive -1.
    pc::ail::config().midi = false;
    pc::ail::config().digital = false;
    pc::settings().cdLetter = 0;
    put("sound/a.xmi", xmidi());
    put("sound/a.wav", wav(100));
    {
        GSound s;
        EXPECT_EQ(take(),
                  join({{"AIL_startup()", "AIL_install_MDI_INI()", "AIL_set_preference(7,0)",
                         "AIL_set_preference(1,11025)", "AIL_set_preference(8,0)",
                         "AIL_install_DIG_INI()", "AIL_redbook_open(0) = 0"}}));
        EXPECT_EQ(s.getCDDriveNumber(), -1);
        EXPECT_EQ(s.playMusic("sound\\a.xmi", 1), 0);
        s.setMusicVolume(50);
        // A volume set with no MIDI driver reads back as 0.
        EXPECT_EQ(s.getMusicVolume(), 0);
        s.pauseMusic();
        s.resumeMusic();
        s.stopMusic();
        EXPECT_EQ(s.playSound("sound\\a.wav"), 0);
        EXPECT_EQ(s.isSoundPlaying(), 0);
        EXPECT_EQ(s.getSoundVolume(), 0);
        s.setSoundVolume(10);
        s.stopSounds();
        s.playTrack(2);
        s.pauseTrack();
        s.resumeTrack();
        s.stopTrack();
        EXPECT_EQ(s.trackStatus(), 0);
        EXPECT_EQ(s.trackPosition(), 0);
        EXPECT_EQ(s.trackStart(2), 0);
        EXPECT_EQ(s.trackEnd(2), 0);
        // None of the calls above reaches the library once the drivers are missing.
        EXPECT_EQ(take(), Calls{});
    }
    // Destruction then only shuts the library down.
    EXPECT_EQ(take(), Calls{"AIL_shutdown()"});
}

TEST_F(GSoundTest, AChannelShortMachineAllocatesUntilRefused)
{
    // The fake hands out three sample handles; the fourth request returns 0, allocation stops
    // there, and only three effect buffers are locked.
    pc::ail::config().samples = 3;
    GSound s;
    Calls c = take();
    Calls allocs;
    std::copy_if(c.begin(), c.end(), std::back_inserter(allocs),
                 [](const std::string& x) { return x.rfind("AIL_allocate_sample", 0) == 0; });
    EXPECT_EQ(allocs, join({repeat("AIL_allocate_sample_handle() = smp#", 3),
                            {"AIL_allocate_sample_handle() = 0"}}));
    EXPECT_EQ(std::count(c.begin(), c.end(), "AIL_lock_memory(120000)"), 3);
}

TEST_F(GSoundTest, OneMusicAtATime)
{
    put("sound/a.xmi", xmidi());
    put("sound/b.xmi", xmidi());
    GSound s;
    take();
    EXPECT_EQ(s.playMusic("sound\\a.xmi", 1), 1);
    // A free sequence (status 1) is loaded and started; passing 1 adds a loop count of 0, while
    // passing 0 adds no loop-count call, as checked below.
    EXPECT_EQ(take(), (Calls{"AIL_sequence_status(seq1) = 1", "AIL_file_read(sound\\a.xmi)",
                             "AIL_init_sequence(seq1,0)", "AIL_start_sequence(seq1)",
                             "AIL_set_sequence_loop_count(seq1,0)"}));
    EXPECT_STREQ(s.getMusicName(), "sound\\a.xmi");

    // Refused while playing and while paused; the first music goes on.
    EXPECT_EQ(s.playMusic("sound\\b.xmi", 0), 0);
    // Status 4 counts as playing: the request is refused before the file is read.
    EXPECT_EQ(take(), Calls{"AIL_sequence_status(seq1) = 4"});
    s.pauseMusic();
    EXPECT_EQ(take(), (Calls{"AIL_sequence_status(seq1) = 4", "AIL_stop_sequence(seq1)"}));
    EXPECT_EQ(s.playMusic("sound\\b.xmi", 0), 0);
    EXPECT_STREQ(s.getMusicName(), "sound\\a.xmi");
    take();
    s.resumeMusic();
    // Status 8 counts as paused, so resume goes through.
    EXPECT_EQ(take(), (Calls{"AIL_sequence_status(seq1) = 8", "AIL_resume_sequence(seq1)"}));

    // Stopping gives the handle back; the next music takes a new one.
    s.stopMusic();
    // Stopping ends and releases the sequence; with no handle, pause and stop then make no calls
    // at all.
    EXPECT_EQ(take(), (Calls{"AIL_end_sequence(seq1)", "AIL_release_sequence_handle(seq1)"}));
    s.pauseMusic();
    s.stopMusic();
    EXPECT_EQ(take(), Calls{});
    EXPECT_EQ(s.playMusic("sound\\b.xmi", 0), 1);
    const Calls c = take();
    ASSERT_FALSE(c.empty());
    // Playing after a stop allocates a fresh handle first; the fake names it seq1 again.
    EXPECT_EQ(c.front(), "AIL_allocate_sequence_handle() = seq1");
    EXPECT_FALSE(has(c, "AIL_set_sequence_loop_count"));
    EXPECT_STREQ(s.getMusicName(), "sound\\b.xmi");
}

TEST_F(GSoundTest, MusicThatCannotBePlayedIsRefused)
{
    // A file of exactly kMusicBytes fits; two bytes more (kept even so the size is exact) is
    // refused with a printed message.
    put("sound/full.xmi", xmidi(GSound::kMusicBytes));
    put("sound/big.xmi", xmidi(GSound::kMusicBytes + 2));
    // Unparsable or missing music is refused silently.
    put("sound/text.xmi", "not a song");
    GSound s;
    struct Case {
        const char* name;
        const char* message;  // part of what is printed, "" for nothing
    } refused[] = {
        {"sound\\missing.xmi", ""},
        {"sound\\big.xmi", "sound\\big.xmi is larger than 40000 bytes"},
        {"sound\\text.xmi", ""},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        take();
        captureStdout();
        EXPECT_EQ(s.playMusic(c.name, 1), 0);
        const std::string out = capturedStdout();
        // An empty message means nothing at all may be printed.
        if (*c.message) {
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, "");
        }
        EXPECT_FALSE(has(take(), "AIL_start_sequence"));
        EXPECT_STREQ(s.getMusicName(), "");
        // Nothing counts as playing: pausing does not touch the sequence.
        s.pauseMusic();
        EXPECT_EQ(take(), Calls{});
    }
    EXPECT_EQ(s.playMusic(nullptr, 1), 0);
    EXPECT_EQ(s.playMusic("sound\\full.xmi", 1), 1);
}

TEST_F(GSoundTest, LongMusicNamesAreCut)
{
    // The name is 6 + 40 + 4 = 50 characters; only its first 29 are kept.
    const std::string name = "sound\\" + std::string(40, 'm') + ".xmi";
    put("sound/" + std::string(40, 'm') + ".xmi", xmidi());
    GSound s;
    EXPECT_EQ(s.playMusic(name.c_str(), 0), 1);
    EXPECT_EQ(std::string(s.getMusicName()), name.substr(0, 29));
}

TEST_F(GSoundTest, EightBusyChannelsRefuseTheNinthEffect)
{
    // A 1000 ms effect keeps its channel busy for about a second.
    put("sound/long.wav", wav(1000));
    GSound s;
    take();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.playSound("sound\\long.wav"), 1) << i;
    EXPECT_EQ(s.isSoundPlaying(), 1);
    take();
    EXPECT_EQ(s.playSound("sound\\long.wav"), 0);
    // The ninth request checks all eight channels, finds each busy (status 4), and is refused
    // without reading the file.
    EXPECT_EQ(take(), repeat("AIL_sample_status(smp#) = 4", 8));
    // A second later every channel is free again.
    pc::delay(1100);
    EXPECT_EQ(s.isSoundPlaying(), 0);
    take();
    EXPECT_EQ(s.playSound("sound\\long.wav"), 1);
    // The first free channel (status 2) is reused; a loop-count call appears only when a count is
    // passed, as with 3 in the next test.
    EXPECT_EQ(take(), (Calls{"AIL_sample_status(smp1) = 2", "AIL_file_read(sound\\long.wav)",
                             "AIL_init_sample(smp1)", "AIL_set_sample_file(smp1,-1)",
                             "AIL_start_sample(smp1)"}));
}

TEST_F(GSoundTest, EffectsOffTouchesNoChannel)
{
    put("sound/a.wav", wav(100));
    GSound s;
    // With effects off, play, pause, resume and stop make no library calls.
    s.setSoundOn(0);
    take();
    EXPECT_EQ(s.playSound("sound\\a.wav"), 0);
    s.pauseSounds();
    s.resumeSounds();
    s.stopSounds();
    EXPECT_EQ(take(), Calls{});
    s.setSoundOn(1);
    EXPECT_EQ(s.playSound("sound\\a.wav", 3), 1);
    EXPECT_EQ(take(), (Calls{"AIL_sample_status(smp1) = 2", "AIL_file_read(sound\\a.wav)",
                             "AIL_init_sample(smp1)", "AIL_set_sample_file(smp1,-1)",
                             "AIL_set_sample_loop_count(smp1,3)", "AIL_start_sample(smp1)"}));
}

TEST_F(GSoundTest, AnEffectThatCannotBeReadDoesNotReplayTheLastOne)
{
    // The 50 ms effect ends within the 100 ms delay, so later failures find a free channel and
    // must not start it again with the old buffer.
    put("sound/a.wav", wav(50));
    put("sound/text.wav", "not a sound");
    GSound s;
    ASSERT_EQ(s.playSound("sound\\a.wav"), 1);
    pc::delay(100);
    take();
    for (const char* name : {"sound\\missing.wav", "sound\\text.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(s.playSound(name), 0);
        EXPECT_FALSE(has(take(), "AIL_start_sample"));
        EXPECT_EQ(s.isSoundPlaying(), 0);
    }
    EXPECT_EQ(s.playSound(nullptr), 0);
}

TEST_F(GSoundTest, EffectsLargerThanTheirBufferAreRefused)
{
    // The limit depends on the build: 120000 bytes in the game build and 90000 in the story build,
    // so 90001 bytes still plays in the game build.
    struct Case {
        GSound::Build build;
        size_t size;
        char result;
    } cases[] = {
        {GSound::kGameBuild, 120000, 1}, {GSound::kGameBuild, 120001, 0},
        {GSound::kStoryBuild, 90000, 1}, {GSound::kStoryBuild, 90001, 0},
        {GSound::kGameBuild, 90001, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.build) << " " << c.size);
        put("sound/e.wav", wav(0, c.size));
        GSound s(0, 11025, 0, c.build);
        captureStdout();
        EXPECT_EQ(s.playSound("sound\\e.wav"), c.result);
        const std::string out = capturedStdout();
        // The "is larger than" message is printed exactly when the effect is refused.
        EXPECT_EQ(out.find("is larger than") != std::string::npos, c.result == 0) << out;
    }
}

TEST_F(GSoundTest, VolumesPausesAndStops)
{
    GSound s;
    take();
    s.setSoundVolume(60);
    // The volume goes to preference 5 and then to each of the eight channels.
    EXPECT_EQ(take(),
              join({{"AIL_set_preference(5,60)"}, repeat("AIL_set_sample_volume(smp#,60)", 8)}));
    EXPECT_EQ(s.getSoundVolume(), 60);
    s.setMusicVolume(90);
    EXPECT_EQ(s.getMusicVolume(), 90);

    put("sound/a.wav", wav(1000));
    ASSERT_EQ(s.playSound("sound\\a.wav"), 1);
    take();
    s.pauseSounds();
    // Pause, resume and stop are sent to all eight channels, busy or not.
    EXPECT_EQ(take(), repeat("AIL_stop_sample(smp#)", 8));
    EXPECT_EQ(s.isSoundPlaying(), 0);
    take();
    s.resumeSounds();
    EXPECT_EQ(take(), repeat("AIL_resume_sample(smp#)", 8));
    EXPECT_EQ(s.isSoundPlaying(), 1);
    take();
    s.stopSounds();
    EXPECT_EQ(take(), repeat("AIL_end_sample(smp#)", 8));
    EXPECT_EQ(s.isSoundPlaying(), 0);
}

TEST_F(GSoundTest, EverySampleMusicAndEffectPlays)
{
    useSampleData();
    GSound s;
    int music = 0, effects = 0;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(HAL_DATA_DIR) / "sound")) {
        const std::string file = e.path().filename().string();
        const std::string name = "sound\\" + file;
        const std::string ext = e.path().extension().string();
        SCOPED_TRACE(name);
        if (ext == ".xmi") {
            EXPECT_EQ(s.playMusic(name.c_str(), 1), 1);
            s.stopMusic();
            ++music;
        } else if (ext == ".wav" || ext == ".voc") {
            EXPECT_EQ(s.playSound(name.c_str()), 1);
            s.stopSounds();
            ++effects;
        }
    }
    // At least 21 songs and 30 effects are expected, and a song can be played again after the
    // stops in the loop.
    EXPECT_GE(music, 21);
    EXPECT_GE(effects, 30);
    EXPECT_EQ(s.playMusic("sound\\haltit.xmi", 1), 1);
}

TEST_F(GSoundTest, TracksPlayOnceAndReportTheirStatus)
{
    GSound s;
    take();
    // Track 0 and negative tracks are ignored without a call; status 3 is the idle state.
    s.playTrack(0);
    s.playTrack(-4);
    EXPECT_EQ(take(), Calls{});
    EXPECT_EQ(s.trackStatus(), 3);

    // Without files each track is one minute long, starting at (n - 1) * 60000 ms: track 3 spans
    // 120000 to 180000 and track 5 spans 240000 to 300000.
    s.playTrack(3);  // tracks without files last a minute each
    EXPECT_EQ(take(), (Calls{"AIL_redbook_status(cd) = 3", "AIL_redbook_track_info(cd,3)",
                             "AIL_redbook_play(cd,120000,180000)"}));
    EXPECT_EQ(s.currentTrackNumber(), 3);
    EXPECT_EQ(s.trackStart(5), 240000);
    EXPECT_EQ(s.trackEnd(5), 300000);
    EXPECT_EQ(s.trackStatus(), 1);
    // In the game build the status query does not ask the library for the position.
    EXPECT_FALSE(has(take(), "AIL_redbook_position"));  // only the story build asks
    s.pauseTrack();
    EXPECT_EQ(s.trackStatus(), 2);
    s.resumeTrack();
    // Resumed at once, the position after 30 s is 120000 + 30000 = 150000; 61 s in total passes
    // the track's end, and the status returns to 3.
    pc::delay(30000);
    EXPECT_EQ(s.trackPosition(), 150000);
    pc::delay(31000);
    EXPECT_EQ(s.trackStatus(), 3);

    s.playTrack(4);
    s.stopTrack();
    EXPECT_EQ(s.trackStatus(), 3);
    // A track the disc does not have plays nothing.
    take();
    // Track 120 is not on the disc, so play is never called.
    s.playTrack(120);
    EXPECT_FALSE(has(take(), "AIL_redbook_play"));
    EXPECT_EQ(s.trackStatus(), 3);
}

TEST_F(GSoundTest, TheStoryBuildForcesItsTrack)
{
    // In the story build a forced track replaces the requested one without a status check: 7 plays
    // from 360000 to 420000, and playTrack(0) makes no call.
    GSound s(0, 11025, 0, GSound::kStoryBuild);
    s.setForcedTrack(7);
    take();
    s.playTrack(3);
    EXPECT_EQ(take(),
              (Calls{"AIL_redbook_track_info(cd,7)", "AIL_redbook_play(cd,360000,420000)"}));
    EXPECT_EQ(s.currentTrackNumber(), 7);
    s.playTrack(0);
    EXPECT_EQ(take(), Calls{});
    EXPECT_EQ(s.trackStatus(), 1);
    // The story build's status query also asks for the position.
    EXPECT_EQ(take(), (Calls{"AIL_redbook_status(cd) = 1", "AIL_redbook_position(cd)"}));
    // A forced track of 0 turns forcing off, so the requested track plays again.
    s.setForcedTrack(0);
    s.playTrack(3);
    EXPECT_EQ(take(),
              (Calls{"AIL_redbook_track_info(cd,3)", "AIL_redbook_play(cd,120000,180000)"}));
    EXPECT_EQ(s.currentTrackNumber(), 3);
}

}  // namespace
