// The battle screen's animations: blink, walk, bolt, hit flash, rising number, dissolve and the
// FLC animations of explosions, specials and healing.
#include "waranim.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/flxlib.h"
#include "engine/gsound.h"
#include "halwar.h"
#include "lib/file.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "pc/pc.h"

namespace war {

// Nothing plays for a null file, without a sound object, or unless the player's sound setting is
// exactly 1.
void playSound(const char* file)
{
    if (file && soundObj && sdState.soundOn == 1)
        soundObj->playSound(file);
}

void stopSounds()
{
    if (soundObj)
        soundObj->stopSounds();
}

// Clips the rectangle to the screen. At x = -20 with w = 100, left becomes 0 and width 80. A
// rectangle wholly off the screen gets width and height 0.
OnScreen onScreen(int x, int y, int w, int h)
{
    OnScreen s;
    s.left = std::max(x, 0);
    s.top = std::max(y, 0);
    s.width = std::max(0, std::min(x + w, FlxPlayer::kMaxWidth) - s.left);
    s.height = std::max(0, std::min(y + h, FlxPlayer::kMaxHeight) - s.top);
    if (!s.visible())
        s.width = s.height = 0;
    return s;
}

// Image buffers carry a 4-byte header of two int16 sizes, so the pixels start at offset 4. `under`
// and `shown` are part.width pixels wide.
void composeFrame(const char* frame, int w, int x, int y, bool mirrored, const OnScreen& part,
                  const Image& under, Image& shown)
{
    for (int r = 0; r < part.height; ++r) {
        // The source row skips the frame rows above the screen: part.top - y is above 0 only when
        // y was negative.
        const char* src = frame + size_t(part.top - y + r) * size_t(w);
        const char* back = under.data() + 4 + size_t(r) * size_t(part.width);
        char* out = shown.data() + 4 + size_t(r) * size_t(part.width);
        for (int c = 0; c < part.width; ++c) {
            const int col = part.left - x + c;
            // Mirroring reads column w - 1 - col of the full frame, so the cut is taken from the
            // turned picture.
            const char p = src[mirrored ? w - 1 - col : col];
            out[c] = p ? p : back[c];
        }
    }
}

}  // namespace war

using war::grabScreen;
using war::putOpaque;
using war::putTransparent;

namespace {

constexpr int kSoldier = 60, kBolt = 45;

// Compares without case on the file's side only, so the tail must be given in lower case.
bool endsWith(const char* file, const char* tail)
{
    const size_t n = std::strlen(file), t = std::strlen(tail);
    if (n < t)
        return false;
    for (size_t i = 0; i < t; ++i)
        if (std::tolower(static_cast<unsigned char>(file[n - t + i])) != tail[i])
            return false;
    // The tail must be the whole file name, not the end of a longer one.
    return n == t || file[n - t - 1] == '\\' || file[n - t - 1] == '/';
}

}  // namespace

// Events of the unit-based kinds whose unit index is outside this side's unit count return true
// without drawing. Animation events need no unit, and unknown kinds return false.
bool WarAnimations::play(const WarEvent& e)
{
    switch (e.kind) {
        case WarEventKind::Blink:
        case WarEventKind::Walk:
        case WarEventKind::Bolt:
        case WarEventKind::HitFlash:
        case WarEventKind::RisingNumber:
        case WarEventKind::LeaveField:
            // Only units of this battle are drawn.
            if (e.unit < 0 || e.unit >= w_.rules.count(e.player))
                return true;
            break;
        default:
            break;
    }
    switch (e.kind) {
        case WarEventKind::Blink:
            blink(e.player, e.unit);
            return true;
        case WarEventKind::Walk:
            walk(e.player, e.unit, e.target);
            return true;
        case WarEventKind::Bolt:
            bolt(e.player, e.unit, e.target);
            return true;
        case WarEventKind::Animation:
            playFlc(e.file, e.x, e.y, e.mirrored, e.sound);
            return true;
        case WarEventKind::HitFlash:
            hitFlash(e.player, e.unit);
            return true;
        case WarEventKind::RisingNumber:
            risingNumber(e.player, e.unit, e.number);
            return true;
        case WarEventKind::LeaveField:
            dissolve(e.player, e.unit);
            return true;
        default:
            return false;
    }
}

// Eight times over, the background and then frame 0 of the soldier are shown, 30 ms each. The
// soldier is left drawn.
void WarAnimations::blink(bool player, int unit)
{
    const war::Image& under = w_.soldierBackgrounds[player][unit];
    for (int k = 0; k < 8; ++k) {
        putOpaque(soldierX(unit), kSoldierY[player], under);
        pc::delay(30);
        w_.drawSoldier(player, unit, 0);
        pc::delay(30);
    }
}

// Nothing is drawn for a unit without troops, one whose order state is below 1, or a target
// outside 0..kSideUnits-1.
void WarAnimations::walk(bool player, int unit, int target)
{
    if (!w_.rules.hasTroops(player, unit) || w_.rules.order(player, unit).state < 1 || target < 0 ||
        target >= kSideUnits)
        return;
    const int x0 = soldierX(unit), y0 = kSoldierY[player];
    // Ten steps cover the horizontal distance, cut by integer division: 245 pixels give 24 a step,
    // so 240 pixels. Each step moves 10 pixels toward the other side (upward for the player).
    const int dx = (soldierX(target) - x0) / 10, dy = player ? -10 : 10;
    const war::Image& man = w_.sprites[player][unit][0];
    // The soldier is first wiped from his place, so only the moving copy is seen.
    putOpaque(x0, y0, w_.soldierBackgrounds[player][unit]);
    // Each step grabs what lies under the copy, draws it, waits, and puts the grab back when
    // asked.
    auto step = [&](int i, unsigned ms, bool restore) {
        const int x = x0 + i * dx, y = y0 + i * dy;
        const war::Image under = grabScreen(x, y, kSoldier, kSoldier);
        putTransparent(x, y, man);
        pc::delay(ms);
        if (restore)
            putOpaque(x, y, under);
    };
    for (int i = 1; i <= 10; ++i)
        step(i, 30, true);
    // Back to his place, where the last step leaves him.
    for (int i = 9; i >= 0; --i)
        step(i, 50, i != 0);
}

// Fifteen steps of 15 ms, each restored, so the bolt leaves nothing on the screen.
void WarAnimations::bolt(bool player, int unit, int target)
{
    if (!w_.rules.hasTroops(player, unit) || w_.rules.order(player, unit).state < 1 || target < 0 ||
        target >= kSideUnits)
        return;
    const int x0 = soldierX(unit), y0 = kSoldierY[player];
    const int dx = (soldierX(target) - x0) / 15, dy = player ? -10 : 10;
    const war::Image& shot = player ? w_.magicBolt : w_.magicBoltEnemy;
    for (int i = 1; i <= 15; ++i) {
        const int x = x0 + i * dx, y = y0 + i * dy;
        const war::Image under = grabScreen(x, y, kBolt, kBolt);
        putTransparent(x, y, shot);
        pc::delay(15);
        putOpaque(x, y, under);
    }
}

void WarAnimations::hitFlash(bool player, int unit)
{
    if (!w_.rules.hasTroops(player, unit))
        return;
    war::playSound("sound\\injured1.wav");
    // The soldier's first frame in one colour.
    war::Image flash = w_.sprites[player][unit][0];
    // Pixels start after the 4-byte header; colour 0 stays transparent.
    for (size_t i = 4; i < flash.size(); ++i)
        if (flash[i])
            flash[i] = char(102);
    const int x = soldierX(unit), y = kSoldierY[player];
    const war::Image& under = w_.soldierBackgrounds[player][unit];
    // Six times over, the background is shown and then the flash over it, 50 ms each. The
    // soldier's normal frame is redrawn at the end.
    for (int k = 0; k < 6; ++k) {
        putOpaque(x, y, under);
        pc::delay(50);
        putOpaque(x, y, under);
        putTransparent(x, y, flash);
        pc::delay(50);
    }
    putOpaque(x, y, under);
    pc::delay(10);
    w_.drawSoldier(player, unit, 0);
}

void WarAnimations::risingNumber(bool player, int unit, int32_t number)
{
    // The number starts at y 300 for the player and 140 for the enemy. It rises one pixel a frame
    // for 20 frames of 20 ms.
    const int x = soldierX(unit), y0 = player ? 300 : 140;
    for (int k = 0; k < 20; ++k) {
        const int y = y0 - k;
        const war::Image under = grabScreen(x, y, 120, 15);
        if (textObj)
            textObj->show_number(short(x), short(y), std::max<int32_t>(number, 0), 255, 0);
        pc::delay(20);
        putOpaque(x, y, under);
    }
}

// Nothing is done when no background was kept for the unit.
void WarAnimations::dissolve(bool player, int unit)
{
    const war::Image& under = w_.soldierBackgrounds[player][unit];
    if (under.empty())
        return;
    const int x = soldierX(unit), y = kSoldierY[player];
    war::Image now = grabScreen(x, y, kSoldier, kSoldier);
    WarDice& dice = w_.rules.dice();
    const int points = player ? 30000 : 20000;
    // Random pixels of the current square are replaced by the background's. The square is redrawn
    // every kDissolveBatch points and at the last one: 20 redraws for the player's 30000 points,
    // 14 for the enemy's 20000. Points can repeat, so the final full put clears what is left.
    for (int k = 1; k <= points; ++k) {
        const int px = dice.next() % kSoldier;
        const int py = dice.next() % kSoldier;
        const size_t at = 4 + size_t(py * kSoldier + px);
        now[at] = under[at];
        if (k % kDissolveBatch == 0 || k == points) {
            putOpaque(x, y, now);
            pc::delay(10);
        }
    }
    putOpaque(x, y, under);
}

short WarAnimations::playFlc(const char* file, int x, int y, bool mirrored, const char* sound)
{
    if (!file)
        return 0;
    FlxPlayer flc;
    // Only 8-bit animations no larger than the screen open: the frame holds a byte a pixel.
    if (!flc.open8Bit(file))
        return 0;
    const int w = flc.width(), h = flc.high();
    // An animation as wide as the screen is placed at the top-left corner.
    if (w == FlxPlayer::kMaxWidth) {
        x = 0;
        y = 0;
    }
    if (endsWith(file, "halm24.flc") || endsWith(file, "halm24a.flc"))
        y += 50;
    // Frames wait 90 ms below 200 pixels wide, 20 ms at full width, and 45 ms otherwise. The wait
    // follows every frame but the first.
    const unsigned frameMs = w < 200 ? 90 : w == FlxPlayer::kMaxWidth ? 20 : 45;

    // Only the part on the screen is composed and drawn.
    const war::OnScreen part = war::onScreen(x, y, w, h);
    // The screen is grabbed once, before the first frame, so each frame is composed over the
    // original screen and not over the previous frame.
    const war::Image under =
        part.visible() ? grabScreen(part.left, part.top, part.width, part.height) : war::Image();
    war::Image shown = under;
    std::vector<char> frame(size_t(w) * size_t(h));

    const int frames = flc.frames();
    for (int i = 0; i < frames; ++i) {
        // A frame that cannot be read ends the animation early; the result is still 1.
        if (!flc.readFrame(frame.data()))
            break;
        if (part.visible()) {
            war::composeFrame(frame.data(), w, x, y, mirrored, part, under, shown);
            putOpaque(part.left, part.top, shown);
        }
        if (i == 0) {
            if (sound && std::strcmp(sound, "nosound") != 0)
                war::playSound(sound);
        } else {
            pc::delay(frameMs);
        }
    }
    flc.close();
    war::stopSounds();
    // Only a mirrored animation puts the screen back; any other leaves its last frame.
    if (mirrored)
        putOpaque(part.left, part.top, under);
    return 1;
}
