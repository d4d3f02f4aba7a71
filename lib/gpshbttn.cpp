/*
 * Implements the push button: both constructors share initButton's defaults, and draw paints the
 * border window, the picture, the shadow and the text in that order. A press switches to type 3,
 * takes the mouse and redraws with status 1, and the release restores normalType. Disabling is
 * kept in the window's valid flag, so getStatus answers 2 from that flag whatever status holds.
 */
#include "gpshbttn.h"

#include <cstring>

#include "gviewprt.h"

namespace {

// Copies at most 79 characters and always writes the terminator at index 79, because strncpy
// writes none when the source is that long; a null source gives an empty text.
void copyText(char* dst, const char* src)
{
    std::strncpy(dst, src ? src : "", GPushButton::kMaxText);
    dst[GPushButton::kMaxText] = 0;
}

}  // namespace

short GPushButton::textWidthOf(const char* t)
{
    if (!GVIDEO::sysFont)
        return short(std::strlen(t ? t : "") * 8);
    return GViewPort::textWidth(t ? t : "");
}

short GPushButton::textHeightOf(const char* t)
{
    if (!GVIDEO::sysFont)
        return 8;
    return GViewPort::textHeight(t ? t : "");
}

// Text width plus 14 by text height plus 7: with no font, "OK" gives 16 + 14 = 30 by 8 + 7 = 15.
GPushButton::GPushButton(const char* t, GWindow* parent)
    : GWindow(0, 0, short(textWidthOf(t) + 14), short(textHeightOf(t) + 7), parent)
{
    initButton();
    copyText(text, t);
    textX = 8;
    textY = 4;
}

GPushButton::GPushButton(short x, short y, short w, short h, GWindow* parent)
    : GWindow(x, y, w, h, parent)
{
    initButton();
    textX = 1;
    textY = 1;
}

GPushButton::GPushButton() = default;

void GPushButton::initButton()
{
    setBorder(0);
    normalType = 2;
    setType(2);
    picture = nullptr;
    textColour = 248;
    shadowOn = 0;
    pressed = 0;
    status = 0;
    text[0] = 0;
    onKey = ObjCallback();
}

short GPushButton::destroy()
{
    delete this;
    return 1;
}

void GPushButton::setText(const char* t)
{
    copyText(text, t);
    short tw = textWidthOf(text), th = textHeightOf(text);
    // Centres only along an axis where the text fits inside the 1-pixel frame, else keeps the
    // margin; width 30 and text 16 give textX 7. A margin of 0 becomes 1.
    if (tw < width - 2)
        textX = short((width - tw) / 2);
    if (th < height - 2)
        textY = short((height - th) / 2);
    if (textX == 0)
        textX = 1;
    if (textY == 0)
        textY = 1;
}

void GPushButton::setMargin(short mx, short my)
{
    textX = mx;
    textY = my;
}

void GPushButton::setTextShadow(short colour)
{
    shadowColour = colour;
    shadowOn = colour != 0;
}

short GPushButton::setPicture(char* img)
{
    if (!img)
        return 0;
    short iw = imageWidth(img), ih = imageHeight(img);
    // The picture must fit inside the frame; width 30 and image width 10 give picX (28 - 10) / 2 +
    // 1 = 10.
    if (iw > width - 2 || ih > height - 2)
        return 0;
    picture = img;
    picX = short((width - 2 - iw) / 2 + 1);
    picY = short((height - 2 - ih) / 2 + 1);
    return 1;
}

short GPushButton::setStatus(short s)
{
    if (s < 0 || s > 2)
        return -1;
    status = s;
    setValid(s != 2);
    return s;
}

short GPushButton::getStatus() const { return validFlag == 0 ? short(2) : status; }

short GPushButton::draw()
{
    short sx, sy, x2, y2;
    absBoundry(&sx, &sy, &x2, &y2);
    if (GWindow* b = borderWindow())
        b->show();
    if (picture)
        GViewPort::putImage(short(sx + picX), short(sy + picY), picture, 0);
    if (text[0]) {
        // The shadow goes first so the text covers it where they overlap.
        if (shadowOn)
            GViewPort::outTextXY(short(sx + textX + 1), short(sy + textY + 1), text,
                                 uint8_t(shadowColour));
        GViewPort::outTextXY(short(sx + textX), short(sy + textY), text, uint8_t(textColour));
    }
    return 1;
}

short GPushButton::pressDown()
{
    keepTrace(1);
    pressed = 1;
    status = 1;
    update();
    return 1;
}

short GPushButton::letGo()
{
    if (!pressed)
        return 0;
    keepTrace(0);
    status = 0;
    update();
    pressed = 0;
    return 1;
}

short GPushButton::rmouseDn(short, short)
{
    setType(3);
    return pressDown();
}

short GPushButton::rmouseUp(short, short)
{
    if (!pressed)
        return 0;
    setType(normalType);
    return letGo();
}

// Leaving the button does not release it; only the release ends the press.
short GPushButton::mouseExit(short) { return 1; }

short GPushButton::key(uint8_t, uint8_t)
{
    onKey.run();
    return 1;
}
