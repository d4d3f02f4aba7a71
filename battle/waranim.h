// The battle screen's animations: what a unit does when its order is carried out (the blink of
// a special, the walk to the enemy and back, the flying bolt), what happens to its target (the
// hit flash, the rising number, the dissolve of a unit that leaves the field), and the FLC
// animations of explosions, specials and healing composed over the battlefield.
//
// Each animation runs to its end before it returns and leaves the screen as it found it, but for
// what it is meant to change (a dissolved soldier is gone; an animation that is not mirrored
// leaves its last frame). Waits go through the machine's delay, which eats no key.
#pragma once

#include <cstdint>
#include <vector>

#include "common/rawpics.h"

class WarWindow;
struct WarEvent;

namespace war {

using rawpic::Image;  // image buffer: int16 width, int16 height, pixels
using rawpic::readPictures;

// The battle's effects: played only when the player has sounds on; none of them waits.
void playSound(const char* file);
void stopSounds();

// An image buffer of w x h, every pixel 0.
inline Image blankImage(int w, int h) { return rawpic::blank(w, h); }

// The screen rectangle (x, y)-(x + w - 1, y + h - 1) and the screen put back into it; parts
// beyond the screen are left out on both ways.
inline Image grabScreen(int x, int y, int w, int h) { return rawpic::grab(x, y, w, h); }
using rawpic::putOpaque;
using rawpic::putTransparent;

// The part of a w x h picture at (x, y) that lies on the screen.
struct OnScreen {
    int left = 0, top = 0, width = 0, height = 0;
    bool visible() const { return width > 0 && height > 0; }
};
OnScreen onScreen(int x, int y, int w, int h);

// One animation frame (w x h pixels, no header) placed at (x, y) and composed over `under`
// (the screen of `part`, as grabbed) into `shown`: colour 0 lets the screen through, and a
// mirrored frame is turned left to right within its own width before it is cut.
void composeFrame(const char* frame, int w, int x, int y, bool mirrored, const OnScreen& part,
                  const Image& under, Image& shown);

}  // namespace war

class WarAnimations {
public:
    explicit WarAnimations(WarWindow& window) : w_(window) {}

    // Draws what the rules report for Blink, Walk, Bolt, Animation, HitFlash, RisingNumber and
    // LeaveField (the dissolve; the window then takes soldier and panel away). False for the
    // kinds it does not draw; events naming no unit of the battle are passed over.
    bool play(const WarEvent& e);

    void blink(bool player, int unit);
    void walk(bool player, int unit, int target);
    void bolt(bool player, int unit, int target);
    void hitFlash(bool player, int unit);
    void risingNumber(bool player, int unit, int32_t number);
    void dissolve(bool player, int unit);

    // Plays the FLC `file` with its top-left corner at (x, y), each frame composed over the
    // screen it covers (colour 0 transparent, mirrored left to right when asked); `sound` plays
    // with the first frame unless it is null or "nosound". A full-screen animation is drawn at
    // (0, 0); what lies beyond the screen is cut. 0 when the file cannot be played (missing,
    // damaged, larger than the screen, of 16 bits a pixel): nothing is drawn then.
    short playFlc(const char* file, int x, int y, bool mirrored, const char* sound);

    // Points of a soldier's square put back per wait of a dissolve.
    static constexpr int kDissolveBatch = 1500;

private:
    WarWindow& w_;
};
