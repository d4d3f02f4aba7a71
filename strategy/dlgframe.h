// What the strategy dialogs with a cursor share in their drawing: the clip rectangle kept
// across a key's drawing, and the edges kept under a cursor frame, put back when it moves.
#pragma once

#include "lib/gviewprt.h"

// Keeps and puts back the view port's clip rectangle around a key's drawing.
class ClipKept {
public:
    ClipKept() { GViewPort::getValidArea(&x1_, &y1_, &x2_, &y2_); }
    ~ClipKept() { GViewPort::setValidArea(x1_, y1_, x2_, y2_); }
    ClipKept(const ClipKept&) = delete;
    ClipKept& operator=(const ClipKept&) = delete;

private:
    short x1_, y1_, x2_, y2_;
};

// The screen under the four edges of the box (x1, y1)-(x2, y2): top, bottom, left, right,
// each at most 196 pixels long.
using FrameEdges = char[4][200];
void keepFrameEdges(short x1, short y1, short x2, short y2, FrameEdges& edges);
void putFrameEdges(short x1, short y1, short x2, short y2, const FrameEdges& edges);
