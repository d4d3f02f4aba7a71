// The window front end.
#include "pc/sdl/frontend.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "pc/ail_engine.h"
#include "pc/machine.h"
#include "pc/sdl/keys.h"
#include "pc/sdl/present.h"
#include "pc/sdl/sound.h"

namespace pc::sdl {

namespace {

int bytesPerPixel(const Card& c)
{
    switch (c.mode & 0x1FF) {
        case 0x110:
        case 0x111:
            return 2;
        case 0x112:
            return 4;
        default:
            return 1;
    }
}

// The visible 8-bit picture from the display start, rows bounded by video memory.
void visible8(const Card& c, std::vector<uint8_t>& out)
{
    out.assign(size_t(c.width) * c.height, 0);
    size_t limit = c.vram.size() > 0x10000 ? c.vram.size() - 0x10000 : 0;
    for (int y = 0; y < c.height; ++y) {
        size_t row = (size_t(c.startY) + size_t(y)) * c.scanWidth + c.startX;
        if (row >= limit)
            break;
        std::memcpy(&out[size_t(y) * c.width], &c.vram[row],
                    std::min<size_t>(c.width, limit - row));
    }
}

// Where video memory no longer holds `shown` (a picture of the same size): the band of rows
// [first, end) outside which it does; false when it holds it all. Row by row, no copy.
bool changedBand(const Card& c, const std::vector<uint8_t>& shown, int& first, int& end)
{
    size_t limit = c.vram.size() > 0x10000 ? c.vram.size() - 0x10000 : 0;
    auto same = [&](int y) {
        size_t row = (size_t(c.startY) + size_t(y)) * c.scanWidth + c.startX;
        return row >= limit || std::memcmp(&shown[size_t(y) * c.width], &c.vram[row],
                                           std::min<size_t>(c.width, limit - row)) == 0;
    };
    int top = 0;
    while (top < c.height && same(top))
        ++top;
    if (top == c.height)
        return false;
    int bottom = c.height;
    while (bottom > top + 1 && same(bottom - 1))
        --bottom;
    first = top;
    end = bottom;
    return true;
}

// Where the visible picture shows a colour whose palette entry differs between `dac` and
// `shownDac`: the band of rows [first, end) outside which it does not; false when it shows none
// of them (a palette cycle of colours that are not on the screen changes nothing there).
bool paletteBand(const Card& c, const uint8_t* shownDac, int& first, int& end)
{
    bool differs[256];
    bool any = false;
    for (int i = 0; i < 256; ++i) {
        differs[i] = std::memcmp(&c.dac[i * 3], &shownDac[i * 3], 3) != 0;
        any = any || differs[i];
    }
    if (!any)
        return false;
    size_t limit = c.vram.size() > 0x10000 ? c.vram.size() - 0x10000 : 0;
    auto shows = [&](int y) {
        size_t row = (size_t(c.startY) + size_t(y)) * c.scanWidth + c.startX;
        if (row >= limit)
            return false;
        const uint8_t* p = &c.vram[row];
        const size_t n = std::min<size_t>(c.width, limit - row);
        for (size_t x = 0; x < n; ++x)
            if (differs[p[x]])
                return true;
        return false;
    };
    int top = 0;
    while (top < c.height && !shows(top))
        ++top;
    if (top == c.height)
        return false;
    int bottom = c.height;
    while (bottom > top + 1 && !shows(bottom - 1))
        --bottom;
    first = top;
    end = bottom;
    return true;
}

// Copies the rows [first, end) of the visible picture into `out` (as visible8 lays it out).
void visibleRows(const Card& c, int first, int end, std::vector<uint8_t>& out)
{
    size_t limit = c.vram.size() > 0x10000 ? c.vram.size() - 0x10000 : 0;
    for (int y = first; y < end; ++y) {
        size_t row = (size_t(c.startY) + size_t(y)) * c.scanWidth + c.startX;
        if (row >= limit)
            break;
        std::memcpy(&out[size_t(y) * c.width], &c.vram[row],
                    std::min<size_t>(c.width, limit - row));
    }
}

}  // namespace

SdlFrontend::SdlFrontend()
{
    // Ctrl+C in the terminal stays the shell's; the plain framebuffer is cheapest without a GPU
    // (the environment variable of the same name still wins).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(
            stderr,
            "pc: cannot open a window (%s); run with PC_FRONTEND=headless to play without one\n",
            SDL_GetError());
        std::exit(1);
    }
    sdlUp_ = true;
    // Without a display it can reach (a stale DISPLAY, another user's under sudo, none at all),
    // SDL still starts on its offscreen driver, and the program would play unseen until killed.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (unseenUnasked(driver, SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
        std::fprintf(stderr,
                     "pc: the window cannot be shown: %s, and SDL found only its %s video "
                     "driver, which shows nothing; run with PC_FRONTEND=headless to play "
                     "without a window\n",
                     displayNamed().c_str(), driver);
        shutdown();
        std::exit(1);
    }
    startUs_ = nowUs();
    SDL_DisplayMode dm;
    if (SDL_GetCurrentDisplayMode(0, &dm) == 0 && dm.refresh_rate > 0)
        frameMs_ = uint32_t(std::max(1, 1000 / dm.refresh_rate));
    const char* scale = std::getenv("PC_SCALE");
    integer_ = !(scale && std::string(scale) == "fit");
    script_.addFromEnvironment();
    const char* clock = std::getenv("PC_CLOCK");
    programClock_ = clock && std::string(clock) == "program";
    // The audio device plays on the host's clock, and a program sees when its sounds end: on
    // the program's time the sound library runs without a device, on that time, unheard.
    if (!programClock_)
        pc::ail::setBackend(&soundBackend());
}

SdlFrontend::~SdlFrontend() { shutdown(); }

bool SdlFrontend::unseenUnasked(const char* driver, const char* asked)
{
    if (!driver)
        return false;
    const std::string d = driver;
    // "evdev" is the dummy driver reading the console's input devices.
    if (d != "offscreen" && d != "dummy" && d != "evdev")
        return false;
    // SDL_VIDEODRIVER may list several drivers, commas between them, in any case.
    const std::string list = asked ? asked : "";
    size_t from = 0;
    while (from <= list.size()) {
        size_t end = list.find(',', from);
        if (end == std::string::npos)
            end = list.size();
        if (SDL_strcasecmp(list.substr(from, end - from).c_str(), driver) == 0)
            return false;
        from = end + 1;
    }
    return true;
}

std::string SdlFrontend::displayNamed()
{
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (!v || !*v)
            continue;
        named += (named.empty() ? "" : " and ") + std::string(name) + "=" + v;
    }
    if (named.empty())
        return "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)";
    // Under sudo the display is often there but refuses root, who holds no key to it.
    return "the display " + named +
           " cannot be reached (one that is gone, or that does not let this user in, as under "
           "sudo)";
}

uint64_t SdlFrontend::realMs() const { return (nowUs() - startUs_) / 1000; }

uint64_t SdlFrontend::nowMs() { return programClock_ ? time_.now() : realMs(); }

bool SdlFrontend::paced() const { return programClock_ && !script_.spent(); }

void SdlFrontend::keepAlive()
{
    // The window's events, held keys and frames keep to the host's clock: on program time,
    // where nothing sleeps, and after a short delay's one sleep.
    const uint64_t now = realMs();
    if (now - lastPump_ >= kPumpMs)
        pump(true);
    repeatKeys(now);
    maybePresent(now);
}

void SdlFrontend::ensureWindow()
{
    if (window_ || !sdlUp_)
        return;
    int scale = 2;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        while (scale > 1 && (640 * scale > usable.w || 480 * scale + 40 > usable.h))
            --scale;
    const char* title = program_invocation_short_name ? program_invocation_short_name : "pc";
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                               480 * scale, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        std::fprintf(
            stderr,
            "pc: cannot open a window (%s); run with PC_FRONTEND=headless to play without one\n",
            SDL_GetError());
        std::exit(1);
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    if (usesMouse_)
        SDL_ShowCursor(SDL_DISABLE);
    dirty_ = true;
}

void SdlFrontend::quit()
{
    std::fflush(stdout);
    std::exit(0);  // the layer's exit hook calls shutdown
}

void SdlFrontend::keyDown(const SDL_KeyboardEvent& k)
{
    SDL_Scancode sc = k.keysym.scancode;
    if ((k.keysym.mod & KMOD_ALT) && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)) {
        if (window_) {
            bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            dirty_ = true;
        }
        return;
    }
    uint16_t w = biosKeyWord(sc, k.keysym.mod);
    if (!w)
        return;
    pushKey(w);
    held_ = sc;
    nextRepeat_ = realMs() + typematicDelayMs(typematic().delay);
}

void SdlFrontend::repeatKeys(uint64_t now)
{
    if (held_ == SDL_SCANCODE_UNKNOWN || now < nextRepeat_)
        return;
    // One repeat per pass: a program that was busy does not find a burst of stale keys.
    uint16_t w = biosKeyWord(held_, uint16_t(SDL_GetModState()));
    if (w)
        pushKey(w);
    uint32_t period = typematicPeriodMs(typematic().rate);
    nextRepeat_ += period;
    if (nextRepeat_ <= now)
        nextRepeat_ = now + period;
}

void SdlFrontend::handle(const SDL_Event& e)
{
    if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN)
        lastActivity_ = realMs();
    switch (e.type) {
        case SDL_QUIT:
            quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    held_ = SDL_SCANCODE_UNKNOWN;
                    setMouseButtons(0);
                    break;
                default:
                    dirty_ = true;
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat)
                keyDown(e.key);  // repeats come from the typematic setting
            break;
        case SDL_KEYUP:
            if (e.key.keysym.scancode == held_)
                held_ = SDL_SCANCODE_UNKNOWN;
            break;
        case SDL_MOUSEMOTION: {
            if (picture_.w <= 0 || picture_.h <= 0)
                break;
            // The driver's position follows the host pointer over the picture, in 640x480.
            int x = std::clamp(int(int64_t(e.motion.x - picture_.x) * 640 / picture_.w), 0, 639);
            int y = std::clamp(int(int64_t(e.motion.y - picture_.y) * 480 / picture_.h), 0, 479);
            Machine& m = machine();
            if (x != m.mouseX || y != m.mouseY)
                mouseMotion(x - m.mouseX, y - m.mouseY);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            unsigned bit = e.button.button == SDL_BUTTON_LEFT     ? 1u
                           : e.button.button == SDL_BUTTON_RIGHT  ? 2u
                           : e.button.button == SDL_BUTTON_MIDDLE ? 4u
                                                                  : 0u;
            unsigned b = machine().buttons;
            setMouseButtons(e.type == SDL_MOUSEBUTTONDOWN ? b | bit : b & ~bit);
            break;
        }
        default:
            break;
    }
}

void SdlFrontend::pump(bool host)
{
    if (host) {
        SDL_PumpEvents();
        lastPump_ = realMs();
    }
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        handle(e);
}

void SdlFrontend::wait(uint32_t maxMs)
{
    uint64_t now = realMs();
    uint32_t t = maxMs;
    if (held_ != SDL_SCANCODE_UNKNOWN)
        t = std::min<uint64_t>(t, nextRepeat_ > now ? nextRepeat_ - now : 0);
    if (t > 0) {
        SDL_WaitEventTimeout(nullptr, int(t));  // asks the host for its events itself
        lastPump_ = realMs();
        pump(false);
    } else {
        pump(true);
    }
    now = realMs();
    repeatKeys(now);
    maybePresent(now);
}

void SdlFrontend::poll(Poll why)
{
    if (!sdlUp_)
        return;
    bool input =
        why == Poll::KeyPeek || why == Poll::KeyRead || why == Poll::Mouse || why == Poll::Idle;
    if (why == Poll::Mouse && !usesMouse_) {
        // The program reads the mouse, so it draws its own pointer.
        usesMouse_ = true;
        if (window_)
            SDL_ShowCursor(SDL_DISABLE);
    }
    if (input || card().graphics)
        ensureWindow();
    if (programClock_)
        time_.poll(why);
    if (paced()) {
        keepAlive();
        if (input)
            script_.run(nowMs());
        return;
    }
    if (why == Poll::Retrace) {
        // A program waits for the retrace by reading the port in a loop: from the loop's
        // second read on, the front end sleeps until just before the bit changes, and the
        // loop sees the change itself. Spinning through the wait kept a core busy.
        if (!programClock_ && ++retraceReads_ >= 2)
            sleepToRetraceEdge();
    } else {
        retraceReads_ = 0;
    }
    if (why == Poll::Idle) {
        if (idleDue_ && !programClock_) {
            idleToDue();
            return;
        }
        // The event loop has nothing to do: sleep until input or the next clock tick. After a
        // quiet second (no input, nothing new on the screen) a tick may come a little late: the
        // programs' timers run at a tenth of a second and slower, and waking less is what
        // makes idling cost nothing.
        bool quiet = realMs() - lastActivity_ > 1000;
        wait(quiet ? kQuietIdleMs : 10);
        script_.run(nowMs());
        return;
    }
    // Asking the host for its events costs a little; a program polling in a tight loop does so
    // every few milliseconds and reads the events already queued in between.
    uint64_t now = realMs();
    pump(now - lastPump_ >= kPumpMs || why == Poll::KeyRead);
    repeatKeys(now);
    if (input)
        script_.run(nowMs());
    maybePresent(now);
}

uint64_t SdlFrontend::nowUs() const
{
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

void SdlFrontend::idleUntil(uint64_t dueMs)
{
    idleDue_ = true;
    idleDueMs_ = dueMs;
    poll(Poll::Idle);
    idleDue_ = false;
}

void SdlFrontend::idleToDue()
{
    // The event loop has nothing to do before its next timer, but input: whatever it drew goes
    // out now, and the front end sleeps until the timer (or the script's next step, or a held
    // key's repeat). Each wake-up of a window costs more than the loop's pass.
    const uint64_t now = realMs();
    lastPresent_ = now;
    if (window_ && frameChanged()) {
        present();
        lastActivity_ = now;
    }
    uint64_t t = idleDueMs_ > now ? idleDueMs_ - now : 0;
    if (!script_.spent())
        t = std::min<uint64_t>(t, script_.due() > now ? script_.due() - now : 0);
    wait(uint32_t(std::min<uint64_t>(t, kMaxIdleMs)));
    script_.run(nowMs());
}

uint64_t SdlFrontend::retraceWakeUs(uint64_t us)
{
    const uint64_t edgeUs = nextRetraceEdge(us / 1000) * 1000;
    return edgeUs - std::min(edgeUs, kRetraceLeadUs);
}

void SdlFrontend::sleepToRetraceEdge()
{
    const uint64_t wakeUs = startUs_ + retraceWakeUs(nowUs() - startUs_);
    for (uint64_t now = nowUs(); now < wakeUs; now = nowUs()) {
        const uint64_t left = wakeUs - now;
        if (left >= 2000)
            wait(uint32_t(left / 1000 - 1));  // the window's events and frames meanwhile
        else
            std::this_thread::sleep_for(std::chrono::microseconds(left));
    }
}

void SdlFrontend::sleepMs(uint32_t ms)
{
    retraceReads_ = 0;
    if (programClock_) {
        time_.sleep(ms);
        if (paced()) {
            keepAlive();
            return;
        }
    }
    // Waits of whole milliseconds end up to a millisecond late each; the last stretch is slept
    // to the microsecond, and the schedule takes back what that still overshoots (pc/sdl/pace.h).
    // A short delay sleeps a display's frame, and as long as an idle pass on a quiet screen
    // while the picture stands still (a program waiting a millisecond at a time for a key shows
    // nothing meanwhile); the delays after it take back the rest.
    const uint64_t start = nowUs();
    const uint64_t due = schedule_.due(start, ms);
    const bool still = realMs() - lastActivity_ > kStillMs;
    const uint64_t end =
        schedule_.wakeAt(start, still ? kQuietIdleMs * 1000 : DelaySchedule::kMinSleepUs);
    if (end > due) {
        // A short delay's sleep: how late it ends does not matter, so it is one sleep, and
        // the window's events are taken after it (a wait on them costs twice a plain sleep).
        std::this_thread::sleep_for(std::chrono::microseconds(end - start));
        keepAlive();
        schedule_.ended(nowUs());
        return;
    }
    for (uint64_t now = nowUs(); now < end; now = nowUs()) {
        const uint64_t left = end - now;
        if (left >= 2000) {
            wait(uint32_t(std::min<uint64_t>(left / 1000 - 1, 10)));
            continue;
        }
        // Under 2 ms: the window stays alive without waiting on its events.
        if (realMs() - lastPump_ >= kPumpMs) {
            pump(true);
            const uint64_t ms2 = realMs();
            repeatKeys(ms2);
            maybePresent(ms2);
            continue;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(left));
    }
    schedule_.ended(nowUs());
}

void SdlFrontend::waitKey()
{
    ensureWindow();
    while (paced() && keysWaiting() == 0) {
        script_.run(nowMs());
        if (keysWaiting() > 0)
            return;
        time_.waitFor(script_.due());
        keepAlive();
    }
    // Nothing draws while the program waits here: once the screen is up to date, only input
    // (and a held key's repeat) can end the wait.
    uint64_t since = realMs();
    script_.run(nowMs());
    while (keysWaiting() == 0) {
        // A script's next step is due at its time; without one only the host's input comes.
        const uint64_t now = nowMs();
        uint32_t t = lastPresent_ > since ? 250 : 10;
        if (!script_.spent())
            t = uint32_t(std::min<uint64_t>(t, script_.due() > now ? script_.due() - now : 1));
        wait(t);
        if (programClock_)
            time_.sleep(t);
        script_.run(nowMs());
    }
}

void SdlFrontend::maybePresent(uint64_t now)
{
    // After a second without change or input the screen is looked at less often; the first
    // change after that shows within kQuietCheckMs.
    uint32_t every = now - lastActivity_ > 1000 ? std::max(frameMs_, kQuietCheckMs) : frameMs_;
    if (!window_ || now - lastPresent_ < every)
        return;
    lastPresent_ = now;
    if (frameChanged()) {
        present();
        lastActivity_ = now;
    }
}

bool SdlFrontend::frameChanged()
{
    const Card& c = card();
    bool changed = dirty_ || c.graphics != shownGraphics_ || c.mode != shownMode_;
    if (!c.graphics) {
        frame_.clear();
        return changed;
    }
    if (bytesPerPixel(c) == 1) {
        // With the same mode only the band of rows that changed, and of rows that show a
        // colour whose palette entry changed, is taken into what is shown, and only that band
        // is converted and uploaded.
        changed = changed || shown_.size() != size_t(c.width) * c.height;
        if (changed) {
            visible8(c, frame_);
            return true;
        }
        int first = 0, end = 0, colourFirst = 0, colourEnd = 0;
        const bool rows = changedBand(c, shown_, first, end);
        const bool colours = std::memcmp(c.dac, shownDac_, sizeof shownDac_) != 0 &&
                             paletteBand(c, shownDac_, colourFirst, colourEnd);
        if (!rows && !colours) {
            std::memcpy(shownDac_, c.dac, sizeof shownDac_);  // no colour on the screen changed
            return false;
        }
        bandFrom_ = rows && colours ? std::min(first, colourFirst) : rows ? first : colourFirst;
        bandTo_ = rows && colours ? std::max(end, colourEnd) : rows ? end : colourEnd;
        visibleRows(c, bandFrom_, bandTo_, shown_);
        band_ = true;
        return true;
    } else {
        frame_ = visibleRgb();
    }
    return changed || frame_ != shown_;
}

void SdlFrontend::present()
{
    SDL_Surface* s = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!s) {
        dirty_ = true;  // a band taken into shown_ is not on screen: the next frame is whole
        band_ = false;
        return;
    }
    const Card& c = card();
    int w = c.graphics ? c.width : 640, h = c.graphics ? c.height : 480;
    SDL_Rect pic = fitRect(s->w, s->h, w, h, integer_);
    bool whole = dirty_ || pic.x != picture_.x || pic.y != picture_.y || pic.w != picture_.w ||
                 pic.h != picture_.h;
    picture_ = pic;

    // A window surface that is not 32-bit gets the picture through a 32-bit copy.
    SDL_Surface* target = s;
    SDL_Surface* staging = nullptr;
    if (s->format->BytesPerPixel != 4) {
        staging = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_XRGB8888);
        if (!staging) {
            dirty_ = true;
            band_ = false;
            return;
        }
        target = staging;
    }
    SDL_Rect updated = pic;  // what changed in the window when not the whole of it
    if (whole)
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    if (SDL_MUSTLOCK(target))
        SDL_LockSurface(target);
    auto* px = static_cast<uint8_t*>(target->pixels);
    if (!c.graphics) {
        SDL_Rect r = pic;
        SDL_UnlockSurface(target);
        SDL_FillRect(target, &r, SDL_MapRGB(target->format, 0, 0, 0));
        if (SDL_MUSTLOCK(target))
            SDL_LockSurface(target);
    } else if (bytesPerPixel(c) == 1) {
        uint32_t lut[256];
        buildLut(c.dac, target->format, lut);
        const std::vector<uint8_t>& from = band_ ? shown_ : frame_;
        if (band_ && !whole && !staging)
            updated = blit8(from.data(), w, h, size_t(w), lut, px, size_t(target->pitch), target->h,
                            pic, bandFrom_, bandTo_);
        else
            blit8(from.data(), w, h, size_t(w), lut, px, size_t(target->pitch), target->h, pic);
    } else {
        std::vector<uint32_t> rgb(size_t(w) * h);
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] =
                SDL_MapRGB(target->format, frame_[i * 3], frame_[i * 3 + 1], frame_[i * 3 + 2]);
        blit32(rgb.data(), w, h, px, size_t(target->pitch), target->h, pic);
    }
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
    if (staging) {
        SDL_BlitSurface(staging, nullptr, s, nullptr);
        SDL_FreeSurface(staging);
        whole = true;
    }
    if (whole)
        SDL_UpdateWindowSurface(window_);
    else if (updated.h > 0)
        SDL_UpdateWindowSurfaceRects(window_, &updated, 1);

    if (!band_)
        shown_.swap(frame_);
    band_ = false;
    std::memcpy(shownDac_, c.dac, sizeof shownDac_);
    shownMode_ = c.mode;
    shownGraphics_ = c.graphics;
    dirty_ = false;
    ++presented_;
}

bool SdlFrontend::presentNow()
{
    ensureWindow();
    pump(true);
    if (!frameChanged())
        return false;
    present();
    return true;
}

std::vector<uint8_t> SdlFrontend::shownRgb()
{
    const Card& c = card();
    std::vector<uint8_t> out(size_t(c.width) * c.height * 3, 0);
    SDL_Surface* s = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!s || picture_.w <= 0 || picture_.h <= 0)
        return out;
    if (SDL_MUSTLOCK(s))
        SDL_LockSurface(s);
    int bpp = s->format->BytesPerPixel;
    for (int y = 0; y < c.height; ++y) {
        int wy = picture_.y + int(int64_t(y) * picture_.h / c.height);
        for (int x = 0; x < c.width; ++x) {
            int wx = picture_.x + int(int64_t(x) * picture_.w / c.width);
            if (wx < 0 || wy < 0 || wx >= s->w || wy >= s->h)
                continue;
            uint32_t v = 0;
            std::memcpy(&v,
                        static_cast<uint8_t*>(s->pixels) + size_t(wy) * size_t(s->pitch) +
                            size_t(wx) * size_t(bpp),
                        size_t(std::min(bpp, 4)));
            uint8_t* o = &out[(size_t(y) * c.width + x) * 3];
            SDL_GetRGB(v, s->format, &o[0], &o[1], &o[2]);
        }
    }
    if (SDL_MUSTLOCK(s))
        SDL_UnlockSurface(s);
    return out;
}

void SdlFrontend::shutdown()
{
    if (!sdlUp_)
        return;
    sdlUp_ = false;
    // The sound library's device thread ends before SDL goes.
    if (const auto* b = &soundBackend(); b->closeDevice)
        b->closeDevice();
    pc::ail::setBackend(nullptr);
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    SDL_Quit();
}

}  // namespace pc::sdl
