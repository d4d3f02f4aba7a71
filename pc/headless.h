// The headless front end: no window, virtual time, input from a script, screen dumps to PNG.
//
// Chosen with PC_FRONTEND=headless (tests and CI set it). Environment:
//   PC_SCRIPT=file       script file, one step per line
//   PC_KEYS="a; b; ..."  the same steps inline, separated by ';' (after the file's, if both)
//   PC_DUMP_AT_EXIT=f    write the visible screen to f (PNG) when the program ends
//   PC_IDLE_LIMIT=n      input polls with the script spent before the program is ended (100000)
// Each of the first three is read under the program's own name first (PC_KEYS_HALTITW_XXX:
// its name upper case, '_' for other characters). pc::spawn strips PC_SCRIPT, PC_KEYS and
// PC_DUMP_AT_EXIT from a child's environment, so a script reaches the children only under
// their names. Every PC_* setting is listed in the README.
//
// Script steps (case-insensitive words, '#' starts a comment):
//   key NAME|0xWORD|c    one key: Esc Enter Space Tab Backspace Up Down Left Right Home End
//                        PgUp PgDn Ins Del F1..F10, a single character (as typed on a US
//                        keyboard, so 'A' is shifted), or a BIOS word (scan << 8 | character)
//   keys TEXT            one key per character of TEXT
//   burst K1 K2 ...      several keys at once (they wait in the BIOS buffer together)
//   wait MS              let MS milliseconds of virtual time pass before the next step
//   mouse DX DY          mouse motion in mickeys
//   press left|right|middle / release left|right|middle
//   dump FILE            write the visible screen to FILE (PNG)
//   end [CODE]           end the program at once with CODE (default 0)
// A step runs when the program polls for input with the keyboard buffer empty, so every key
// is read before the next arrives, and a dump shows the screen the program waits on.
//
// Time: delays and waits move virtual time by their length, an idle event-loop pass by 10 ms,
// and clock reads (the DOS time too), input polls and retrace tests by 1 ms unless time moved
// since the last of them: a show's virtual time is the sum of its delays, and a loop that only
// polls still moves on. Nothing ever sleeps. When the
// script is spent, a blocking key read ends the program at once, and PC_IDLE_LIMIT further
// polls end it too: exit code 124 with a line on standard error, so a test can never hang.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/pc.h"

namespace pc {

constexpr int kHeadlessGaveUp = 124;

class Headless : public Frontend {
public:
    Headless();  // reads the environment
    const char* name() const override { return "headless"; }
    uint64_t nowMs() override { return now_; }
    void sleepMs(uint32_t ms) override;
    void poll(Poll why) override;
    void waitKey() override;
    void shutdown() override;

    // For tests in the same process.
    void addScript(const std::string& text);  // steps as in a script file ('\n' or ';')
    bool scriptSpent() const { return next_ >= steps_.size(); }
    void setIdleLimit(uint64_t n) { idleLimit_ = n; }
    void advance(uint64_t ms) { now_ += ms; }

    struct Step {
        enum Kind { Keys, Wait, Mouse, Press, Release, Dump, End } kind;
        std::vector<uint16_t> keys;
        int a = 0, b = 0;
        std::string text;
    };
    // Parses one line; false with `error` set when it is not a step.
    static bool parseStep(const std::string& line, Step& out, std::string& error);
    // BIOS word for a key name or character; 0 when unknown.
    static uint16_t keyWord(const std::string& name);

private:
    void runSteps(bool blocking);
    [[noreturn]] void giveUp(const char* why);

    uint64_t now_ = 0;
    uint64_t lastPoll_ = UINT64_MAX;  // virtual time after the last poll that moves time
    uint64_t due_ = 0;                // virtual time before which no further step runs
    std::vector<Step> steps_;
    size_t next_ = 0;
    uint64_t idlePolls_ = 0;
    uint64_t idleLimit_ = 100000;
    std::string dumpAtExit_;
};

// The headless front end in use, or nullptr when another one is.
Headless* headless();

}  // namespace pc
