#include "gnotifir.h"

#include <cstdlib>

#include "pc/pc.h"

GNotifier& GNotifier::instance()
{
    // Built on first use and never destroyed: windows of any module may register before main
    // and unregister after it.
    static GNotifier* const n = [] {
        auto* p = new GNotifier;
        p->init();
        return p;
    }();
    return *n;
}

GNotifier::GNotifier() = default;

GNotifier::~GNotifier() { std::free(saveUnder_); }

short GNotifier::destroy() { return 1; }  // the one notifier lives until the program ends

void GNotifier::init()
{
    keyPressed_ = 0;
    lastAscii_ = lastScan_ = 0;
    useMouse_ = 1;
    depth_ = 0;
    lastMouseButton_ = 0;
    bufferMode_ = 0;
    modalRunning_ = 0;
    modalNum_ = 0;
    modalWin_ = nullptr;
    running_ = 0;
    if (!saveUnder_)
        saveUnder_ = static_cast<char*>(std::calloc(1, 4 + kMaxIconPixels));
    initMouse();
}

void GNotifier::initMouse()
{
    areaX1_ = 0;
    areaY1_ = 0;
    areaX2_ = -1;
    areaY2_ = -1;
    mouseX_ = 160;
    mouseY_ = 100;
    cursorOffX_ = cursorOffY_ = 0;
    pc::Regs r;
    r.eax = 0;
    pc::int33(r);
    if (r.ax() == 0xFFFF) {
        mouseInstalled_ = 1;
        pc::Regs h;
        h.eax = 2;
        pc::int33(h);
        pc::Regs p;
        p.eax = 4;
        p.ecx = 160;
        p.edx = 100;
        pc::int33(p);
        cursorShown_ = 0;
    } else {
        mouseInstalled_ = 0;
    }
}

short GNotifier::showMouse()
{
    if (!useMouse_)
        return 1;
    if (bufferMode_ || !mouseInstalled_ || !saveUnder_)
        return 0;
    return 1;
}

short GNotifier::hideMouse()
{
    if (!useMouse_)
        return 1;
    if (bufferMode_ || !mouseInstalled_)
        return 0;
    return 1;
}

void GNotifier::clearKey()
{
    for (;;) {
        pc::Regs r;
        r.eax = 0x0100;
        pc::int16(r);
        if (r.zero)
            return;
        pc::Regs k;
        k.eax = 0;
        pc::int16(k);
    }
}

void GNotifier::setKeySpeed(char rate, char delay)
{
    pc::Regs r;
    r.eax = 0x0305;
    r.setBl(uint8_t(rate));
    r.setBh(uint8_t(delay));
    pc::int16(r);
}

void GNotifier::delay(unsigned ms)
{
    clearKey();
    pc::delay(ms);
    clearKey();
}
