// A vertical or horizontal scroll bar: two arrow buttons and a bar dragged along the track
// between them over a range of values; every change of value is reported through the move
// callback. Values and pixels convert in integers.
#pragma once

#include <cstdint>

#include "gwindow.h"

class TriangleButton;

class GScrollBar : public GWindow {
public:
    GScrollBar(short vertical, short x, short y, short w, short h, GWindow* parent);
    GScrollBar();

    short destroy() override;
    short mouseMove(short x, short y) override;
    short draw() override;
    short rmouseUp(short x, short y) override;
    short rmouseDn(short x, short y) override;

    // Sets the value (limited to the range), moves the bar to its pixel and runs the move
    // callback.
    GScrollBar& operator=(long v);
    operator int() const { return int(value); }
    // The bar's position along the axis, in window coordinates.
    short position() const { return vertical ? barY : barX; }
    // Moves the bar to `pixel` along the axis and derives the value from it.
    using GWindow::move;
    void move(short pixel);
    short lineUp();
    short lineDown();
    short pageUp();
    short pageDown();
    void setRange(long min, long max);
    void setScrollAmount(long line, long page);
    void setMove(TheObjMethod method, TheObj* target);
    void setBarColor(uint8_t c) { barColour = c; }
    uint8_t getBarColor() const { return barColour; }
    void setMinBarLength(short len);
    short onGrid(short on) { return onGridFlag = on; }

    long getMin() const { return min; }
    long getMax() const { return max; }
    short getBarLength() const { return barLength; }
    short getTrackStart() const { return trackStart; }
    short getTrackEnd() const { return trackEnd; }
    float getScale() const { return scale; }
    TriangleButton* getFirstButton() const { return firstButton; }
    TriangleButton* getSecondButton() const { return secondButton; }

protected:
    TheObj* moveTarget = nullptr;
    float scale = 0;
    int16_t dragOffset = 0;
    int16_t barY = 0, barX = 0;
    int16_t thickness = 0;
    int16_t trackStart = 0, trackEnd = 0;
    int32_t value = 0;
    TriangleButton* firstButton = nullptr;
    TriangleButton* secondButton = nullptr;
    int16_t barLength = 0;
    int16_t minBarLength = 3;
    int32_t lineStep = 1;
    int32_t pageStep = 10;
    int32_t max = 99, min = 0;
    TheObjMethod moveMethod = nullptr;
    int16_t vertical = 1;
    uint8_t barColour = 252;
    int16_t onGridFlag = 0;
    int16_t inCallback = 0;
    int16_t dragging = 0;

private:
    void computeBar();
    // Pixels the bar can travel, and the number of value steps they stand for.
    int span() const { return trackEnd - trackStart - barLength; }
    int64_t steps() const { return max == min ? 1 : int64_t(max) - min; }
    short pixelOf(long v) const;
    short axisPoint(short x, short y) const;
    void runMove();
    // Moves the value by delta, then draws and tells the move target, as the arrows and the
    // track do; 1.
    short stepBy(long delta);
};
