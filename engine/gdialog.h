// The modal dialog: the base of every game dialog and of the list boxes. It adds to the title
// window an optional copy of the screen under it (put back when it goes away), a message of
// several lines, an optional picture, OK / Cancel / Apply buttons wired to the virtual ok,
// cancel and apply, closing with Esc, and dragging with the mouse.
//
// The caller runs GWindow::modal on it and destroys it afterwards (destroy()).
#pragma once

#include <cstdint>

#include "lib/gpshbttn.h"
#include "gtitlwin.h"

class GDialog : public GTitleWin {
public:
    static constexpr int kMessageSize = 256;

    GDialog();
    // Untitled, no buttons, message at (12, 0). With saveUnder 1 the screen under the dialog
    // is kept now and put back when it is destroyed.
    GDialog(short x, short y, short w, short h, GWindow* parent, short saveUnder);
    // Titled, with OK and Cancel buttons along the bottom and the message below the title.
    GDialog(short x, short y, short w, short h, const char* title, const char* message,
            GWindow* parent, short saveUnder);
    ~GDialog() override;

    short destroy() override;
    // Esc ends the modal loop without running a callback.
    short key(uint8_t scan, uint8_t ascii) override;
    short mouseMove(short x, short y) override;
    // Picture and message.
    short draw() override;
    short rmouseUp(short x, short y) override;
    short rmouseDn(short x, short y) override;

    // Ends the modal loop. 1.
    virtual short cancel();
    // Runs the OK callback when set, then ends the modal loop. 1.
    virtual short ok();
    // Runs the Apply callback when set; the dialog stays open. 1.
    virtual short apply();

    void setOnOk(TheObjMethod method, TheObj* target);
    // Sets the Apply callback, adds an "Apply" button (once) and lays the buttons that exist
    // out evenly along the bottom, in the order OK, Apply, Cancel.
    void setOnApply(TheObjMethod method, TheObj* target);
    // Shows (x, y, w, h) of a copy of `image` (an image buffer), cut to the image's own size;
    // mode 1 draws colour 0 transparent. 0 for a null image (the place is kept) or no memory.
    short setPicture(short x, short y, short w, short h, char* image, short mode);
    short setMovable(short on) { return movable = on; }
    // With saveUnder 1: keeps the screen under the dialog's present rectangle anew. 1.
    short saveBackground();
    // With saveUnder 1: puts the kept screen back. 1.
    short restoreBackground();
    // Forgets the kept screen: nothing is put back when the dialog goes away.
    void dropBackground();
    // The message, lines separated by '\n' (at most 255 characters); null empties it. No redraw.
    void setMessage(const char* text);
    void setMessagePos(short x, short y)
    {
        messageX = x;
        messageY = y;
    }

    short getSaveUnder() const { return saveUnder; }
    short isDragging() const { return dragging; }
    const char* getMessage() const { return message; }
    GPushButton* getOkButton() const { return okButton; }
    GPushButton* getCancelButton() const { return cancelButton; }
    GPushButton* getApplyButton() const { return applyButton; }

protected:
    // Cleared state shared by the constructors.
    void setupDialog(short saveUnderFlag);
    // Keeps the screen under the present rectangle, growing the block when it is too small.
    void grabScreen();
    void putScreenBack();
    void freeScreen();
    void drawOutline() const;
    void layoutButtons();

    char* savedScreen = nullptr;
    TheObj* okTarget = nullptr;
    TheObj* applyTarget = nullptr;
    TheObjMethod okMethod = nullptr;
    TheObjMethod applyMethod = nullptr;
    int16_t messageY = 0;
    int16_t messageX = 12;
    GPushButton* cancelButton = nullptr;
    GPushButton* okButton = nullptr;
    GPushButton* applyButton = nullptr;
    char message[kMessageSize] = {};
    int16_t pictureMode = 0;
    char* picture = nullptr;
    int16_t pictureX = 0, pictureY = 0;
    int16_t pictureW = 0, pictureH = 0;
    int16_t dragLastX = 0, dragLastY = 0;
    int16_t dragLeft = 0, dragTop = 0;
    int16_t dragging = 0;
    int16_t movable = 1;
    int16_t saveUnder = 0;

private:
    uint32_t savedBytes_ = 0;  // size of the savedScreen block
};
