// The equipment dialog.
#include "putdlg.h"

#include <algorithm>
#include <cstdio>

#include "lib/file.h"
#include "lib/gviewprt.h"
#include "lib/rimage.h"
#include "lib/text.h"
#include "dialogs.h"
#include "listbox.h"
#include "pdata.h"

namespace story {

namespace {
// Esc is matched by scan code and character together, as is Tab.
constexpr uint8_t kScanEsc = 1, kEsc = 27, kEnter = 13, kSpace = 32, kTab = 9;
constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanTab = 15;
// Where the three slot lists lie on the equipment panel. They are 51 apart, the same step draw
// uses for the values and pictures.
constexpr short kSlotX = 54, kSlotY[3] = {57, 108, 159};

// `*kind` is written only when the item is a weapon, armour or accessory, so callers must not read
// it after false.
bool wearable(short item, short* kind)
{
    if (item < 0 || item >= kItems)
        return false;
    const short k = itemTable[item].kind;
    if (k != kWeapon && k != kArmour && k != kAccessory)
        return false;
    *kind = k;
    return true;
}
}  // namespace

PEquipDialog::PEquipDialog(short x, short y, GWindow* parent) : GDialog(x, y, 640, 480, parent, 1)
{
    // Constructs every part and reads the inventory; setRole must still be called before anything
    // is worn or drawn for a role.
    setType(0);
    setDispChild(0);
    std::fill(std::begin(slotNames), std::end(slotNames), int16_t(-1));
    std::fill(std::begin(worn), std::end(worn), int16_t(-1));
    inventoryList = new StoryListBox(0, 0, this, 1);
    // Esc must reach the dialog's key, which writes back and closes, rather than cancel a list.
    inventoryList->setCancellable(0);
    readInventory();
    inventoryList->setItems(16, 4, 100, 18, itemNames, itemCount, 1);
    // Items that cannot be worn stay visible but cannot be chosen.
    inventoryList->setEnabled(enabled);
    inventoryList->setOnMove(objMethod(&PEquipDialog::showItemInfo), this);
    frameDialog(inventoryList);
    // The inventory starts with the focus. focusedSlot finds the focus by whichever slot list is
    // valid.
    inventoryList->setValid(1);
    equipPanel = new GDialog(425, 0, 147, 202, this, 1);
    equipPanel->setPicture(0, 0, 147, 202, objects().equipPicture.gets(), 0);
    for (short i = 0; i < 3; ++i) {
        slotLists[i] = new StoryListBox(kSlotX, kSlotY[i], equipPanel, 1);
        slotLists[i]->setItems(1, 1, 72, 18, &slotNames[i], 1, 1);
        slotLists[i]->setCancellable(0);
        // No base picture or border of their own: the slots are drawn on the panel's picture,
        // whose frames they stand in.
        slotLists[i]->setValid(0);
    }
    infoPanel = new GDialog(0, 440, 300, 40, this, 1);
    frameDialog(infoPanel);
    // The dialog puts back the whole screen: its parts need keep none of their own.
    inventoryList->dropBackground();
    equipPanel->dropBackground();
    infoPanel->dropBackground();
    for (StoryListBox* l : slotLists)
        l->dropBackground();
    // The file is only tested here. If it does not open, draw shows no pictures, and the dialog
    // still works.
    File f("plgoods.dat");
    if (!f.open(File::kRead)) {
        std::printf("Failed to open the file %s.\n", "plgoods.dat");
        picturesMissing = 1;
    }
}

void PEquipDialog::readInventory()
{
    // compactItems gives the count of items held. Every entry past it is -1, and only entries
    // before it can be enabled.
    itemCount = pdataObj().compactItems();
    for (short i = 0; i < kInventory; ++i) {
        itemIds[i] = i < itemCount ? short(pdState.items[i]) : short(-1);
        short kind;
        enabled[i] = i < itemCount && wearable(itemIds[i], &kind);
        itemNames[i] = i < itemCount ? short(180 + itemIds[i]) : short(-1);
    }
}

void PEquipDialog::setRole(short r)
{
    if (r < 0 || r >= kRoles)
        return;
    role = r;
    const ROLE_STATS& s = roleStats[r];
    worn[0] = s.weapon;
    worn[1] = s.armour;
    worn[2] = s.accessory;
    // Places 3..7 are read as five little-endian 16-bit values from the role's reserved bytes, two
    // bytes each. Only places 0..2 have slot lists.
    for (short i = 0; i < 5; ++i)
        worn[3 + i] = short(le::get16(s.reserved + 2 * i));
    for (short i = 0; i < 8; ++i)
        slotNames[i] = worn[i] >= 0 && worn[i] < kItems ? short(180 + worn[i]) : short(-1);
    for (short i = 0; i < 3; ++i)
        slotLists[i]->setItems(1, 1, 72, 18, &slotNames[i], 1, 1);
}

short PEquipDialog::pictureRecord(short item)
{
    if (item < 0)
        return kEmptyRecord;
    // Items 0..34 have a record of their own, and any higher item shares kOtherRecord; for
    // example, item 40 gives 36. draw multiplies the record by kPictureBytes to find its offset in
    // the file.
    return item <= 34 ? item : kOtherRecord;
}

short PEquipDialog::focusedSlot() const
{
    for (short i = 0; i < 3; ++i)
        if (slotLists[i]->valid())
            return i;
    return -1;
}

short PEquipDialog::showItemInfo()
{
    // Redrawing the panel first clears the previous item's line.
    infoPanel->update();
    // The list's choice: an item that cannot be worn gives none, and its line stays empty.
    const short k = inventoryList->getChoice();
    if (k >= 0 && k < itemCount && itemIds[k] >= 0 && itemIds[k] < kItems && textObj) {
        short left, top, right, bottom;
        absBoundry(&left, &top, &right, &bottom);
        // The text is the sentence 380 + item, on the bottom line of the dialog.
        textObj->show_sentence(short(left + 20), short(top + 450), short(380 + itemIds[k]),
                               char(255), 50);
    }
    return 1;
}

short PEquipDialog::draw()
{
    inventoryList->update();
    showItemInfo();
    equipPanel->update();
    for (StoryListBox* l : slotLists)
        l->update();
    if (role < 0 || !textObj)
        return 1;
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    PData& pd = pdataObj();
    textObj->show_sentence(short(left + 448), short(top + 17), short(role + 1), char(255), 10);
    const short values[3] = {pd.attackValue(role), pd.defenceValue(role), pd.speedValue(role)};
    for (short k = 0; k < 3; ++k) {
        // Attack, defence and speed sit 51 apart from y 44, and each is beside its worn piece's
        // picture at y 39 + 51·k.
        textObj->show_number(short(left + 496), short(top + 44 + 51 * k), values[k], 255, 0);
        RImage picture;
        if (showPictures && !picturesMissing &&
            PData::readRecordPicture("plgoods.dat", int32_t(pictureRecord(worn[k])) * kPictureBytes,
                                     kPictureBytes, picture) &&
            picture.gets())
            GViewPort::putImage0(short(left + 437), short(top + 39 + 51 * k), picture.gets(), 639,
                                 479, 0, 0);
    }
    return 1;
}

void PEquipDialog::writeBack()
{
    if (role < 0)
        return;
    // The game's inventory is cleared to -1 before the dialog's list is copied in, so items the
    // dialog no longer holds do not stay behind.
    std::fill(std::begin(pdState.items), std::end(pdState.items), int16_t(-1));
    ROLE_STATS& s = roleStats[role];
    s.weapon = worn[0];
    s.armour = worn[1];
    s.accessory = worn[2];
    for (short i = 0; i < 5; ++i)
        le::put16(s.reserved + 2 * i, uint16_t(worn[3 + i]));
    for (short i = 0; i < itemCount && i < kInventory; ++i)
        pdState.items[i] = itemIds[i];
    pdataObj().compactItems();
}

void PEquipDialog::refill(short slot)
{
    for (short i = 0; i < kInventory; ++i) {
        short kind;
        enabled[i] = i < itemCount && wearable(itemIds[i], &kind);
        itemNames[i] = i < itemCount ? short(180 + itemIds[i]) : short(-1);
    }
    short c, r;
    // The cursor is saved and set again so that rebuilding the inventory does not move it.
    inventoryList->getCursor(&c, &r);
    inventoryList->setItems(16, 4, 100, 18, itemNames, itemCount, 0);
    inventoryList->setEnabled(enabled);
    inventoryList->setCursor(c, r);
    if (slot >= 0 && slot < 3)
        slotLists[slot]->setItems(1, 1, 72, 18, &slotNames[slot], 1, 0);
}

short PEquipDialog::key(uint8_t scan, uint8_t ascii)
{
    // Esc always saves the worn pieces and the inventory before closing, even if nothing changed.
    if (scan == kScanEsc && ascii == kEsc) {
        writeBack();
        endModal();
        return 1;
    }
    const short slot = focusedSlot();
    if (ascii == kEnter || ascii == kSpace) {
        short changed = -1;
        if (slot < 0) {
            const short k = inventoryList->getChoice();
            short kind;
            // A chosen item that cannot be worn does nothing.
            if (k < 0 || k >= itemCount || !wearable(itemIds[k], &kind))
                return 1;
            const short old = worn[kind];
            worn[kind] = itemIds[k];
            slotNames[kind] = short(180 + itemIds[k]);
            // The worn item leaves the inventory and the rest close up, and the piece it replaces
            // goes on the end. For example, with 10 items and k = 3, items 4..9 move to 3..8 and
            // the old piece becomes entry 9, so the count is 10 again.
            for (short i = k; i < kInventory - 1; ++i)
                itemIds[i] = itemIds[i + 1];
            itemIds[kInventory - 1] = -1;
            --itemCount;
            if (old >= 0 && itemCount < kInventory)
                itemIds[itemCount++] = old;
            changed = kind;
        } else if (itemCount < kInventory && worn[slot] >= 0) {
            itemIds[itemCount++] = worn[slot];
            worn[slot] = -1;
            slotNames[slot] = -1;
            changed = slot;
        }
        if (changed < 0)
            return 1;
        refill(changed);
        // Each change is saved at once, not only on Esc.
        writeBack();
        update();
        return 1;
    }
    // Up and Down move the focus among the three slots only while a slot has it, and they stop at
    // the first and last.
    if (slot >= 0 && (scan == kScanUp || scan == kScanDown)) {
        const short to = short(slotCursor + (scan == kScanUp ? -1 : 1));
        if (to < 0 || to > 2)
            return 1;
        slotCursor = to;
        for (short i = 0; i < 3; ++i) {
            slotLists[i]->setValid(i == slotCursor ? 1 : 0);
            slotLists[i]->update();
        }
        return 1;
    }
    if (scan == kScanTab && ascii == kTab) {
        // Tab swaps the focus. From a slot it goes to the inventory; from the inventory it goes to
        // the slot last used, slotCursor.
        inventoryList->setValid(slot >= 0 ? 1 : 0);
        for (short i = 0; i < 3; ++i)
            slotLists[i]->setValid(slot < 0 && i == slotCursor ? 1 : 0);
        update();
    }
    return 1;
}

}  // namespace story
