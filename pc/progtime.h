// Program time: a clock that moves only as the program waits, so a program fed by a key script
// does the same things on a fast machine and a slow one.
//
// Delays and waits move it by their length, an idle event-loop pass by 10 ms, and clock reads,
// input polls and retrace tests by 1 ms unless it moved since the last of them: a show's time
// is the sum of its delays, and a loop that only polls still moves on. The headless front end
// always runs on it; the window front end does when asked (PC_CLOCK=program).
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace pc {

class ProgramTime {
public:
    uint64_t now() const { return now_; }
    void sleep(uint32_t ms) { now_ += ms; }
    void advance(uint64_t ms) { now_ += ms; }

    void poll(Poll why)
    {
        // A delay's time is the delay itself: a delay of 1 ms between key tests costs 1 ms, as
        // the program meant, not 2.
        if (why == Poll::Delay)
            return;
        if (why == Poll::Idle)
            now_ += 10;
        else if (now_ == lastPoll_)
            now_ += 1;
        lastPoll_ = now_;
    }

    // A key read waits for the script's next step due at `due`.
    void waitFor(uint64_t due) { now_ = due > now_ ? due : now_ + 1; }

private:
    uint64_t now_ = 0;
    uint64_t lastPoll_ = UINT64_MAX;  // the time after the last poll that moved it
};

}  // namespace pc
