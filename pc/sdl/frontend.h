// The window front end: the card's visible screen in a scalable SDL2 window, the host keyboard
// and mouse as the BIOS and the mouse driver give them, sound through the audio device.
//
// Chosen when a display is there (or PC_FRONTEND=sdl). Environment: PC_SCALE=fit fills the
// window (4:3 kept) instead of the default whole multiples of 640x480; PC_SOUNDFONT and
// PC_CD_AUDIO_DIR for the sound (pc/ail.h); PC_SCRIPT and PC_KEYS give scripted input as in the
// headless front end, in real time, or with PC_CLOCK=program on the program's own time
// (pc/progtime.h): while the script lasts nothing sleeps and its waits count only the
// program's, so it plays the same however slow the machine (the window then runs on, in step
// with the host's clock, for whoever takes over); the sound then follows that time unheard.
// Not on the program's time, a program that reads the retrace bit in a loop sleeps until just
// before the bit changes, an event loop with nothing to do until its next timer or input, and
// short delays a display's frame at a time (pc/sdl/pace.h). Alt+Enter toggles full screen;
// closing the window ends the program with exit code 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

#include "pc/keyscript.h"
#include "pc/pc.h"
#include "pc/progtime.h"
#include "pc/sdl/pace.h"

namespace pc::sdl {

class SdlFrontend : public Frontend {
public:
    // Without a display, or on a video driver that shows nothing and that SDL_VIDEODRIVER did
    // not ask for: one line naming the display and the headless mode, exit code 1.
    SdlFrontend();
    ~SdlFrontend() override;
    const char* name() const override { return "sdl"; }
    uint64_t nowMs() override;
    bool programTime() const override { return programClock_; }
    void sleepMs(uint32_t ms) override;
    void poll(Poll why) override;
    void waitKey() override;
    void idleUntil(uint64_t dueMs) override;
    void textMode() override { dirty_ = true; }
    void shutdown() override;

    // For tests: shows the screen now if it changed (true when a frame went out), and what the
    // window shows, one RGB triple per card pixel (width x height of the card).
    bool presentNow();
    std::vector<uint8_t> shownRgb();
    SDL_Window* window() const { return window_; }
    // When a sleep for the retrace bit's next change ends, for a wait begun `us` microseconds
    // after the start: kRetraceLeadUs before the change, or at once when that has passed.
    static uint64_t retraceWakeUs(uint64_t us);
    // Whether SDL's video driver `driver` shows nothing (its offscreen or dummy drivers) while
    // `asked` (SDL_VIDEODRIVER's value, or null) does not name it: SDL fell back to it on its
    // own, for want of a display. Such a front end says so and exits with 1.
    static bool unseenUnasked(const char* driver, const char* asked);
    // The display the window was meant for, for that message: "the display DISPLAY=:97 cannot
    // be reached (...)", or that none is set.
    static std::string displayNamed();
    uint32_t framesPresented() const { return presented_; }

private:
    void ensureWindow();
    void pump(bool host);  // host: ask the system for new events too
    void handle(const SDL_Event& e);
    void keyDown(const SDL_KeyboardEvent& k);
    void repeatKeys(uint64_t now);
    void wait(uint32_t maxMs);
    void maybePresent(uint64_t now);
    bool frameChanged();
    void present();
    void quit();
    uint64_t nowUs() const;     // the host's steady clock, for delays
    uint64_t realMs() const;    // the host's clock since start, for the window's own upkeep
    bool paced() const;         // on program time with a script to play: nothing sleeps
    void keepAlive();           // the window's events and frames while nothing sleeps
    void sleepToRetraceEdge();  // until kRetraceLeadUs before the retrace bit next changes
    void idleToDue();           // an idle poll of idleUntil on the host's clock

    static constexpr uint64_t kPumpMs = 4;
    static constexpr uint32_t kQuietCheckMs = 50;
    static constexpr uint32_t kQuietIdleMs = 40;
    // A picture that has not changed (nor input come) for this long stands still.
    static constexpr uint32_t kStillMs = 100;
    // How long before the retrace bit changes a sleep for it ends: a late wake-up of up to this
    // plus the retrace's millisecond still finds the retrace.
    static constexpr uint64_t kRetraceLeadUs = 500;
    // The longest sleep of an event loop that waits for its next timer.
    static constexpr uint32_t kMaxIdleMs = 250;

    KeyScript script_{"window"};  // PC_SCRIPT / PC_KEYS, run on nowMs()
    bool programClock_ = false;   // PC_CLOCK=program
    ProgramTime time_;
    SDL_Window* window_ = nullptr;
    uint64_t startUs_ = 0;       // nowUs() at the start: realMs() counts from there
    uint32_t retraceReads_ = 0;  // reads of the retrace bit with no other poll between them
    bool idleDue_ = false;       // the idle poll under way has a time it may sleep until ...
    uint64_t idleDueMs_ = 0;     // ... this, on nowMs()
    uint64_t lastPresent_ = 0, lastPump_ = 0, lastActivity_ = 0;
    uint32_t frameMs_ = 16;
    bool integer_ = true;
    bool dirty_ = true;
    bool usesMouse_ = false;
    bool sdlUp_ = false;
    uint32_t presented_ = 0;

    // What the window shows now.
    std::vector<uint8_t> frame_, shown_;
    // An 8-bit picture that changed only in the rows [bandFrom_, bandTo_): shown_ holds it.
    bool band_ = false;
    int bandFrom_ = 0, bandTo_ = 0;
    uint8_t shownDac_[768] = {};
    uint16_t shownMode_ = 0xFFFF;
    bool shownGraphics_ = false;
    SDL_Rect picture_{0, 0, 0, 0};

    DelaySchedule schedule_;

    // The key held down, for the typematic repeat.
    SDL_Scancode held_ = SDL_SCANCODE_UNKNOWN;
    uint64_t nextRepeat_ = 0;
};

}  // namespace pc::sdl
