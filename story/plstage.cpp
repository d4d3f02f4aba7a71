/*
 * Draws the battle screen: it loads the digits, lamps, pointer, asleep mark, lower panel,
 * backgrounds, fighter, shadow and portrait pictures from their raw files, and puts them on the
 * screen through the pl picture helpers. Pictures carry a 4-byte header before their row-major
 * pixels, which is why every pixel access adds 4. The background image `back` is shared:
 * putBackground, eraseFighter and fall copy from it to undo drawing, so loadBackground must run
 * before fighters move. saveScreens must run once the background and lower panel are drawn,
 * because drawPanel and clearPortraits restore what it grabbed. Animations are played over a grab
 * of the battlefield, frame by frame.
 */
#include "plstage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/flxlib.h"
#include "lib/file.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "pc/pc.h"

namespace story {

namespace {

// Prints the failing file and passes the result through, so a chain of `ok && check(...)` stops
// reading at the first file that fails.
bool check(bool ok, const char* file)
{
    if (!ok)
        std::printf("Failed to read the file %s.\n", file);
    return ok;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pictures.

bool PlStage::loadCommon()
{
    bool ok = check(pl::readPictures("sno.raw", 0, kDigitW, kDigitH, digits, 10), "sno.raw");
    ok = ok && check(pl::readPictures("light.raw", 0, kLampW, kLampH, lamps, kLamps), "light.raw");
    // The asleep mark is one picture read at a fixed offset of the same file; both reads must
    // succeed for the file to count as read.
    ok = ok && check(pl::readPictures("plpnt.raw", 0, 40, 40, pointerFrames, 8) &&
                         pl::readPictures("plpnt.raw", 12832 + 2404, 40, 40, &asleepMark, 1),
                     "plpnt.raw");
    ok = ok && check(pl::readPictures("warmenu.raw", 0, 640, 160, &lowerPanel, 1), "warmenu.raw");
    return ok;
}

bool PlStage::loadBackground(short n)
{
    // Blanked first, so an out-of-range number also leaves a blank background and not the previous
    // battle's.
    back = pl::blank(kWorkW, kWorkH);
    if (n < 0 || n >= kBackgrounds) {
        std::printf("There is no battle background %d.\n", n);
        return false;
    }
    // Backgrounds are consecutive records of battlefield size; the offset is computed in 32
    // unsigned bits.
    if (!check(
            pl::readPictures("warbk.raw", uint32_t(n) * uint32_t(pl::recordBytes(kWorkW, kWorkH)),
                             kWorkW, kWorkH, &back, 1),
            "warbk.raw")) {
        // Blanked again after a failed read, so `back` never keeps what the read left in it.
        back = pl::blank(kWorkW, kWorkH);
        return false;
    }
    return true;
}

// Returns 1 when read, -1 when the file is missing, 0 for a bad place, row or read; the picture is
// cleared first, so after any failure hasPicture is false and the fighter's drawing calls do
// nothing.
short PlStage::loadRolePicture(short side, short i, short row)
{
    if (!valid(side, i))
        return 0;
    fighters[side][i].clear();
    if (!pl::fileExists("warrole.raw"))
        return -1;
    if (row < 0 || row >= kRoleRows)
        return 0;
    // A row holds a party record followed by an enemy record: row 3 of an enemy starts at 3 *
    // kRoleRowBytes plus one fighter record.
    const uint32_t at = uint32_t(row) * uint32_t(kRoleRowBytes) +
                        (side == 1 ? 0u : uint32_t(pl::recordBytes(kFighterW, kFighterH)));
    return pl::readPictures("warrole.raw", at, kFighterW, kFighterH, &fighters[side][i], 1) ? 1 : 0;
}

// Only enemies (side 0) get a special picture; its size must fit the battlefield.
short PlStage::loadSpecialPicture(short i, uint32_t offset, short w, short h)
{
    if (!valid(0, i))
        return 0;
    fighters[0][i].clear();
    if (!pl::fileExists("warspec.raw"))
        return -1;
    if (w <= 0 || h <= 0 || w > kWorkW || h > kWorkH)
        return 0;
    return pl::readPictures("warspec.raw", offset, w, h, &fighters[0][i], 1) ? 1 : 0;
}

void PlStage::setEnemySize(short w, short h)
{
    // Clamped to 1..battlefield size so the enemy places below stay on the field.
    enemyW = std::clamp<short>(w, 1, kWorkW);
    enemyH = std::clamp<short>(h, 1, kWorkH);
}

bool PlStage::hasPicture(short side, short i) const
{
    return valid(side, i) && !fighters[side][i].empty();
}

// ---------------------------------------------------------------------------------------------
// Places and the battlefield.

short PlStage::fighterX(short side, short i) const
{
    // Party members stand 45 pixels apart from x 415 (415, 460, ..., 595); enemies stand side by
    // side with 5-pixel gaps: width 40 gives 5, 50, 95, ...
    return short(side == 1 ? 415 + 45 * i : i * (enemyW + 5) + 5);
}

short PlStage::fighterY(short side, short i) const
{
    // Odd-numbered fighters stand 20 pixels lower; an enemy's picture ends at row 280 whatever its
    // height.
    return short(side == 1 ? 200 + 20 * (i % 2) : 280 - enemyH + 20 * (i % 2));
}

void PlStage::putBackground(int x, int y, int w, int h) const
{
    // Only the part on the battlefield: the picture is 640 x 320.
    const int x1 = std::max(x, 0), y1 = std::max(y, 0);
    const int x2 = std::min(x + w, kWorkW), y2 = std::min(y + h, kWorkH);
    if (x1 >= x2 || y1 >= y2 || back.empty())
        return;
    // The clipped rectangle is copied row by row out of `back` into a picture of its own size.
    pl::Image part = pl::blank(x2 - x1, y2 - y1);
    for (int row = y1; row < y2; ++row)
        std::memcpy(part.data() + 4 + size_t(row - y1) * size_t(x2 - x1),
                    back.data() + 4 + size_t(row) * kWorkW + x1, size_t(x2 - x1));
    pl::putOpaque(x1, y1, part);
}

void PlStage::drawLowerPanel()
{
    // The panel sits under the battlefield; without its picture the area is filled with colour 0.
    if (!lowerPanel.empty())
        pl::putOpaque(0, kWorkH, lowerPanel);
    else
        GViewPort::bar(0, kWorkH, 639, 479, 0);
}

// Backgrounds listed below open with their own animation; any other reveals the picture in growing
// circles.
void PlStage::drawBackground(short n)
{
    drawLowerPanel();
    static const struct {
        short background;
        const char* file;
    } openings[] = {{0, "frame/l006.mmm"},  {3, "frame/l002.mmm"},  {4, "frame/l003.mmm"},
                    {10, "frame/l005.mmm"}, {11, "frame/l001.mmm"}, {17, "frame/l004.mmm"}};
    const char* opening = nullptr;
    for (const auto& o : openings)
        if (o.background == n)
            opening = o.file;
    if (opening) {
        playAnimation(opening, false, false);
    } else if (!back.empty()) {
        // Circles growing from the centre, 6 pixels a step, each drawn with the pixels it adds.
        pl::Image shown = pl::grab(0, 0, kWorkW, kWorkH);
        const int cx = kWorkW / 2, cy = kWorkH / 2;
        // Radii 1, 7, ..., 397; the last exceeds the centre-to-corner distance of about 358, so
        // the final step covers the whole field.
        for (int r = 1; r <= 400; r += 6) {
            const int r2 = r * r;
            for (int y = std::max(0, cy - r); y < std::min(kWorkH, cy + r + 1); ++y) {
                const int dy = y - cy;
                for (int x = 0; x < kWorkW; ++x) {
                    const int dx = x - cx;
                    if (dx * dx + dy * dy <= r2)
                        shown[4 + size_t(y) * kWorkW + size_t(x)] =
                            back[4 + size_t(y) * kWorkW + size_t(x)];
                }
            }
            pl::putOpaque(0, 0, shown);
            pc::delay(10);
        }
    }
    // Also replaces the last frame of an opening animation with the background.
    pl::putOpaque(0, 0, back);
}

void PlStage::saveScreens()
{
    // Must run before any panel or portrait is drawn: those places are restored from these grabs
    // on every redraw.
    for (short side = 0; side < kSides; ++side)
        for (short i = 0; i < kFighters; ++i)
            panelUnder[side][i] = pl::grab(panelX(side, i), kPanelY, kPanelW, kPanelH);
    portraitUnder[0] = pl::grab(80, 0, kPortraitW, kPortraitH);
    portraitUnder[1] = pl::grab(450, 0, kPortraitW, kPortraitH);
}

// ---------------------------------------------------------------------------------------------
// Fighters.

void PlStage::drawFighter(short side, short i) const
{
    if (!hasPicture(side, i))
        return;
    pl::putTransparent(fighterX(side, i), fighterY(side, i), picture(side, i));
}

void PlStage::eraseFighter(short side, short i) const
{
    // Restores the background under the picture's whole size, which suits enemies of any width.
    if (!hasPicture(side, i))
        return;
    const pl::Image& p = picture(side, i);
    putBackground(fighterX(side, i), fighterY(side, i), imageWidth(p.data()),
                  imageHeight(p.data()));
}

// The shadow is read from its file on every call; enemy shadows are mirrored except records 6 and
// 12, and they stand every 45 pixels, independent of the enemy width.
void PlStage::drawShadow(short side, short i, short record)
{
    if (!valid(side, i) || record < 0 || record >= kShadows)
        return;
    pl::Image shadow;
    if (!pl::readPictures("warsh.raw",
                          uint32_t(record) * uint32_t(pl::recordBytes(kShadowW, kShadowH)),
                          kShadowW, kShadowH, &shadow, 1))
        return;
    const bool mirrored = side == 0 && record != 6 && record != 12;
    pl::putTransparent(side == 1 ? 415 + 45 * i : 45 * i, kShadowY, shadow, mirrored);
}

void PlStage::drawAsleep(short side, short i) const
{
    if (hasPicture(side, i))
        pl::putTransparent(fighterX(side, i), fighterY(side, i), asleepMark);
}

void PlStage::blink(short side, short i, short times, uint32_t ms) const
{
    if (!hasPicture(side, i))
        return;
    // Each blink hides then shows the fighter, `ms` apart; times 0 or below does nothing.
    for (short k = 0; k < times; ++k) {
        eraseFighter(side, i);
        pc::delay(ms);
        drawFighter(side, i);
        pc::delay(ms);
    }
}

void PlStage::hitFlash(short side, short i, bool asleep) const
{
    if (!hasPicture(side, i))
        return;
    const short x = fighterX(side, i), y = fighterY(side, i);
    // Six silhouette frames of 50 ms each; drawFighter does not draw the asleep mark, so it is put
    // back here when asked.
    for (int k = 0; k < 6; ++k) {
        eraseFighter(side, i);
        pl::putSilhouette(x, y, picture(side, i), kFlashColour);
        pc::delay(50);
    }
    eraseFighter(side, i);
    drawFighter(side, i);
    if (asleep)
        drawAsleep(side, i);
}

void PlStage::fall(short side, short i, bool quick) const
{
    if (!hasPicture(side, i))
        return;
    const pl::Image& p = picture(side, i);
    const int w = imageWidth(p.data()), h = imageHeight(p.data());
    const int x = fighterX(side, i), y = fighterY(side, i);
    if (!quick) {
        // Dots of background copied at random places: 30000 for a party member, 20000 for an enemy
        // of standard width, 50000 for a wider one, with a 20 ms pause every 2000 dots.
        const int dots = side == 1 ? 30000 : w == kFighterW ? 20000 : 50000;
        for (int k = 0; k < dots; ++k) {
            const int dx = pc::rand() % w, dy = pc::rand() % h;
            if (y + dy < kWorkH && x + dx < kWorkW)
                GViewPort::putDot(short(x + dx), short(y + dy),
                                  uint8_t(back[4 + size_t(y + dy) * kWorkW + size_t(x + dx)]));
            if (k % 2000 == 1999)
                pc::delay(20);
        }
    }
    // The whole rectangle is restored at the end, so dots the random places missed, and the quick
    // case, leave no trace.
    putBackground(x, y, w, h);
}

void PlStage::floatNumber(short side, short i, int32_t value) const
{
    // Negative values are not shown.
    if (!valid(side, i) || !textObj || value < 0)
        return;
    short x = short(side == 1 ? 415 + 45 * i : 45 * i);
    short y = short(200 + 20 * (i % 2));
    // A wide enemy picture (not the standard width) gets its number at a fixed place right of its
    // width, row 60.
    if (side == 0 && enemyW != kFighterW) {
        x = short(enemyW + 5);
        y = 60;
    }
    int digitsCount = 1;
    // Digit count: 1234 gives 4.
    for (int32_t v = value; v >= 10; v /= 10)
        ++digitsCount;
    // The digits are 12 rows high and stand one row under the place given, so the number covers
    // rows y + 1 .. y + 12 at first and y - 18 .. y - 7 at the last step: the area kept reaches
    // from y - 20 down to y + 12.
    const int w = 10 * (digitsCount - 1) + 12, h = 33;
    const pl::Image under = pl::grab(x, y - 20, w, h);
    // Each of 20 steps restores the kept area and draws the number one row higher; the restore
    // after the loop removes it.
    for (int k = 0; k < 20; ++k) {
        pl::putOpaque(x, y - 20, under);
        textObj->show_number(x, short(y - k), value, kFlashColour, 0);
        pc::delay(20);
    }
    pl::putOpaque(x, y - 20, under);
}

// ---------------------------------------------------------------------------------------------
// Panels and portraits.

short PlStage::lampPicture(short element, int32_t value, int32_t most)
{
    // Colour k only when the element is exactly bit k; no element or several bits give colour 0.
    short colour = 0;
    for (short k = 0; k < 5; ++k)
        if (element == (1 << k))
            colour = k;
    short level = 0;
    // Four levels per colour: value 100 of 100 gives (399 / 100) = 3, 50 gives 1, 1 gives 0, zero
    // or less 0; 64 bits keep value * 4 from overflowing.
    if (most > 0 && value > 0)
        level = short(std::clamp<int64_t>((int64_t(value) * 4 - 1) / most, 0, 3));
    return short(colour * 4 + level);
}

void PlStage::drawPanel(short side, short i, short role, int32_t hp, int32_t maxHp, short spirit,
                        short element) const
{
    if (!valid(side, i))
        return;
    const short x = panelX(side, i);
    // The saved area is put back first, so a redraw never shows the old numbers.
    pl::putOpaque(x, kPanelY, panelUnder[side][i]);
    if (textObj)
        textObj->show_sentence(short(x + 4), 388, short(role + 1), char(kNameColour), 1);
    auto number = [&](short nx, short ny, int32_t v) {
        char text[16];
        // Negative values are shown as 0.
        const int n = std::snprintf(text, sizeof text, "%d", int(std::max<int32_t>(v, 0)));
        // A number too long for its place moves left so it ends inside the panel.
        nx = short(std::max<int>(x, std::min<int>(nx, x + kPanelW - 1 - kDigitAdvance * n)));
        for (int k = 0; text[k]; ++k)
            pl::putSilhouette(nx + kDigitAdvance * k, ny, digits[text[k] - '0'], kDigitColour);
    };
    number(short(x + 20), 378, hp);
    number(short(x + 28), 465, spirit);
    // The life lamp is measured against the maximum life, the spirit lamp against 100.
    pl::putTransparent(x + 20, 388, lamps[lampPicture(element, hp, maxHp)]);
    pl::putTransparent(x + 31, 388, lamps[lampPicture(element, spirit, 100)]);
}

void PlStage::clearPortraits() const
{
    pl::putOpaque(80, 0, portraitUnder[0]);
    pl::putOpaque(450, 0, portraitUnder[1]);
}

void PlStage::drawPortrait(short side, short n)
{
    // Both places are cleared, so only one portrait is ever shown and a bad number leaves none.
    clearPortraits();
    if (n < 0 || n > kLastPortrait || (side != 0 && side != 1))
        return;
    const int32_t bytes = pl::recordBytes(kPortraitW, kPortraitH);
    if (!pl::readPictures("head.dat", uint32_t(n) * uint32_t(bytes), kPortraitW, kPortraitH,
                          &portrait, 1))
        return;
    // Enemy portraits are mirrored except 6 and 12, as with shadows.
    const bool mirrored = side == 0 && n != 6 && n != 12;
    pl::putTransparent(side == 1 ? 450 : 80, 0, portrait, mirrored);
}

// ---------------------------------------------------------------------------------------------
// Pointer.

void PlStage::showPointer(short member, short frame)
{
    // Any shown pointer is removed first; the screen under the new one is kept for hidePointer.
    hidePointer();
    if (member < 0 || member >= kFighters)
        return;
    pointerAtX = pointerX(member);
    pointerAtY = pointerY(member);
    pointerUnder = pl::grab(pointerAtX, pointerAtY, 40, 40);
    // The frame is wrapped to 0..7, negatives too: -1 gives 7.
    pl::putTransparent(pointerAtX, pointerAtY, pointerFrames[(frame % 8 + 8) % 8]);
}

void PlStage::hidePointer()
{
    if (pointerUnder.empty())
        return;
    pl::putOpaque(pointerAtX, pointerAtY, pointerUnder);
    // Cleared, so a second call does nothing.
    pointerUnder.clear();
}

// ---------------------------------------------------------------------------------------------
// Animations.

PlAnimation::PlAnimation() : flc_(new FlxPlayer) {}

PlAnimation::~PlAnimation()
{
    flc_->close();
    delete flc_;
}

// Returns 0 for no file, a file that does not open as 8-bit, or one larger than the battlefield
// (closed again); frame_ -1 means no frame read yet.
short PlAnimation::open(const char* file)
{
    if (!file || !flc_->open8Bit(file))
        return 0;
    w_ = flc_->width();
    h_ = flc_->high();
    if (w_ > kWorkW || h_ > kWorkH) {
        std::printf("The animation %s (%d x %d) is larger than the battlefield.\n", file, w_, h_);
        flc_->close();
        return 0;
    }
    frames_ = flc_->frames();
    speed_ = flc_->header() ? flc_->header()->speed : 0;
    pixels_.assign(size_t(w_) * size_t(h_), 0);
    frame_ = -1;
    return 1;
}

// The header speed times 1000 / 70, kept in 10..200 ms: speed 5 gives 71 ms, speed 0 gives 10.
uint32_t PlAnimation::frameMs() const { return uint32_t(std::clamp(speed_ * 1000 / 70, 10, 200)); }

bool PlAnimation::next(bool fast, bool mirrored, const pl::Image& under, pl::Image& shown)
{
    // In fast mode odd frames are read but not shown, except the last; false at the end or when a
    // read fails.
    for (;;) {
        if (frame_ + 1 >= frames_ || !flc_->readFrame(pixels_.data()))
            return false;
        ++frame_;
        if (!(fast && frame_ % 2 == 1 && frame_ != frames_ - 1))
            break;
    }
    // Each frame is composed on a fresh copy of `under`, not on the previous frame; a picture not
    // of battlefield size is replaced by a blank one.
    shown = under;
    if (shown.size() != size_t(pl::recordBytes(kWorkW, kWorkH)))
        shown = pl::blank(kWorkW, kWorkH);
    for (int y = 0; y < h_; ++y) {
        const char* src = pixels_.data() + size_t(y) * size_t(w_);
        char* dst = shown.data() + 4 + size_t(y) * kWorkW;
        for (int x = 0; x < w_; ++x)
            if (src[x])
                dst[mirrored ? kWorkW - 1 - x : x] = src[x];
    }
    return true;
}

short PlStage::playAnimation(const char* file, bool mirrored, bool fast)
{
    PlAnimation anim;
    if (!anim.open(file))
        return 0;
    // The screen under the animation is grabbed once and every frame is laid over it; 1 is
    // returned even when no frame could be read.
    const pl::Image saved = pl::grab(0, 0, kWorkW, kWorkH);
    pl::Image shown;
    // The last frame stays on the screen: an action's animation ends on a clear frame.
    while (anim.next(fast, mirrored, saved, shown)) {
        pl::putOpaque(0, 0, shown);
        pc::delay(anim.frameMs());
    }
    return 1;
}

}  // namespace story
