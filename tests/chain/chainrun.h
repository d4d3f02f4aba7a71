// A temporary directory holding programs of the chain and their files, and runs of one of them
// there through the shared starter, with the machine layer's settings in its environment.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/tempdir.h"

// The memory probe's line for a largest free block of `bytes`.
inline std::string blockLine(const std::string& bytes)
{
    return "Largest available memory block size = " + bytes + " bytes.\n";
}

class ChainDir : public TempDir {
public:
    ChainDir() : TempDir("chain") {}

    // A shipped program from the build's bin folder, under its own or another name.
    void addProgram(const std::string& name, const std::string& as = "");
    // One of the test programs of this folder (progs/) under the given name.
    void addTestProgram(const std::string& name, const std::string& as);

    // Runs ./program with args in the directory, the environment extended by env.
    Outcome run(const std::string& program, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env = {}) const;

    // The stand-in programs' record of how they were started: one line each, "name arg...".
    std::vector<std::string> log() const;
    // Makes the stand-in `name` end with `code` (for its first argument `arg`, when given).
    void setCode(const std::string& name, int code, const std::string& arg = "");
};

// The files the memory probe reads at start: the font files and the palette.
extern const std::vector<std::string> kProbeFiles;

// The title program's pictures and music.
extern const std::vector<std::string> kTitleFiles;

// A directory for the whole chain: the launcher, the real memory probe and title program with
// their files, and stand-ins for the strategy program (both names), which end with 0 until a
// test says otherwise. The title program runs behind a stand-in that logs its start; a code
// the test sets for it (setCode) is returned instead of running the real one.
void setUpChain(ChainDir& d);
