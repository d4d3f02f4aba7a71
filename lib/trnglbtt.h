// A push button that draws an arrow triangle pointing up ('N'), down ('S'), left ('W') or right
// ('E') instead of a text: the arrow buttons of the scroll bar.
#pragma once

#include "gpshbttn.h"

class TriangleButton : public GPushButton {
public:
    TriangleButton(short x, short y, short w, short h, char direction, GWindow* parent);
    TriangleButton() = default;

    short destroy() override;
    short sysDraw() override;

    char getDirection() const { return direction; }

protected:
    char direction = 'N';
};
