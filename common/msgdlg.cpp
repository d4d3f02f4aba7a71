// The boxed message: pages of sentences with inserts and an optional portrait.
#include "msgdlg.h"

#include <algorithm>
#include <iterator>

#include "lib/gnotifir.h"
#include "lib/gviewprt.h"
#include "lib/text.h"

MessageDialog::MessageDialog() = default;

MessageDialog::MessageDialog(short x, short y, short w, short h, uint8_t baseColour,
                             GWindow* parent, short saveUnder)
    : GDialog(x, y, w, h, parent, saveUnder)
{
    showTitle(0);
    setBorder(0);
    setType(1);
    setBaseColor(baseColour);
    setMessagePos(10, 10);
    keepTrace(1);  // a click outside the box still reaches it
}

// Frees the box itself, so it must have been made with new, and the pointer is dead after the
// call; runSpeech counts on this.
short MessageDialog::destroy()
{
    delete this;
    return 1;
}

// Every insert colour is reset to the text colour here, so setInsertColors must come after setText
// to take effect.
short MessageDialog::setText(TEXT* renderer, short first, short pageCount, uint8_t colour)
{
    text = renderer;
    firstSentence = sentence = first;
    pages = pageCount;
    textColour = colour;
    std::fill(std::begin(insertColours), std::end(insertColours), int16_t(colour));
    return kInserts;
}

void MessageDialog::setSubSentences(const int16_t* five)
{
    if (five)
        std::copy(five, five + kInserts, subSentences);
}

// 0 when nothing was given, else the count copied.
short MessageDialog::setNumbers(const int32_t* five)
{
    if (!five)
        return 0;
    std::copy(five, five + kInserts, numbers);
    return kInserts;
}

void MessageDialog::setInsertColors(const int16_t* five)
{
    if (five)
        std::copy(five, five + kInserts, insertColours);
}

void MessageDialog::setFrame(GBorder* border)
{
    frame = border;
    if (!frame)
        return;
    short w, h;
    size(&w, &h);
    // The frame is sized to the box's own width and height and placed at (0, 0), its coordinates
    // being relative to the box.
    frame->resize(w, h);
    frame->move(0, 0);
}

short MessageDialog::glyphsPerLine() const
{
    short w, h;
    size(&w, &h);
    // A 480-wide box with a portrait margin of 150 gives (480 - 150 - 10) / 17 = 18 glyphs; a
    // margin wider than the box still yields 1.
    return short(std::max(1, (w - messageX - 10) / 17));
}

short MessageDialog::draw()
{
    if (frame)
        frame->update();
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    if (picture) {
        // The picture is cut five pixels inside the box's right and bottom edges.
        const short pl = short(left + pictureX), pt = short(top + pictureY);
        const short pr = std::min<short>(short(pl + pictureW - 1), short(right - 5));
        const short pb = std::min<short>(short(pt + pictureH - 1), short(bottom - 5));
        if (pictureMode == 1)
            GViewPort::putImage1(pl, pt, picture, pr, pb, 0, 0);
        else
            GViewPort::putImage0(pl, pt, picture, pr, pb, 0, 0);
    }
    // A first sentence of 0 means no text was set; the frame and picture are still drawn.
    if (text && firstSentence != 0) {
        // The stored inserts are copied into the short, long and short arrays the renderer's call
        // takes.
        const short subs[kInserts] = {subSentences[0], subSentences[1], subSentences[2],
                                      subSentences[3], subSentences[4]};
        const long nums[kInserts] = {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
        const short colours[kInserts] = {insertColours[0], insertColours[1], insertColours[2],
                                         insertColours[3], insertColours[4]};
        text->show_MsentenceC(short(left + messageX), short(top + messageY), sentence,
                              char(textColour), char(glyphsPerLine()), subs, nums, colours);
    }
    return 1;
}

short MessageDialog::key(uint8_t scan, uint8_t ascii)
{
    if (ascii == 32 || ascii == 13) {
        // With first 20 and 3 pages, Space turns 20 to 21 to 22, and at 22 it ends the modal loop.
        if (sentence < firstSentence + pages - 1) {
            ++sentence;
            update();
        } else {
            endModal();
        }
    } else if (scan == 1 && ascii == 27) {
        endModal();
    }
    return 1;
}

short MessageDialog::rmouseDn(short x, short y)
{
    GDialog::rmouseDn(x, y);
    short l, t, r, b;
    absBoundry(&l, &t, &r, &b);
    // A right click outside the box acts as Space: it turns the page or closes the box.
    if (x < l || x > r || y < t || y > b)
        key(0, 32);
    return 1;
}

short MessageDialog::rmouseUp(short x, short y)
{
    GDialog::rmouseUp(x, y);
    // Tracing is set again after the base handler, so later clicks outside the box still reach it.
    keepTrace(1);
    return 1;
}

void MessageDialog::setPortrait(char* face)
{
    // The portrait spans x 10 to 134, and the text starts at 150, right of it.
    setMargin(150, 15);
    setPicture(10, 10, 125, 150, face, 1);
}

SpeechPlace speechPlace(bool member, bool portrait)
{
    if (!member)
        return {0, 0, short(portrait ? 480 : 400), short(portrait ? 170 : 100)};
    // For a party member, 159 + 480 and 239 + 400 both reach x 639, and 309 + 170 and 379 + 100
    // both reach y 479, so both sizes sit on the screen's bottom-right corner.
    return portrait ? SpeechPlace{159, 309, 480, 170} : SpeechPlace{239, 379, 400, 100};
}

void runSpeech(MessageDialog* box, short ticks)
{
    // Whichever way it is shown, the box is destroyed before returning.
    if (ticks == 0) {
        box->modal();
    } else if (ticks < 0) {
        box->update();
        GNotifier::delay(1000);
    } else {
        box->modal(ticks);
    }
    box->destroy();
}
