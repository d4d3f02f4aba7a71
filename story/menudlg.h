// The game menu that Esc opens on the main view: a round board with five picture buttons in a
// cross, moved between with the arrows and run with Enter or Space. The centre holds the system
// menu (load, save, music, effect volume, fast battle animations, quit), the top the status of
// a party member, the left the party's order, the bottom the items (use, equip, throw away) and
// the right learning from the books with the stones. Everything it opens is modal and runs on
// the main view; a game that ends meanwhile (quit, a lost battle) ends the menu too.
//
// menudlg.cpp holds the board, its keys, the system menu, status and arrangement;
// menudlg_items.cpp the items and learning.
#pragma once

#include <cstdint>

#include "engine/gdialog.h"

class GPicButton;

namespace story {

class StoryListBox;

class PMenuDialog : public GDialog {
public:
    enum Button : short { kCentre, kTop, kLeft, kBottom, kRight, kButtons };
    static constexpr short kSize = 178;

    // 178 x 178 at (x, y) keeping the screen under it; the centre selected.
    PMenuDialog(short x, short y, GWindow* parent);

    short key(uint8_t scan, uint8_t ascii) override;
    short draw() override;

    short selected() const;
    GPicButton* button(short i) const { return i >= 0 && i < kButtons ? buttons[i] : nullptr; }
    short isBusy() const { return busy; }

    // A list of the party at (x, y) from the menu, `owner` invalid meanwhile: the chosen role
    // id, -1 for none.
    short chooseRole(short x, short y, GWindow* owner);

    // The five actions.
    void systemMenu();
    void status();
    void arrange();
    void itemsMenu();
    void learn();

    // The ten save slots; load 1 loads the chosen one, 0 saves into it. Esc cancels.
    void slotList(short load);
    // The slot last saved as "save\seq.dat" holds it (0..9), -1 when unknown.
    static short lastSlot();

    // Using item `item` of the inventory (after any role it needs was chosen): what the game
    // menu's "use" does with it.
    void useItem(short item, short role);
    // Learning: the learner, the book (0..4), its entry index and the stone item (61..65). The
    // grade the entry had, -1 when nothing was learned.
    short learnFrom(short learner, short book, short entry, short stone);
    // Merging the entries of book `book` with the book binder's glue: 1 when two became one.
    short mergeBook(short book);
    // The sentence of the rare result the last learning gave, -1 none.
    short rareResult() const { return lastRare; }

    // The learning table: row stone - 61, pairs {divisor, gain} for the first and second
    // attribute, magic, level and resistance.
    static const int16_t kLearning[5][5][2];

protected:
    void select(short i);
    // Something the menu opened ended the game: the menu ends too. True then.
    bool endedInside();
    // A message box of the menu for 150 ticks, sub-sentence role + 1 when a role is given.
    virtual void say(short sentence, short role = -1, const int32_t* numbers = nullptr,
                     short w = 380, short h = 60, short x = 100, short y = 379);
    // The item lists of "use" and "throw away" (mode 0 use, 2 throw away).
    void inventory(short mode);
    short inventoryMoved();
    short inventoryChosen();
    short itemsChosen();
    void fillInventory();
    void useBook(short book);
    void glue();
    short chooseBook(short x, short y, GWindow* owner);
    // A chooser of the book's entries at (dx, -100) from the menu's corner: the entry chosen,
    // -1 for none (Esc, or an empty book, which is said when sayEmpty).
    short chooseEntry(short book, short dx, GWindow* owner, bool sayEmpty);
    bool needsRole(short item) const;

    int16_t busy = 0;
    int16_t learner = -1;
    GPicButton* buttons[kButtons] = {};
    int16_t books[5] = {};
    int16_t stones[5] = {};
    GDialog* itemPanel = nullptr;
    StoryListBox* roleList = nullptr;
    StoryListBox* itemsList = nullptr;
    StoryListBox* itemList = nullptr;
    int16_t inventoryMode = 0;
    int16_t lastRare = -1;
    int16_t shown[64] = {};  // the inventory list's item ids
};

}  // namespace story
