// Sound file forms: XMIDI to MIDI events, WAV and Creative Voice effects, track file names.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "pc/ail_engine.h"
#include "sound_files.h"
#include "tests/support/tempdir.h"

using namespace sndtest;
using pc::ail::MidiEvent;
using pc::ail::Song;

namespace {

Song convert(const Bytes& file, int number = 0)
{
    Song s;
    std::string error;
    EXPECT_TRUE(pc::ail::convertXmidi(file.data(), file.size(), number, s, &error)) << error;
    return s;
}

}  // namespace

TEST(Xmidi, NotesBecomeOnAndOffAtTheirDurations)
{
    Bytes events = cat({
        {0xC0, 5},             // program 5 on channel 0
        note(0, 60, 100, 60),  // tick 0, lasts 60
        delay(30),
        note(1, 64, 90, 200),  // tick 30, a duration of two bytes
        {0xB1, 7, 100},        // volume on channel 1 at tick 30
        delay(260),            // 0x7F 0x7F 0x06
        {0xE1, 0x00, 0x40},    // pitch bend at tick 290
        endOfTrack(),
    });
    Song s = convert(xmidi({events}));
    std::vector<MidiEvent> want = {
        {0, 0xC0, 5, 0},   {0, 0x90, 60, 100}, {30, 0x91, 64, 90},   {30, 0xB1, 7, 100},
        {60, 0x80, 60, 0}, {230, 0x81, 64, 0}, {290, 0xE1, 0, 0x40},
    };
    EXPECT_EQ(s.events, want);
    EXPECT_EQ(s.endTick, 290u);
}

TEST(Xmidi, LoopControllersStayInPlaceAndOffsPrecedeOnsAtOneTick)
{
    Bytes events = cat({
        {0xB0, 116, 3},  // loop start, three times
        note(0, 60, 100, 10),
        delay(10),
        note(0, 60, 100, 10),  // same key again as the first ends
        delay(10),
        {0xB0, 117, 127},  // loop end: jump back
        endOfTrack(),
    });
    Song s = convert(xmidi({events}));
    std::vector<MidiEvent> want = {
        {0, 0xB0, 116, 3},   {0, 0x90, 60, 100}, {10, 0x80, 60, 0},
        {10, 0x90, 60, 100}, {20, 0x80, 60, 0},  {20, 0xB0, 117, 127},
    };
    EXPECT_EQ(s.events, want);
    EXPECT_EQ(s.endTick, 20u);
}

TEST(Xmidi, PicksTheSequenceByNumberAndReadsALoneForm)
{
    Bytes a = cat({note(0, 40, 1, 5), endOfTrack()});
    Bytes b = cat({note(2, 50, 2, 7), endOfTrack()});
    Bytes file = xmidi({a, b});
    EXPECT_EQ(convert(file, 1).events[0], (MidiEvent{0, 0x92, 50, 2}));
    Song none;
    EXPECT_FALSE(pc::ail::convertXmidi(file.data(), file.size(), 2, none));

    // A file of one sequence without the directory.
    Bytes form;
    putTag(form, "XMID");
    Bytes evnt = chunk("EVNT", a);
    form.insert(form.end(), evnt.begin(), evnt.end());
    Bytes lone = chunk("FORM", form);
    EXPECT_EQ(convert(lone).events[0], (MidiEvent{0, 0x90, 40, 1}));
}

TEST(Xmidi, MetaAndSystemEventsAreSkippedAndZeroVelocityIsNoNote)
{
    Bytes events = cat({
        {0xFF, 0x51, 3, 0x07, 0xA1, 0x20},  // tempo: XMIDI time does not change
        {0xF0, 3, 1, 2, 3},                 // system exclusive
        note(0, 61, 0, 10),
        delay(5),
        note(0, 62, 80, 0),  // no length: one tick
        endOfTrack(),
        note(0, 70, 80, 10),  // after the end: not read
    });
    Song s = convert(xmidi({events}));
    std::vector<MidiEvent> want = {{5, 0x90, 62, 80}, {6, 0x80, 62, 0}};
    EXPECT_EQ(s.events, want);
}

TEST(Xmidi, EveryCutOrDamagedFileIsRefusedOrReadWithinBounds)
{
    Bytes events = cat({{0xB0, 116, 0},
                        note(0, 60, 100, 300),
                        delay(40),
                        {0xFF, 0x01, 2, 'h', 'i'},
                        endOfTrack()});
    Bytes file = xmidi({events, events});
    // Each prefix in a buffer of its own size, so a read past the end is caught by the sanitizer.
    for (size_t n = 0; n < file.size(); ++n) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + long(n));
        Song s;
        pc::ail::convertXmidi(cut.data(), cut.size(), 1, s);
    }
    for (size_t i = 0; i < file.size(); ++i) {
        Bytes bad = file;
        bad[i] ^= 0xFF;
        Song s;
        pc::ail::convertXmidi(bad.data(), bad.size(), 0, s);
    }
    Song s;
    EXPECT_FALSE(pc::ail::convertXmidi(nullptr, 0, 0, s));
    Bytes notX = chunk("FORM", cat({{'A', 'I', 'F', 'F'}}));
    EXPECT_FALSE(pc::ail::convertXmidi(notX.data(), notX.size(), 0, s));
}

TEST(Effects, WavForms)
{
    pc::ail::Pcm p;
    ASSERT_TRUE(pc::ail::decodeWav(wav(11025, 1, 8, {128, 255, 0}).data(), 47, p));
    EXPECT_EQ(p.rate, 11025);
    EXPECT_EQ(p.channels, 1);
    EXPECT_EQ(p.samples, (std::vector<int16_t>{0, 127 << 8, -128 << 8}));

    Bytes st = wav(22050, 2, 16, {1000, -1000, 2000, -2000});
    ASSERT_TRUE(pc::ail::decodeEffect(st.data(), st.size(), p));
    EXPECT_EQ(p.channels, 2);
    EXPECT_EQ(p.frames(), 2u);
    EXPECT_EQ(p.samples[3], -2000);

    // A data chunk longer than the file plays what is there; a cut format chunk is refused.
    Bytes cut(st.begin(), st.end() - 2);
    ASSERT_TRUE(pc::ail::decodeWav(cut.data(), cut.size(), p));
    EXPECT_EQ(p.frames(), 1u);
    Bytes head(st.begin(), st.begin() + 30);
    EXPECT_FALSE(pc::ail::decodeWav(head.data(), head.size(), p));
    Bytes adpcm = st;
    adpcm[20] = 2;  // not PCM
    EXPECT_FALSE(pc::ail::decodeWav(adpcm.data(), adpcm.size(), p));
}

TEST(Effects, CreativeVoiceBlocks)
{
    Bytes v = vocHeader();
    vocBlock(v, 1, {256 - 100, 0, 128, 200, 56});  // 10000 Hz, 8-bit
    vocBlock(v, 3, {1, 0, 256 - 100});             // two frames of silence
    vocBlock(v, 2, {128});                         // more of the 8-bit data
    put(v, {0});                                   // end
    pc::ail::Pcm p;
    ASSERT_TRUE(pc::ail::decodeEffect(v.data(), v.size(), p));
    EXPECT_EQ(p.rate, 10000);
    EXPECT_EQ(p.samples, (std::vector<int16_t>{0, 72 << 8, -72 << 8, 0, 0, 0}));

    Bytes n = vocHeader();
    Bytes body;
    putLe32(body, 22050);
    put(body, {16, 2, 4, 0, 0, 0, 0, 0});  // 16-bit stereo
    putLe16(body, 500);
    putLe16(body, uint16_t(-500));
    vocBlock(n, 9, body);
    ASSERT_TRUE(pc::ail::decodeVoc(n.data(), n.size(), p));
    EXPECT_EQ(p.rate, 22050);
    EXPECT_EQ(p.channels, 2);
    EXPECT_EQ(p.samples, (std::vector<int16_t>{500, -500}));

    // Silence blocks are seven bytes each but stand for up to 65536 frames: a small file that
    // asks for more sound than any effect holds is refused.
    Bytes quiet = vocHeader();
    for (int i = 0; i < 200; ++i)
        vocBlock(quiet, 3, {0xFF, 0xFF, 256 - 125});
    EXPECT_FALSE(pc::ail::decodeVoc(quiet.data(), quiet.size(), p));
    Bytes someQuiet = vocHeader();
    for (int i = 0; i < 20; ++i)
        vocBlock(someQuiet, 3, {0xFF, 0xFF, 256 - 125});
    ASSERT_TRUE(pc::ail::decodeVoc(someQuiet.data(), someQuiet.size(), p));
    EXPECT_EQ(p.frames(), 20u * 65536u);

    // Cut anywhere: refused or read within bounds.
    for (size_t k = 0; k < v.size(); ++k) {
        std::vector<uint8_t> cut(v.begin(), v.begin() + long(k));
        pc::ail::decodeVoc(cut.data(), cut.size(), p);
    }
}

TEST(Tracks, FileNamesAndWavFiles)
{
    struct Case {
        const char* name;
        int track;
    };
    for (Case c : {Case{"track02.wav", 2}, Case{"Track 7.ogg", 7}, Case{"05.flac", 5},
                   Case{"disc1-track12.wav", 12}, Case{"music.wav", 0}, Case{"track0001.wav", 0},
                   Case{"mirel2.pal", 0}, Case{"city0.sq2", 0}, Case{"track03", 0}})
        EXPECT_EQ(pc::ail::trackNumberOf(c.name), c.track) << c.name;

    const TempDir temp("ailfmt");
    const std::filesystem::path dir = temp.path();
    writeFile(dir / "t.wav", constantWav(8000, 4000, 1234));
    uint32_t ms = 0;
    ASSERT_TRUE(pc::ail::probeWavFile((dir / "t.wav").string(), ms));
    EXPECT_EQ(ms, 500u);
    pc::ail::Pcm p;
    ASSERT_TRUE(pc::ail::loadWavFile((dir / "t.wav").string(), p));
    ASSERT_EQ(p.frames(), 4000u);
    EXPECT_EQ(p.samples.back(), 1234);
    EXPECT_FALSE(pc::ail::probeWavFile((dir / "none.wav").string(), ms));

    // A file written as a stream gives its data length as FFFFFFFFh or 0: its length is
    // what it holds.
    for (uint32_t said : {0xFFFFFFFFu, 0u}) {
        Bytes streamed = constantWav(8000, 4000, 1234);
        le::put32(&streamed[40], said);
        writeFile(dir / "s.wav", streamed);
        ASSERT_TRUE(pc::ail::probeWavFile((dir / "s.wav").string(), ms)) << said;
        EXPECT_EQ(ms, 500u) << said;
        ASSERT_TRUE(pc::ail::loadWavFile((dir / "s.wav").string(), p)) << said;
        EXPECT_EQ(p.frames(), 4000u) << said;
    }
}
