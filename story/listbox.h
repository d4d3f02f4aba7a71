// The role-playing mode's choice list: one page of up to 128 rows and 16 columns of sentences
// drawn by the text renderer (textObj), a blinking cursor box moved by the arrow keys, enabled
// flags and inserts per item, and callbacks on choosing (Enter, Space) and on moving. No pages,
// no numbers, no multiple choice.
//
// The caller builds it, fills it (setItems), sets inserts, enabled flags and callbacks, runs
// GWindow::modal, reads getChoice / getChoiceItem and destroys it, which puts the screen under
// it back. Enter does not end the loop (the choose callback does, when the caller wants it);
// Esc ends it when the list is cancellable.
#pragma once

#include <cstdint>

#include "engine/listbase.h"

namespace story {

class StoryListBox : public GListBase {
public:
    static constexpr short kBlinkPeriod = 45;  // clock ticks

    StoryListBox();
    // A 100 x 100 list at (x, y) keeping the screen under it, window type 1. With blink 1 the
    // cursor blinks (a timer every 45 ticks); with 0 it stays drawn.
    StoryListBox(short x, short y, GWindow* parent, short blink);
    ~StoryListBox() override;

    short key(uint8_t scan, uint8_t ascii) override;
    // The items, then the cursor.
    short draw() override;

    // A grid of rows x cols cells of itemWidth x itemHeight showing the first `count` sentences
    // row by row; more items than cells are accepted and only the cells are shown. Every cell
    // becomes enabled. resize 1 sizes the list to the grid (cols * itemWidth + 24 by
    // rows * itemHeight + 24) and keeps the screen under the new size. 0 (nothing changed)
    // unless 0 <= rows <= 128, 0 <= cols <= 16, count >= 0 and the cell size is not negative.
    short setItems(short rows, short cols, short itemWidth, short itemHeight,
                   const short* sentences, short count, short resize);
    // One insert per item (-1 none), handed to the sentence as its sub-sentence and number.
    void setInserts(const short* values);
    // One flag per item: 1 can be chosen.
    void setEnabled(const short* flags);

    // The item index under the cursor; -1 after a cancel, outside the items or when disabled.
    short getChoice();
    short isFrozen() const { return frozen; }
    // The blink timer's callback.
    short blinkTimer();

protected:
    bool selectable(short c, short r) const;

    int16_t blink = 0;
    int16_t blinkPhase = 0;
};

}  // namespace story
