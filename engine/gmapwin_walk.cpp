// The map window's keys: whole-cell scrolling, the leader's walk with the party following, and
// the wandering people.
#include <algorithm>
#include <iterator>

#include "gmapwin.h"
#include "lib/gnotifir.h"
#include "pc/pc.h"

namespace {

// Scan codes of the keypad's diagonal keys.
constexpr uint8_t kHome = 71, kPgUp = 73, kEnd = 79, kPgDn = 81, kEscScan = 1;
// The key that walks the leader in each facing: the diagonals run along the grid's axes.
constexpr uint8_t kWalkKeys[4] = {kPgUp, kEnd, kHome, kPgDn};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Keys and walking.

short GMapWin::key(uint8_t scan, uint8_t ascii)
{
    // In either walking mode every key goes to the leader's walk; in any other mode the diagonal
    // keys scroll. The key is reported handled (1) whatever it was.
    if (mode == kWalk || mode == kWalkWander)
        walk(scan, ascii);
    else
        keyScroll(scan);
    return 1;
}

short GMapWin::keyScroll(uint8_t scan)
{
    // Each diagonal key moves the view one whole cell along both axes at once, e.g. Home scrolls
    // (-W, -H) and PgDn (W, H); any other key leaves the view as it is.
    const short W = cellWidth, H = cellHeight;
    switch (scan) {
        case kHome:
            scroll(short(-W), short(-H));
            break;
        case kPgUp:
            scroll(W, short(-H));
            break;
        case kEnd:
            scroll(short(-W), H);
            break;
        case kPgDn:
            scroll(W, H);
            break;
        default:
            break;
    }
    return 1;
}

// A cell is walkable when no person stands on it and its mask bit is clear; both callers also
// check isBlocked themselves.
bool GMapWin::walkable(short x, short y) const { return !npcAt(x, y) && !mskBit(x, y); }

short GMapWin::walk(uint8_t scan, uint8_t ascii)
{
    // Escape (scan 1 with ASCII 27) ends the modal walk only in plain walk mode; in wander mode it
    // is not a walk key and does nothing.
    if (mode == kWalk && scan == kEscScan && ascii == 27) {
        endModal();
        return 1;
    }
    // While another window is modal, keys are swallowed so the leader cannot move under it.
    if (notifier().modal() && notifier().getModalWin() != this)
        return 1;
    GRole* leader = partyRoles[0];
    if (!leader)
        return 1;
    const short x = leader->getX(), y = leader->getY(), f = leader->getFacing();
    const short n = cellsAcross(), m = cellsDown();
    // The key's position in kWalkKeys is the facing it asks for: PgUp 0 (y - 1), End 1 (y + 1),
    // Home 2 (x - 1), PgDn 3 (x + 1).
    const uint8_t* found = std::find(std::begin(kWalkKeys), std::end(kWalkKeys), scan);
    if (found == std::end(kWalkKeys))
        return 1;
    const short want = short(found - kWalkKeys);
    // Keeps the step on the map by checking only the edge it would cross, e.g. facing 0 needs y >
    // 0 and facing 3 needs x < n - 1.
    const bool inside = want == 0 ? y > 0 : want == 1 ? y < m - 1 : want == 2 ? x > 0 : x < n - 1;
    const short tx = short(x + GRole::kStepX[want]), ty = short(y + GRole::kStepY[want]);
    // A key in the current facing steps when the cell ahead is free; a key in another facing only
    // turns the leader, so turning and walking take two presses. A key in the current facing
    // toward a closed cell does nothing.
    if (f == want && inside && walkable(tx, ty) && !isBlocked(tx, ty)) {
        // Followers move back to front: slot k takes the cell and facing slot k-1 had before this
        // step, so it must read slot k-1 before that slot moves. An empty slot also leaves the
        // slot behind it standing.
        for (int k = kPartySlots - 1; k >= 1; --k) {
            GRole* role = partyRoles[k];
            const GRole* ahead = partyRoles[k - 1];
            if (!role || !ahead)
                continue;
            role->setFacing(ahead->getFacing());
            role->setPos(ahead->getX(), ahead->getY());
            role->nextFrame();
        }
        leader->step();
        leader->nextFrame();
        // Half a cell at a time keeps the leader near the middle of the view.
        short cx, cy;
        centreCell(&cx, &cy);
        const short hw = short(cellWidth / 2), hh = short(cellHeight / 2);
        // The view follows by half a cell on both axes, but only once the leader has reached the
        // centre cell on the axis it walks, e.g. facing 2 scrolls (-hw, -hh) when x <= cx + 1.
        if (want == 2 && cx + 1 >= x)
            scroll(short(-hw), short(-hh));
        else if (want == 3 && x >= cx)
            scroll(hw, hh);
        else if (want == 0 && cy >= y)
            scroll(hw, short(-hh));
        else if (want == 1 && y >= cy)
            scroll(short(-hw), hh);
        update();
        // onStep runs only after a real step, not after a turn.
        onStep.run();
    } else if (want != f) {
        leader->setFacing(want);
        update();
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Wandering.

short GMapWin::chooseFacing(const GRole* role)
{
    // Tries the left turn, then the right, then the back, taking the first whose next cell lies in
    // the role's move area by its id; with none, or no move points, a random facing 0..3, which
    // may be the current one.
    const short tries[3] = {role->leftFacing(), role->rightFacing(), role->backFacing()};
    for (short f : tries) {
        const short ax = short(role->getX() + GRole::kStepX[f]),
                    ay = short(role->getY() + GRole::kStepY[f]);
        if (mvp && mvp->contains(role->getId(), ax, ay))
            return f;
    }
    return short(pc::rand() % 4);
}

short GMapWin::wanderTimer()
{
    // wanderBusy stops a re-entered timer from running a second pass while one is under way.
    if (mode != kWalkWander || !valid() || wanderBusy)
        return 1;
    if (notifier().modal() && notifier().getModalWin() != this)
        return 1;
    wanderBusy = 1;
    bool changed = false;
    for (GRole* role : npcRoles) {
        // Only active roles of kind 1 wander, and each acts on about one tick in four.
        if (!role || !role->isActive() || role->getKind() != 1)
            continue;
        if (pc::rand() % 4 != 0)
            continue;
        const short ax = role->aheadX(), ay = role->aheadY();
        // A role whose next cell holds a party member neither steps nor turns, so it keeps facing
        // the party.
        const bool party = partyAt(ax, ay);
        // A step needs the cell ahead in the role's move area, clear of the party and of people,
        // unmasked and not blocked; any other case turns the role.
        if (mvp && mvp->contains(role->getId(), ax, ay) && !party && walkable(ax, ay) &&
            !isBlocked(ax, ay)) {
            role->nextFrame();
            role->step();
            changed = true;
        } else if (!party) {
            role->setFacing(chooseFacing(role));
            changed = true;
        }
    }
    // The window redraws once per tick, only when some role moved or turned and no key is pressed
    // at that moment.
    if (changed && !notifier().keyIsPress())
        update();
    wanderBusy = 0;
    return 1;
}
