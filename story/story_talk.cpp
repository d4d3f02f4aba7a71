// The talks the story plays itself, by talk number: a talk with one of them runs its scene
// (roles led away, walking off in pairs, the meetings with roles 74, 28 and 67) instead of the
// talk record, and sets the flag that records it.
#include "fight.h"
#include "pdata.h"
#include "pview.h"
#include "story.h"

namespace story {

// Returns 1 whenever the talk number is one the story plays itself, even when the scene inside
// ends early or does nothing, so the talk record is skipped; any other number goes to runAction
// and its result is returned. The role argument is not used. Talks 81, 173, 122, 126, 177 and 161
// set no flag here.
short Story::specialTalk(short role, short talkNumber, short sceneSlot)
{
    (void)role;
    const short lead = leaderId();
    switch (talkNumber) {
        case 53:
            loadRoles("god2.rle");
            setFlag(6);
            return 1;
        case 55:
            leadAway(sceneSlot);
            setFlag(7);
            return 1;
        case 61:
            pairTalk(1);
            setFlag(11);
            return 1;
        case 81:
            pairTalk(2);
            return 1;
        case 101:
            pairTalk(3);
            setFlag(10);
            return 1;
        case 84:
            speak(lead, 85);
            speak(7, 86);
            setFlag(8);
            return 1;
        case 173:
            // Talk 173 plays its two lines only while item 47 is found; without it nothing is
            // said, yet 1 is still returned.
            if (pdataObj().findItem(47) >= 0) {
                speak(lead, 174);
                speak(7, 175);
            }
            return 1;
        case 88:
            talkWithRole74(1);
            setFlag(9);
            return 1;
        case 122:
            talkWithRole74(2);
            return 1;
        case 126:
            talkWithRole74(3);
            return 1;
        case 177:
            talkWithRole74(4);
            return 1;
        case 131:
            // Flag 12 and the slot clearing happen only on a won battle; any other result leaves
            // the scene untouched.
            if (runBattle(0, -1) == kWon) {
                setFlag(12);
                // The slot is emptied, but the scene role count stays as it was.
                if (sceneSlot >= 0 && sceneSlot < kSceneSlots) {
                    sceneRoles()[sceneSlot].setup(nullptr, nullptr);
                    showView();
                }
            }
            return 1;
        case 136:
            talkWithRole28(1);
            setFlag(13);
            return 1;
        case 144:
            talkWithRole28(2);
            if (view) {
                // After the cell is placed, the view is handed pdState's placed-cell list and
                // count, and only when a view exists.
                view->placeMapCell(0, 3, 282, 1, 0);
                view->setPlacedCells(pdState.placedCells, pdState.placedCount);
            }
            setFlag(14);
            return 1;
        case 161:
            talkWithRole28(3);
            return 1;
        case 146:
            talkWithRole67();
            setFlag(16);
            return 1;
        default:
            return runAction(talkNumber, 0);
    }
}

void Story::leadAway(short slot)
{
    const short lead = leaderId();
    speak(lead, 56);
    speak(2, 57);
    speak(lead, 58);
    speak(2, 59);
    // The given slot is used if it holds an active role; otherwise role 2 is searched for. If
    // neither yields a role, the method returns after the four lines with nothing moved.
    GRole* two = slot >= 0 && slot < kSceneSlots && sceneRoles()[slot].isActive()
                     ? &sceneRoles()[slot]
                     : findRoleSceneFirst(2);
    const short s51 = pdataObj().findSceneRole(51);
    GRole* other = s51 >= 0 ? &sceneRoles()[s51] : nullptr;
    if (!two)
        return;
    two->setFacing(1);
    if (other)
        other->setFacing(1);
    const GRole& leader = partyRoles()[0];
    // Each call turns both roles to one direction, advances their frame and steps them together,
    // then redraws and waits 40, so role 51 walks in lockstep with role 2 when it is present.
    auto stepBoth = [&](short dir) {
        for (GRole* r : {two, other})
            if (r) {
                r->setFacing(dir);
                r->nextFrame();
                r->step();
            }
        showView();
        wait(40);
    };
    // With the leader one cell below role 2 (same x, y one greater), the pair first takes one step
    // in direction 2 before the seven steps in direction 1.
    if (leader.getX() == two->getX() && leader.getY() == two->getY() + 1)
        stepBoth(2);
    for (int k = 0; k < 7; ++k)
        stepBoth(1);
    // Both roles are removed only after all steps are done, so they are seen walking off before
    // they vanish.
    clearRole(*two);
    if (other)
        clearRole(*other);
    showView();
}

void Story::pairTalk(short part)
{
    const short lead = leaderId();
    // Parts other than 1, 2 and 3 do nothing.
    if (part == 1) {
        converse(16, 15, 62, 69);
        speak(lead, 70);
        converse(16, 15, 71, 78);
        speak(lead, 79);
    } else if (part == 2) {
        speak(16, 82);
    } else if (part == 3) {
        speak(lead, 102);
        converse(15, 16, 103, 112);
        converse(16, 15, 113, 120);
        speak(16, 121);
        pdataObj().enableSpots(2, kFindBundle);
        const GRole& leader = partyRoles()[0];
        GRole* r15 = findRoleSceneFirst(15);
        // Same check as in leadAway: role 15 sidesteps in direction 2 first when the leader stands
        // one cell below it.
        if (r15 && leader.getX() == r15->getX() && leader.getY() == r15->getY() + 1)
            stepRole(15, 2, 40, 1);
        // Roles 15 and 16 alternate, nine steps each in direction 1, then one step each in
        // direction 3, and finally both face direction 2.
        for (int k = 0; k < 9; ++k) {
            stepRole(15, 1, 0, 0);
            stepRole(16, 1, 40, 1);
        }
        stepRole(15, 3, 0, 0);
        stepRole(16, 3, 40, 1);
        for (short id : {15, 16})
            if (GRole* r = findRoleSceneFirst(id))
                r->setFacing(2);
        showView();
    }
}

void Story::talkWithRole74(short part)
{
    const short lead = leaderId();
    GRole& leader = partyRoles()[0];
    if (part == 1) {
        converse(lead, 74, 89, 98);
        fadeOut(4);
        leader.setPos(13, 8);
        leader.setFacing(1);
        if (GRole* r = findRoleSceneFirst(74)) {
            r->setPos(13, 12);
            r->setFacing(0);
        }
        loadRoles("vesko2.rle");
        backWithNote(365);
        // Four one-cell scrolls, each followed by a redraw.
        for (int k = 0; k < 4; ++k) {
            if (view)
                view->scroll(0, 1);
            showView();
        }
        speak(74, 100);
        moveRole(74, 1, 12, 40, 1);
    } else if (part == 2) {
        speak(lead, 123);
        speak(74, 124);
    } else if (part == 3) {
        speak(lead, 126);
        speak(74, 127);
    } else if (part == 4 && pdataObj().findItem(47) >= 0) {
        speak(lead, 178);
        illMovie(1);
        speak(74, 180);
        fadeOut(4);
        loadRoles("vesko3.rle");
        if (GRole* r = findRoleSceneFirst(4))
            r->setPos(25, 11);
        leader.setPos(24, 12);
        leader.setFacing(0);
        if (GRole* r = findRoleSceneFirst(74))
            r->setFacing(1);
        if (GRole* r = findRoleSceneFirst(7))
            r->setPos(25, 12);
        backWithNote(367);
        speak(74, 182);
        speak(lead, 183);
        speak(74, 184);
        converse(lead, 4, 185, 190);
        // Spoken in array order, each pair naming speaker and line.
        const Line lines[] = {{74, 191}, {4, 192},    {74, 193}, {4, 194},  {74, 195}, {lead, 196},
                              {4, 197},  {lead, 198}, {4, 199},  {74, 200}, {7, 201}};
        speakLines(lines);
        // Role 4 joins only at the end of this scene, and flag 20 is set here, since the caller
        // sets none for talk 177.
        joinParty(4);
        setFlag(20);
    }
}

void Story::talkWithRole28(short part)
{
    const short lead = leaderId();
    if (part == 1) {
        converse(lead, 28, 137, 142);
        giveItem(49);
        // Only the first of the five substitution values is nonzero.
        const int16_t subs[5] = {229, 0, 0, 0, 0};
        message(350, subs);
        fadeOut(4);
        partyRoles()[0].setFacing(1);
        if (GRole* r = findRoleSceneFirst(28)) {
            r->setPos(25, 9);
            r->setFacing(1);
        }
        backWithNote(366);
    } else if (part == 3) {
        if (!flag(17) || pdataObj().findItem(47) < 0) {
            speak(lead, 0);
            return;
        }
        speak(lead, 162);
        illMovie(1);
        speak(lead, 164);
        speak(28, 165);
        speak(lead, 166);
        speak(28, 167);
        fadeOut(4);
        drawView();
        fadeIn(4);
        speak(lead, 168);
        speak(28, 169);
        setFlag(18);
    }
}

void Story::talkWithRole67()
{
    const short lead = leaderId();
    converse(lead, 67, 147, 154);
    // If role 67 is not on the scene, only the conversation plays; otherwise it takes two steps in
    // direction 2 with a redraw and wait each, then is cleared.
    if (GRole* r = findRoleSceneFirst(67)) {
        r->setFacing(2);
        for (int k = 0; k < 2; ++k) {
            r->nextFrame();
            r->step();
            showView();
            wait(40);
        }
        clearRole(*r);
        showView();
    }
}

}  // namespace story
