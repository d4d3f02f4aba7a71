// The small map of the land that the map item shows over the top-left corner of the screen: the
// picture "plmap.raw" (344 x 260, one pixel a cell of the map) with a white square where the
// leader stands, until a key is pressed; then the screen under it comes back.
#pragma once

#include <cstdint>

#include "lib/rimage.h"

namespace story {

class PMapPicture {
public:
    static constexpr short kWidth = 344, kHeight = 260;
    static constexpr int32_t kBytes = 89444;  // the picture with its header

    // Keeps the screen under the map and reads "plmap.raw". A missing file leaves the object
    // empty; one whose picture would not fit the record leaves it without the picture.
    PMapPicture();

    // The map with the marker of cell (x, y), then one key (read here, so the view never sees
    // it), then the screen as it was. A missing picture is not drawn and a missing saved screen
    // not put back; the marker and the key are there all the same.
    void show(short x, short y);
    bool loaded() { return picture_.gets() != nullptr; }
    bool screenKept() { return screenSave_.gets() != nullptr; }

private:
    RImage picture_;
    RImage screenSave_;
};

}  // namespace story
