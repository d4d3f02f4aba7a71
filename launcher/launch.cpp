#include "launch.h"

#include <cstdio>
#include <string>
#include <vector>

#include "pc/launchwd.h"
#include "pc/pc.h"

namespace {

// Set once int 2Fh 4310h has handed out the driver entry (ES:BX), which pc::xmsDriver stands
// for here; the free-memory query goes through it.
bool xmsFound = false;

constexpr uint16_t kLeastXmsKB = 2048;    // below this the game cannot run at all
constexpr uint16_t kNormalXmsKB = 10240;  // below this the low-memory program is used
constexpr int kFinished = 66;             // a show played through, or the game was won

// Starts one program of the chain with its arguments and the launch word, and waits for it.
// The result is the child's exit code (its low byte), or -1 when it could not be started.
int run(const char* program, std::vector<std::string> args)
{
    args.insert(args.begin(), program);
    args.push_back(pc::launchWord());
    std::fflush(stdout);  // our messages stay ahead of the child's
    return pc::spawn(program, args);
}

}  // namespace

bool xmsDetect()
{
    pc::Regs r;
    r.setAx(0x4300);
    pc::int2f(r);
    if (r.al() != 0x80)
        return false;
    r = pc::Regs{};
    r.setAx(0x4310);
    pc::int2f(r);
    xmsFound = true;
    return true;
}

XmsFree xmsFreeMemory()
{
    if (!xmsFound)
        return {0, 0};
    pc::Regs r;
    r.setAh(0x08);
    pc::xmsDriver(r);
    return {r.ax(), r.dx()};
}

int launchMain()
{
    if (!xmsDetect()) {
        std::printf("XMM not installed,remember to embed himem.sys in config.sys");
        return 1;
    }
    XmsFree xms = xmsFreeMemory();
    if (xms.largestKB < kLeastXmsKB) {
        std::printf("XMM not enough\n");
        return 2;
    }
    bool lowMemory = xms.largestKB < kNormalXmsKB;

    if (!pc::fileExists("halmemw.xxx")) {
        std::printf("halmemw.xxx not found!!!\n");
        return 3;
    }
    // A probe that cannot be started (-1) counts as a yes: only a plain 0 stops the chain.
    if (run("halmemw.xxx", {"2MB"}) == 0) {
        std::printf("XMM not enough\n");
        return 3;
    }
    if (run("halmemw.xxx", {"NOVMM"}) == 0)
        lowMemory = true;

    if (run("haltitw.xxx", {"0"}) != kFinished)
        return 4;

    int result;
    if (lowMemory) {
        std::printf("NOW,VMM triggerred................................\n");
        std::fflush(stdout);
        pc::delay(1000);
        result = run("mir2vmm.xxx", {});
    } else {
        result = run("mir2w.xxx", {});
    }
    if (result == kFinished)
        result = run("haltitw.xxx", {"1"});
    // As DOS would pass it on: a child that could not be started (-1) ends us with 255.
    return result & 0xFF;
}
