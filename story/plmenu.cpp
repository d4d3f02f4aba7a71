/*
 * Runs two modal full-screen choosers for the battle. The first is a command menu that moves a
 * highlight over a 2 x 4 grid of picture buttons. The second is a pointer that steps an arrow
 * between the living fighters of one side. Each constructor reads its pictures from a raw file,
 * ends the program if they cannot be read, and then draws its starting state. Key presses go
 * through key, which redraws only what changes and calls endModal once Enter, Space or Esc settles
 * chosen_; destroy restores what the window drew before the base teardown.
 */
#include "plmenu.h"

#include <cstdio>
#include <cstdlib>

#include "lib/gnotifir.h"

namespace story {

namespace {

constexpr uint8_t kScanEsc = 1, kScanEnter = 28, kScanSpace = 57;
constexpr uint8_t kScanUp = 72, kScanLeft = 75, kScanRight = 77, kScanDown = 80;

// A choice needs the scan code and the character to agree: scan 28 with ascii 13 counts, but scan
// 28 with any other character does not.
bool chooses(uint8_t scan, uint8_t ascii)
{
    return (scan == kScanEnter && ascii == 13) || (scan == kScanSpace && ascii == 32);
}

bool readButtons(pl::Image* out)
{
    // Picture 2k is command k in its normal look and 2k+1 the highlighted one; drawButton and
    // drawAll both index by this pairing.
    return pl::readPictures("warmenu.raw", WarMenu::kFirstButton, WarMenu::kButtonW,
                            WarMenu::kButtonH, out, 2 * WarMenu::kButtons);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The command menu.

WarMenu::WarMenu(GWindow* parent) : GWindow(0, 0, 640, 480, parent)
{
    setType(0);
    if (!readButtons(pictures)) {
        std::printf("open warmenu.raw error.\n");
        std::exit(1);
    }
    // Command 0 is column 0, row 0, which matches the zeroed column and row fields.
    drawButton(0, 1);
}

short WarMenu::destroy()
{
    // Un-highlights the current button, so the panel left behind shows no selection.
    drawButton(current(), 0);
    return GWindow::destroy();
}

bool WarMenu::drawAll(short highlighted)
{
    // Reads into a local array rather than pictures, so no WarMenu is needed; the file is read
    // again on every call.
    pl::Image p[2 * kButtons];
    if (!readButtons(p))
        return false;
    for (short k = 0; k < kButtons; ++k)
        pl::putOpaque(buttonX(k), buttonY(k), p[2 * k + (k == highlighted ? 1 : 0)]);
    return true;
}

void WarMenu::drawButton(short command, short highlighted) const
{
    // A command outside 0..7, such as -1, draws nothing; highlighted must be 0 or 1 to stay inside
    // the pair.
    if (command >= 0 && command < kButtons)
        pl::putOpaque(buttonX(command), buttonY(command), pictures[2 * command + highlighted]);
}

short WarMenu::key(uint8_t scan, uint8_t ascii)
{
    if ((scan == 16 || scan == 17) && ascii == 0)
        return 1;
    // Both start as the current cell, so a key that does not move leaves them equal and skips the
    // redraw below.
    newColumn = column;
    newRow = row;
    if (ascii == 0 && (scan == kScanLeft || scan == kScanRight))
        newColumn = int16_t(1 - column);
    else if (ascii == 0 && scan == kScanDown)
        newRow = int16_t(row == 3 ? 0 : row + 1);
    else if (ascii == 0 && scan == kScanUp)
        newRow = int16_t(row == 0 ? 3 : row - 1);
    else if (chooses(scan, ascii)) {
        // Only records the choice here; done defers endModal until after the redraw step.
        chosen_ = current();
        done = 1;
    } else if (scan == kScanEsc && ascii == 27) {
        chosen_ = -1;
        drawButton(current(), 0);
        endModal();
        return 1;
    }
    // The old cell is drawn plain before column and row change, so each current() call names the
    // right button.
    if (newColumn != column || newRow != row) {
        drawButton(current(), 0);
        column = newColumn;
        row = newRow;
        drawButton(current(), 1);
    }
    if (done)
        endModal();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The target pointer.

PlPnt::PlPnt(short side_, short count_, const int16_t* alive_, short enemyWidth_,
             short enemyHeight_, GWindow* parent)
    : GWindow(0, 0, 640, 480, parent),
      side(side_),
      count(count_ < 0              ? short(0)
            : count_ > kMaxFighters ? short(kMaxFighters)
                                    : count_),
      enemyWidth(enemyWidth_),
      enemyHeight(enemyHeight_)
{
    setType(0);
    // A null alive_ marks every fighter as not living.
    for (short i = 0; i < count; ++i)
        alive[i] = alive_ ? alive_[i] : 0;
    if (!pl::readPictures("plpnt.raw", kArrowAt, kArrowW, kArrowH, &arrow, 1)) {
        std::printf("open plpnt.raw error.\n");
        std::exit(1);
    }
    // Starts on the lowest living index. With none living, current falls back to 0, no arrow is
    // drawn and under stays empty.
    while (current < count && !lives(current))
        ++current;
    if (current == count)
        current = 0;
    if (anyAlive())
        drawArrow();
}

short PlPnt::destroy()
{
    hideArrow();
    return GWindow::destroy();
}

bool PlPnt::anyAlive() const
{
    for (short i = 0; i < count; ++i)
        if (lives(i))
            return true;
    return false;
}

short PlPnt::arrowX(short side, short b, short enemyWidth)
{
    // For example, party fighter 2 gets 433 + 84 = 517, and enemy 1 that is 60 wide gets 40 + 62 =
    // 102.
    if (side == 1)
        return short(433 + 42 * b);
    if (enemyWidth == 40)
        return short(18 + 42 * b);
    return short(40 + b * (enemyWidth + 2));
}

short PlPnt::arrowY(short side, short b, short enemyWidth)
{
    if (side == 1 || enemyWidth == 40)
        return short(120 + 20 * (b % 2));
    // Odd-numbered fighters sit 20 pixels lower, so neighbours alternate between two rows.
    return short(20 * (b % 2));
}

void PlPnt::drawArrow()
{
    // Restores the old spot before grabbing the new one, so the saved image never contains the
    // arrow.
    hideArrow();
    underX = arrowX(side, current, enemyWidth);
    underY = arrowY(side, current, enemyWidth);
    under = pl::grab(underX, underY, kArrowW, kArrowH);
    pl::putTransparent(underX, underY, arrow);
}

void PlPnt::hideArrow()
{
    // An empty under means no arrow is on screen, so repeated calls do nothing.
    if (under.empty())
        return;
    pl::putOpaque(underX, underY, under);
    under.clear();
}

short PlPnt::key(uint8_t scan, uint8_t ascii)
{
    if (count == 0 || !anyAlive()) {
        // Nobody to point at: any choosing key gives up.
        if (chooses(scan, ascii) || (scan == kScanEsc && ascii == 27)) {
            chosen_ = -1;
            endModal();
        }
        return 1;
    }
    if (ascii == 0 && scan == kScanLeft) {
        hideArrow();
        // Steps back with wrap, then searches downward, then from the top down to just above
        // current. With alive {1,0,0,1} and current 3, it steps to 2, then finds 0.
        current = int16_t(current == 0 ? count - 1 : current - 1);
        // The nearest living one below, else from the top down.
        short i = current;
        while (i >= 0 && !lives(i))
            --i;
        // Because anyAlive held, this loop stops on a living index or on current itself.
        if (i < 0)
            for (i = short(count - 1); i > current && !lives(i); --i) {
            }
        current = i;
        drawArrow();
    } else if (ascii == 0 && scan == kScanRight) {
        hideArrow();
        current = int16_t(current == count - 1 ? 0 : current + 1);
        short i = current;
        // Mirrors Left: searches upward, then from 0 up to just below current.
        while (i < count && !lives(i))
            ++i;
        if (i == count)
            for (i = 0; i < current && !lives(i); ++i) {
            }
        current = i;
        drawArrow();
    } else if (chooses(scan, ascii)) {
        hideArrow();
        chosen_ = current;
        endModal();
    } else if (scan == kScanEsc && ascii == 27) {
        chosen_ = -1;
        hideArrow();
        endModal();
    }
    return 1;
}

}  // namespace story
