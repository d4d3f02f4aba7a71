// The officer's status sheet: portrait, name, place and lord, abilities and army, equipment
// with pictures, learned skills, troop title, the thirteen formations as picture buttons and a
// chart of the current formation's eight values. The arrows move a frame over the formations
// and Enter or Space makes the framed one (when learned) the officer's current formation;
// a read-only sheet only closes with Esc.
#pragma once

#include <cstdint>

#include "dlgframe.h"
#include "sdata.h"

class GPicButton;

class StatDialog : public FramedDialog {
public:
    // Full screen (640 x 480) at (x, y), keeping the screen under it; no officer yet.
    StatDialog(short x, short y, GWindow* parent);
    ~StatDialog() override;

    short destroy() override;
    short key(uint8_t scan, uint8_t ascii) override;
    short draw() override;

    // The officer shown (-1 none); the buttons take his learned and current formations.
    void setRole(short officer, short readOnly);

    short getRole() const { return role; }
    short framed() const { return short(cursorRow * 4 + cursorCol); }
    GPicButton* button(short i) const { return i >= 0 && i < kFormations ? buttons[i] : nullptr; }
    // The sentence naming a special attack (gofu row), -1 for none.
    static short specialName(short special);
    // The formation whose chart is drawn: the lowest of the 13 bits set, -1 when none is.
    static short chartFormation(short formation);

protected:
    // The cursor frame's box on the screen: round the formation button under the cursor.
    void frameBox(short* x1, short* y1, short* x2, short* y2) override;
    void frameLines(short x1, short y1, short x2, short y2) override;
    void drawChart();
    void drawSheet(short left, short top, short right, short bottom);

    int16_t readOnly = 0;
    GPicButton* buttons[kFormations] = {};
    int16_t cursorCol = 0, cursorRow = 0;
    int16_t buttonX[4][4] = {}, buttonY[4][4] = {};
    int16_t role = -1;
    char* chartBackground = nullptr;
};
