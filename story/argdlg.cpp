// The party's order.
#include "argdlg.h"

#include <algorithm>

#include "lib/text.h"
#include "dialogs.h"
#include "listbox.h"
#include "pdata.h"
#include "pview.h"

namespace story {

namespace {
// Each key is checked as a scan code, an ASCII code, or both.
constexpr uint8_t kScanEsc = 1, kEsc = 27, kEnter = 13, kSpace = 32, kTab = 9;
constexpr uint8_t kScanLeft = 75, kScanRight = 77, kScanTab = 15;
}  // namespace

PArrangeDialog::PArrangeDialog(short x, short y, GWindow* parent)
    : GDialog(x, y, 300, 350, parent, 1)
{
    // -1 marks an empty row in the item and slot lists.
    std::fill(std::begin(leftItems), std::end(leftItems), int16_t(-1));
    std::fill(std::begin(rightItems), std::end(rightItems), int16_t(-1));
    std::fill(std::begin(leftSlots), std::end(leftSlots), int16_t(-1));
    std::fill(std::begin(rightSlots), std::end(rightSlots), int16_t(-1));
    // Each left item is the member's id plus 1, and each slot is the member's place in the party,
    // at most kPlaces of them.
    for (short i = 0; i < pdState.partyCount && i < kPlaces; ++i) {
        leftItems[leftCount] = short(partyRoles()[i].getId() + 1);
        leftSlots[leftCount++] = i;
    }
    // The new order starts empty: a count of its own, never the party's.
    rightCount = 0;
    leftList = new StoryListBox(20, 50, this, 1);
    rightList = new StoryListBox(150, 50, this, 1);
    for (StoryListBox* l : {leftList, rightList}) {
        l->setItems(kPlaces, 1, 100, 18, l == leftList ? leftItems : rightItems,
                    l == leftList ? leftCount : rightCount, 1);
        l->setCancellable(0);
        frameDialog(l);
        l->dropBackground();
    }
    // The left list starts with the focus.
    leftList->setValid(1);
    rightList->setValid(0);
}

// The dialog deletes itself, so the caller must not use it after this returns.
short PArrangeDialog::destroy()
{
    delete this;
    return 1;
}

short PArrangeDialog::draw()
{
    GDialog::draw();
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    // The three texts (302, 303, 304) are drawn only when a text renderer exists.
    if (textObj) {
        textObj->show_sentence(short(left + 20), short(top + 12), 302, char(255), 10);
        textObj->show_sentence(short(left + 20), short(top + 32), 303, char(255), 10);
        textObj->show_sentence(short(left + 150), short(top + 32), 304, char(255), 10);
    }
    return 1;
}

// The side with the focus is whichever list is valid: 0 for left, 1 for right.
short PArrangeDialog::focused() const { return rightList->valid() ? 1 : 0; }

void PArrangeDialog::focus(short side)
{
    leftList->setValid(side == 0 ? 1 : 0);
    rightList->setValid(side == 1 ? 1 : 0);
}

void PArrangeDialog::refill()
{
    // The cursors stay where they were, also on a row the move emptied: Enter there moves
    // nobody, as on any row past a list's members.
    leftList->setItems(kPlaces, 1, 100, 18, leftItems, leftCount, 0);
    rightList->setItems(kPlaces, 1, 100, 18, rightItems, rightCount, 0);
}

// The member under the cursor is added at the end of the other list, and the rows after it shift
// up by one. Taking row 1 from [A,B,C] gives [A,C,-1] on that side and adds B to the other.
// Nothing moves when the other list is already full.
void PArrangeDialog::move(short from)
{
    StoryListBox* list = from == 0 ? leftList : rightList;
    int16_t* items = from == 0 ? leftItems : rightItems;
    int16_t* slots = from == 0 ? leftSlots : rightSlots;
    int16_t& count = from == 0 ? leftCount : rightCount;
    int16_t* toItems = from == 0 ? rightItems : leftItems;
    int16_t* toSlots = from == 0 ? rightSlots : leftSlots;
    int16_t& toCount = from == 0 ? rightCount : leftCount;
    const short k = list->getChoice();
    // An empty list or a cursor past its members moves nobody.
    if (k < 0 || k >= count || slots[k] < 0 || toCount >= kPlaces)
        return;
    toItems[toCount] = items[k];
    toSlots[toCount++] = slots[k];
    for (short i = k; i < kPlaces - 1; ++i) {
        items[i] = items[i + 1];
        slots[i] = slots[i + 1];
    }
    items[kPlaces - 1] = slots[kPlaces - 1] = -1;
    --count;
    refill();
}

// Records, positions and states are copied first, because setup overwrites the party members they
// are read from.
void PArrangeDialog::applyOrder()
{
    GRole* party = partyRoles();
    const short n = std::min<short>(pdState.partyCount, kPlaces);
    ROLE_RECORD records[kPlaces];
    short xs[kPlaces], ys[kPlaces], states[kPlaces];
    for (short i = 0; i < n; ++i) {
        records[i] = *party[i].getRecord();
        records[i].x = party[i].getX();
        records[i].y = party[i].getY();
        records[i].facing = party[i].getFacing();
        xs[i] = party[i].getX();
        ys[i] = party[i].getY();
        states[i] = party[i].getState();
    }
    // The new order puts the right list first, then the members still on the left in their order;
    // slots outside the party are skipped.
    short order[kPlaces], k = 0;
    for (short i = 0; i < rightCount; ++i)
        if (rightSlots[i] >= 0 && rightSlots[i] < n)
            order[k++] = rightSlots[i];
    for (short j = 0; j < leftCount; ++j)
        if (leftSlots[j] >= 0 && leftSlots[j] < n)
            order[k++] = leftSlots[j];
    // Places keep their positions: whoever moves into place i stands at xs[i], ys[i], and only the
    // member standing there changes.
    for (short i = 0; i < k; ++i) {
        ROLE_RECORD r = records[order[i]];
        r.x = xs[i];
        r.y = ys[i];
        party[i].setup(&r, currentPeople);
        // Set up again a member would show; one hidden on the map (the party crosses the big
        // map hidden) stays hidden in his new place.
        party[i].setState(states[order[i]]);
    }
    // The play view gets the new member for each place.
    if (playView)
        for (short i = 0; i < k; ++i)
            playView->setPartyRole(&party[i], i);
}

short PArrangeDialog::key(uint8_t scan, uint8_t ascii)
{
    // Esc is the only way out, and it always applies the order.
    if (scan == kScanEsc && ascii == kEsc) {
        applyOrder();
        endModal();
        return 1;
    }
    // Enter and Space move from the focused list, the arrows pick a side, and Tab switches sides.
    // Any other key is accepted without redrawing.
    if (ascii == kEnter || ascii == kSpace)
        move(focused());
    else if (scan == kScanLeft)
        focus(0);
    else if (scan == kScanRight)
        focus(1);
    else if (scan == kScanTab && ascii == kTab)
        focus(focused() == 0 ? 1 : 0);
    else
        return 1;
    leftList->update();
    rightList->update();
    return 1;
}

}  // namespace story
