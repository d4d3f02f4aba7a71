// A passive frame painted from six pictures (four corners and two edge tiles) around another
// window. It is made as a child of the window it frames and handed to that window's
// setBorderWin, which sizes it to the window; it never takes events. The pictures are image
// buffers owned by the caller.
#pragma once

#include <cstdint>

#include "lib/gwindow.h"

class GBorder : public GWindow {
public:
    // No frame of its own, type 0, not valid, no pictures.
    GBorder();
    GBorder(short x, short y, short w, short h, GWindow* parent);

    short destroy() override;
    // Edge tiles first (one more than fits, cut at the corners), then the corners. 0 and
    // nothing drawn while a picture is missing.
    short draw() override;

    // The six pictures in the order of the border picture file. A null picture, or one
    // without pixels (width or height below 1), is refused: 0 and nothing changes.
    short setImages(char* topLeft, char* topRight, char* bottomRight, char* bottomLeft,
                    char* vertEdge, char* horEdge);

private:
    struct Piece {
        int16_t width = 0, height = 0;
        const char* image = nullptr;
    };
    void clear();

    Piece horEdge_, vertEdge_, bottomRight_, topRight_, topLeft_, bottomLeft_;
};
