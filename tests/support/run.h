// Starting a program as a child process, the one way the end-to-end tests do it: headless, in a
// directory of the test's choosing, with the environment, key script and time limit it gives,
// its output captured.
#pragma once

#include <map>
#include <string>
#include <vector>

struct Program {
    std::string path;               // the program file; see binProgram / testProgram
    std::vector<std::string> args;  // after argv[0]
    std::string argv0;              // "" = path
    std::string dir;                // current directory of the run; "" = the test's own
    // Added to the environment. Settings of the machine layer (PC_*) the test process was given
    // are not passed on; PC_FRONTEND is headless unless set here.
    std::map<std::string, std::string> env;
    std::string script;  // key script steps (PC_KEYS), '\n' or ';' between them
    int seconds = 300;   // wall-clock limit: the program is killed after it
    // Bytes the program may write into one file (ulimit -f), 0 for no limit. The signal of a
    // write past it takes its default action unless the program itself changes that.
    long fileSizeLimit = 0;
};

struct Outcome {
    int code = -1;  // exit code; -1 when the program ended by a signal
    bool timedOut = false;
    std::string out;  // standard output (of the program and of its children)
    std::string err;
};

Outcome run(const Program& p);

// A shipped program of this build, and a test program (built into testbin/).
std::string binProgram(const std::string& name);
std::string testProgram(const std::string& name);
