// The headless front end: virtual time, scripted input, PNG dumps.
#include "pc/headless.h"

#include <cstdio>
#include <cstdlib>

#include "pc/machine.h"

namespace pc {

Headless::Headless()
{
    script_.addFromEnvironment();
    dumpAtExit_ = programSetting("PC_DUMP_AT_EXIT");
    uint64_t limit = 0;
    if (envNumber("PC_IDLE_LIMIT", 1, UINT64_MAX / 2, limit))
        idleLimit_ = limit;
}

void Headless::sleepMs(uint32_t ms) { now_ += ms; }

void Headless::giveUp(const char* why)
{
    std::fprintf(stderr, "headless: %s; ending the program\n", why);
    shutdown();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(kHeadlessGaveUp);
}

void Headless::poll(Poll why)
{
    // A delay's time is the delay itself. Any other poll moves time a little, so a loop that
    // only polls still moves on, but not right after a delay or an idle pass moved it: a
    // delay of 1 ms between key tests costs 1 ms, as the program meant.
    if (why == Poll::Delay)
        return;
    if (why == Poll::Idle)
        now_ += 10;
    else if (now_ == lastPoll_)
        now_ += 1;
    lastPoll_ = now_;
    bool input =
        why == Poll::KeyPeek || why == Poll::KeyRead || why == Poll::Mouse || why == Poll::Idle;
    if (!input)
        return;
    script_.run(now_);
    if (scriptSpent() && keysWaiting() == 0) {
        if (++idlePolls_ > idleLimit_)
            giveUp("no more scripted input");
    } else {
        idlePolls_ = 0;
    }
}

void Headless::waitKey()
{
    while (keysWaiting() == 0) {
        script_.run(now_);
        if (keysWaiting() > 0)
            return;
        if (scriptSpent())
            giveUp("the program waits for a key and the script is spent");
        if (now_ < script_.due())
            now_ = script_.due();
        else
            now_ += 1;
    }
}

void Headless::shutdown()
{
    if (!dumpAtExit_.empty()) {
        std::string f = dumpAtExit_;
        dumpAtExit_.clear();
        if (std::string why; !dumpPng(f, &why))
            std::fprintf(stderr, "headless: cannot write the screen: %s\n", why.c_str());
    }
}

}  // namespace pc
