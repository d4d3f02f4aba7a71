/*
 * A push button showing one of three caller-owned pictures by its state, with an optional text
 * sentence drawn over it. draw shows nothing until setPictures has set them; setPictures also
 * grows the button to fit. The right mouse button presses and releases it through pressDown and
 * letGo.
 */
#include "gpicbttn.h"

#include <algorithm>
#include <initializer_list>

#include "lib/gviewprt.h"
#include "lib/text.h"

GPicButton::GPicButton() = default;

GPicButton::GPicButton(short x, short y, short w, short h, GWindow* parent)
    : GPushButton(x, y, w, h, parent)
{
    normalType = 0;
    setType(0);
}

short GPicButton::destroy()
{
    delete this;
    return 1;
}

short GPicButton::setPictures(char* normal, char* pressed, char* disabled)
{
    // Any null picture returns 0 and leaves all three pictures as they were.
    if (!normal || !pressed || !disabled)
        return 0;
    normalPicture = normal;
    pressedPicture = pressed;
    disabledPicture = disabled;
    short w = width, h = height;
    // Width and height start from the button's own size, so a smaller picture never shrinks it;
    // e.g. a 40x20 button given a 48x16 picture becomes 48x20.
    for (const char* p : {normal, pressed, disabled}) {
        w = std::max(w, imageWidth(p));
        h = std::max(h, imageHeight(p));
    }
    if (w != width || h != height)
        resize(w, h);
    return 1;
}

void GPicButton::setLabel(short x, short y, TEXT* text, short sentence, uint8_t colour)
{
    labelX = x;
    labelY = y;
    labelText = text;
    labelSentence = sentence;
    textColour = colour;
}

short GPicButton::draw()
{
    if (!normalPicture)
        return 0;
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    const char* shown = nullptr;
    // Disabled wins over status; a status other than 0 or 1 leaves no picture, so only the label
    // is drawn.
    if (!validFlag)
        shown = disabledPicture;
    else if (status == 0)
        shown = normalPicture;
    else if (status == 1)
        shown = pressedPicture;
    if (shown)
        GViewPort::putImage0(left, top, shown, 639, 479, 0, 0);
    // The label sits at its offset from the button's absolute top-left corner.
    if (labelText)
        labelText->show_sentence(short(left + labelX), short(top + labelY), labelSentence,
                                 char(textColour), char(255));
    return 1;
}

short GPicButton::rmouseDn(short, short) { return pressDown(); }

short GPicButton::rmouseUp(short, short) { return letGo(); }
