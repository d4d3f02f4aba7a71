// The story battle's two choosers that are not lists: the command menu (a 2 x 4 grid of picture
// buttons under the battlefield, steered with the arrow keys) and the target pointer (an arrow
// over the fighters of one side that jumps between the living ones). Both are full-screen
// windows without a look of their own, run modally for one choice and destroyed after it.
#pragma once

#include <cstdint>

#include "lib/gwindow.h"
#include "plpics.h"

namespace story {

// Commands of the menu: command k = column x 4 + row.
enum PlCommand : short {
    kCmdAttack = 0,
    kCmdItem = 1,
    kCmdSkill = 2,
    kCmdAuto = 3,
    kCmdDefend = 4,
    kCmdStatus = 5,
    kCmdJoint = 6,
    kCmdFlee = 7,
};

class WarMenu : public GWindow {
public:
    static constexpr int kButtons = 8;
    static constexpr int kButtonW = 59, kButtonH = 33;
    static constexpr uint32_t kFirstButton = 102404;  // after the 640 x 160 lower panel
    static constexpr int kPanelW = 640, kPanelH = 160;

    // Reads the 16 button pictures of "warmenu.raw"; a file that will not give them ends the
    // program (exit code 1, "open warmenu.raw error."). Draws command 0 highlighted.
    explicit WarMenu(GWindow* parent);
    short destroy() override;
    short key(uint8_t scan, uint8_t ascii) override;

    // 0..7, or -1 after Esc.
    short chosen() const { return chosen_; }
    short isDone() const { return done; }
    short current() const { return short(column * 4 + row); }

    static short buttonX(short command) { return short(260 + kButtonW * (command / 4)); }
    static short buttonY(short command) { return short(348 + kButtonH * (command % 4)); }
    // Draws command k in its normal (0) or highlighted (1) look from the file's pictures;
    // false when they cannot be read. Used by the battle to lay the whole menu down.
    static bool drawAll(short highlighted);

protected:
    void drawButton(short command, short highlighted) const;

    int16_t column = 0, row = 0;
    int16_t newColumn = 0, newRow = 0;
    int16_t chosen_ = -1;
    int16_t done = 0;
    pl::Image pictures[2 * kButtons];
};

class PlPnt : public GWindow {
public:
    static constexpr int kFrames = 8;
    static constexpr int kFrameW = 40, kFrameH = 40;
    static constexpr int kArrowW = 40, kArrowH = 60;
    static constexpr uint32_t kArrowAt = 12832;  // after the eight pointer frames
    static constexpr uint32_t kAsleepAt = kArrowAt + 2404;
    static constexpr int kMaxFighters = 5;

    // side 1 the party, 0 the enemies; alive[i] 1 for a living fighter (count 0..5). Reads the
    // arrow of "plpnt.raw" (a file that will not give it ends the program with exit code 1,
    // "open plpnt.raw error."), moves to the first living fighter and draws the arrow there.
    PlPnt(short side, short count, const int16_t* alive, short enemyWidth, short enemyHeight,
          GWindow* parent);
    short destroy() override;
    short key(uint8_t scan, uint8_t ascii) override;

    // The index chosen, -1 after Esc (or while none is chosen).
    short chosen() const { return chosen_; }
    short getCurrent() const { return current; }
    // True when a fighter of the side lives (else the pointer has nowhere to stand).
    bool anyAlive() const;

    // Where the arrow stands over fighter b.
    static short arrowX(short side, short b, short enemyWidth);
    static short arrowY(short side, short b, short enemyWidth);

protected:
    void drawArrow();
    void hideArrow();
    bool lives(short i) const { return i >= 0 && i < count && alive[i] == 1; }

    int16_t current = 0;
    int16_t side = 0;
    int16_t count = 0;
    int16_t enemyWidth = 40, enemyHeight = 80;
    int16_t chosen_ = -1;
    int16_t alive[kMaxFighters] = {};
    pl::Image arrow;
    pl::Image under;  // the screen under the arrow while it is drawn
    int16_t underX = 0, underY = 0;
};

}  // namespace story
