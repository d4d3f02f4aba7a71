// The main view's modal services: framed message boxes, one-column choice lists, cell changes
// made by the game, throwing items away, and FLC animations.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/flcplay.h"
#include "common/msgdlg.h"
#include "dialogs.h"
#include "engine/gborder.h"
#include "engine/gdialog.h"
#include "lib/gnotifir.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "listbox.h"
#include "pview.h"

namespace story {

void PView::framed(GWindow* w) { frameDialog(w); }

void PView::messageBox(short x, short y, short w, short h, short sentence, const int16_t* subs,
                       const int32_t* numbers, short ticks)
{
    static const int16_t white[5] = {255, 255, 255, 255, 255};
    // Like the guard in chooseFromList, this keeps the view from taking the keys meant for the
    // box; it lasts until the method returns, after the box is destroyed.
    Invalidated off(this);
    MessageDialog* box = new MessageDialog(x, y, w, h, 104, this, 1);
    // The border is 10 smaller in each direction than the box: a 200 x 40 box gets a 190 x 30
    // border.
    box->setFrame(borderFor(box, short(w - 10), short(h - 10)));
    box->setBaseImg(&basePicture());
    box->setText(textObj, sentence, 1, 255);
    box->setNumbers(numbers);
    box->setSubSentences(subs);
    box->setInsertColors(white);
    box->setMovable(0);
    if (ticks == 0)
        box->modal();
    else if (ticks > 0)
        box->modal(ticks);
    else
        box->update();
    // The box is destroyed whatever the ticks. With negative ticks it is drawn once by update and
    // never waits.
    box->destroy();
}

short PView::chooseFromList(short x, short y, const int16_t* sentences, short count, GWindow* owner)
{
    Invalidated off(owner);
    Invalidated self(this);  // the view takes no keys meant for the list (Esc would open the menu)
    // A negative count is clamped to 0 so the copy gets a valid range; count 3 copies
    // sentences[0..2].
    std::vector<short> items(sentences, sentences + std::max<short>(count, 0));
    StoryListBox* list = newChooser(x, y, this);
    // Here there are count rows in a single column. discardItems uses the same call with four
    // columns.
    list->setItems(count, 1, 100, 18, items.data(), count, 1);
    framed(list);
    list->modal();
    // Cancellation is tested first, so Esc gives -1 even though the list still holds a cursor
    // position.
    const short choice = list->isCancelled() ? short(-1) : list->getChoice();
    list->destroy();
    return choice;
}

// This only records the change for the current map and scene. The window does not see it until the
// caller hands over the placed list with setPlacedCells, and it is not drawn until update.
short PView::placeMapCell(short x, short y, short cell, short walkable, short layer)
{
    CELL_CHANGE c{};
    c.map = pdState.mapNumber;
    c.scene = pdState.sceneNumber;
    c.x = x;
    c.y = y;
    c.image = cell;
    c.layer = layer;
    c.walkable = walkable;
    return pdataObj().addPlacedCell(&c);
}

// Image -1 marks the cell as erased. Unlike placeMapCell, the erased list goes to the window at
// once; only redraw 1 repaints.
void PView::removeMapCell(short x, short y, short layer, short redraw)
{
    CELL_CHANGE c{};
    c.map = pdState.mapNumber;
    c.scene = pdState.sceneNumber;
    c.x = x;
    c.y = y;
    c.image = -1;
    c.layer = layer;
    c.walkable = 0;
    pdataObj().addErasedCell(&c);
    setErasedCells(pdState.erasedCells, pdState.erasedCount);
    if (redraw == 1)
        update();
}

// ---------------------------------------------------------------------------------------------
// Throwing items away.

namespace {
// This lives at file scope so the itemChosen callback can count into it. discardItems resets it to
// 0 on each call.
short thrownAway = 0;  // items thrown away by the running discardItems
}  // namespace

// This runs on each cursor move. It repaints the panel to wipe the last description, then writes
// sentence 380 + item for the item under the cursor.
short PView::itemMoved()
{
    if (!itemList || !itemPanel)
        return 1;
    itemPanel->update();
    // The item under the cursor, whether it may be thrown away or not.
    short c, r;
    itemList->getCursor(&c, &r);
    // There are four items per row: column 2 of row 1 gives k = 6.
    const short k = short(r * 4 + c);
    const short item =
        k >= 0 && k < pdState.itemCount && k < kInventory ? short(pdState.items[k]) : short(-1);
    if (item >= 0 && item < kItems && textObj)
        textObj->show_sentence(20, 450, short(380 + item), char(255), 16);
    return 1;
}

short PView::itemChosen()
{
    // The list index is also the index into pdState.items, because discardItems builds the names
    // from the compacted items in order.
    const short slot = itemList ? itemList->getChoice() : short(-1);
    if (slot < 0)
        return 1;
    const int16_t answers[2] = {360, 361};
    // A two-answer question (sentences 360 and 361) is shown over the list. Only answer 0 throws
    // the item away, and Esc (-1) keeps it.
    if (chooseFromList(320, 300, answers, 2, itemList) == 0) {
        pdState.items[slot] = -1;
        pdataObj().compactItems();
        ++thrownAway;
        // Closing the list makes discardItems rebuild it from the compacted items, so the indexes
        // stay matched to pdState.items.
        itemList->endModal();
    }
    return 1;
}

short PView::discardItems(short n)
{
    Invalidated off(this);
    itemPanel = new GDialog(0, 440, 300, 40, this, 1);
    framed(itemPanel);
    itemPanel->update();
    thrownAway = 0;
    while (thrownAway < n) {
        PData& pd = pdataObj();
        // The compacted item count sizes the names and the enabled flags for this round.
        const short count = pd.compactItems();
        std::vector<short> names(static_cast<size_t>(count)), enabled(static_cast<size_t>(count));
        bool any = false;
        for (short i = 0; i < count; ++i) {
            const short item = pdState.items[i];
            names[i] = short(180 + item);
            // Only sellable items can be chosen; an item's name is sentence 180 + item.
            enabled[i] = item >= 0 && item < kItems && itemTable[item].sellable != 0;
            any = any || enabled[i];
        }
        // With nothing left that may be thrown away the list would only come back for ever.
        if (!any)
            break;
        itemList = new StoryListBox(100, 10, this, 1);
        // Rows round up: 9 items in 4 columns give 3 rows.
        itemList->setItems(short((count + 3) / 4), 4, 100, 18, names.data(), count, 1);
        itemList->setEnabled(enabled.data());
        // Esc closes the list and, with fewer items gone than asked, it opens again.
        framed(itemList);
        itemList->setOnMove(objMethod(&PView::itemMoved), this);
        itemList->setOnChoose(objMethod(&PView::itemChosen), this);
        itemList->modal();
        itemList->destroy();
        itemList = nullptr;
    }
    itemPanel->destroy();
    itemPanel = nullptr;
    return thrownAway;
}

// ---------------------------------------------------------------------------------------------
// Animations.

short PView::playFlc(short x, short y, const char* path, short firstOnly, short opaque)
{
    return ::playFlc(x, y, path, firstOnly, opaque);
}

short PView::playRoleClip(short n, short variant)
{
    if (n < 0 || n >= kClipCount)
        return 0;
    // This holds the 200 x 200 block at (200, 140)..(399, 339) that the clip covers, plus 4 bytes.
    std::vector<char> under(200 * 200 + 4);
    GViewPort::getImage(200, 140, 399, 339, under.data());
    // For example, n 2 with variant 1 gives "clip3b", which plays sound clip3b and mov\clip3b.flc.
    // Any variant other than 0 counts as b.
    const std::string name =
        std::string(kClipPrefix) + std::to_string(n + 1) + (variant == 0 ? "a" : "b");
    pdataObj().playSound(name.c_str());
    const short played = playFlc(200, 140, ("mov\\" + name + ".flc").c_str(), 0, 1);
    // The saved block is put back, so whether the clip played or failed, the screen under it is
    // restored.
    GViewPort::putImage0(200, 140, under.data(), 639, 479, 0, 0);
    return played;
}

}  // namespace story
