// The party's order: two lists side by side, the members in their present order on the left and
// the new order being built on the right. Enter moves the member under the cursor from the
// focused list to the end of the other; Left, Right and Tab move the focus; Esc applies the
// order (the right list first, then what is still on the left) and closes. Each place of the
// party keeps its cell: the members change places, the leader is whoever comes first.
#pragma once

#include <cstdint>

#include "engine/gdialog.h"

namespace story {

class StoryListBox;

class PArrangeDialog : public GDialog {
public:
    static constexpr int kPlaces = 15;

    // 300 x 350 at (x, y), keeping the screen under it; the left list focused.
    PArrangeDialog(short x, short y, GWindow* parent);

    short destroy() override;
    short key(uint8_t scan, uint8_t ascii) override;
    short draw() override;

    StoryListBox* list(short side) const { return side == 0 ? leftList : rightList; }
    short count(short side) const { return side == 0 ? leftCount : rightCount; }
    // The party slots in the order of a list.
    const int16_t* slots(short side) const { return side == 0 ? leftSlots : rightSlots; }
    // The side whose list has the focus.
    short focused() const;
    // Applies the new order to the party (done by Esc).
    void applyOrder();

protected:
    void move(short from);
    void refill();
    void focus(short side);

    StoryListBox* leftList = nullptr;
    StoryListBox* rightList = nullptr;
    int16_t leftItems[kPlaces], rightItems[kPlaces];
    int16_t leftSlots[kPlaces], rightSlots[kPlaces];
    int16_t leftCount = 0, rightCount = 0;
};

}  // namespace story
