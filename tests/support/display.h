// Displays for tests of the window front end: an environment in which SDL finds none to show a
// window on, and a virtual X server that a test starts and that ends with it.
#pragma once

#include <map>
#include <string>
#include <sys/types.h>

// The environment in which SDL reaches no display: DISPLAY names an X server that is not
// there, and no Wayland compositor is found (WAYLAND_DISPLAY empty, XDG_RUNTIME_DIR a folder
// that is not there); SDL_VIDEODRIVER asks for no driver.
std::map<std::string, std::string> unreachableDisplay();
// The same in this process's own environment (a death test's child).
void setUnreachableDisplay();

// Whether this user may open the console's own display (a /dev/dri card), on which SDL shows a
// picture when X and Wayland fail: a test that needs SDL to find no display skips then.
bool consoleDisplayOpen();

// An Xvfb server on a free display, ended with the object or with the process that started it
// (a death test's child ends with exit()). running() is false when Xvfb could not start.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    bool running() const { return !name_.empty(); }
    const std::string& name() const { return name_; }  // ":N"

private:
    pid_t pid_ = -1;
    std::string name_;
};

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// LSAN_OPTIONS for a program that starts SDL's video: the system's D-Bus library, which SDL
// starts there, leaks, and reports of it would hide ours (lsan.supp).
extern const std::string kDbusLeaksIgnored;
// Those LSAN_OPTIONS in this process's environment while the object lives, for the programs
// it starts (a death test's child, which runs this program again).
class DbusLeaksIgnored {
public:
    DbusLeaksIgnored();
    ~DbusLeaksIgnored();
    DbusLeaksIgnored(const DbusLeaksIgnored&) = delete;
    DbusLeaksIgnored& operator=(const DbusLeaksIgnored&) = delete;

private:
    bool had_ = false;
    std::string old_;
};
