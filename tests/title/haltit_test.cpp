// The title program's parts in-process on the sample data: the credits roll, the music source,
// damaged and missing pictures, palette and video failures, the critical-error handler, its
// assertions, and the sound library shut down on the way out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/gsound.h"
#include "lib/gviewprt.h"
#include "tests/support/capture.h"
#include "title/haltit.h"
#include "pc/launchwd.h"
#include "lib/main_entry.h"
#include "pc/ail.h"
#include "pc/headless.h"
#include "pc/pc.h"
#include "showdir.h"
#include "lib/text.h"
#include "tests/support/bytes.h"

namespace {

constexpr uint16_t kEscKey = 0x011B, kEnterKey = 0x1C0D;
const char* const kTwoEsc = "key esc\nkey esc";  // ends the first caption, then the pictures

// The headless front end, keeping the screen at each pause of a second or more (only the
// credits pause that long) and counting the pauses after typed glyphs.
class Recorder : public pc::Headless {
public:
    struct Pause {
        uint32_t ms;
        std::vector<uint8_t> screen;
    };
    void sleepMs(uint32_t ms) override
    {
        if (ms >= 1000)
            pauses.push_back({ms, pc::visibleIndices()});
        glyphs += ms == 150;
        graphicsSeen = graphicsSeen || pc::card().graphics;
        Headless::sleepMs(ms);
    }
    void poll(pc::Poll why) override
    {
        if (onPoll)
            onPoll(why);
        Headless::poll(why);
    }
    std::vector<Pause> pauses;
    int glyphs = 0;
    bool graphicsSeen = false;
    std::function<void(pc::Poll)> onPoll;
};

int count(const std::string& part)
{
    const auto& calls = pc::ail::calls();
    return int(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        return c.find(part) != std::string::npos;
    }));
}

// Glyph cells drawn in the caption colour on each credit line (y = 30 + 40 k, from x = 150);
// -1 in `stray` counts pixels anywhere else that are neither black nor that colour.
std::vector<int> creditLines(const std::vector<uint8_t>& screen, int& stray)
{
    std::vector<int> cells(haltit::kCreditLines, 0);
    stray = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t v = screen[size_t(y * 640 + x)];
            if (v == 0)
                continue;
            const int k = (y - 30) / 40;
            if (v != haltit::kCaptionColour || y < 30 || k >= haltit::kCreditLines ||
                (y - 30) % 40 >= 15 || x < 150)
                ++stray;
            else
                cells[size_t(k)] = std::max(cells[size_t(k)], (x - 150) / 16 + 1);
        }
    return cells;
}

class Title : public ::testing::Test {
protected:
    void SetUp() override
    {
        pc::settings().dataDir = dir.path().string();
        pc::settings().dpmiLargestFree = 8000000;
        rec = new Recorder;
        rec->setIdleLimit(uint64_t(1) << 40);
        pc::setFrontend(rec);
        pc::resetMachine();
        pc::ail::clearCalls();
        haltit::cdAudio = 0;
        haltit::isEnding = 0;
    }
    void TearDown() override
    {
        delete textObj;
        textObj = nullptr;
        delete soundObj;
        soundObj = nullptr;
        GViewPort::close();
        pc::settings() = pc::Settings{};
    }
    // gmain as the launcher starts it; the script's keys come as the show polls.
    int show(const char* mode, const std::string& script = "")
    {
        rec->addScript(script);
        std::string a0 = "haltitw.xxx", a1 = mode, a2 = pc::launchWord();
        char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
        return gmain(3, argv);
    }
    uint8_t pixel(int x, int y) const { return pc::card().vram[size_t(y * 640 + x)]; }

    ShowDir dir;
    Recorder* rec = nullptr;
};

TEST_F(Title, CreditsComeALineASecondOnAClearedScreenAndStay)
{
    ASSERT_EQ(GViewPort::open("Svga256", 2), 1);
    GViewPort::bar(0, 0, 639, 479, 7);
    textObj = new TEXT(3000, 255);
    pc::pushKey(kEscKey);  // keys do not shorten the roll
    const uint64_t start = rec->nowMs();
    haltit::rollCredits();
    EXPECT_GE(rec->nowMs() - start, 14000u);
    EXPECT_EQ(pc::keysWaiting(), 1);

    const ShowData& data = ShowData::get();
    ASSERT_EQ(rec->pauses.size(), 12u);
    for (size_t p = 0; p < 12; ++p) {
        SCOPED_TRACE("pause " + std::to_string(p));
        EXPECT_EQ(rec->pauses[p].ms, p < 11 ? 1000u : 3000u);
        int stray = 0;
        const std::vector<int> cells = creditLines(rec->pauses[p].screen, stray);
        EXPECT_EQ(stray, 0);
        for (int k = 0; k < haltit::kCreditLines; ++k)
            EXPECT_EQ(cells[size_t(k)],
                      size_t(k) <= std::min<size_t>(p, 10) ? data.length(835 + k) : 0)
                << "line " << k;
    }
}

// The ending rolls all the credits whether its pictures ran through or Esc ended them.
TEST_F(Title, EndingRollsTheCreditsAlsoAfterEsc)
{
    const ShowData& data = ShowData::get();
    int allGlyphs = 0;
    for (int k = 0; k < haltit::kEndingPictures; ++k)
        allGlyphs += data.length(1634 + k);
    for (const auto& [script, glyphs] :
         {std::pair<std::string, int>{"", allGlyphs}, {kTwoEsc, 1}}) {
        SCOPED_TRACE(script);
        rec->pauses.clear();
        rec->glyphs = 0;
        EXPECT_EQ(show("1", script), 66);
        EXPECT_EQ(rec->glyphs, glyphs);
        ASSERT_FALSE(rec->pauses.empty());
        EXPECT_EQ(rec->pauses.back().ms, 3000u);
        int stray = 0;
        const std::vector<int> cells = creditLines(rec->pauses.back().screen, stray);
        EXPECT_EQ(stray, 0);
        for (int k = 0; k < haltit::kCreditLines; ++k)
            EXPECT_EQ(cells[size_t(k)], data.length(835 + k)) << "line " << k;
        EXPECT_FALSE(pc::card().graphics) << "back in text mode";
        EXPECT_EQ(textObj, nullptr);
        EXPECT_EQ(soundObj, nullptr);
    }
}

// A hard-disk install plays CD track 21 or 22 once and reads no XMIDI file; otherwise the
// XMIDI file loops. Either way the music stops and the library is shut down at the end.
TEST_F(Title, MusicComesFromTheCdOnAHardDiskInstall)
{
    for (bool cd : {false, true})
        for (bool ending : {false, true}) {
            SCOPED_TRACE(std::string(cd ? "CD" : "XMIDI") + (ending ? " ending" : " opening"));
            if (cd)
                dir.write("bin/map/city0.sq2", "scene");
            pc::ail::clearCalls();
            EXPECT_EQ(show(ending ? "1" : "0", kTwoEsc), 66);
            if (cd) {
                EXPECT_EQ(count(".xmi"), 0);
                EXPECT_EQ(count(ending ? "AIL_redbook_track_info(cd,22)"
                                       : "AIL_redbook_track_info(cd,21)"),
                          1);
                EXPECT_EQ(count("AIL_redbook_play("), 1);
                EXPECT_EQ(count("AIL_redbook_stop(cd)"), 2);  // before the track and at the end
            } else {
                EXPECT_EQ(count(ending ? "AIL_file_read(sound\\halend.xmi)"
                                       : "AIL_file_read(sound\\haltit.xmi)"),
                          1);
                EXPECT_EQ(count("AIL_start_sequence("), 1);
                EXPECT_EQ(count(",0)") - count("AIL_set_preference"), 1) << "loops for ever";
                EXPECT_EQ(count("AIL_end_sequence("), 1);
                EXPECT_EQ(count("AIL_redbook_play("), 0);
            }
            ASSERT_FALSE(pc::ail::calls().empty());
            EXPECT_EQ(pc::ail::calls().back(), "AIL_shutdown()");
        }
}

std::string record(int w, int h, char fill)
{
    return Bytes().i16(w).i16(h).s + std::string(640 * 480, fill);
}

// A missing picture file skips the picture: nothing drawn, nothing said, no wait. Departs from
// blitting whatever the file gave: a picture that is not a whole 640x480 record in the file
// is skipped the same way.
TEST_F(Title, DamagedOrMissingPicturesAreSkipped)
{
    const std::string first = record(640, 480, 5), second = record(640, 480, 6);
    const struct {
        const char* what;
        std::string file;  // "" : no file
        bool shown;
    } cases[] = {
        {"whole", first + second, true},
        {"narrower", first + record(320, 200, 6), false},
        {"taller", first + record(640, 481, 6), false},
        {"negative", first + record(-640, 480, 6), false},
        {"cut short", first + second.substr(0, second.size() - 1), false},
        {"header only", first + second.substr(0, 4), false},
        {"past the end", first, false},
        {"no file", "", false},
    };
    ASSERT_EQ(GViewPort::open("Svga256", 2), 1);
    textObj = new TEXT(3000, 255);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.file.empty())
            dir.remove("haltit.raw");
        else
            dir.write("haltit.raw", c.file);
        GViewPort::bar(0, 0, 639, 479, 3);
        const uint64_t start = rec->nowMs();
        captureStdout();
        haltit::showTitlePicture(1);
        std::fflush(stdout);
        EXPECT_EQ(capturedStdout(), "");
        const uint64_t took = rec->nowMs() - start;
        const uint8_t want = c.shown ? 6 : 3;
        for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {320, 200}, {0, 479}, {639, 479}})
            EXPECT_EQ(pixel(x, y), want) << x << "," << y;
        if (c.shown)
            EXPECT_GE(took, 3000u);
        else
            EXPECT_LT(took, 10u);
    }
}

TEST_F(Title, ShowGoesOnWithoutPaletteOrVideoMode)
{
    const struct {
        const char* what;
        bool removePalette;
        bool vbe;
        const char* outEnd;
    } cases[] = {
        {"no palette file", true, true, "bytes.\n"},
        {"no VESA BIOS", false, false, "Vesa driver not installed!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.removePalette)
            dir.remove("mirpal.dat");
        pc::settings().vbePresent = c.vbe;
        rec->graphicsSeen = false;
        captureStdout();
        EXPECT_EQ(show("0", kTwoEsc), 66);
        std::fflush(stdout);
        const std::string out = capturedStdout();
        EXPECT_TRUE(out.ends_with(c.outEnd)) << out;
        EXPECT_FALSE(rec->graphicsSeen);
        pc::settings().vbePresent = true;
        dir.restore("mirpal.dat");
    }
}

using TitleDeathTest = Title;

// The handler names the failing drive and the disc to put in, with the music off and the
// screen back in text mode by the time it waits for the key; then the program ends with 1.
TEST_F(TitleDeathTest, CriticalErrorHandler)
{
    const struct {
        char cd;
        unsigned deviceError;
        const char* text;
    } cases[] = {
        {0, 0x0000,
         "ERROR: Failed to read driver A:!!!\nPut HALDOR DATA CD and press any key to exit!!!\n"},
        {1, 0x8003,
         "ERROR: Failed to read driver D:!!!\nPut HALDOR MUSIC CD and press any key to exit!!!\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                haltit::cdAudio = c.cd;
                soundObj = new GSound();
                haltit::startShow();
                pc::setCriticalErrorHandler(haltit::criticalError);
                dup2(2, 1);
                pc::pushKey(kEnterKey);
                rec->onPoll = [](pc::Poll why) {
                    if (why == pc::Poll::KeyRead)
                        std::fprintf(
                            stderr, "[%s, %s]\n", pc::card().graphics ? "graphics" : "text",
                            soundObj || count("AIL_shutdown()") == 0 ? "sound on" : "sound off");
                };
                pc::raiseCriticalError(c.deviceError, 2);
            },
            testing::ExitedWithCode(1), std::string(c.text) + "\\[text, sound off\\]\n");
    }
}

TEST_F(TitleDeathTest, PictureNumbersOutsideTheShowAreAssertions)
{
    EXPECT_EXIT(haltit::showTitlePicture(10), testing::ExitedWithCode(3),
                "Assertion failed: 0 <= i && i <= 9, file haltit, line [0-9]+\n");
    EXPECT_EXIT(haltit::showTitlePicture(-1), testing::ExitedWithCode(3), "0 <= i && i <= 9");
    EXPECT_EXIT(haltit::showEndingPicture(18), testing::ExitedWithCode(3),
                "Assertion failed: 0 <= i && i <= 17, file haltit, line [0-9]+\n");
}

// The text renderer ends the program when a font file is missing; the sound library is shut
// down before that, not only by the exit hook that runs after.
TEST_F(TitleDeathTest, MissingFontFileEndsWithTheSoundOff)
{
    EXPECT_EXIT(
        {
            show("0", kTwoEsc);  // the program's exit hook is in place from now on
            dir.remove("chinese.pat");
            pc::ail::clearCalls();
            std::atexit([] {  // runs before the program's hook
                std::fprintf(stderr, "[%s]\n",
                             soundObj || count("AIL_shutdown()") == 0 ? "sound on" : "sound off");
            });
            show("0");
        },
        testing::ExitedWithCode(1), "\\[sound off\\]");
}

}  // namespace
