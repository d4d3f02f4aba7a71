#include "tests/support/display.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

std::map<std::string, std::string> unreachableDisplay()
{
    // An X display number far above any server a machine runs; a runtime folder that is not
    // there holds no compositor's socket (one that is not set would make Wayland complain).
    return {{"DISPLAY", ":97531"},
            {"WAYLAND_DISPLAY", ""},
            {"XDG_RUNTIME_DIR", "/nonexistent/hal-runtime"},
            {"SDL_VIDEODRIVER", ""}};
}

void setUnreachableDisplay()
{
    for (const auto& [k, v] : unreachableDisplay())
        setenv(k.c_str(), v.c_str(), 1);
}

const std::string kDbusLeaksIgnored =
    "suppressions=" + std::string(HAL_SOURCE_DIR) + "/tests/support/lsan.supp";

DbusLeaksIgnored::DbusLeaksIgnored()
{
    if (const char* v = std::getenv("LSAN_OPTIONS")) {
        had_ = true;
        old_ = v;
    }
    setenv("LSAN_OPTIONS", kDbusLeaksIgnored.c_str(), 1);
}

DbusLeaksIgnored::~DbusLeaksIgnored()
{
    if (had_)
        setenv("LSAN_OPTIONS", old_.c_str(), 1);
    else
        unsetenv("LSAN_OPTIONS");
}

bool consoleDisplayOpen()
{
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("card", 0) == 0 && access(e.path().c_str(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

VirtualDisplay::VirtualDisplay()
{
    int fds[2];
    if (access(kXvfb, X_OK) != 0 || pipe(fds) != 0)
        return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (pid_ == 0) {
        // The server ends with whoever started it, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execl(kXvfb, kXvfb, "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
              "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The server writes its display number and a line end once it takes connections.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}
