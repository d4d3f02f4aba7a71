// The boxed message of both games: one sentence of a text renderer per page, with up to five
// inserted sentences, numbers and insert colours, and an optional picture (a portrait) at its
// left. Space or Enter turns to the next page and closes the box after the last; Esc closes it.
//
// The caller hands it everything it draws with (the renderer, the frame, the base picture), so
// it reaches no global of either game. Make it with new, give it a frame, a base picture and
// its text, run GWindow::modal (or modal(ticks), or only update for a flash), then destroy it.
#pragma once

#include <cstdint>

#include "engine/gborder.h"
#include "engine/gdialog.h"
#include "msginserts.h"

class TEXT;

class MessageDialog : public GDialog, protected MessageInserts {
public:
    using MessageInserts::kInserts;

    MessageDialog();
    // An untitled, borderless box without buttons, text origin (10, 10).
    MessageDialog(short x, short y, short w, short h, uint8_t baseColour, GWindow* parent,
                  short saveUnder);

    short destroy() override;
    short key(uint8_t scan, uint8_t ascii) override;
    short draw() override;
    short rmouseUp(short x, short y) override;
    short rmouseDn(short x, short y) override;

    void setMargin(short left, short top) { setMessagePos(left, top); }
    // The renderer, the first of `pages` consecutive sentences, and the colour of the text
    // and of every insert. 5.
    short setText(TEXT* renderer, short first, short pageCount, uint8_t colour);
    // Five of each; null leaves them as they were.
    void setSubSentences(const int16_t* five);
    short setNumbers(const int32_t* five);
    void setInsertColors(const int16_t* five);
    // The frame, sized to the box and laid at its corner; a child of the box.
    void setFrame(GBorder* border);
    // A speech box's portrait (125 x 150) at its left, the text beside it.
    void setPortrait(char* face);

    short getSentence() const { return sentence; }
    // Glyphs a line: what fits between the text origin and 10 pixels before the right edge.
    short glyphsPerLine() const;

protected:
    GBorder* frame = nullptr;
    int16_t firstSentence = 0;
    TEXT* text = nullptr;
    int16_t pages = 0;
    int16_t sentence = 0;
    uint8_t textColour = 0;
};

// Where a role's speech box stands: 400 x 100, or 480 x 170 with his portrait; above the
// command bar when he travels in the party, else at the top left corner.
struct SpeechPlace {
    short x, y, w, h;
};
SpeechPlace speechPlace(bool member, bool portrait);

// Shows a speech box and destroys it: until a key when `ticks` is 0, drawn and a second's wait
// when negative, else for that many ticks.
void runSpeech(MessageDialog* box, short ticks);
