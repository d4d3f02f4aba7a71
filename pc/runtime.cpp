// The C run time's services: clock, delay, random numbers, date and time, abort, the
// critical-error hook, and starting programs.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pc/machine.h"

extern char** environ;

namespace pc {

int32_t clock()
{
    Frontend& f = frontend();
    f.poll(Poll::Clock);
    return int32_t(f.nowMs() / 10);
}

void delay(uint32_t ms)
{
    Frontend& f = frontend();
    f.poll(Poll::Delay);
    f.sleepMs(ms);
}

void idle(int32_t until)
{
    if (until < 0)
        frontend().poll(Poll::Idle);
    else
        frontend().idleUntil(uint64_t(until) * 10);
}

// The generator of the C standard's example: 0..32767, the same sequence for the same seed.
int rand()
{
    uint32_t& s = machine().randState;
    s = s * 1103515245u + 12345u;
    return int((s / 65536u) % 32768u);
}

void srand(unsigned seed) { machine().randState = seed; }

namespace {

// Runs on the program's own time see a fixed day, moved on by that time, so a seed taken from
// the time of day is the same in every run. A read counts as a clock read, so the hundredths move
// on even in a loop that does nothing else (the battles' generator lives on them).
std::tm wallTime(int& hundredths)
{
    Frontend& f = frontend();
    f.poll(Poll::Clock);
    std::tm t{};
    if (f.programTime()) {
        uint64_t ms = f.nowMs();
        uint64_t secs = 12 * 3600 + ms / 1000;
        t.tm_year = 96;
        t.tm_mon = 0;
        t.tm_mday = 1 + int(secs / 86400);
        t.tm_hour = int(secs / 3600 % 24);
        t.tm_min = int(secs / 60 % 60);
        t.tm_sec = int(secs % 60);
        timegm(&t);  // weekday and month from the fields alone: no time zone, no summer time
        hundredths = int(ms / 10 % 100);
        return t;
    }
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    localtime_r(&ts.tv_sec, &t);
    hundredths = int(ts.tv_nsec / 10000000);
    return t;
}

}  // namespace

DosTime dosTime()
{
    int h = 0;
    std::tm t = wallTime(h);
    return DosTime{uint8_t(t.tm_hour), uint8_t(t.tm_min), uint8_t(t.tm_sec), uint8_t(h)};
}

DosDate dosDate()
{
    int h = 0;
    std::tm t = wallTime(h);
    return DosDate{uint16_t(t.tm_year + 1900), uint8_t(t.tm_mon + 1), uint8_t(t.tm_mday),
                   uint8_t(t.tm_wday)};
}

int64_t secondsSince1970()
{
    int h = 0;
    std::tm t = wallTime(h);
    return int64_t(timegm(&t));  // the fields alone: no time zone, no summer time
}

void abortProgram()
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(3);
}

void setCriticalErrorHandler(CriticalErrorHandler h) { machine().criticalHandler = h; }
CriticalErrorHandler criticalErrorHandler() { return machine().criticalHandler; }

int raiseCriticalError(unsigned deviceError, unsigned errorCode)
{
    CriticalErrorHandler h = machine().criticalHandler;
    if (!h)
        return -1;
    unsigned header = 0;
    return h(deviceError, errorCode, &header);
}

// ------------------------------------------------------------------------------------------
namespace {

bool isProgram(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The current directory first (names matched without regard to case), then PATH.
std::string findProgram(const std::string& program)
{
    if (program.empty())
        return {};
    std::string local = resolvePath(program, Resolve::Existing, true);
    if (!local.empty() && isProgram(local))
        return local;
    if (program.find('/') != std::string::npos || program.find('\\') != std::string::npos)
        return {};
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "";
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos)
            end = p.size();
        std::string dir = end > start ? p.substr(start, end - start) : std::string(".");
        std::string candidate = dir + "/" + program;
        if (isProgram(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

bool startsWith(const char* s, const char* prefix)
{
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

int spawn(const std::string& program, const std::vector<std::string>& args)
{
    std::string path = findProgram(program);
    if (path.empty())
        return -1;
    std::fflush(stdout);
    std::fflush(stderr);

    std::vector<std::string> argStore = args.empty() ? std::vector<std::string>{program} : args;
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The script, dumps and video fix given to this program are its own; the child gets its
    // own through names ending in its program name (PC_KEYS_MIR2W_XXX), and the video fix
    // when its handler is on vector 10h now.
    std::vector<std::string> envStore;
    for (char** e = environ; e && *e; ++e) {
        if (startsWith(*e, "PC_SCRIPT=") || startsWith(*e, "PC_KEYS=") ||
            startsWith(*e, "PC_DUMP_AT_EXIT=") || startsWith(*e, "PC_VIDEOFIX="))
            continue;
        envStore.emplace_back(*e);
    }
    if (getVect(0x10) == videoFixHandler)
        envStore.emplace_back("PC_VIDEOFIX=1");
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return -1;
}

}  // namespace pc
