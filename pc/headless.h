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
// Script steps: see pc/keyscript.h.
//
// Time: virtual, moved only by the program's waits and polls (pc/progtime.h); nothing ever
// sleeps. When the script is spent, a blocking key read ends the program at once, and
// PC_IDLE_LIMIT further polls end it too: exit code 124 with a line on standard error, so a
// test can never hang (a test program's give-up handler fails the test instead).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/keyscript.h"
#include "pc/pc.h"
#include "pc/progtime.h"

namespace pc {

constexpr int kHeadlessGaveUp = 124;

class Headless : public Frontend {
public:
    Headless();  // reads the environment
    const char* name() const override { return "headless"; }
    uint64_t nowMs() override { return time_.now(); }
    bool programTime() const override { return true; }
    void sleepMs(uint32_t ms) override;
    void poll(Poll why) override;
    void waitKey() override;
    void shutdown() override;

    // For tests in the same process.
    void addScript(const std::string& text) { script_.add(text); }  // '\n' or ';' between steps
    bool scriptSpent() const { return script_.spent(); }
    void setIdleLimit(uint64_t n) { idleLimit_ = n; }
    // Tests: run, with the reason, in place of ending the program when the script is spent and
    // the program still waits for input; for every headless front end of the process. A test
    // program's handler throws, so that the test that waited fails under its own name and the
    // next one runs; a handler that returns lets the program end as without one.
    static void setGiveUpHandler(void (*handler)(const char* why));
    void advance(uint64_t ms) { time_.advance(ms); }

    using Step = KeyScript::Step;
    static bool parseStep(const std::string& line, Step& out, std::string& error)
    {
        return KeyScript::parseStep(line, out, error);
    }
    static uint16_t keyWord(const std::string& name) { return KeyScript::keyWord(name); }

private:
    [[noreturn]] void giveUp(const char* why);

    ProgramTime time_;
    KeyScript script_{"headless"};
    uint64_t idlePolls_ = 0;
    uint64_t idleLimit_ = 100000;
    std::string dumpAtExit_;
};

// The headless front end in use, or nullptr when another one is.
Headless* headless();

}  // namespace pc
