// A fresh headless machine with the 640x480 screen open for the event-loop, timer, window and
// control tests, and a window that writes what reaches it into a shared log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lib/gnotifir.h"
#include "lib/gviewprt.h"
#include "lib/gwindow.h"
#include "pc/headless.h"
#include "pc/pc.h"
#include "tests/support/spent.h"

class EventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        notifier().hideMouse();
        notifier().useMouse(1);
        notifier().bufferMode(0);
        hl_ = new pc::Headless;
        hl_->setIdleLimit(20000);  // a loop that never ends fails the test instead of hanging
        throwWhenScriptSpent();    // ... and the program goes on with the next test
        pc::setFrontend(hl_);
        pc::resetMachine();
        ASSERT_EQ(GViewPort::open("Svga256", 2), 1);
        notifier().initMouse();  // mouse area of the open mode, point (160, 100)
        log().clear();
    }
    void TearDown() override
    {
        notifier().hideMouse();
        notifier().useMouse(1);
        notifier().setMouseIcon(nullptr);
    }

    pc::Headless& hl() { return *hl_; }
    void script(const std::string& s) { hl_->addScript(s); }
    // The steps of `s` (separated by ';') 30 ms apart, so the event loop sees each in a pass
    // of its own (a step runs at whichever input poll comes first).
    void slowScript(const std::string& s)
    {
        std::string out, step;
        for (char c : s + ";") {
            if (c != ';') {
                step += c;
            } else if (!step.empty()) {
                out += "wait 30;" + step + ";";
                step.clear();
            }
        }
        hl_->addScript(out);
    }
    // Moves virtual time on so the clock reads `tick` (1/100 s) next.
    void clockTo(int32_t tick)
    {
        const int32_t now = int32_t(hl_->nowMs() / 10);
        if (tick > now)
            hl_->advance(uint64_t(tick) * 10 - hl_->nowMs());
    }
    static uint8_t pixel(int x, int y) { return pc::card().vram[size_t(y) * 640 + x]; }

public:
    static std::vector<std::string>& log()
    {
        static std::vector<std::string> l;
        return l;
    }

private:
    pc::Headless* hl_ = nullptr;
};

// A window that logs its hooks as "<name> <event>" and runs optional actions.
class Recorder : public GWindow {
public:
    Recorder(const char* name, short x, short y, short w, short h, GWindow* parent = nullptr)
        : GWindow(x, y, w, h, parent), name_(name)
    {
    }

    std::function<void(uint8_t ascii)> onKey;
    std::function<void()> onDown, onUp, onEnter;

    short key(uint8_t, uint8_t ascii) override
    {
        add("key " + std::string(1, char(ascii)));
        if (onKey)
            onKey(ascii);
        return 1;
    }
    short mouseMove(short, short) override { return add("move"), 0; }
    short mouseEnter(short) override
    {
        add("enter");
        if (onEnter)
            onEnter();
        return 0;
    }
    short mouseExit(short) override { return add("exit"), 0; }
    short rmouseDn(short, short) override
    {
        add("rdown");
        if (onDown)
            onDown();
        return 1;
    }
    short lmouseDn(short, short) override { return add("ldown"), 1; }
    short rmouseUp(short, short) override
    {
        add("rup");
        if (onUp)
            onUp();
        return 1;
    }
    short rDoubleClick(short, short) override { return add("double"), 1; }

    // Callback targets.
    short clicked() { return add("clickDown"), 1; }
    short released() { return add("clickUp"), 1; }
    short doubled() { return add("dbClick"), 1; }
    short scrolled() { return add("scrolled"), 1; }

private:
    void add(const std::string& e) { EventTest::log().push_back(name_ + " " + e); }
    std::string name_;
};

using Log = std::vector<std::string>;
