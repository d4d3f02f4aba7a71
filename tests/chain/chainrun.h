// A temporary directory holding programs of the chain and their files, and a way to run one
// of them there as a child process with the machine layer's settings in its environment.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct Outcome {
    int code = -1;    // exit code, or -1 when the program ended by a signal
    std::string out;  // standard output of the program and of its children
    std::string err;
};

class ChainDir {
public:
    ChainDir();
    ~ChainDir();
    ChainDir(const ChainDir&) = delete;
    ChainDir& operator=(const ChainDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    // A shipped program from the build's bin folder, under its own or another name.
    void addProgram(const std::string& name, const std::string& as = "");
    // One of the test programs of this folder (progs/) under the given name.
    void addTestProgram(const std::string& name, const std::string& as);
    // Files of the sample data set, copied, or linked (for the big ones nothing changes).
    void addDataFiles(const std::vector<std::string>& names);
    void linkDataFiles(const std::vector<std::string>& names);
    void write(const std::string& name, const std::string& text);
    std::string read(const std::string& name) const;  // "" when missing
    bool exists(const std::string& name) const;

    // Runs ./program with args (argv[0] added) in the directory, the environment extended
    // by env, and waits for it.
    Outcome run(const std::string& program, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& env = {}) const;

    // The stand-in programs' record of how they were started: one line each, "name arg...".
    std::vector<std::string> log() const;
    // Makes the stand-in `name` end with `code` (for its first argument `arg`, when given).
    void setCode(const std::string& name, int code, const std::string& arg = "");

private:
    std::filesystem::path dir_;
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
