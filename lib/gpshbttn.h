// A raised button with a line of text in the BIOS font and/or a picture. It sinks while pressed
// and reports the press and the release through the window callbacks clickDown and clickUp,
// every key it receives through its onKey callback, and it can be disabled.
#pragma once

#include <cstdint>

#include "gwindow.h"

class GPushButton : public GWindow {
public:
    static constexpr int kMaxText = 79;

    // Sized to the text in the view port's font (the 8 x 8 font before a mode is open), text at
    // (8, 4).
    GPushButton(const char* text, GWindow* parent);
    GPushButton(short x, short y, short w, short h, GWindow* parent);
    // A default window; derived classes set the button fields themselves.
    GPushButton();

    short destroy() override;
    short key(uint8_t scan, uint8_t ascii) override;
    short draw() override;
    short rmouseUp(short x, short y) override;
    short rmouseDn(short x, short y) override;
    short mouseExit(short buttons) override;

    // Copies the text (at most 79 characters) and centres it when it fits. No redraw.
    void setText(const char* text);
    const char* getText() const { return text; }
    void setTextColor(short colour) { textColour = colour; }
    void setMargin(short mx, short my);
    // A nonzero colour draws a shadow 1 pixel right and down in that colour; 0 none.
    void setTextShadow(short colour);
    // 0 (refused) when the image does not fit inside the frame; else centred, 1. Not copied.
    short setPicture(char* img);
    void setOnKey(TheObjMethod method, TheObj* target) { onKey = ObjCallback(target, method); }
    // 0 up, 1 down, 2 disabled (takes no events); -1 for anything else.
    short setStatus(short s);
    short getStatus() const;

    // Text size in the view port's current font, or the 8 x 8 font when none is loaded yet.
    static short textWidthOf(const char* text);
    static short textHeightOf(const char* text);

protected:
    // Takes the mouse and shows the button down; 1.
    short pressDown();
    // Lets the mouse go and shows the button up; 0 when it was not pressed.
    short letGo();

    int16_t status = 0;
    int16_t pressed = 0;
    int16_t shadowColour = 0;
    int16_t shadowOn = 0;
    int16_t textY = 4, textX = 8;
    int16_t textColour = 248;
    char* picture = nullptr;
    int16_t picY = 0, picX = 0;
    int16_t normalType = 2;
    char text[kMaxText + 1] = {};
    ObjCallback onKey;

private:
    void initButton();
};
