// A window with a centred title line and a ruled separator under it: the base of the dialogs
// and, through them, of every game dialog and list box.
#pragma once

#include <cstdint>

#include "lib/gwindow.h"

class GTitleWin : public GWindow {
public:
    static constexpr int kTitleSize = 128;

    // A window as GWindow makes it, title " " and not shown.
    GTitleWin();
    GTitleWin(short x, short y, short w, short h, GWindow* parent);
    // The same, then setTitle(title).
    GTitleWin(short x, short y, short w, short h, const char* title, GWindow* parent);

    short destroy() override;
    // The window, then the title and its four rules when the title is shown.
    short sysDraw() override;

    // Re-initialises the window part, then back to an untitled window.
    void init(short x, short y, short w, short h, GWindow* parent);
    // Copies at most 127 characters and shows the title; null hides it and leaves two blanks.
    void setTitle(const char* text);
    // 1 shows the title (band height = text height + 8); anything else hides it (height 0).
    // Draws nothing.
    void showTitle(short on);

    const char* getTitle() const { return title; }
    short getTitleHeight() const { return titleHeight; }
    short isTitleShown() const { return titleShown; }

protected:
    int16_t titleHeight = 0;
    int16_t titleShown = 0;
    char title[kTitleSize] = {};

private:
    void reset();
};
