// The shop of the role-playing mode, over the whole screen, in one of two modes: buying, where
// the list offers the seven items of the shop row for the leader's level and a choice pays its
// price and puts the item into the inventory; and selling, where the list offers every item of
// the inventory that may be sold and a choice takes it out for seven tenths of its price. Four
// panels under the list show the text of the item under the cursor, its price in this mode, the
// party's money and the mode. Esc closes it; every purchase and sale is made at once.
#pragma once

#include <cstdint>

#include "engine/gdialog.h"

namespace story {

class StoryListBox;

class PTradeDialog : public GDialog {
public:
    static constexpr int kRows = 64;
    static constexpr int kShopRows = 9;

    // Over the whole screen at (x, y); nothing of the screen is kept.
    PTradeDialog(short x, short y, GWindow* parent);

    short key(uint8_t scan, uint8_t ascii) override;
    short draw() override;

    // Buying for a leader of `level` (0 or above), or selling (below 0).
    void setShop(short level);
    // The list's choose callbacks, and its move callback. 1.
    short buy();
    short sell();
    short showInfo();

    StoryListBox* getList() const { return list; }
    short rowCount() const;
    short itemAt(short row) const { return row >= 0 && row < kRows ? itemIds[row] : short(-1); }
    short columns() const { return columnCount; }
    short rows() const { return rowsShown; }

    // The shop row for a leader's level.
    static short shopRow(short level);
    // The items a shop row offers (7 each); the count.
    static short shopItems(short row, short* items);
    // What a sale of something of that price brings: seven tenths of it, cut toward zero.
    static int32_t salePrice(int32_t price);

protected:
    void fillSelling();
    void fillSentences();

    StoryListBox* list = nullptr;
    GDialog* itemPanel = nullptr;
    GDialog* moneyPanel = nullptr;
    GDialog* modePanel = nullptr;
    GDialog* pricePanel = nullptr;
    int16_t nameSentences[kRows];
    int16_t infoSentences[kRows];
    int16_t itemIds[kRows];
    int16_t inventoryPlaces[kRows];
    int16_t level = -1;
    int16_t columnCount = 1;
    int16_t rowsShown = 0;
};

// The shop on the main view for a leader of `level` (buying) or -1 (selling): what a
// shopkeeper's talk opens, and the way in for the story scripts. Runs modally and puts the view
// back afterwards; nothing without a main view.
void runShop(short level);

}  // namespace story
