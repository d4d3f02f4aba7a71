// When the window front end's delays end. The host's sleep ends late, by a fraction of a
// millisecond when it is idle and by many when it is busy; over the thousands of short delays of
// a show that added a fifth to its length. So what a delay overshot is taken back from the
// delays after it (up to kMaxDebtUs, so a stalled or suspended machine does not make the show
// race afterwards), while the program's own work between delays still counts: a show takes the
// sum of its delays and of its work.
//
// A delay shorter than a least sleep (a frame of a 60 Hz display, by default) sleeps that long
// all the same, and the delays after it take the rest back as they take back an overshoot: a
// program that waits a millisecond at a time for a key (300 times for one blink of the
// battle's marker) wakes the host sixty times a second instead of a thousand, and each wake-up
// of a window costs more than the program's work between them.
#pragma once

#include <algorithm>
#include <cstdint>

namespace pc::sdl {

class DelaySchedule {
public:
    static constexpr uint64_t kMaxDebtUs = 250000;
    static constexpr uint64_t kMinSleepUs = 16000;

    // End (microseconds on the caller's clock) of a delay of `ms` asked for at `nowUs`; the
    // end may have passed already when earlier delays overshot.
    uint64_t due(uint64_t nowUs, uint32_t ms)
    {
        const uint64_t debt = std::min(debt_, std::min(nowUs, kMaxDebtUs));
        due_ = nowUs - debt + uint64_t(ms) * 1000;
        return due_;
    }
    // When to wake from the delay last asked for, at `nowUs`: its end, or `leastUs` on for a
    // shorter sleep; `nowUs` or earlier when its end has passed (no sleep at all).
    uint64_t wakeAt(uint64_t nowUs, uint64_t leastUs = kMinSleepUs) const
    {
        return due_ > nowUs && due_ - nowUs < leastUs ? nowUs + leastUs : due_;
    }
    // The delay last asked for returned at `nowUs`.
    void ended(uint64_t nowUs) { debt_ = nowUs > due_ ? nowUs - due_ : 0; }

private:
    uint64_t due_ = 0;
    uint64_t debt_ = 0;
};

}  // namespace pc::sdl
