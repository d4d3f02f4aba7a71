// The world map: a coloured mark on every city that has a lord, a crosshair that the arrows move
// from one column of cities to the next and from row to row, and under the map the city at the
// crosshair: its name, lord and population, and the city's attributes for the player's own
// cities (for every city in the hidden command mode). Where the crosshair stands is kept in the
// game, so the map opens there next time.
#pragma once

#include <cstdint>

#include "engine/gdialog.h"

class WorldDialog : public GDialog {
public:
    static constexpr short kMaxLines = 50;

    // 405 x 480 at (x, y), keeping the screen under it.
    WorldDialog(short x, short y, GWindow* parent);

    short destroy() override;
    short key(uint8_t scan, uint8_t ascii) override;
    short draw() override;

    short getColumnCount() const { return columnCount; }
    short getRowCount() const { return rowCount; }
    void getCursor(short* col, short* row) const
    {
        *col = cursorCol;
        *row = cursorRow;
    }
    // The city the crosshair stands on, -1 for none.
    short cityAtCursor() const;
    // Whether the panel shows the city's attributes.
    static bool attributesShown(short city);

protected:
    void drawCrosshair();
    void eraseCrosshair();
    void drawPanel();

    char rowSave[4 + 254] = {};
    char columnSave[4 + 252] = {};
    int16_t columns[kMaxLines] = {};
    int16_t rows[kMaxLines] = {};
    int16_t columnCount = 0, rowCount = 0;
    int16_t cursorCol = 0, cursorRow = 0;
    int16_t crosshairShown = 0;
};
