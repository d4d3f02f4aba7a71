// Rides and members left behind: a carrier or the boat takes the leader across cells he could not
// walk, the rest of the party hidden meanwhile and put back at his cell afterwards; a member
// leaves the party and stays on the map where he stood.
#include <cstdio>

#include "pdata.h"
#include "pview.h"
#include "story.h"

namespace story {

namespace {

// Where each carrier (ids 501..540) takes the leader, facing that way: so many cells in one
// direction, none for a carrier that goes nowhere. Carriers 535 and 536 go two legs instead.
struct Crossing {
    short cells, direction;
};
constexpr Crossing kCrossings[40] = {
    {12, 2}, {12, 3}, {9, 2}, {9, 3}, {9, 2},  {9, 3},  {9, 2},  {9, 3},  {13, 1}, {13, 0},
    {13, 1}, {13, 0}, {9, 2}, {9, 3}, {9, 2},  {9, 3},  {9, 2},  {9, 3},  {},      {},
    {},      {},      {9, 2}, {9, 3}, {13, 1}, {13, 0}, {},      {},      {9, 2},  {9, 3},
    {},      {},      {},     {},     {},      {},      {13, 1}, {13, 0}, {13, 1}, {13, 0}};

// The members from slot `first` on back on the map at the leader's cell, with `facing` his
// facing too.
void bringMembers(short first, bool facing)
{
    const GRole& leader = partyRoles()[0];
    for (short i = first; i < kPartySlots; ++i)
        if (partyRoles()[i].isActive()) {
            partyRoles()[i].setPos(leader.getX(), leader.getY());
            if (facing)
                partyRoles()[i].setFacing(leader.getFacing());
            partyRoles()[i].setState(1);
        }
}

}  // namespace

void Story::ride(GRole& carrier, short n, short direction)
{
    for (short i = 0; i < n; ++i) {
        carrier.setFacing(direction);
        carrier.step();
        pressKey(kArrowScans[direction]);
    }
}

void Story::carrierRide(short x, short y)
{
    GRole* carrier = nullptr;
    for (short i = 0; i < kSceneSlots && !carrier; ++i) {
        GRole& r = sceneRoles()[i];
        if (r.isActive() && r.getId() >= 501 && r.getId() <= 540 && r.getX() == x && r.getY() == y)
            carrier = &r;
    }
    if (!carrier)
        return;
    GRole& leader = partyRoles()[0];
    hideParty(1);
    if (view)
        view->passAnywhere(1);
    const short k = short(carrier->getId() - 501);
    if (k == 34) {
        ride(*carrier, 5, 2), ride(*carrier, 6, 0), leader.setFacing(2);
        pressKey(kArrowScans[2]);
    } else if (k == 35) {
        ride(*carrier, 6, 1), ride(*carrier, 5, 3), leader.setFacing(3);
        pressKey(kArrowScans[3]);
    } else if (const Crossing c = kCrossings[k]; c.cells > 0) {
        leader.setFacing(c.direction);
        ride(*carrier, c.cells, c.direction);
        // The second carrier's way ends with one more step of the leader.
        if (k == 1)
            pressKey(kArrowScans[3]);
    }
    carrier->setPos(x, y);
    if (view)
        view->passAnywhere(0);
    bringMembers(1, false);
    showView();
}

void Story::boatRide(short direction)
{
    const short s = pdataObj().findSceneRole(550);
    if (s < 0) {
        std::printf("The boat is not on the map.\n");
        return;
    }
    GRole& boat = sceneRoles()[s];
    GRole& leader = partyRoles()[0];
    hideParty();
    if (view)
        view->passAnywhere(1);
    if (direction == 0) {
        ride(boat, 48, 0), ride(boat, 10, 2), ride(boat, 10, 0);
        boat.setFacing(3), boat.setFacing(1);
        leader.setPos(135, 51);
        leader.setFacing(3);
    } else {
        ride(boat, 10, 1), ride(boat, 10, 3), ride(boat, 48, 1);
        boat.setFacing(2), boat.setFacing(0);
        leader.setPos(142, 109);
        leader.setFacing(2);
    }
    bringMembers(0, true);
    recentre();
    if (view)
        view->passAnywhere(0);
    showView();
}

void Story::dropMember(short role)
{
    const short p = partySlotFor(role, "drop");
    if (p < 0)
        return;
    const short s = pdataObj().firstFreeSceneRole();
    if (s < 0) {
        std::printf("No free scene slot for role %d.\n", role);
        return;
    }
    GRole& member = partyRoles()[p];
    ROLE_RECORD rec = *member.getRecord();
    rec.x = member.getX();
    rec.y = member.getY();
    rec.facing = member.getFacing();
    rec.kind = 0;
    sceneRoles()[s].setup(&rec, currentPeople);
    pdState.sceneRoleCount = short(pdState.sceneRoleCount + 1);
    leaveParty(role);
    rebuildSceneRoles();
    drawView();
}

}  // namespace story
