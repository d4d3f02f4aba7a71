// The window of the library's user interface and the base of every screen, dialog, map view and
// control: a rectangle placed relative to its parent, a scrollable client rectangle, a colour or
// tiled-picture background, a raised or sunken frame, up to 128 owned children, and the event
// side (entry points named sys*, hooks, seven callbacks, double clicks, modal loops).
//
// Coordinates: screen (absolute; every event point), window (relative to the window's top-left
// corner: boundry, drawEdge, abs2Rel, the client rectangle, children's positions) and client
// (relative to the client rectangle's corner, shifted by the scroll origin: the draw* helpers).
//
// A window created with a parent is owned by it and destroyed with it, so it must be made with
// new. Nothing is drawn until update() (or the virtual show()) is called. A class that overrides
// show() should say `using GWindow::show;` to keep show(short) visible.
#pragma once

#include <algorithm>
#include <cstdint>

#include "gdisplay.h"
#include "theobj.h"

class GScrollBar;
class GBorder;  // engine library; a GWindow by single inheritance
class RImage;

class GWindow : public GDisplay {
public:
    static constexpr int kMaxChildren = 128;

    // Watches a window across a call that may destroy it (a hook, a callback, a nested
    // loop): dead() is true once the window is gone, and then it must not be touched.
    class Watch {
    public:
        // Out of line: inlined, GCC 12 takes the stack registration for a dangling pointer.
        explicit Watch(GWindow* w);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        bool dead() const { return dead_; }

    private:
        friend class GWindow;
        GWindow* w_;
        Watch* prev_;
        bool dead_ = false;
    };

    GWindow(short x, short y, short w, short h, GWindow* parent);
    GWindow();
    ~GWindow() override;
    GWindow(const GWindow&) = delete;
    GWindow& operator=(const GWindow&) = delete;
    // Runs the initialisation again; a registered window is not registered twice, and a window
    // moving to a new parent leaves its old one first.
    void operator()(short x, short y, short w, short h, GWindow* parent);

    // ---- Virtual operations, in their fixed order (destroy comes first, from TheObj). ----
    short destroy() override;
    virtual short sysEnterHit();
    virtual short sysDraw();
    virtual short verScrolled() { return 1; }
    virtual short horScrolled() { return 1; }
    virtual short key(uint8_t scan, uint8_t ascii);
    virtual short keyDown(uint8_t scan, uint8_t ascii);
    virtual short keyUp(uint8_t scan, uint8_t ascii);
    virtual short sysKey(uint8_t scan, uint8_t ascii);
    virtual short sysKeyDown(uint8_t scan, uint8_t ascii);
    virtual short sysKeyUp(uint8_t scan, uint8_t ascii);
    virtual short mouseMove(short x, short y);
    virtual short sysMouseMove(short x, short y);
    virtual short show() { return update(); }
    virtual short sysMouseEnter(short buttons);
    virtual short sysMouseExit(short buttons);
    virtual short sysRmouseDn(short x, short y);
    virtual short sysRmouseUp(short x, short y);
    virtual short sysLmouseDn(short x, short y);
    virtual short sysLmouseUp(short x, short y);
    virtual short sysRDoubleClick(short x, short y);
    virtual short draw() { return 0; }
    virtual short rmouseUp(short x, short y);
    virtual short rmouseDn(short x, short y);
    virtual short lmouseUp(short x, short y);
    virtual short lmouseDn(short x, short y);
    virtual short rDoubleClick(short x, short y);
    virtual short mouseExit(short buttons);
    virtual short mouseEnter(short buttons);
    virtual short enterHit() { return 0; }
    virtual short scroll(short dx, short dy);
    virtual short scrollTo(short x, short y);
    virtual short setBorderWin(GBorder* b);

    // ---- The tree. ----
    short addChild(GWindow* w);
    short removeChild(GWindow* w);
    void setParent(GWindow* p) { parent = p; }
    GWindow* getParent() const { return parent; }
    // 1 when this window is an ancestor of w (w itself does not count).
    short isParentOf(const GWindow* w) const;
    short getChildNum() const { return childNum; }
    GWindow* getChild(int i) const { return i >= 0 && i < kMaxChildren ? children[i] : nullptr; }

    // ---- Geometry. ----
    void move(short x, short y);
    void resize(short w, short h);
    void size(short* w, short* h) const;
    void boundry(short* x1, short* y1, short* x2, short* y2) const;
    void absBoundry(short* x1, short* y1, short* x2, short* y2) const;
    void abs2Rel(short* x, short* y, short ax, short ay) const;
    void getClient(short* x, short* y, short* w, short* h) const;
    void setClient(short x, short y, short w, short h);
    void getStartPoint(short* x, short* y) const;
    void setSideGap(short g) { sideGap = g; }

    // ---- Appearance. ----
    void setType(short t) { type = t; }
    short getType() const { return type; }
    void setBorder(short on);
    void setBaseColor(uint8_t c) { baseColor = c; }
    uint8_t getBaseColor() const { return baseColor; }
    void setBrightColor(uint8_t c) { brightColor = c; }
    uint8_t getBrightColor() const { return brightColor; }
    void setDimColor(uint8_t c) { dimColor = c; }
    uint8_t getDimColor() const { return dimColor; }
    void setWinColor(uint8_t c) { winColor = c; }
    uint8_t getWinColor() const { return winColor; }
    void setTextColor(uint8_t c) { textColor = c; }
    uint8_t getTextColor() const { return textColor; }
    void setHierBaseColor(uint8_t c);
    void setHierDimColor(uint8_t c);
    void setHierBrightColor(uint8_t c);
    void setBaseImg(RImage* img) { baseImg = img; }
    RImage* getBaseImg() const { return baseImg; }
    GBorder* getBorderWin() const { return borderWin; }
    void setDispChild(short on) { dispChild = on; }
    short getLayer() const { return layer; }
    void setLayer(short l) { layer = l; }
    TheObj* setOwner(TheObj* o) { return owner = o; }
    TheObj* getOwner() const { return owner; }

    // ---- Visibility and drawing. ----
    void show(short on);
    void showWindow();
    void hideWindow();
    void showChild();
    void hideChild();
    short isVisible() const { return visible; }
    short update();
    void drawEdge(short x, short y, short w, short h, short type, short fill);
    void drawImage(short x, short y, char* img, short type);
    void drawBar(short x1, short y1, short x2, short y2, char colour);
    void drawLine(short x1, short y1, short x2, short y2, char colour, short style);
    void drawTextXY(short x, short y, const char* text, char colour);
    void drawDot(short x, short y, char colour);

    // ---- Events, callbacks, modal operation. ----
    void setValid(short on) { validFlag = on; }
    short valid() const { return validFlag; }
    void setForcus(short on) { focus = on; }
    short isForcus() const { return focus; }
    short keepTrace(short on) { return keepTraceFlag = on; }
    short keepTrace() const { return keepTraceFlag; }
    short mouseIsIn() const { return mouseIn; }
    short mouseIsDown() const { return mouseDown; }
    void resetMouse() { mouseIn = 0, mouseDown = 0; }
    short isClicked() const { return clicked; }
    void setDbClickPeriod(long ticks) { dbClickPeriod = int32_t(ticks); }
    long getDbClickPeriod() const { return dbClickPeriod; }
    void setScrollBar(GScrollBar* hor, GScrollBar* ver);
    GScrollBar* getHorBar() const { return horBar; }
    GScrollBar* getVerBar() const { return verBar; }

    void setDbClick(TheObjMethod m, TheObj* t) { dbClickCb = ObjCallback(t, m); }
    void setOnScroll(TheObjMethod m, TheObj* t) { onScrollCb = ObjCallback(t, m); }
    void setClickUp(TheObjMethod m, TheObj* t) { clickUpCb = ObjCallback(t, m); }
    void setClickDown(TheObjMethod m, TheObj* t) { clickDownCb = ObjCallback(t, m); }
    void setMouseEnter(TheObjMethod m, TheObj* t) { mouseEnterCb = ObjCallback(t, m); }
    void setMouseExit(TheObjMethod m, TheObj* t) { mouseExitCb = ObjCallback(t, m); }
    void setMouseMove(TheObjMethod m, TheObj* t) { mouseMoveCb = ObjCallback(t, m); }

    // Runs the window modally: draws it, then a nested event loop until endModal. 1.
    short modal();
    // The same, ended also after `ticks` hundredths of a second.
    short modal(short ticks);
    // Ends this window's modal loop when it is the innermost one. 1.
    short endModal();
    short isModal() const { return modalFlag; }

protected:
    // Destroys the children, the last added first, while this window still stands whole: a
    // window that puts back the screen under it does so after its children put back theirs,
    // each at its own place.
    void destroyChildren();
    // The time limit of modal(ticks) ran out.
    short modalTimeUp();
    // Screen corner of the client rectangle (before scrolling).
    void clientCorner(short* cx, short* cy) const;
    // A client point in screen coordinates.
    void clientToScreen(short* x, short* y) const;
    void clipToClient() const;
    static void clipToScreen();
    GWindow* borderWindow() const;
    // A coordinate reckoned in int, held within a short.
    static short clampShort(int v) { return short(std::clamp(v, -32768, 32767)); }

    int16_t lastClickX = -1, lastClickY = -1;
    int32_t lastClickTime = 0;
    int32_t dbClickPeriod = 30;
    TheObj* owner = nullptr;
    int16_t validFlag = 1;
    int16_t layer = 0;
    int16_t sideGap = 0;
    GScrollBar* verBar = nullptr;
    GScrollBar* horBar = nullptr;
    int16_t childNum = 0;
    int16_t scrollY = 0, scrollX = 0;
    ObjCallback dbClickCb, onScrollCb, clickUpCb, clickDownCb, mouseEnterCb, mouseExitCb,
        mouseMoveCb;
    int16_t keepTraceFlag = 0;
    int16_t focus = 0;
    int16_t mouseDown = 0;
    int16_t mouseIn = 0;
    GWindow* children[kMaxChildren] = {};
    int16_t type = 2;
    int16_t borderWidth = 4;
    uint8_t baseColor = 252;
    uint8_t brightColor = 254;
    uint8_t dimColor = 253;
    uint8_t winColor = 251;
    uint8_t textColor = 248;
    int16_t visible = 1;
    int16_t border = 1;
    int16_t width = 0, height = 0;
    int16_t x = 0, y = 0;
    int16_t clientW = 0, clientH = 0, clientX = 0, clientY = 0;
    GWindow* parent = nullptr;
    RImage* baseImg = nullptr;
    int16_t modalFlag = 0;
    int16_t clicked = 0;
    GBorder* borderWin = nullptr;
    int16_t keyBusy = 0;
    int16_t dispChild = 1;

private:
    void initialise(short x, short y, short w, short h, GWindow* parent, bool again);
    Watch* watches_ = nullptr;
};

// Narrows the view port's clip rectangle to a window's for the life of the object. Parts of a
// window drawn outside draw (a list's cursor from its key handler) must be cut at its edges too,
// or what lies outside it would stay on the screen when it goes away.
class ClipTo {
public:
    explicit ClipTo(const GWindow* w);
    ~ClipTo();
    ClipTo(const ClipTo&) = delete;
    ClipTo& operator=(const ClipTo&) = delete;

private:
    short k1_, k2_, k3_, k4_;
};

// Clears a window's valid flag for the life of the object and puts it back as it was: while a
// box, list or nested loop of its own runs, the keys are that one's, not the window's. A null
// window is left alone.
class Invalidated {
public:
    explicit Invalidated(GWindow* w) : w_(w), was_(w ? w->valid() : 0)
    {
        if (w_)
            w_->setValid(0);
    }
    ~Invalidated()
    {
        if (w_)
            w_->setValid(was_);
    }
    Invalidated(const Invalidated&) = delete;
    Invalidated& operator=(const Invalidated&) = delete;

private:
    GWindow* w_;
    short was_;
};
