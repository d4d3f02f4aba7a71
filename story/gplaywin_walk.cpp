// The play window's keys: the leader's walk with the party following in a line, the scroll in
// whole cells, and the wandering scene roles.
#include <algorithm>

#include "gplaywin.h"
#include "lib/gnotifir.h"
#include "pc/pc.h"

namespace story {

namespace {

// Scan codes of the arrows, in the order of the facings (0 up, 1 down, 2 left, 3 right).
constexpr uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Walking and scrolling.

short GPlayWin::key(uint8_t scan, uint8_t ascii)
{
    if (notifier().modal() && notifier().getModalWin() != this)
        return 1;
    if (!cells_ || marks_.empty())
        return 0;
    GRole* leader = party_[0];
    if (ascii != 0 || !leader || !leader->isActive())
        return 1;
    short want;
    switch (scan) {
        case kUp:
            want = 0;
            break;
        case kDown:
            want = 1;
            break;
        case kLeft:
            want = 2;
            break;
        case kRight:
            want = 3;
            break;
        default:
            return 1;
    }
    const short x = leader->getX(), y = leader->getY();
    const short tx = short(x + GRole::kStepX[want]), ty = short(y + GRole::kStepY[want]);
    const short oldX = scrollX, oldY = scrollY;
    // The view follows a leader past the middle of it, one cell a step.
    switch (want) {
        case 0:
            if (scrollY > 0 && y <= mapHeight_ - visibleRows_ / 2)
                scroll(0, -1);
            break;
        case 1:
            if (scrollY + visibleRows_ < mapHeight_ && y >= visibleRows_ / 2)
                scroll(0, 1);
            break;
        case 2:
            if (scrollX > 0 && x <= mapWidth_ - visibleCols_ / 2)
                scroll(-1, 0);
            break;
        default:
            if (scrollX + visibleCols_ < mapWidth_ && x >= visibleCols_ / 2)
                scroll(1, 0);
            break;
    }
    bool stepped = false;
    if (!inMap(tx, ty) || leader->getFacing() != want) {
        leader->setFacing(want);
    } else {
        bool passes = layersFree(tx, ty) || walkableOverride(tx, ty);
        if (!passes)
            passes = pass_.run() == 1;
        if (passes) {
            // Party members and the people of the game's own ids (500 and up) make way.
            const GRole* there = roleOn(tx, ty, sceneRoleLimit_);
            if (there) {
                bool ours = false;
                for (GRole* p : party_)
                    ours = ours || p == there;
                passes = ours || (there->getId() >= 500 && there->getId() <= 999);
            }
        }
        if (passes) {
            for (int k = kPartySlots - 1; k >= 1; --k) {
                GRole* r = party_[k];
                const GRole* ahead = party_[k - 1];
                if (!r || !ahead || !r->isActive() || !ahead->isActive())
                    continue;
                r->setFacing(ahead->getFacing());
                r->setPos(ahead->getX(), ahead->getY());
            }
            leader->step();
            stepped = true;
        }
    }
    if (!stepped && (scrollX != oldX || scrollY != oldY))
        scrollTo(oldX, oldY);
    Watch alive(this);
    update();
    if (stepped && !alive.dead()) {
        onStep_.run();
        if (alive.dead())
            return 1;
        for (GRole* r : party_)
            if (r && r->isActive())
                r->nextFrame();
        update();
    }
    return 1;
}

short GPlayWin::scroll(short dx, short dy)
{
    return scrollTo(short(scrollX + dx), short(scrollY + dy));
}

short GPlayWin::scrollTo(short x, short y)
{
    const short nx = short(std::clamp<int>(x, 0, std::max(mapWidth_ - visibleCols_, 0)));
    const short ny = short(std::clamp<int>(y, 0, std::max(mapHeight_ - visibleRows_, 0)));
    if (nx == scrollX && ny == scrollY)
        return 0;
    scrollX = nx;
    scrollY = ny;
    onScrollCb.run();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Wandering.

short GPlayWin::wanderTimer()
{
    if (notifier().modal() && notifier().getModalWin() != this)
        return 1;
    if (!valid() || drawing_ || !cells_)
        return 1;
    bool any = false;
    for (int i = kSceneSlots - 1; i >= 0; --i) {
        GRole* r = scene_[i];
        if (!r || !r->isActive() || r->getKind() != 1 || pc::rand() % 3 != 0)
            continue;
        any = true;
        const short x = r->getX(), y = r->getY();
        const short ax = r->aheadX(), ay = r->aheadY();
        if (visible(x, y) && visible(ax, ay) && isFreeCell(ax, ay) && mvp_ &&
            mvp_->contains(r->getId(), ax, ay)) {
            r->nextFrame();
            r->step();
        } else {
            // "Otherwise it turns" could belong to the free-cell and move-point test only, so
            // that a wanderer off the view would do nothing; it is taken as the other side of
            // the whole test: whoever does not step turns, off the view too, and draws its turn.
            r->setFacing(short(pc::rand() % 4));
        }
    }
    if (any)
        update();
    return 1;
}

}  // namespace story
