// Key scripts: parsing the steps and running them as the program asks for input.
#include "pc/keyscript.h"

#include <cctype>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "pc/machine.h"
#include "pc/pc.h"

namespace pc {

namespace {

std::string envOr(const char* name)
{
    // An unset variable and an empty one both give an empty string, so neither can override
    // anything.
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// PC_KEYS_HALTITW_XXX for the program "haltitw.xxx": a child's own script.
std::string programSuffix()
{
    // "haltitw.xxx" gives "HALTITW_XXX"; with no program name the suffix is empty and the own name
    // becomes "PC_KEYS_".
    std::string n = program_invocation_short_name ? program_invocation_short_name : "";
    std::string out;
    for (char c : n)
        out += std::isalnum(static_cast<unsigned char>(c))
                   ? char(std::toupper(static_cast<unsigned char>(c)))
                   : '_';
    return out;
}

std::string lower(std::string s)
{
    for (auto& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The white space between the words of a step, and around a step on its line.
constexpr const char* kSpaces = " \t\n\v\f\r";

std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

}  // namespace

std::string ownSettingName(const char* base) { return std::string(base) + "_" + programSuffix(); }

std::string programSetting(const char* base)
{
    // The own setting wins only when it is not empty; an empty one falls back to the plain name.
    const std::string own = envOr(ownSettingName(base).c_str());
    return own.empty() ? envOr(base) : own;
}

uint16_t KeyScript::keyWord(const std::string& name)
{
    static const struct {
        const char* name;
        uint16_t word;
    } named[] = {
        {"esc", 0x011B},       {"enter", 0x1C0D}, {"space", 0x3920}, {"tab", 0x0F09},
        {"backspace", 0x0E08}, {"up", 0x4800},    {"down", 0x5000},  {"left", 0x4B00},
        {"right", 0x4D00},     {"home", 0x4700},  {"end", 0x4F00},   {"pgup", 0x4900},
        {"pgdn", 0x5100},      {"ins", 0x5200},   {"del", 0x5300},   {"f1", 0x3B00},
        {"f2", 0x3C00},        {"f3", 0x3D00},    {"f4", 0x3E00},    {"f5", 0x3F00},
        {"f6", 0x4000},        {"f7", 0x4100},    {"f8", 0x4200},    {"f9", 0x4300},
        {"f10", 0x4400},
    };
    // A single character is always typed as that character, so "a" is the letter and never a named
    // key.
    if (name.size() == 1)
        return asciiKeyWord(name[0]);
    std::string l = lower(name);
    for (const auto& k : named)
        if (l == k.name)
            return k.word;
    // "0x1C0D" gives 0x1C0D; zero, values above 0xFFFF and trailing characters ("0x1Cz") give 0,
    // the unknown-key answer.
    if (l.size() > 2 && l[0] == '0' && l[1] == 'x') {
        char* end = nullptr;
        unsigned long v = std::strtoul(l.c_str(), &end, 16);
        if (*end == '\0' && v > 0 && v <= 0xFFFF)
            return uint16_t(v);
    }
    return 0;
}

bool KeyScript::parseStep(const std::string& rawLine, Step& out, std::string& error)
{
    // Everything from the first '#' is a comment; a line that is only a comment reports "empty".
    std::string line = rawLine.substr(0, rawLine.find('#'));
    std::vector<std::string> w = words(line);
    if (w.empty()) {
        error = "empty";
        return false;
    }
    std::string verb = lower(w[0]);
    // Cleared so that no keys, numbers or text from an earlier parse into the same Step remain.
    out = Step{};
    // A decimal number from lo to hi: one out of range is refused, never cut down to another.
    auto number = [&](size_t i, int& v, long lo = INT_MIN, long hi = INT_MAX) {
        if (i >= w.size())
            return false;
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(w[i].c_str(), &end, 10);
        // Trailing characters ("500ms"), strtol overflow and values outside lo..hi all fail, so
        // "wait -1" is refused rather than clamped to 0.
        if (*end || errno == ERANGE || n < lo || n > hi)
            return false;
        v = int(n);
        return true;
    };
    auto button = [&](int& v) {
        if (w.size() < 2)
            return false;
        std::string b = lower(w[1]);
        // The masks are the driver's button bits, so press and release can OR them in and mask
        // them out directly.
        v = b == "left" ? 1 : b == "right" ? 2 : b == "middle" ? 4 : 0;
        return v != 0;
    };
    if (verb == "key" || verb == "burst") {
        out.kind = Step::Keys;
        for (size_t i = 1; i < w.size(); ++i) {
            uint16_t k = keyWord(w[i]);
            if (!k) {
                error = "unknown key '" + w[i] + "'";
                return false;
            }
            out.keys.push_back(k);
        }
        // 'key' takes exactly one word and 'burst' one or more; both end up as the same Keys step.
        if (out.keys.empty() || (verb == "key" && out.keys.size() != 1)) {
            error = verb == "key" ? "'key' takes one key" : "'burst' needs keys";
            return false;
        }
        return true;
    }
    if (verb == "keys") {
        out.kind = Step::Keys;
        size_t at =
            line.find_first_not_of(" \t", line.find_first_of(" \t", line.find_first_not_of(" \t")));
        std::string text = at == std::string::npos ? "" : line.substr(at);
        // Trailing white space is dropped, so a step cannot end by typing spaces; a ';' never
        // reaches here because add splits on it.
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        for (char c : text) {
            uint16_t k = asciiKeyWord(c);
            if (!k) {
                error = std::string("cannot type '") + c + "'";
                return false;
            }
            out.keys.push_back(k);
        }
        if (out.keys.empty()) {
            error = "'keys' needs text";
            return false;
        }
        return true;
    }
    if (verb == "wait") {
        out.kind = Step::Wait;
        if (!number(1, out.a, 0)) {
            error = "'wait' takes milliseconds, 0 to 2147483647";
            return false;
        }
        return true;
    }
    if (verb == "mouse") {
        out.kind = Step::Mouse;
        if (!number(1, out.a) || !number(2, out.b)) {
            error = "'mouse' takes DX DY, each -2147483648 to 2147483647";
            return false;
        }
        return true;
    }
    if (verb == "press" || verb == "release") {
        out.kind = verb == "press" ? Step::Press : Step::Release;
        if (!button(out.a)) {
            error = "'" + verb + "' takes left, right or middle";
            return false;
        }
        return true;
    }
    if (verb == "dump") {
        out.kind = Step::Dump;
        if (w.size() != 2) {
            error = "'dump' takes a file name";
            return false;
        }
        out.text = w[1];
        return true;
    }
    if (verb == "end") {
        out.kind = Step::End;
        out.a = 0;
        // An exit status holds a byte: `end 256` would end as a success.
        if (w.size() > 1 && !number(1, out.a, 0, 255)) {
            error = "'end' takes an exit code, 0 to 255";
            return false;
        }
        return true;
    }
    error = "unknown step '" + w[0] + "'";
    return false;
}

void KeyScript::add(const std::string& text)
{
    std::string line;
    auto flush = [&] {
        Step s;
        std::string err;
        // The step as written: without its comment, nor the spaces around it that part it
        // from its neighbours.
        std::string step = line.substr(0, line.find('#'));
        const size_t first = step.find_first_not_of(kSpaces);
        // Blank pieces, such as those between ";;" or after a final ';', are skipped without a
        // message.
        if (first == std::string::npos) {
            line.clear();
            return;
        }
        step = step.substr(first, step.find_last_not_of(kSpaces) + 1 - first);
        if (parseStep(line, s, err))
            steps_.push_back(s);
        else
            std::fprintf(stderr, "%s: script step '%s': %s\n", who_, step.c_str(), err.c_str());
        line.clear();
    };
    // A comment runs to the end of its line: a ';' in it separates no steps.
    bool comment = false;
    for (char c : text) {
        if (c == '\n') {
            flush();
            comment = false;
        } else if (comment) {
            continue;
        } else if (c == ';') {
            flush();
        } else {
            // The '#' itself stays in the line, where parseStep cuts it off; what follows is
            // skipped up to the newline.
            comment = c == '#';
            line += c;
        }
    }
    // Flushes a last step that has no newline or ';' after it.
    flush();
}

void KeyScript::addFromEnvironment()
{
    // The file's steps come first, then PC_KEYS's, since add appends in call order.
    const std::string file = programSetting("PC_SCRIPT");
    if (!file.empty()) {
        std::ifstream in(file);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read the script %s\n", who_, file.c_str());
        } else {
            std::stringstream ss;
            ss << in.rdbuf();
            add(ss.str());
        }
    }
    const std::string keys = programSetting("PC_KEYS");
    if (!keys.empty())
        add(keys);
}

void KeyScript::run(uint64_t now)
{
    while (next_ < steps_.size()) {
        // A step runs only when the buffer is empty, so a key is never pushed while the program
        // has one left to read.
        if (keysWaiting() > 0)
            return;  // the program reads each key before the next comes
        if (now < due_)
            return;
        // Advanced before the step runs, so a step that returns early is still used up and never
        // repeated.
        const Step& s = steps_[next_++];
        switch (s.kind) {
            case Step::Keys:
                for (uint16_t k : s.keys)
                    pushKey(k);
                return;
            case Step::Wait:
                // At now = 1000, `wait 500` sets due_ to 1500; the loop goes round, hits now <
                // due_, and stops until run is called with a time of 1500 or more.
                due_ = now + uint64_t(s.a);
                break;
            case Step::Mouse:
                mouseMotion(s.a, s.b);
                return;
            case Step::Press:
                setMouseButtons(machine().buttons | unsigned(s.a));
                return;
            case Step::Release:
                setMouseButtons(machine().buttons & ~unsigned(s.a));
                return;
            case Step::Dump:
                if (std::string why; !dumpPng(s.text, &why))
                    std::fprintf(stderr, "%s: cannot write the screen: %s\n", who_, why.c_str());
                // A dump gives no input, so the loop goes on to the next step in the same call.
                break;
            case Step::End:
                std::fflush(stdout);
                // Ends at once with the step's code, 0 to 255 as parseStep allows, without the
                // front end's shutdown.
                std::exit(s.a);
        }
    }
}

}  // namespace pc
