// The party and the scene it stands in: party members and the lead's boat, the scene with its
// people, entering the start scene or a saved one, the portraits, the goods pictures and the
// interface pictures.
#include <cstring>

#include "lib/gassert.h"
#include "sdata.h"

#define SD_ASSERT(cond) GASSERT(cond, "sdata", __LINE__)

namespace {

// The record of a party member: his officer as id and person, walking (kind 1).
ROLE_RECORD memberRecord(short officer)
{
    ROLE_RECORD r = blankRoleRecord();
    r.id = officer;
    r.person = officer;
    r.kind = 1;
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The party.

short SData::addPartyMember(short officer, short x, short y)
{
    SD_ASSERT(officer >= 0 && officer < kOfficers);
    const short count = sdState.partyCount;
    if (isInParty(officer) || count >= kPartyRoles || count < 0)
        return 0;
    ROLE_RECORD r = memberRecord(officer);
    GRole& role = partyRoles[count];
    role.setup(&r, rolePeople_);
    role.setFacing(0);
    role.setPos(x, y);
    sdState.partyCount = short(count + 1);
    return 1;
}

short SData::refreshParty() { return rebuildParty(false); }

short SData::refreshPartyAfterBattle()
{
    SD_ASSERT(partyRoles[0].isActive());
    return rebuildParty(true);
}

short SData::rebuildParty(bool dropCaptured)
{
    ROLE_RECORD kept[kPartyRoles];
    short count = 0;
    int lead = -1;
    const int16_t leadCity = officerTable[0].city;
    for (GRole& role : partyRoles) {
        if (!role.isActive())
            continue;
        const short officer = role.getId();
        SD_ASSERT(officer >= 0 && officer < kOfficers);
        const OFFICER_RECORD& o = officerTable[officer];
        if (o.city == kCityDead || o.city != leadCity)
            continue;
        if (dropCaptured && isCaptured(officer))
            continue;
        ROLE_RECORD r = *role.getRecord();
        r.x = role.getX();
        r.y = role.getY();
        r.facing = role.getFacing();
        if (officer == 0)
            lead = count;
        kept[count++] = r;
    }
    // The lord leads whatever his place in the party was; the others close up behind him in
    // their order.
    short slot = 0;
    if (lead >= 0)
        partyRoles[slot++].setup(&kept[lead], rolePeople_);
    for (short i = 0; i < count; ++i)
        if (i != lead)
            partyRoles[slot++].setup(&kept[i], rolePeople_);
    for (short i = count; i < kPartyRoles; ++i)
        partyRoles[i].setup(nullptr, nullptr);
    sdState.partyCount = count;
    if (sdState.onBoat == 1)
        setBoat(1);
    if (onPartyRebuilt)
        onPartyRebuilt();
    return 1;
}

short SData::setBoat(short on)
{
    GRole& lead = partyRoles[0];
    sdState.onBoat = on ? 1 : 0;
    sdState.song = on ? 5 : gameScene().getMusic();
    // With nobody in the party there is no lead to put on the boat; the switch still holds
    // for the next rebuild.
    if (lead.isActive()) {
        const short facing = lead.getFacing(), x = lead.getX(), y = lead.getY();
        ROLE_RECORD r = memberRecord(0);
        lead.setup(&r, on ? boatPeople_ : rolePeople_);
        lead.setFacing(facing);
        lead.setPos(x, y);
    }
    return 1;
}
