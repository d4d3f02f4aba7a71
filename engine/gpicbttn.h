// A push button drawn from three pictures (normal, pressed, disabled) with an optional
// sentence of a text renderer over them. The pictures are image buffers owned by the caller.
#pragma once

#include <cstdint>

#include "lib/gpshbttn.h"

class TEXT;

class GPicButton : public GPushButton {
public:
    GPicButton();
    // No edge, no pictures, no label.
    GPicButton(short x, short y, short w, short h, GWindow* parent);

    short destroy() override;
    // The picture of the state (disabled while not valid; normal for status 0, pressed for 1,
    // none otherwise) opaque at the top-left, then the label. 0 without pictures.
    short draw() override;
    short rmouseUp(short x, short y) override;
    short rmouseDn(short x, short y) override;

    // All three are needed (0 and nothing changed otherwise); the button grows to the largest
    // picture and never shrinks. 1.
    short setPictures(char* normal, char* pressed, char* disabled);
    // Sentence `sentence` of `text` at (x, y) from the button's corner in `colour`; a null
    // renderer shows no label.
    void setLabel(short x, short y, TEXT* text, short sentence, uint8_t colour);

protected:
    char* disabledPicture = nullptr;
    char* pressedPicture = nullptr;
    char* normalPicture = nullptr;
    TEXT* labelText = nullptr;
    int16_t labelX = 0, labelY = 0;
    int16_t labelSentence = 0;
};
