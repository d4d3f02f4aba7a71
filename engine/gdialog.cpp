/*
 * A modal window with a title, a message of text lines, an optional picture and OK, Apply and
 * Cancel buttons, which the right mouse button can drag. When saveUnder is 1, the screen under the
 * rectangle is read into savedScreen. That block is put back when a drag starts and when the
 * dialog is destroyed, and read again where a drag ends. Dragging needs rmouseDn, then any number
 * of mouseMove calls, then rmouseUp, tied together by the dragging flag. ok runs the OK callback
 * before ending the modal state; Cancel and Esc end it directly.
 */
#include "gdialog.h"

#include <algorithm>
#include <initializer_list>
#include <cstring>

#include "lib/gmem.h"
#include "lib/gnotifir.h"
#include "lib/gviewprt.h"

GDialog::GDialog() = default;

GDialog::GDialog(short x, short y, short w, short h, GWindow* parent, short saveUnderFlag)
    : GTitleWin(x, y, w, h, parent)
{
    setupDialog(saveUnderFlag);
}

GDialog::GDialog(short x, short y, short w, short h, const char* titleText, const char* text,
                 GWindow* parent, short saveUnderFlag)
    : GTitleWin(x, y, w, h, titleText, parent)
{
    setupDialog(saveUnderFlag);
    setMessage(text);
    // Only this titled constructor makes OK and Cancel, and it puts the message 20 pixels below
    // the title's text height.
    okButton = new GPushButton("OK", this);
    cancelButton = new GPushButton("Cancel", this);
    okButton->setClickUp(objMethod(&GDialog::ok), this);
    cancelButton->setClickUp(objMethod(&GDialog::cancel), this);
    messageX = 12;
    messageY = short(GViewPort::textHeight(title) + 20);
    layoutButtons();
}

void GDialog::setupDialog(short saveUnderFlag)
{
    saveUnder = saveUnderFlag;
    // Read here, at construction, the block holds the screen at the first rectangle.
    if (saveUnder == 1)
        grabScreen();
    message[0] = 0;
    okTarget = applyTarget = nullptr;
    okMethod = applyMethod = nullptr;
    picture = nullptr;
    pictureMode = pictureX = pictureY = pictureW = pictureH = 0;
    dragLastX = dragLastY = dragLeft = dragTop = dragging = 0;
    movable = 1;
    setForcus(0);
}

GDialog::~GDialog()
{
    endModal();
    // The children go first, each while its parents still stand: taken down by the window's
    // own teardown after this one, a child that keeps a screen would put it back over the
    // screen just restored, and without its parents' offset, at the wrong place.
    destroyChildren();
    if (saveUnder == 1 && savedScreen)
        putScreenBack();
    // Freed whatever saveUnder is, since dropBackground may have cleared the flag while a block
    // was still held.
    freeScreen();
    if (picture)
        GMEM::freeMem(picture, "gdialog", __LINE__);
    picture = nullptr;
}

short GDialog::destroy()
{
    delete this;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The screen under the dialog.

void GDialog::grabScreen()
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    // One spare row, as the block has always had.
    const int rows = std::max(0, bottom - top + 2), cols = std::max(0, right - left + 1);
    const uint32_t need = uint32_t(rows) * uint32_t(cols) + 4;
    // The rectangle may have grown since the block was made (a resize, a list refilled).
    if (savedScreen && savedBytes_ < need)
        freeScreen();
    if (!savedScreen) {
        savedScreen = static_cast<char*>(GMEM::allocMem(need, "gdialog", __LINE__));
        // With no memory savedScreen stays null, so putScreenBack and restoreBackground then do
        // nothing.
        if (!savedScreen)
            return;
        savedBytes_ = need;
    }
    CursorHidden off;
    GViewPort::getImage(left, top, right, bottom, savedScreen);
}

void GDialog::putScreenBack()
{
    if (!savedScreen)
        return;
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    CursorHidden off;
    // The block goes back at the current top left, so after a move it lands at the new place;
    // rmouseUp reads it again for that reason.
    GViewPort::putImage0(left, top, savedScreen, 639, 479, 0, 0);
}

void GDialog::freeScreen()
{
    if (savedScreen)
        GMEM::freeMem(savedScreen, "gdialog", __LINE__);
    savedScreen = nullptr;
    savedBytes_ = 0;
}

short GDialog::saveBackground()
{
    if (saveUnder == 1) {
        // Freed first, so the new block is made at the rectangle's present size.
        freeScreen();
        grabScreen();
    }
    return 1;
}

short GDialog::restoreBackground()
{
    if (saveUnder == 1 && savedScreen)
        putScreenBack();
    return 1;
}

void GDialog::dropBackground()
{
    freeScreen();
    // With saveUnder 0, later saves, restores and drag ends take no screen.
    saveUnder = 0;
}

// ---------------------------------------------------------------------------------------------
// Buttons and callbacks.

short GDialog::cancel()
{
    endModal();
    return 1;
}

short GDialog::ok()
{
    // The callback may destroy this dialog; w.dead() tells, so endModal is not called on a deleted
    // object.
    Watch w(this);
    if (okTarget && okMethod)
        okTarget->perform(okMethod);
    if (!w.dead())
        endModal();
    return 1;
}

short GDialog::apply()
{
    if (applyTarget && applyMethod)
        applyTarget->perform(applyMethod);
    return 1;
}

void GDialog::setOnOk(TheObjMethod method, TheObj* target)
{
    okMethod = method;
    okTarget = target;
}

void GDialog::setOnApply(TheObjMethod method, TheObj* target)
{
    applyMethod = method;
    applyTarget = target;
    // A second call changes the callback only, rather than making another Apply button that
    // would lie on the first. An untitled dialog has no OK or Cancel to place beside it.
    if (!applyButton) {
        applyButton = new GPushButton("Apply", this);
        applyButton->setClickUp(objMethod(&GDialog::apply), this);
    }
    layoutButtons();
}

void GDialog::layoutButtons()
{
    // The buttons that exist, spread evenly along the bottom: OK, Apply, Cancel. With all
    // three (or OK and Cancel) the gaps are the dialog's classic ones.
    GPushButton* row[3];
    int n = 0, used = 0;
    for (GPushButton* b : {okButton, applyButton, cancelButton}) {
        if (!b)
            continue;
        short bw, bh;
        b->size(&bw, &bh);
        row[n++] = b;
        used += bw;
    }
    if (n == 0)
        return;
    // Gaps are equal before, between and after the buttons: a dialog 300 wide with OK and Cancel
    // each 60 wide gives used 120 and s 60, so the buttons go at 60 and 180. Buttons wider than
    // the dialog make s negative.
    const int s = (width - used) / (n + 1);
    int x = s;
    for (int i = 0; i < n; ++i) {
        short bw, bh;
        row[i]->size(&bw, &bh);
        // Each button's bottom sits 10 pixels above the dialog's height.
        row[i]->move(short(x), short(height - bh - 10));
        x += bw + s;
    }
}

// ---------------------------------------------------------------------------------------------
// Contents.

void GDialog::setMessage(const char* text)
{
    const char* from = text ? text : "";
    // At most kMessageSize - 1 characters are kept, so the terminator always fits; longer text is
    // cut.
    const size_t n = strnlen(from, kMessageSize - 1);
    std::memcpy(message, from, n);
    message[n] = 0;
}

short GDialog::setPicture(short x, short y, short w, short h, char* image, short mode)
{
    // The position and box are stored even when the call then fails.
    pictureX = x;
    pictureY = y;
    pictureW = w;
    pictureH = h;
    if (!image)
        return 0;
    const short iw = imageWidth(image), ih = imageHeight(image);
    if (iw < 0 || ih < 0)
        return 0;
    // The shown size is cut to the image: a box of 100 x 50 over an 80 x 60 image shows 80 x 50.
    pictureW = std::min(pictureW, iw);
    pictureH = std::min(pictureH, ih);
    if (picture)
        GMEM::freeMem(picture, "gdialog", __LINE__);
    // The old picture is freed before the copy is made, so a failed allocation leaves the dialog
    // with no picture.
    picture = nullptr;
    const uint32_t bytes = uint32_t(iw) * uint32_t(ih) + 4;
    char* copy = static_cast<char*>(GMEM::allocMem(bytes, "gdialog", __LINE__));
    if (!copy)
        return 0;
    // The dialog owns this copy of the whole image and frees it on the next setPicture or in the
    // destructor.
    std::memcpy(copy, image, bytes);
    picture = copy;
    pictureMode = mode;
    return 1;
}

short GDialog::draw()
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    if (picture) {
        const short pl = short(left + pictureX), pt = short(top + pictureY);
        // The picture is clipped to the dialog's right and bottom edges.
        const short pr = std::min<short>(short(pl + pictureW - 1), right);
        const short pb = std::min<short>(short(pt + pictureH - 1), bottom);
        // A box one pixel outside the picture when the type is not 0.
        if (type != 0)
            GViewPort::box(short(pl - 1), short(pt - 1), short(pr + 1), short(pb + 1), char(248));
        if (pictureMode == 1)
            GViewPort::putImage1(pl, pt, picture, pr, pb, 0, 0);
        else
            GViewPort::putImage0(pl, pt, picture, pr, pb, 0, 0);
    }
    if (message[0]) {
        const short step = short(GViewPort::textHeight("H") + 4);
        char line[kMessageSize];
        int n = 0, row = 0;
        // Index kMessageSize reads as 0, so a message filling the buffer still ends. Each newline
        // or the end prints the line gathered so far, one text height plus 4 below the one before.
        for (int i = 0; i <= kMessageSize; ++i) {
            const char c = i < kMessageSize ? message[i] : 0;
            if (c == '\n' || c == 0) {
                line[n] = 0;
                GViewPort::outTextXY(short(left + messageX), short(top + messageY + row * step),
                                     line, 248);
                ++row;
                n = 0;
                if (c == 0)
                    break;
            } else {
                line[n++] = c;
            }
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Keys and dragging.

short GDialog::key(uint8_t scan, uint8_t ascii)
{
    GWindow::key(scan, ascii);
    // Esc ends the modal state like Cancel, after the base window has had the key.
    if (scan == 1 && ascii == 27)
        endModal();
    return 1;
}

void GDialog::drawOutline() const
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    // Lines are XORed, so drawing the same outline twice removes it; mouseMove erases and redraws
    // by that.
    GViewPort::lineXor(left, top, right, top, char(128));
    GViewPort::lineXor(left, bottom, right, bottom, char(128));
    // The sides skip the top and bottom rows, so no corner pixel is XORed twice and cancelled. A
    // rectangle two rows high or less gets no side lines.
    if (bottom - top > 1) {
        GViewPort::lineXor(left, short(top + 1), left, short(bottom - 1), char(128));
        GViewPort::lineXor(right, short(top + 1), right, short(bottom - 1), char(128));
    }
}

short GDialog::rmouseDn(short mx, short my)
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    // Only a press strictly inside the rectangle of a movable dialog starts a drag.
    if (movable != 1 || mx <= left || mx >= right || my <= top || my >= bottom)
        return 1;
    dragging = 1;
    // While dragging, the children are hidden and the saved screen is put back, so only the
    // outline shows over what lay beneath.
    hideChild();
    dragLastX = mx;
    dragLastY = my;
    dragLeft = left;
    dragTop = top;
    {
        CursorHidden off;
        putScreenBack();
        drawOutline();
    }
    // Paired with endMove and keepTrace(0) in rmouseUp.
    notifier().beginMove();
    keepTrace(1);
    return 1;
}

short GDialog::mouseMove(short mx, short my)
{
    if (!dragging || (mx == dragLastX && my == dragLastY))
        return 1;
    const short dx = short(mx - dragLastX), dy = short(my - dragLastY);
    {
        CursorHidden off;
        // The old outline is erased, the dialog moved by the mouse's step, and the outline drawn
        // at the new place.
        drawOutline();
        move(short(x + dx), short(y + dy));
        drawOutline();
    }
    dragLastX = mx;
    dragLastY = my;
    dragLeft = short(dragLeft + dx);
    dragTop = short(dragTop + dy);
    return 1;
}

short GDialog::rmouseUp(short, short)
{
    if (!dragging)
        return 1;
    notifier().endMove();
    keepTrace(0);
    {
        CursorHidden off;
        // The outline is erased before the screen is read, so the new block holds what lies under
        // the dialog and not the outline. The children and the dialog are drawn only after that.
        drawOutline();
        // A dialog that keeps no screen (made without, or after dropBackground) has nothing
        // to refresh.
        if (saveUnder == 1)
            grabScreen();
        showChild();
        update();
    }
    dragging = 0;
    return 1;
}
