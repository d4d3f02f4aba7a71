// Key scripts: a program's input as a list of steps, for tests and replays. The headless front
// end runs them in virtual time, the window front end in real time, or with PC_CLOCK=program on
// the program's own time as headless.
//
// Script steps (case-insensitive words; '#' starts a comment, which ends with its line):
//   key NAME|0xWORD|c    one key: Esc Enter Space Tab Backspace Up Down Left Right Home End
//                        PgUp PgDn Ins Del F1..F10, a single character (as typed on a US
//                        keyboard, so 'A' is shifted), or a BIOS word (scan << 8 | character)
//   keys TEXT            one key per character of TEXT
//   burst K1 K2 ...      several keys at once (they wait in the BIOS buffer together)
//   wait MS              let MS milliseconds of the front end's time pass before the next
//                        step (virtual headless, real or the program's own in a window);
//                        0 to 2147483647
//   mouse DX DY          mouse motion in mickeys, each -2147483648 to 2147483647 (the
//                        driver's counters stop at the ends of their 16 bits)
//   press left|right|middle / release left|right|middle
//   dump FILE            write the visible screen to FILE (PNG)
//   end [CODE]           end the program at once with CODE, 0 to 255 (default 0)
// A number out of its range is refused as any step that does not parse.
// A step runs when the program polls for input with the keyboard buffer empty, so every key
// is read before the next arrives, and a dump shows the screen the program waits on.
//
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

class KeyScript {
public:
    // `who` names the front end in messages about the script.
    explicit KeyScript(const char* who) : who_(who) {}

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

    // Adds steps, '\n' or ';' between them; a step that does not parse is named on standard
    // error and left out.
    void add(const std::string& text);
    // The script the environment gives this program: PC_SCRIPT's file, then PC_KEYS.
    void addFromEnvironment();
    bool empty() const { return steps_.empty(); }
    bool spent() const { return next_ >= steps_.size(); }
    // Runs the steps due at time `now` (ms): it stops after a step that gives input, at a wait
    // that is not over (until due()), and while keys wait in the BIOS buffer.
    void run(uint64_t now);
    uint64_t due() const { return due_; }

private:
    const char* who_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    uint64_t due_ = 0;  // time before which no further step runs
};

// A setting read under the program's own name first (PC_KEYS_HALTITW_XXX for "haltitw.xxx":
// its name upper case, '_' for other characters), else under its plain name.
std::string programSetting(const char* base);
// The name of that setting under the program's own name: "PC_KEYS_HALTITW_XXX".
std::string ownSettingName(const char* base);

}  // namespace pc
