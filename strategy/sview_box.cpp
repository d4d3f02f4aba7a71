// The map view's boxes and lists: the framed message box, a role's speech with portrait, the
// single and multiple choice lists, the title menu's list of save slots, the animation player,
// and what the world's rules ask of the screen.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/flcplay.h"
#include "common/msgdlg.h"
#include "engine/listbox.h"
#include "lib/file.h"
#include "lib/gassert.h"
#include "lib/gnotifir.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "sview.h"

// Every check in this file reports under the tag "sview" together with the line it stands on.
#define SV_ASSERT(cond) GASSERT(cond, "sview", __LINE__)

// The ticks argument picks how long the box stays: 0 waits for the player, -1 draws the box and
// returns at once, and any other value waits that many ticks. The guard object lives to the end of
// the function, so it outlasts the box's destroy.
void SView::messageBox(short x, short y, short w, short h, short sentence, const int16_t* subs,
                       const int32_t* numbers, short ticks)
{
    // Each of the five inserted phrases is drawn in colour 255.
    const int16_t white[5] = {255, 255, 255, 255, 255};
    Invalidated off(this);
    // A box drawn with ticks -1 is built with 0 as the last argument; every waiting box gets 1.
    MessageDialog* box = new MessageDialog(x, y, w, h, 104, this, ticks == -1 ? 0 : 1);
    // The frame is 10 pixels narrower and shorter than the box, and the box is passed as its
    // parent.
    GBorder* border = new GBorder(0, 0, short(w - 10), short(h - 10), box);
    SPictures& p = pictures();
    border->setImages(p.borderPictures[0].gets(), p.borderPictures[1].gets(),
                      p.borderPictures[2].gets(), p.borderPictures[3].gets(),
                      p.borderPictures[4].gets(), p.borderPictures[5].gets());
    box->setBaseImg(&p.basePicture);
    box->setFrame(border);
    box->setText(textObj, sentence, 1, 255);
    box->setNumbers(numbers);
    box->setSubSentences(subs);
    box->setInsertColors(white);
    box->setMovable(0);
    // messageDialog points at the box only while it is on screen, and it is cleared before destroy
    // so it never points at a destroyed box.
    messageDialog = box;
    if (ticks == 0)
        box->modal();
    else if (ticks == -1)
        box->update();
    else
        box->modal(ticks);
    messageDialog = nullptr;
    box->destroy();
}

// The box appears only when newsOn is exactly 1; otherwise nothing is drawn and nothing waits,
// even for ticks 0.
void SView::noticeBox(short x, short y, short w, short h, short sentence, const int16_t* subs,
                      const int32_t* numbers, short ticks)
{
    if (sdState.newsOn == 1)
        messageBox(x, y, w, h, sentence, subs, numbers, ticks);
}

// The sentence is 1110 + n, so n = 4 speaks sentence 1114. The result is always 1.
short SView::roleSays(short officer, short n, short portrait, const int16_t* subs,
                      const int32_t* numbers, short ticks)
{
    SV_ASSERT(officer >= 0);
    // Officer 248 and whoever comes after him speak without a portrait.
    if (officer >= 248)
        portrait = 0;
    // Where the speech sits depends on whether the officer is in the party and whether a portrait
    // is drawn.
    const SpeechPlace at = speechPlace(sdata().isInParty(officer) != 0, portrait != 0);
    MessageDialog* box = new MessageDialog(at.x, at.y, at.w, at.h, 104, this, 1);
    framed(box);
    box->setText(textObj, short(1110 + n), 1, 255);
    box->setNumbers(numbers);
    box->setSubSentences(subs);
    if (portrait)
        box->setPortrait(sdata().portrait(officer));
    runSpeech(box, ticks);
    // Only positive lines of officers inside the table are remembered, so n = 0 leaves an
    // officer's note as it was.
    if (n > 0 && officer < kOfficers)
        sdState.officerNotes[officer] = n;
    GNotifier::clearKey();
    return 1;
}

namespace {

// One column of up to 20 rows, else five columns of at most 20 rows a page.
void listShape(short count, short* rows, short* cols)
{
    if (count < 21) {
        *rows = count;
        *cols = 1;
    } else {
        *cols = 5;
        *rows = std::min<short>(short((count + 4) / 5), 20);
    }
}

}  // namespace

// chooseItem and chooseInsertItem narrow down to chooseInList, which draws the list; the result is
// the chosen index, and callers take a negative result as cancelled.
short SView::chooseItem(short x, short y, const int16_t* items, short count)
{
    return chooseItem(x, y, items, count, this);
}

short SView::chooseItem(short x, short y, const int16_t* items, short count, GWindow* owner)
{
    return chooseInsertItem(x, y, items, nullptr, count, owner);
}

short SView::chooseInsertItem(short x, short y, const int16_t* items, const int16_t* inserts,
                              short count, GWindow* owner)
{
    return chooseInList(x, y, items, inserts, nullptr, count, owner);
}

// A list of numbers has no sentences and no inserts.
short SView::chooseNumber(short x, short y, const int32_t* numbers, short count, GWindow* owner)
{
    return chooseInList(x, y, nullptr, nullptr, numbers, count, owner);
}

short SView::chooseInList(short x, short y, const int16_t* items, const int16_t* inserts,
                          const int32_t* numbers, short count, GWindow* owner)
{
    // An empty list is never drawn and counts as cancelled.
    if (count < 1)
        return -1;
    Invalidated off(owner);
    GListBox* list = new GListBox(x, y, this);
    // openList lets showShopItem read the cursor of the open list; it is cleared after the list is
    // destroyed.
    openList = list;
    short rows, cols;
    listShape(count, &rows, &cols);
    // When numbers are given they win: items and inserts are not used. Each cell is 100 by 18.
    if (numbers) {
        list->setNumbers(rows, cols, 100, 18, numbers, count, 1);
    } else {
        list->setItems(rows, cols, 100, 18, items, count, 1);
        if (inserts)
            list->setInserts(inserts);
    }
    // Choosing a row ends the list's modal loop, which is how modal() below returns.
    list->setOnChoose(objMethod(&GWindow::endModal), list);
    // A shop's goods show their second name and price as the cursor moves; its numbers do not.
    const bool shopGoods = !numbers && shopNamePanel;
    if (shopGoods)
        list->setOnMove(objMethod(&SView::showShopItem), this);
    framed(list);
    // The panels are filled once before the loop, so the first row's name and price show before
    // the cursor moves.
    if (shopGoods)
        showShopItem();
    GNotifier::clearKey();
    list->modal();
    const short r = list->getChoice();
    list->destroy();
    openList = nullptr;
    return r;
}

short SView::multiList(short x, short y, const int16_t* items, int16_t* chosen, short count,
                       GWindow* owner, short maxChoices)
{
    return multiList(x, y, items, chosen, count, owner, maxChoices, false);
}

short SView::officerMultiList(short x, short y, const int16_t* items, int16_t* chosen, short count,
                              GWindow* owner, short maxChoices)
{
    return multiList(x, y, items, chosen, count, owner, maxChoices, true);
}

// maxChoices -1 allows every item. chosen must hold at least count entries; it is filled with 0,
// 1, 2 ... for the first min(count, maxChoices) rows, then overwritten by getChoices, whose count
// is returned.
short SView::multiList(short x, short y, const int16_t* items, int16_t* chosen, short count,
                       GWindow* owner, short maxChoices, bool troops)
{
    SV_ASSERT(count >= 1 && items && chosen);
    if (maxChoices == -1)
        maxChoices = count;
    for (short i = 0; i < std::min(count, maxChoices); ++i)
        chosen[i] = i;
    Invalidated off(owner);
    GListBox* list = new GListBox(x, y, this);
    // showOfficerTroops reads the cursor through openMultiList, so it is set before the move hook
    // is attached and cleared after destroy.
    openMultiList = list;
    short rows, cols;
    listShape(count, &rows, &cols);
    list->setItems(rows, cols, 100, 18, items, count, 1);
    list->setMaxChoices(maxChoices);
    list->setMultiSelect(213);
    framed(list);
    // The troop line is drawn only when the officer panel is open; a plain multiple list skips it.
    if (troops && officerPanel) {
        list->setOnMove(objMethod(&SView::showOfficerTroops), this);
        showOfficerTroops();
    }
    GNotifier::clearKey();
    list->modal();
    const short n = list->getChoices(chosen);
    list->destroy();
    openMultiList = nullptr;
    return n;
}

// With no officers, no panel or list is opened and nothing is chosen.
short SView::chooseOfficers(const int16_t* items, short count, int16_t* chosen, short maxChoices)
{
    if (count < 1)
        return 0;
    openOfficerPanel();
    const short n = officerMultiList(0, 0, items, chosen, count, this, maxChoices);
    closeOfficerPanel();
    return n;
}

// ---------------------------------------------------------------------------------------------
// The troop panel of the officer list, on the bottom row.

void SView::openOfficerPanel()
{
    // Closing any earlier panel first keeps at most one officer panel alive.
    closeOfficerPanel();
    officerPanel = new GDialog(0, 440, 300, 40, this, 1);
    framed(officerPanel);
}

void SView::closeOfficerPanel()
{
    if (officerPanel)
        officerPanel->destroy();
    officerPanel = nullptr;
}

// The panel is redrawn before the new line, so the last officer's troops do not stay under it.
// Names are sentences 320 + officer, the same numbering the shop's officerName uses, so item 325
// is officer 5. The result is always 1.
short SView::showOfficerTroops()
{
    if (!officerPanel || !openMultiList)
        return 1;
    officerPanel->update();
    const short item = openMultiList->getChoiceItem();
    const short officer = short(item - 320);
    // The cancel and the empty cells name nobody.
    if (item == -1 || item == 319 || officer < 0 || officer >= kOfficers || !textObj)
        return 1;
    const short subs[5] = {item, -1, -1, -1, -1};
    // The name fills the first insert and the troop count the first number of sentence 1188.
    const long numbers[5] = {officerTable[officer].troops, 0, 0, 0, 0};
    textObj->show_Msentence(20, 450, 1188, char(66), 50, subs, numbers);
    return 1;
}

// Positive entries move to the front in their order, and their count is returned; entries past
// that count keep their old values. For example {0, 20, 40, 60, 80} becomes {20, 40, 60, 80, 80}
// and gives 4. With no positive entry the list still gets one row holding 0.
short SView::compactChoices(int32_t* five)
{
    short n = 0;
    for (short i = 0; i < 5; ++i)
        if (five[i] > 0)
            five[n++] = five[i];
    if (n == 0) {
        five[0] = 0;
        return 1;
    }
    return n;
}

// ---------------------------------------------------------------------------------------------
// The save slots, and the lines in English.

void SView::sayInEnglish(const char* text, GWindow* owner)
{
    // The box shows the text itself rather than a sentence, and stays for 300 ticks.
    Invalidated off(owner);
    GDialog* box = new GDialog(150, 220, 340, 40, this, 1);
    box->setMessage(text);
    box->setMessagePos(12, 14);
    box->modal(300);
    box->destroy();
}

// Slots are sentences 585 to 594, and lastSavedSlot counts from 1, so a last slot of 3 marks index
// 2 with sentence 613. The result is the 0-based row.
short SView::chooseSaveSlot(GWindow* owner, short cancellable)
{
    // The slot last saved is marked; a mark outside the ten slots marks none.
    const short last = sdata().lastSavedSlot();
    int16_t items[10], inserts[10];
    for (short i = 0; i < 10; ++i) {
        items[i] = short(585 + i);
        inserts[i] = short(last == i + 1 ? 613 : -1);
    }
    return chooseInColumn(280, 100, 80, items, inserts, 10, owner, cancellable);
}

// One column of count rows, w wide; whether Esc cancels is left to the caller.
short SView::chooseInColumn(short x, short y, short w, const int16_t* items, const int16_t* inserts,
                            short count, GWindow* owner, short cancellable)
{
    Invalidated off(owner);
    GListBox* list = new GListBox(x, y, this);
    list->setItems(count, 1, w, 18, items, count, 1);
    if (inserts)
        list->setInserts(inserts);
    list->setOnChoose(objMethod(&GWindow::endModal), list);
    list->setCancellable(cancellable);
    framed(list);
    GNotifier::clearKey();
    list->modal();
    const short choice = list->getChoice();
    list->destroy();
    return choice;
}

short SView::loadList(short mode)
{
    SData& sd = sdata();
    // Esc does not leave this list: a slot is chosen. A slot that holds no game that can be
    // loaded is the way back to the title menu.
    setValid(0);
    // With no owner and cancellable 0, the list is shown over the whole view, which is invalid
    // until the choice is made.
    const short choice = chooseSaveSlot(nullptr, 0);
    setValid(1);
    if (choice < 0)
        return 0;
    // Save slots count from 1, so row 0 is slot 1.
    const short slot = short(choice + 1);
    // Any mode but 1 saves into the slot, and succeeds only when saveGame returns exactly 1.
    if (mode != 1)
        return sd.saveGame(slot) == 1 ? 1 : 0;

    GViewPort::fadeOut(4, 0);
    // The whole 640 by 480 screen is blacked out while the scene loads, so a failed load fades in
    // again before the English line is shown.
    GViewPort::bar(0, 0, 639, 479, 0);
    const short entered = sd.enterScene(slot);
    std::fflush(stdout);
    if (entered != 1) {
        GViewPort::fadeIn(4, 0);
        sayInEnglish("This save game cannot be loaded.", this);
        return 0;
    }
    // The new scene is set up and drawn while the screen is still dark, and only then faded in.
    // The year and month then show in the lower left for 150 ticks.
    setupScene();
    update();
    GViewPort::fadeIn(4, 0);
    const int32_t numbers[5] = {sdState.year, sdState.month, 0, 0, 0};
    messageBox(0, 439, 150, 40, 650, nullptr, numbers, 150);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Animations.

short SView::playFlc(short x, short y, const char* path, short once, short direct)
{
    // The qualified name calls the free function of the same name, not this member again.
    return ::playFlc(x, y, path, once, direct);
}

// ---------------------------------------------------------------------------------------------
// What the world's rules ask of the screen.

void SView::leaveThroughLastLink()
{
    // changeScene gets a pointer to a copy, so whatever it writes there leaves sdState.lastLink as
    // it was.
    SCENE_LINK link = sdState.lastLink;
    changeScene(&link, 0, 0, 1);
}

void SView::stopGame() { notifier().stop(); }

// Without a battle hook, nothing fades and 0 is returned; otherwise the hook's own result is
// returned.
short SView::battleScreen()
{
    const BattleScreen fight = battleScreenHook();
    if (!fight)
        return 0;
    // The view steps aside for the battle: no keys, no timers, until it is drawn again.
    GViewPort::fadeOut(4, 0);
    GViewPort::bar(0, 0, 639, 479, 0);
    setValid(0);
    sleep(1);
    const short fought = fight();
    sleep(0);
    setValid(1);
    // The view is shown again before the fade in, so the battle's last screen never fades back in.
    show();
    GViewPort::fadeIn(4, 0);
    GNotifier::clearKey();
    return fought;
}
