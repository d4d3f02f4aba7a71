// The headless front end: virtual time, scripted input, PNG dumps.
#include "pc/headless.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "pc/machine.h"

namespace pc {

Headless::Headless()
{
    // The script is complete once the constructor returns, so the first input poll already has
    // every step; a PC_IDLE_LIMIT that envNumber refuses (outside 1 to UINT64_MAX / 2) leaves the
    // default of 100000.
    script_.addFromEnvironment();
    dumpAtExit_ = programSetting("PC_DUMP_AT_EXIT");
    uint64_t limit = 0;
    if (envNumber("PC_IDLE_LIMIT", 1, UINT64_MAX / 2, limit))
        idleLimit_ = limit;
}

void Headless::sleepMs(uint32_t ms) { time_.sleep(ms); }

namespace {
void (*giveUpHandler)(const char*) = nullptr;
}

void Headless::setGiveUpHandler(void (*handler)(const char* why)) { giveUpHandler = handler; }

void Headless::giveUp(const char* why)
{
    if (giveUpHandler) {
        // Reset before the handler runs, because a handler that throws never comes back here: the
        // next wait, perhaps in another test, then counts its idle polls from zero.
        idlePolls_ = 0;
        giveUpHandler(why);
    }
    // Named, with the settings that reach it wherever it was started from: a program that a
    // launcher started never sees a script given to the launcher.
    std::fprintf(stderr, "headless: %s: %s; ending the program (its own script: %s or %s)\n",
                 program_invocation_short_name, why, ownSettingName("PC_SCRIPT").c_str(),
                 ownSettingName("PC_KEYS").c_str());
    // shutdown writes the PC_DUMP_AT_EXIT image first; _Exit then ends the process without
    // flushing streams, hence the explicit flushes.
    shutdown();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(kHeadlessGaveUp);
}

void Headless::poll(Poll why)
{
    // Every poll moves the clock, but only input polls run the script and count toward the idle
    // limit.
    time_.poll(why);
    if (why == Poll::Delay)
        return;
    bool input =
        why == Poll::KeyPeek || why == Poll::KeyRead || why == Poll::Mouse || why == Poll::Idle;
    if (!input)
        return;
    script_.run(time_.now());
    if (scriptSpent() && keysWaiting() == 0) {
        // With the default limit of 100000, the 100001st input poll in a row that finds the script
        // spent and no key waiting gives up.
        if (++idlePolls_ > idleLimit_)
            giveUp("no more scripted input");
    } else {
        idlePolls_ = 0;
    }
}

void Headless::waitKey()
{
    while (keysWaiting() == 0) {
        script_.run(time_.now());
        if (keysWaiting() > 0)
            return;
        if (scriptSpent())
            giveUp("the program waits for a key and the script is spent");
        // Moves time on to the end of the pending wait, so a scripted `wait 500` costs no real
        // time.
        time_.waitFor(script_.due());
    }
}

void Headless::shutdown()
{
    if (!dumpAtExit_.empty()) {
        // Cleared before the dump so that a second call to shutdown writes nothing again.
        std::string f = dumpAtExit_;
        dumpAtExit_.clear();
        if (std::string why; !dumpPng(f, &why))
            std::fprintf(stderr, "headless: cannot write the screen: %s\n", why.c_str());
    }
}

}  // namespace pc
