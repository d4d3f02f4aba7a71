// The game menu: its board and keys, the system menu with the save slots, the status of a
// party member, the party's order; and the main view's way in.
#include "menudlg.h"

#include <algorithm>
#include <cstdio>

#include "engine/gpicbttn.h"
#include "engine/gsound.h"
#include "lib/file.h"
#include "lib/gnotifir.h"
#include "lib/gviewprt.h"
#include "pc/le.h"
#include "argdlg.h"
#include "dialogs.h"
#include "listbox.h"
#include "pdata.h"
#include "pview.h"
#include "statdlg.h"
#include "story.h"

namespace story {

namespace {

// Esc closes the menu only when both its scan code and ASCII 27 arrive. Enter and Space are
// matched on ASCII alone, and the arrows on scan code alone.
constexpr uint8_t kScanEsc = 1, kEsc = 27, kEnter = 13, kSpace = 32;
constexpr uint8_t kScanLeft = 75, kScanRight = 77, kScanUp = 72, kScanDown = 80;

// Each entry is a button's top-left on the board plus two indices into menuPictures. Entries are
// indexed in the order of the Button enum: centre, top, left, bottom, right.
struct ButtonPlace {
    short x, y, first, second;  // "menu.dat" pictures
};
// For example, kTop sits at (65, 16) with pictures 3 and 4. Picture 0 is never a button picture,
// because draw() uses it as the board.
constexpr ButtonPlace kPlaces[PMenuDialog::kButtons] = {
    {65, 66, 1, 2}, {65, 16, 3, 4}, {14, 65, 5, 6}, {64, 115, 7, 8}, {115, 66, 9, 10}};

// Where the arrows lead from each button: left, right, up, down (-1 stays).
constexpr short kMoves[PMenuDialog::kButtons][4] = {
    {PMenuDialog::kLeft, PMenuDialog::kRight, PMenuDialog::kTop, PMenuDialog::kBottom},
    {PMenuDialog::kLeft, PMenuDialog::kRight, -1, PMenuDialog::kCentre},
    {-1, PMenuDialog::kCentre, PMenuDialog::kTop, PMenuDialog::kBottom},
    {PMenuDialog::kLeft, PMenuDialog::kRight, PMenuDialog::kCentre, -1},
    {PMenuDialog::kCentre, -1, PMenuDialog::kTop, PMenuDialog::kBottom},
};

}  // namespace

// The five buttons are 50 x 50 each. The current choice is kept nowhere but in the buttons' valid
// flags, and the constructor sets that flag on the centre only.
PMenuDialog::PMenuDialog(short x, short y, GWindow* parent) : GDialog(x, y, kSize, kSize, parent, 1)
{
    setType(0);
    RImage* pictures = objects().menuPictures;
    for (short i = 0; i < kButtons; ++i) {
        const ButtonPlace& p = kPlaces[i];
        buttons[i] = new GPicButton(p.x, p.y, 50, 50, this);
        buttons[i]->setPictures(pictures[p.second].gets(), pictures[p.first].gets(),
                                pictures[p.first].gets());
        // selected() reads this flag back, which is why the centre is the starting choice.
        buttons[i]->setValid(i == kCentre ? 1 : 0);
    }
}

// Picture 0 of menuPictures is painted over the menu's absolute rectangle. If that picture is
// missing, nothing is drawn, but 1 is still returned.
short PMenuDialog::draw()
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    if (char* board = objects().menuPictures[0].gets())
        GViewPort::putImage1(left, top, board, right, bottom, 0, 0);
    return 1;
}

// Returns the first button whose valid flag is set. If none is set, it falls back to the centre,
// so kMoves is always indexed with 0..4.
short PMenuDialog::selected() const
{
    for (short i = 0; i < kButtons; ++i)
        if (buttons[i] && buttons[i]->valid())
            return i;
    return kCentre;
}

// All flags are settled before any button redraws, so every update already sees the final state.
// An i outside 0..4 clears every flag, and selected() then reports the centre.
void PMenuDialog::select(short i)
{
    for (short k = 0; k < kButtons; ++k)
        buttons[k]->setValid(k == i ? 1 : 0);
    for (GPicButton* b : buttons)
        b->update();
}

// busy is raised while the status sheet runs, so keys that reach the menu meanwhile are swallowed.
// Every key returns 1, whether it did anything or not.
short PMenuDialog::key(uint8_t scan, uint8_t ascii)
{
    if (busy)
        return 1;
    if (scan == kScanEsc && ascii == kEsc) {
        endModal();
        return 1;
    }
    const short now = selected();
    // Enter or Space runs the selected button's action. The default case covers kCentre.
    if (ascii == kEnter || ascii == kSpace) {
        switch (now) {
            case kTop:
                status();
                break;
            case kLeft:
                arrange();
                break;
            case kBottom:
                itemsMenu();
                break;
            case kRight:
                learn();
                break;
            default:
                systemMenu();
                break;
        }
        // Quitting or losing a battle inside the action sets gameOver or gameEnded. Without this
        // check the menu would stay open over an ended game.
        endedInside();
        return 1;
    }
    // Arrow keys pick a target from kMoves. For example, Up from kCentre gives kTop, while Up from
    // kTop gives -1, so the selection stays. Any other key leaves the target at -1.
    short to = -1;
    switch (scan) {
        case kScanLeft:
            to = kMoves[now][0];
            break;
        case kScanRight:
            to = kMoves[now][1];
            break;
        case kScanUp:
            to = kMoves[now][2];
            break;
        case kScanDown:
            to = kMoves[now][3];
            break;
        default:
            break;
    }
    if (to >= 0)
        select(to);
    return 1;
}

// Ends the modal loop only when one of the two end flags is set, and returns whether it did.
bool PMenuDialog::endedInside()
{
    if (!gameOver && !gameEnded)
        return false;
    endModal();
    return true;
}

void PMenuDialog::say(short sentence, short role, const int32_t* numbers, short w, short h, short x,
                      short y)
{
    if (!playView)
        return;
    Invalidated off(this);
    // Only the first substitution is used. Role 0 becomes sub-sentence 1, and no role gives -1.
    const int16_t subs[5] = {short(role >= 0 ? role + 1 : -1), -1, -1, -1, -1};
    playView->messageBox(x, y, w, h, sentence, subs, numbers, 150);
}

// Only active party members whose ids fall in 0..kRoles-1 are listed. names[] and ids[] share an
// index, so the list position maps back to the role id. For example, roles 3 and 7 show sentences
// 4 and 8, and choosing the second returns 7. (x, y) is relative to the menu's top-left corner.
short PMenuDialog::chooseRole(short x, short y, GWindow* owner)
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    int16_t names[kPartySlots], ids[kPartySlots];
    short n = 0;
    for (short i = 0; i < pdState.partyCount && i < kPartySlots; ++i) {
        const GRole& r = partyRoles()[i];
        if (!r.isActive() || r.getId() < 0 || r.getId() >= kRoles)
            continue;
        ids[n] = r.getId();
        names[n++] = short(r.getId() + 1);
    }
    const short k = chooseSentence(short(left + x), short(top + y), names, n, 100, owner);
    return k < 0 ? short(-1) : ids[k];
}

// ---------------------------------------------------------------------------------------------
// The system menu.

void PMenuDialog::systemMenu()
{
    // Choices 0..5 map in order to: load (slotList(1)), save (slotList(0)), music, effect volume,
    // fast battle and quit.
    static const int16_t entries[6] = {290, 291, 292, 293, 345, 294};
    const short choice = chooseSentence(300, 300, entries, 6, 70, this);
    switch (choice) {
        case 0:
            slotList(1);
            break;
        case 1:
            slotList(0);
            break;
        case 2:
            // Only the value 1 counts as on, so any other stored value switches music on.
            if (pdState.musicOn == 1) {
                say(296);
                pdState.musicOn = 0;
                if (soundObj)
                    soundObj->stopTrack();
            } else {
                say(295);
                pdState.musicOn = 1;
                // A negative cdTrack turns music on without starting any track.
                if (soundObj && pdState.cdTrack >= 0)
                    soundObj->playTrack(pdState.cdTrack);
            }
            break;
        case 3: {
            // Sentences 2626..2635 are volume steps 0..9. The cursor starts on the stored volume,
            // clamped into that range.
            int16_t steps[10];
            for (short i = 0; i < 10; ++i)
                steps[i] = short(2626 + i);
            const short step = chooseSentence(300, 50, steps, 10, 20, this, nullptr,
                                              std::clamp<short>(pdState.effectVolume, 0, 9));
            if (step >= 0) {
                pdState.effectVolume = step;
                // Each step is 12 units on the sound object, so step 9 sets 108.
                if (soundObj)
                    soundObj->setSoundVolume(step * 12);
            }
            break;
        }
        case 4:
            // The sentence is picked from the value before the toggle: 347 when fast battle was
            // on.
            say(pdState.fastBattle == 1 ? 347 : 346);
            pdState.fastBattle = pdState.fastBattle == 1 ? 0 : 1;
            break;
        case 5:
            // Every loop of the mode ends, nested ones too, not only the innermost.
            gameOver = 1;
            gameEnded = 1;
            notifier().stop();
            break;
        default:
            break;
    }
}

// The first two bytes of the file are read as a little-endian 16-bit number. Any failure prints a
// line to stdout and returns -1. For example, bytes 03 00 give 3, while 0A 00 give 10, which is
// out of range and returns -1.
short PMenuDialog::lastSlot()
{
    File f("save\\seq.dat");
    if (!f.open(File::kRead)) {
        std::printf("Failed to open seq.dat\n");
        return -1;
    }
    uint8_t b[2];
    if (f.read(b, 2) != 2) {
        std::printf("Failed to read data!\n");
        return -1;
    }
    // Another program's file or a damaged one marks no slot.
    const short n = short(le::get16(b));
    return n >= 0 && n <= 9 ? n : short(-1);
}

// Slots are shown as sentences 2516..2525. List index 0..9 becomes slot 1..10 for PData, while
// lastSlot's 0..9 is compared with the list index. The last slot gets mark 2615 and the starting
// cursor; when no slot is known, the cursor starts at the first.
void PMenuDialog::slotList(short load)
{
    const short last = lastSlot();
    int16_t names[10], marks[10];
    for (short i = 0; i < 10; ++i) {
        names[i] = short(2516 + i);
        marks[i] = short(i == last ? 2615 : -1);
    }
    const short choice = chooseSentence(280, 100, names, 10, 80, this, marks, last >= 0 ? last : 0);
    if (choice < 0)
        return;
    const short slot = short(choice + 1);
    PData& pd = pdataObj();
    if (!load) {
        // The value 1 from saveGame means success. Any other value shows one of two English
        // messages, chosen by savedWithoutMark.
        if (pd.saveGame(slot) != 1) {
            Invalidated off(this);
            tellInEnglish(pd.savedWithoutMark() ? "Saved, but not marked as the last one."
                                                : "The game could not be saved.");
        }
        return;
    }
    // A slot that would not load leaves the game as it is, and the menu open.
    auto refused = [this] {
        Invalidated off(this);
        tellInEnglish("This save game cannot be loaded.");
    };
    // canLoad is checked before the screen fades, so a refused slot leaves the display untouched.
    if (!pd.canLoad(slot)) {
        refused();
        return;
    }
    // The whole 640 x 480 screen is faded out and cleared to colour 0 before startGame runs.
    GViewPort::fadeOut(4, 0);
    GViewPort::bar(0, 0, 639, 479, 0);
    // A save whose leader is off the map, or whose scene is not its frame's or does not load,
    // is known only here: the running game has come back, and is shown again with the menu.
    const short entered = pd.startGame(slot);
    // On success the menu's loop ends. Otherwise the menu is redrawn over the refreshed view
    // before the fade-in, and the refusal is told after it, so the box appears on a visible
    // screen.
    if (entered == 1)
        endModal();
    if (playView)
        playView->update();
    saveBackground();
    if (entered != 1)
        update();
    GViewPort::fadeIn(4, 0);
    if (entered != 1)
        refused();
}

// ---------------------------------------------------------------------------------------------
// Status and arrangement.

void PMenuDialog::status()
{
    // The role list opens 100 above the menu. The sheet is placed 160 left and 145 above the
    // menu's corner, belongs to playView, and is destroyed once its modal loop returns.
    const short role = chooseRole(20, -100, this);
    if (role < 0)
        return;
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    busy = 1;
    PStatDialog* sheet = new PStatDialog(short(left - 160), short(top - 145), playView);
    sheet->setRole(role, 1, 0, 0, 0);
    sheet->modal();
    sheet->destroy();
    busy = 0;
}

// The arrangement dialog is framed and runs on playView while the menu is held by the Invalidated
// guard. It is destroyed when its modal loop returns.
void PMenuDialog::arrange()
{
    Invalidated off(this);
    PArrangeDialog* dialog = new PArrangeDialog(100, 10, playView);
    frameDialog(dialog);
    dialog->modal();
    dialog->destroy();
}

// ---------------------------------------------------------------------------------------------
// The main view's way in.

void PView::gameMenu()
{
    // A 178-pixel menu at (231, 151) has its centre at (320, 240), the middle of a 640 x 480
    // screen.
    PMenuDialog* menu = new PMenuDialog(231, 151, this);
    menu->modal();
    menu->destroy();
    // Quitting, or a battle lost from the menu, ends the loop that runs the view as well, also
    // when that is not the innermost one the notifier stopped.
    if (gameOver || gameEnded) {
        if (isModal())
            endModal();
        notifier().stop();
    }
}

}  // namespace story
