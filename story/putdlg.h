// Equipping one role of the party from the inventory: the inventory as a grid of item names (four
// columns, sixteen rows) where only weapons, armours and accessories can be chosen; a panel at
// the top right with the role's name, attack, defence and speed, the pictures of the three
// pieces he wears and a one-line list for each of the three places; a line at the bottom with
// the text of the item under the cursor. Tab goes between the inventory and the places; Enter
// puts the chosen item on (the piece it replaces goes back into the inventory) or takes the
// chosen place's piece off. Every change is written to the game at once.
#pragma once

#include <cstdint>

#include "engine/gdialog.h"

namespace story {

class StoryListBox;

class PEquipDialog : public GDialog {
public:
    static constexpr int32_t kPictureBytes = 2405;  // one record of "plgoods.dat"
    static constexpr short kEmptyRecord = 35, kOtherRecord = 36;

    // Over the whole screen at (x, y), keeping the screen under it; the inventory focused.
    PEquipDialog(short x, short y, GWindow* parent);

    short key(uint8_t scan, uint8_t ascii) override;
    short draw() override;

    // Role 0..162 (anything else changes nothing): his eight worn places.
    void setRole(short role);
    // The move callback of the inventory: the text of the item under the cursor.
    short showItemInfo();
    // Writes the worn pieces and the inventory to the game.
    void writeBack();

    StoryListBox* inventory() const { return inventoryList; }
    StoryListBox* slotList(short i) const { return i >= 0 && i < 3 ? slotLists[i] : nullptr; }
    short getRole() const { return role; }
    short count() const { return itemCount; }
    // The slot list with the focus, -1 while the inventory has it.
    short focusedSlot() const;
    // The picture record shown for a worn item (-1 none).
    static short pictureRecord(short item);

protected:
    void readInventory();
    void refill(short slot);

    int16_t showPictures = 1;
    GDialog* infoPanel = nullptr;
    GDialog* equipPanel = nullptr;
    StoryListBox* inventoryList = nullptr;
    StoryListBox* slotLists[3] = {};
    int16_t role = -1;
    int16_t itemNames[64];
    int16_t slotNames[8];
    int16_t itemIds[64];
    int16_t enabled[64];
    int16_t worn[8];
    int16_t itemCount = 0;
    int16_t slotCursor = 0;
    int16_t picturesMissing = 0;  // "plgoods.dat" did not open
};

}  // namespace story
