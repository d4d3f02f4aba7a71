// The event loop of every interactive program: the table of registered windows, the polled
// dispatcher (timers, the last waiting key, the mouse), nested modal loops, and the mouse cursor
// the library draws itself on the SVGA screen.
//
// There is one notifier, reached as `notifier()` (for example notifier().start()). It is built
// on first use and never destroyed, so static windows of any module may register with it before
// main and unregister after main, in any link order.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/pc.h"
#include "theobj.h"

class GWindow;

class GNotifier : public TheObj {
public:
    static constexpr int kMaxClients = 1024;
    static constexpr int kMaxIconPixels = 4096;

    // The one notifier (see `notifier()` below).
    static GNotifier& instance();

    short destroy() override;

    // Initial state, save-under buffer, then initMouse. Run once when the notifier is built.
    void init();
    // Mouse area of the view port, arrow icon, point (160, 100), driver reset.
    void initMouse();

    // The main loop: runs until stop.
    void start();
    // Ends the main loop and the innermost modal loop at their next test.
    void stop();
    // Runs event passes while *run is nonzero.
    void dispatcher(short* run);

    short addClient(GWindow* w);
    short freeClient(GWindow* w);
    short isExistWin(GWindow* w) const;

    // Runs a modal loop for w until it ends; returns 1.
    short modal(GWindow* w);
    // The same, also ended by the loop itself once the clock reaches `deadline` (1/100 s):
    // the fall-back for a time limit that found no free timer row.
    short modal(GWindow* w, int32_t deadline);
    // Ends w's loop when it is the innermost one (1); else 0.
    short endModal(GWindow* w);
    // Marks the loop of w, when it is an enclosing (not innermost) one, to end as soon as it
    // is innermost again; 1 when such a loop was found.
    short endModalLater(GWindow* w);
    // 1 while a modal loop runs inside another loop (depth above 1).
    short modal() const;
    GWindow* getModalWin() const { return modalWin_; }
    short isModalWin(GWindow* w) const;
    GWindow* getTopWin(short x, short y, GWindow** list) const;
    void sendMessage(short, bool, long, short, char, TheObj*) {}

    // Mouse.
    void mouseAt(short* x, short* y) const;
    void mouseStatus(short* x, short* y, short* buttons, short* extra);
    short showMouse();
    short hideMouse();
    short isShowMouse() const { return cursorShown_; }
    short mouseInstalled() const { return mouseInstalled_; }
    short setMouseIcon(char* img);
    char* getMouseIcon() const { return icon_; }
    void beginMove();
    void endMove();
    void setCursorOff(short dx, short dy);
    void getCursorOff(short* dx, short* dy) const;
    void mouseTo(short x, short y);
    void setMouseArea(short x1, short y1, short x2, short y2);
    void getMouseArea(short* x1, short* y1, short* x2, short* y2) const;
    void clearMouse();
    short lastMouseButton() const { return lastMouseButton_; }
    // 1: mouse events and the cursor on; 0: no mouse reading, no cursor, keys to every valid
    // window.
    void useMouse(short on);
    short useMouse() const { return useMouse_; }

    // Set by the view port while it draws into its off-screen buffer: the cursor is neither
    // drawn nor erased meanwhile.
    short bufferMode(short on) { return bufferMode_ = on; }
    short bufferMode() const { return bufferMode_; }

    // Keyboard.
    short keyIsPress() const { return keyPressed_; }
    void getLastKey(uint8_t* scan, uint8_t* ascii) const;
    // Reads and drops every key waiting in the BIOS buffer.
    static void clearKey();
    // Typematic rate and delay (int 16h 0305h).
    static void setKeySpeed(char rate, char delay);
    // clearKey, wait ms, clearKey: keys typed meanwhile are lost.
    static void delay(unsigned ms);

    // The built-in cursor shapes (image buffers, pixel 0 transparent).
    static char* arrowShape();
    static char* moveShape();

    // Number of dispatcher loops now running.
    short depth() const { return depth_; }

private:
    GNotifier();
    ~GNotifier() override;

    // State of an enclosing modal loop, kept while a nested one runs.
    struct Frame {
        short modalRunning = 0;
        GWindow* modalWin = nullptr;
        short modalNum = 0;
        short listCount = 0;
        bool listIsModal = false;
        std::vector<GWindow*> modalList;
        bool hasDeadline = false;
        int32_t deadline = 0;
        short areaX1 = 0, areaY1 = 0, areaX2 = 0, areaY2 = 0;
    };

    short runModal(GWindow* w, bool limited, int32_t deadline);
    // Back to the state of the enclosing loop, kept on the frame stack.
    void leaveModal();
    void deliverKey(short x, short y, uint8_t scan, uint8_t ascii);
    bool mousePass(short* run, short& prevX, short& prevY);
    void drawCursor(bool save);
    // Sets the pair that places the cursor (where it is, or its offset) to (x, y), taking the
    // cursor off the screen meanwhile and drawing it again if it was shown.
    void placeCursor(short& fieldX, short& fieldY, short x, short y);
    void clampToArea(int& x, int& y) const;
    GWindow* listEntry(int i) const;

    short keyPressed_ = 0;
    uint8_t lastAscii_ = 0;
    uint8_t lastScan_ = 0;
    short useMouse_ = 1;
    short depth_ = 0;
    short lastMouseButton_ = 0;
    short bufferMode_ = 0;
    short cursorOffX_ = 0, cursorOffY_ = 0;
    short modalRunning_ = 0;
    short listCount_ = 0;
    GWindow** list_ = nullptr;
    short modalNum_ = 0;
    GWindow* modalList_[kMaxClients] = {};
    GWindow* modalWin_ = nullptr;
    bool hasDeadline_ = false;  // the innermost modal loop keeps its own time limit
    int32_t deadline_ = 0;
    short running_ = 0;
    short clientNum_ = 0;
    GWindow* clients_[kMaxClients] = {};
    short mouseY_ = 100, mouseX_ = 160;
    short cursorShown_ = 0;
    char* saveUnder_ = nullptr;
    char* icon_ = nullptr;
    char* keptIcon_ = nullptr;
    short mouseInstalled_ = 0;
    short buttons_ = 0;
    short lastButtons_ = 0;
    short iconW_ = 0, iconH_ = 0;
    short areaX1_ = 0, areaX2_ = 0, areaY1_ = 0, areaY2_ = 0;
    std::vector<Frame> frames_;  // enclosing modal loops, outermost first
};

// The global notifier of the library: `notifier().start()`, `notifier().hideMouse()`, ...
inline GNotifier& notifier() { return GNotifier::instance(); }

// Hides the notifier's cursor for the life of the object when it is shown.
class CursorHidden {
public:
    CursorHidden() : shown_(notifier().isShowMouse() != 0)
    {
        if (shown_)
            notifier().hideMouse();
    }
    ~CursorHidden()
    {
        if (shown_)
            notifier().showMouse();
    }
    CursorHidden(const CursorHidden&) = delete;
    CursorHidden& operator=(const CursorHidden&) = delete;

private:
    bool shown_;
};

// The keyboard BIOS: a key waiting (int 16h 01h), and reading one (00h, scan << 8 | char).
inline bool biosKeyWaiting()
{
    pc::Regs r;
    r.setAx(0x0100);
    pc::int16(r);
    return !r.zero;
}

inline uint16_t biosReadKey()
{
    pc::Regs r;
    r.setAx(0x0000);
    pc::int16(r);
    return r.ax();
}
