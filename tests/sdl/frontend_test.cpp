// The window front end under SDL's dummy drivers: presented frames follow drawing and palette
// changes, only changed rows are converted again, scripted key events arrive as BIOS words, the
// mouse, typematic repeat, closing the window, and displays missing or out of reach.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "pc/machine.h"
#include "pc/sdl/frontend.h"
#include "pc/sdl/keys.h"
#include "pc/sdl/present.h"
#include "tests/support/display.h"

using pc::sdl::SdlFrontend;

namespace {

class Window : public ::testing::Test {
protected:
    SdlFrontend* fe = nullptr;

    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        pc::resetMachine();
        fe = new SdlFrontend;
        pc::setFrontend(fe);  // the layer owns it now
    }
    void TearDown() override { pc::setFrontend(nullptr); }

    void setMode(uint16_t mode)
    {
        pc::Regs r;
        r.setAx(0x4F02);
        r.setBx(mode);
        pc::int10(r);
        ASSERT_EQ(r.ax(), 0x004F);
    }
    void setColour(uint8_t i, uint8_t r, uint8_t g, uint8_t b)
    {
        pc::outp(0x3C8, i);
        pc::outp(0x3C9, r);
        pc::outp(0x3C9, g);
        pc::outp(0x3C9, b);
    }
    static void key(SDL_Scancode sc, uint16_t mod, Uint32 type = SDL_KEYDOWN)
    {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    static uint16_t readKey()
    {
        pc::Regs r;
        r.setAx(0x0100);
        pc::int16(r);  // peek: takes the pending host events
        if (r.zero)
            return 0;
        r.setAx(0x0000);
        pc::int16(r);
        return r.ax();
    }
    static std::array<uint8_t, 3> at(const std::vector<uint8_t>& rgb, int x, int y)
    {
        size_t i = (size_t(y) * 640 + size_t(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

using Rgb = std::array<uint8_t, 3>;

}  // namespace

TEST_F(Window, PresentedFramesShowDrawingAndPaletteCycling)
{
    setMode(0x101);
    uint8_t* vram = pc::realPtr(0xA000, 0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 640; ++x)
            vram[y * 640 + x] = uint8_t(1 + x / 160);  // four stripes
    setColour(1, 63, 0, 0);
    setColour(2, 0, 63, 0);
    setColour(3, 0, 0, 63);
    setColour(4, 32, 16, 8);
    ASSERT_TRUE(fe->presentNow());
    auto shown = fe->shownRgb();
    EXPECT_EQ(at(shown, 10, 10), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(shown, 170, 50), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(shown, 330, 99), (Rgb{0, 0, 255}));
    EXPECT_EQ(at(shown, 639, 0), (Rgb{130, 65, 32}));  // 6-bit values widened
    EXPECT_EQ(at(shown, 10, 200), (Rgb{0, 0, 0}));
    EXPECT_FALSE(fe->presentNow());  // nothing changed, nothing sent

    // Cycle the four colours without drawing; the layer's own waits present the change.
    uint32_t before = fe->framesPresented();
    uint8_t dac[12];
    std::memcpy(dac, &pc::card().dac[3], 12);
    for (int i = 0; i < 4; ++i) {
        const uint8_t* c = &dac[((i + 1) % 4) * 3];
        setColour(uint8_t(1 + i), c[0], c[1], c[2]);
    }
    pc::delay(60);
    EXPECT_GT(fe->framesPresented(), before);
    shown = fe->shownRgb();
    EXPECT_EQ(at(shown, 10, 10), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(shown, 170, 50), (Rgb{0, 0, 255}));
    EXPECT_EQ(at(shown, 639, 0), (Rgb{255, 0, 0}));

    // A moved display start shows the lines below.
    pc::Regs r;
    r.setAx(0x4F07);
    r.setBx(0);
    r.setCx(0);
    r.setDx(50);
    pc::int10(r);
    ASSERT_TRUE(fe->presentNow());
    shown = fe->shownRgb();
    EXPECT_EQ(at(shown, 10, 49), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(shown, 10, 50), (Rgb{0, 0, 0}));
}

// With the mode kept, a frame takes into the window only the band of rows that changed or that
// show a colour whose palette entry changed: a mark made on the window surface outside the
// band stays, the band shows the new picture; a change of colours that are not on the screen
// sends nothing.
TEST_F(Window, OnlyTheRowsThatChangedAreConvertedAndUploaded)
{
    setMode(0x101);
    setColour(1, 63, 0, 0);
    setColour(2, 0, 63, 0);
    uint8_t* vram = pc::realPtr(0xA000, 0);
    std::memset(vram, 1, 640 * 100);
    ASSERT_TRUE(fe->presentNow());
    SDL_Surface* s = SDL_GetWindowSurface(fe->window());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->format->BytesPerPixel, 4);
    const uint32_t mark = SDL_MapRGB(s->format, 1, 2, 3);
    SDL_Rect top{0, 0, s->w, 4};
    SDL_FillRect(s, &top, mark);
    for (int y = 40; y < 43; ++y)
        std::memset(vram + y * 640 + 100, 2, 20);
    ASSERT_TRUE(fe->presentNow());
    std::vector<uint8_t> shown = fe->shownRgb();
    EXPECT_EQ(at(shown, 110, 41), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(shown, 90, 41), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(shown, 110, 43), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(shown, 5, 0), (Rgb{1, 2, 3}));  // outside the band: not converted again
    EXPECT_FALSE(fe->presentNow());

    // Colour 1 is on rows 0 to 99 only: the rows below keep a mark.
    SDL_Rect bottom{0, s->h - 4, s->w, 4};
    SDL_FillRect(s, &bottom, mark);
    setColour(1, 0, 0, 63);
    ASSERT_TRUE(fe->presentNow());
    shown = fe->shownRgb();
    EXPECT_EQ(at(shown, 5, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(at(shown, 110, 41), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(shown, 5, 479), (Rgb{1, 2, 3}));

    setColour(7, 63, 63, 0);  // nowhere on the screen
    EXPECT_FALSE(fe->presentNow());
    EXPECT_EQ(at(fe->shownRgb(), 5, 479), (Rgb{1, 2, 3}));

    // Colour 0 fills rows 100 to 479: they are taken again, the rows above keep theirs.
    SDL_FillRect(s, &top, mark);
    setColour(0, 63, 63, 63);
    ASSERT_TRUE(fe->presentNow());
    shown = fe->shownRgb();
    EXPECT_EQ(at(shown, 5, 479), (Rgb{255, 255, 255}));
    EXPECT_EQ(at(shown, 5, 100), (Rgb{255, 255, 255}));
    EXPECT_EQ(at(shown, 5, 0), (Rgb{1, 2, 3}));
    EXPECT_EQ(at(shown, 5, 99), (Rgb{0, 0, 255}));
}

// Converting a band of rows writes what converting the whole picture writes there, at every
// scale, and nothing else; the band found between two pictures spans their first and last
// differing rows.
TEST(Present, ABandOfRowsConvertsAsTheWholePictureDoes)
{
    constexpr int w = 64, h = 48;
    std::vector<uint8_t> src(size_t(w) * h);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = uint8_t(i * 13 + i / w);
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = 0xFF000000u | uint32_t(i * 0x010203);
    for (SDL_Rect to : {SDL_Rect{0, 0, 64, 48}, SDL_Rect{3, 2, 128, 96}, SDL_Rect{0, 1, 100, 75}}) {
        const int dw = to.x + to.w, dh = to.y + to.h;
        std::vector<uint32_t> whole(size_t(dw) * dh, 7), band(whole);
        pc::sdl::blit8(src.data(), w, h, w, lut, reinterpret_cast<uint8_t*>(whole.data()),
                       size_t(dw) * 4, dh, to);
        const SDL_Rect got =
            pc::sdl::blit8(src.data(), w, h, w, lut, reinterpret_cast<uint8_t*>(band.data()),
                           size_t(dw) * 4, dh, to, 10, 17);
        EXPECT_EQ(got.x, to.x);
        EXPECT_EQ(got.w, to.w);
        for (int y = 0; y < dh; ++y) {
            const bool inside = y >= got.y && y < got.y + got.h;
            const int sy = y < to.y ? -1 : int(int64_t(y - to.y) * h / to.h);
            EXPECT_EQ(inside, sy >= 10 && sy < 17) << "row " << y << " of " << to.w;
            for (int x = 0; x < dw; ++x) {
                const size_t i = size_t(y) * dw + x;
                ASSERT_EQ(band[i], inside ? whole[i] : 7u) << x << "," << y << " of " << to.w;
            }
        }
    }
    std::vector<uint8_t> other = src;
    int first = -1, end = -1;
    EXPECT_FALSE(pc::sdl::changedRows(src.data(), other.data(), w, h, first, end));
    other[size_t(5) * w + 63] ^= 1;
    other[size_t(20) * w] ^= 1;
    ASSERT_TRUE(pc::sdl::changedRows(src.data(), other.data(), w, h, first, end));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(end, 21);
    other = src;
    other[size_t(h - 1) * w] ^= 1;
    ASSERT_TRUE(pc::sdl::changedRows(src.data(), other.data(), w, h, first, end));
    EXPECT_EQ(first, h - 1);
    EXPECT_EQ(end, h);
}

TEST(Present, ScalingKeepsTheAspectAndWholeMultiples)
{
    struct Case {
        int ww, wh;
        bool integer;
        SDL_Rect want;
    };
    for (Case c :
         {Case{1280, 960, true, {0, 0, 1280, 960}}, Case{1400, 1000, true, {60, 20, 1280, 960}},
          Case{1920, 1080, true, {320, 60, 1280, 960}},
          Case{1920, 1080, false, {240, 0, 1440, 1080}}, Case{600, 400, true, {33, 0, 533, 399}}}) {
        SDL_Rect r = pc::sdl::fitRect(c.ww, c.wh, 640, 480, c.integer);
        EXPECT_EQ((std::array<int, 4>{r.x, r.y, r.w, r.h}),
                  (std::array<int, 4>{c.want.x, c.want.y, c.want.w, c.want.h}))
            << c.ww << "x" << c.wh;
    }
}

TEST_F(Window, KeyEventsArriveAsBiosWords)
{
    const uint16_t S = KMOD_LSHIFT, C = KMOD_LCTRL, A = KMOD_LALT, N = KMOD_NUM, L = KMOD_CAPS;
    struct Case {
        SDL_Scancode key;
        uint16_t mod;
        uint16_t word;
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, 0, 0x1E61},         {SDL_SCANCODE_A, S, 0x1E41},
        {SDL_SCANCODE_A, L, 0x1E41},         {SDL_SCANCODE_A, uint16_t(L | S), 0x1E61},
        {SDL_SCANCODE_A, C, 0x1E01},         {SDL_SCANCODE_A, A, 0x1E00},
        {SDL_SCANCODE_Z, 0, 0x2C7A},         {SDL_SCANCODE_Q, S, 0x1051},
        {SDL_SCANCODE_1, 0, 0x0231},         {SDL_SCANCODE_1, S, 0x0221},
        {SDL_SCANCODE_0, 0, 0x0B30},         {SDL_SCANCODE_2, S, 0x0340},
        {SDL_SCANCODE_1, A, 0x7800},         {SDL_SCANCODE_SEMICOLON, 0, 0x273B},
        {SDL_SCANCODE_SEMICOLON, S, 0x273A}, {SDL_SCANCODE_EQUALS, 0, 0x0D3D},
        {SDL_SCANCODE_EQUALS, S, 0x0D2B},    {SDL_SCANCODE_MINUS, 0, 0x0C2D},
        {SDL_SCANCODE_SLASH, S, 0x353F},     {SDL_SCANCODE_APOSTROPHE, S, 0x2822},
        {SDL_SCANCODE_COMMA, 0, 0x332C},     {SDL_SCANCODE_UP, 0, 0x4800},
        {SDL_SCANCODE_DOWN, 0, 0x5000},      {SDL_SCANCODE_LEFT, 0, 0x4B00},
        {SDL_SCANCODE_RIGHT, 0, 0x4D00},     {SDL_SCANCODE_HOME, 0, 0x4700},
        {SDL_SCANCODE_END, 0, 0x4F00},       {SDL_SCANCODE_PAGEUP, 0, 0x4900},
        {SDL_SCANCODE_PAGEDOWN, 0, 0x5100},  {SDL_SCANCODE_INSERT, 0, 0x5200},
        {SDL_SCANCODE_DELETE, 0, 0x5300},    {SDL_SCANCODE_LEFT, C, 0x7300},
        {SDL_SCANCODE_UP, N, 0x4800},        {SDL_SCANCODE_KP_8, 0, 0x4800},
        {SDL_SCANCODE_KP_8, N, 0x4838},      {SDL_SCANCODE_KP_3, 0, 0x5100},
        {SDL_SCANCODE_KP_PERIOD, N, 0x532E}, {SDL_SCANCODE_KP_ENTER, 0, 0x1C0D},
        {SDL_SCANCODE_KP_PLUS, 0, 0x4E2B},   {SDL_SCANCODE_RETURN, 0, 0x1C0D},
        {SDL_SCANCODE_ESCAPE, 0, 0x011B},    {SDL_SCANCODE_SPACE, 0, 0x3920},
        {SDL_SCANCODE_BACKSPACE, 0, 0x0E08}, {SDL_SCANCODE_TAB, 0, 0x0F09},
        {SDL_SCANCODE_TAB, S, 0x0F00},       {SDL_SCANCODE_F1, 0, 0x3B00},
        {SDL_SCANCODE_F10, 0, 0x4400},       {SDL_SCANCODE_F1, S, 0x5400},
        {SDL_SCANCODE_F2, C, 0x5F00},        {SDL_SCANCODE_F3, A, 0x6A00},
    };
    for (const Case& c : cases) {
        key(c.key, c.mod);
        key(c.key, c.mod, SDL_KEYUP);
        EXPECT_EQ(readKey(), c.word) << SDL_GetScancodeName(c.key) << " mod " << c.mod;
        EXPECT_EQ(pc::keysWaiting(), 0);
    }
    // Modifiers alone, and Alt+Enter (full screen), give no key.
    for (SDL_Scancode k :
         {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_CAPSLOCK}) {
        key(k, 0);
        key(k, 0, SDL_KEYUP);
    }
    key(SDL_SCANCODE_RETURN, A);
    key(SDL_SCANCODE_RETURN, A, SDL_KEYUP);
    EXPECT_EQ(readKey(), 0);
    // The host's own repeats are not keys; the typematic setting makes them.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.repeat = 1;
    e.key.keysym.scancode = SDL_SCANCODE_B;
    SDL_PushEvent(&e);
    EXPECT_EQ(readKey(), 0);
}

TEST_F(Window, HeldKeyRepeatsAtTheTypematicRate)
{
    struct Case {
        uint8_t code;
        uint32_t ms;
    };
    for (Case c : {Case{0x00, 33}, Case{0x0B, 91}, Case{0x1F, 500}})
        EXPECT_EQ(pc::sdl::typematicPeriodMs(c.code), c.ms);
    EXPECT_EQ(pc::sdl::typematicDelayMs(0), 250u);
    EXPECT_EQ(pc::sdl::typematicDelayMs(3), 1000u);

    pc::Regs r;
    r.setAx(0x0305);
    r.setBx(0x0000);  // 250 ms, then 30 a second
    pc::int16(r);
    // A held key repeats, and stops when let go. How many repeats come in a given time is
    // the periods' business, checked above; a busy machine must not fail this test.
    key(SDL_SCANCODE_X, 0);
    for (int i = 0; i < 50 && pc::keysWaiting() < 3; ++i)
        pc::delay(100);
    EXPECT_GE(pc::keysWaiting(), 3);
    key(SDL_SCANCODE_X, 0, SDL_KEYUP);
    pc::clearKeys();
    pc::delay(200);
    EXPECT_EQ(pc::keysWaiting(), 0);
}

TEST_F(Window, MouseFollowsThePointerIn640x480)
{
    setMode(0x101);
    fe->presentNow();  // the picture fills the dummy display's 640x480 window
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 50;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    pc::Regs r;
    r.setAx(0x0003);
    pc::int33(r);
    EXPECT_EQ(r.cx(), 100);
    EXPECT_EQ(r.dx(), 50);
    EXPECT_EQ(r.bx(), 2);
    r.setAx(0x000B);
    pc::int33(r);
    EXPECT_EQ(int16_t(r.cx()), -220);  // from the driver's start in the middle
    EXPECT_EQ(int16_t(r.dx()), -190);
}

// A program that keeps setting the position and never reads the motion lets the window's motion
// pile up: the counters stop at the end of their 16 bits rather than wrap round to a motion the
// other way.
TEST_F(Window, MotionFromTheWindowHoldsTheCountersAtTheirEnds)
{
    setMode(0x101);
    fe->presentNow();
    pc::Regs r;
    for (int i = 0; i < 80; ++i) {  // 80 x 639 right, 80 x 479 down
        r.setAx(0x0004);
        r.setCx(0);
        r.setDx(0);
        pc::int33(r);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 639;
        e.motion.y = 479;
        SDL_PushEvent(&e);
        r.setAx(0x0003);
        pc::int33(r);
        ASSERT_EQ(r.cx(), 639);
    }
    r.setAx(0x000B);
    pc::int33(r);
    EXPECT_EQ(int16_t(r.cx()), 32767);
    EXPECT_EQ(int16_t(r.dx()), 32767);
}

namespace {

// A program's wait for the start of a retrace: the bit clear, then set. False when the bit
// did not come within a second.
bool waitRetrace()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (pc::inp(0x3DA) & 8)
        if (std::chrono::steady_clock::now() > until)
            return false;
    while (!(pc::inp(0x3DA) & 8))
        if (std::chrono::steady_clock::now() > until)
            return false;
    return true;
}

}  // namespace

// A retrace wait on the host's clock sleeps until half a millisecond before the bit next
// changes (the retrace is the first millisecond of every 14), never past it: a sleep planned
// past the change would miss the retrace and wait a whole period for the next. How late the
// host wakes a sleeper is its own; the program's time pins the waits' lengths below.
TEST(WindowRetrace, ASleepForTheRetraceEndsBeforeTheBitChanges)
{
    struct Case {
        uint64_t beganUs, wakeUs;
    } cases[] = {
        {0, 500},       // in the first retrace: it ends at 1 ms
        {999, 500},     // its last microsecond: already past the wake-up
        {1000, 13500},  // just after it: the next begins at 14 ms
        {7300, 13500},    {13499, 13500},   {13700, 13500},  // closer than the lead: no sleep
        {14000, 14500},                                      // in the second retrace
        {15000, 27500},   {140000, 140500},                  // the eleventh retrace
        {140999, 140500}, {141000, 153500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlFrontend::retraceWakeUs(c.beganUs), c.wakeUs) << c.beganUs;
}

// On the program's own time nothing sleeps for the retrace: each read of the port moves the
// time by a millisecond, so a wait from the start of the time ends at the first retrace's
// millisecond (14) and each further wait a period later. An idle pass moves it by 10 ms,
// whenever the loop's next timer is.
TEST(WindowOnProgramTime, RetraceWaitsAndIdlePassesTakeTheProgramsTime)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("PC_CLOCK", "program", 1);
    pc::resetMachine();
    auto* fe = new SdlFrontend;
    pc::setFrontend(fe);
    unsetenv("PC_CLOCK");
    ASSERT_TRUE(fe->programTime());
    ASSERT_EQ(fe->nowMs(), 0u);
    ASSERT_TRUE(waitRetrace());
    EXPECT_EQ(fe->nowMs(), 14u);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(waitRetrace());
    EXPECT_EQ(fe->nowMs(), 154u);
    // An idle pass moves it by 10 ms, a timer a minute away or not.
    pc::idle(6000);
    EXPECT_EQ(fe->nowMs(), 164u);
    pc::setFrontend(nullptr);
}

// An event loop with nothing to do before a timer a minute away sleeps until then, but a key
// ends the sleep.
TEST_F(Window, InputEndsAnIdleSleepBeforeItsTimer)
{
    setMode(0x101);
    const int32_t start = pc::clock();
    key(SDL_SCANCODE_K, 0);
    pc::idle(start + 6000);
    EXPECT_LT(pc::clock() - start, 6000);
    EXPECT_EQ(readKey(), 0x256B);
}

TEST_F(Window, ClosingTheWindowEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setMode(0x101);
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            pc::idle();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(WindowMissing, DisplayGivesOneMessageNamingHeadless)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("DISPLAY", ":97531", 1);
            SdlFrontend f;
        },
        ::testing::ExitedWithCode(1), "PC_FRONTEND=headless");
}

// SDL falls back to its offscreen driver when it reaches no display, and its dummy drivers
// (dummy, and evdev, which reads the console's keys) show nothing either: such a front end
// counts as unseen unless SDL_VIDEODRIVER asked for that driver, alone or in a comma list, in
// any case. Real drivers are never unseen, and a name that only begins like the driver is not
// the driver.
TEST(WindowUnseen, OnlyAnOffscreenOrDummyDriverNotAskedForIsUnseen)
{
    struct Case {
        const char* driver;
        const char* asked;
        bool unseen;
    };
    const Case cases[] = {
        {"offscreen", nullptr, true},      {"offscreen", "", true},
        {"dummy", nullptr, true},          {"evdev", nullptr, true},
        {"offscreen", "x11", true},        {"offscreen", "dummy", true},
        {"dummy", "offscreen", true},      {"offscreen", "offscreen2", true},
        {"offscreen", "off", true},        {"offscreen", "offscreen", false},
        {"offscreen", "OffScreen", false}, {"offscreen", "x11,offscreen", false},
        {"dummy", "dummy,x11", false},     {"dummy", "dummy", false},
        {"evdev", "evdev", false},         {"x11", nullptr, false},
        {"wayland", nullptr, false},       {"KMSDRM", nullptr, false},
        {"x11", "offscreen", false},       {nullptr, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlFrontend::unseenUnasked(c.driver, c.asked), c.unseen)
            << (c.driver ? c.driver : "(none)") << " asked " << (c.asked ? c.asked : "(none)");
}

// A DISPLAY that no server answers: SDL starts on its offscreen driver, and the front end says
// that the window cannot be shown and on which display, and ends the program with 1 instead of
// playing unseen.
TEST(WindowUnseen, UnreachableDisplayIsNamedAndEndsWithOne)
{
    if (consoleDisplayOpen())
        GTEST_SKIP() << "SDL may show the window on this console's own display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setUnreachableDisplay();
            SdlFrontend f;
        },
        ::testing::ExitedWithCode(1),
        "the window cannot be shown: the display DISPLAY=:97531 cannot be reached");
}

// No display set at all (PC_FRONTEND=sdl asks for the window anyway): the message says so.
TEST(WindowUnseen, NoDisplaySetIsSaidAndEndsWithOne)
{
    if (consoleDisplayOpen())
        GTEST_SKIP() << "SDL may show the window on this console's own display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setUnreachableDisplay();
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            SdlFrontend f;
        },
        ::testing::ExitedWithCode(1), "the window cannot be shown: no display is set");
}

// The offscreen driver asked for by name is the user's choice: the front end runs on it.
TEST(WindowUnseen, OffscreenDriverAskedForRuns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const DbusLeaksIgnored quiet;  // the child ends normally, where leaks are looked for
    EXPECT_EXIT(
        {
            setUnreachableDisplay();
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            {
                SdlFrontend f;
                std::fprintf(stderr, "running on %s\n", SDL_GetCurrentVideoDriver());
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "running on offscreen");
}

// A display that is there (a virtual X server) gets the window, on X.
TEST(WindowUnseen, ReachableDisplayGetsTheWindow)
{
    if (access(kXvfb, X_OK) != 0)
        GTEST_SKIP() << "no Xvfb";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const DbusLeaksIgnored quiet;
    EXPECT_EXIT(
        {
            {
                VirtualDisplay x;  // ends after the front end, or with this process
                if (!x.running()) {
                    std::fprintf(stderr, "Xvfb did not start\n");
                    std::exit(2);
                }
                setUnreachableDisplay();
                setenv("DISPLAY", x.name().c_str(), 1);
                setenv("SDL_AUDIODRIVER", "dummy", 1);
                SdlFrontend f;
                std::fprintf(stderr, "running on %s\n", SDL_GetCurrentVideoDriver());
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "running on x11");
}
