// The scripted events: what the story needs once, at one moment, built into the program and
// started by number from the action file and the triggers: cut-scenes, roles that appear and
// vanish, members joining and leaving, changed statistics, the return from a flash-back and the
// end of the game.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/gsound.h"
#include "lib/gnotifir.h"
#include "fight.h"
#include "pdata.h"
#include "pview.h"
#include "story.h"

namespace story {

namespace {

// The extra role file an event brings (named after the event).
std::string eventRoles(short event) { return "ev" + std::to_string(event) + ".rle"; }

// Raised, at most to 100.
void raise(le16& value, int by) { value = short(std::min(100, value + by)); }
// Raised with no limit but the word's own.
void gain(le16& value, int by) { value = short(std::min<int>(INT16_MAX, value + by)); }

// The equipment and the words behind it (bytes 40..55 of the row), and with `abilities` the
// ability word, copied from one row to another.
void copyEquipment(short from, short to, bool abilities)
{
    auto* src = reinterpret_cast<const uint8_t*>(&roleStats[from]);
    auto* dst = reinterpret_cast<uint8_t*>(&roleStats[to]);
    // The 16 bytes are counted from the weapon field, so they must lie inside one ROLE_STATS row.
    // Event 12 copies row 0 to row 1 this way.
    std::memcpy(dst + offsetof(ROLE_STATS, weapon), src + offsetof(ROLE_STATS, weapon), 16);
    if (abilities)
        roleStats[to].abilities = roleStats[from].abilities;
}

}  // namespace

void Story::vanish(short role)
{
    // removeRole runs even when vanishRole found no role to play over.
    vanishRole(role);
    removeRole(role);
}

void Story::faceRole(short who, short toward)
{
    GRole* a = findRole(who);
    GRole* b = findRole(toward);
    // The facing changes only when both roles are found.
    if (a && b)
        a->faceTo(b->getX(), b->getY());
}

void Story::strengthen(short role, int by)
{
    ROLE_STATS& s = roleStats[role];
    // Each of the four words is raised by `by` and capped at 100. Attack 95 raised by 10 becomes
    // 100. A word already above 100 comes down to 100.
    for (le16* value : {&s.attr1, &s.attr2, &s.attack, &s.magic})
        raise(*value, by);
}

void Story::playTrackAgain(short track)
{
    // Only with a sound object and music on. Even a track already playing is stopped and started
    // again.
    if (soundObj && pdState.musicOn) {
        soundObj->stopTrack();
        soundObj->playTrack(track);
    }
}

short Story::runEvent(short event)
{
    PData& pd = pdataObj();
    // leader is slot 0 as it stands when the event starts. Events that change the party, such as
    // 12 and 16, read partyRoles()[0] again instead.
    GRole& leader = partyRoles()[0];
    switch (event) {
        case 2:
            vanish(28);
            break;
        case 3:
            consultMovie();
            break;
        case 5:
            speak(34, 300);
            loadRoles("groom3.rle");
            moveRole(72, 0, 4, 40, 1);
            speak(72, 299);
            moveRole(72, 1, 5, 40, 1);
            removeRole(72);
            speak(34, 300);
            // All three clips play before any of the roles is removed.
            for (short r : {34, 37, 40})
                vanishRole(r);
            for (short r : {34, 37, 40})
                removeRole(r);
            break;
        case 6:
            giveItem(44);
            for (int k = 0; k < 6; ++k) {
                for (short r : {23, 22, 25, 26})
                    stepRole(r, 2, 5, 0);
                stepRole(24, 2, 5, 1);
            }
            // Removes roles 22 to 26, five roles.
            for (short r = 22; r <= 26; ++r)
                removeRole(r);
            drawView();
            break;
        case 7:
            bigHeadMovie();
            break;
        case 9:
            moveRole(4, 1, 10, 40, 1);
            leaveParty(4);
            drawView();
            break;
        case 10:
            moveRole(0, 3, 5, 40, 1);
            playJumpMovie();
            fadeOut(4);
            for (short r : {21, 22, 24, 25, 26})
                removeRole(r);
            // The leader is moved and hidden while the screen is dark. riseAt(1, 0) draws one
            // frame of the rising picture before the fade back in.
            leader.setPos(35, 14);
            leader.setState(0);
            recentre();
            drawView();
            riseAt(1, 0);
            fadeIn(4);
            break;
        case 11:
            riseAt(1, 0);
            // The single-frame rises alternate between type 1 and type 2 pictures, and the leader
            // stays hidden throughout.
            attackAtRole31();
            riseAt(2, 0);
            riseAt(1, 0);
            riseAt(2, 0);
            riseAt(1, 0);
            drawView();
            riseAt(2, 0);
            break;
        case 12:
            playSound("level");
            // Role 1's level becomes role 0's level plus 2. Role 0's equipment and abilities are
            // copied to role 1 before role 0 leaves.
            pd.setLevel(1, short(roleStats[0].level + 2));
            copyEquipment(0, 1, true);
            leaveParty(0);
            loadRoles(eventRoles(12).c_str());
            joinParty(1);
            partyRoles()[0].setPos(35, 14);
            partyRoles()[0].setState(0);
            drawView();
            // This rise plays in full; the leader is shown and turned to facing 0 afterwards.
            riseAt(2, 1);
            partyRoles()[0].setState(1);
            partyRoles()[0].setFacing(0);
            drawView();
            // Role 31 is nudged one cell to the right.
            if (GRole* r = findRoleSceneFirst(31))
                r->setPos(short(r->getX() + 1), r->getY());
            break;
        case 13:
            loadRoles(eventRoles(13).c_str());
            moveRole(32, 2, 4, 40, 1);
            moveRole(33, 2, 2, 40, 1);
            leader.setFacing(1);
            if (GRole* r = findRoleSceneFirst(32))
                r->setFacing(0);
            drawView();
            break;
        case 14:
            threeAttacks();
            break;
        case 15:
            fingerMovies();
            // The item given in event 6 is taken back.
            pd.removeItem(44);
            break;
        case 16:
            // flyAway leaves role 1 hidden. The state set below shows it again at its new place.
            flyAway(1, 320, 2, 0);
            fadeOut(4);
            partyRoles()[0].setPos(10, 13);
            partyRoles()[0].setState(1);
            loadRoles(eventRoles(16).c_str());
            recentre();
            drawView();
            fadeIn(4);
            partyRoles()[0].setFacing(0);
            drawView();
            break;
        case 17:
            for (short r : {26, 25, 62})
                vanishRole(r);
            for (short r : {25, 26, 62})
                removeRole(r);
            joinParty(8);
            drawView();
            // cdTrack is recorded only with music on, so event 97 can replay it later.
            if (pdState.musicOn) {
                pdState.cdTrack = 22;
                playTrackAgain(22);
            }
            break;
        case 18:
            walk(2, 1);
            walk(0, 4);
            break;
        case 19:
            // Raised with only the word's own limit: 5 added to 32765 gives 32767.
            gain(roleStats[1].attr2, 5);
            loadRoles(eventRoles(19).c_str());
            break;
        case 20:
            for (short r : {52, 53}) {
                moveRole(r, 2, 6, 40, 1);
                if (GRole* g = findRoleSceneFirst(r))
                    clearRole(*g);
            }
            break;
        case 21:
            faceRole(1, 8);
            drawView();
            break;
        case 22:
            // Role 8 is placed one cell right of role 4 only when both are found.
            if (GRole* eight = findRole(8))
                if (GRole* four = findRole(4))
                    eight->setPos(short(four->getX() + 1), four->getY());
            for (int k = 0; k < 6; ++k) {
                stepRole(4, 2, 20, 0);
                stepRole(8, 2, 20, 1);
            }
            removeRole(4);
            leaveParty(8);
            setFlag(315);
            break;
        case 23:
            giveItem(12);
            giveItem(13);
            break;
        case 24:
            joinParty(2);
            break;
        case 25:
            loadRoles("groom4.rle");
            moveRole(24, 0, 4, 40, 1);
            break;
        case 26:
            moveRole(24, 1, 5, 40, 1);
            removeRole(24);
            break;
        case 27:
            loadRoles("groom3.rle");
            moveRole(72, 0, 4, 40, 1);
            break;
        case 28:
            raise(roleStats[8].attr1, 3);
            raise(roleStats[8].attr2, 3);
            joinParty(8);
            moveRole(4, 2, 6, 40, 1);
            removeRole(4);
            setFlag(322);
            std::snprintf(pdState.roleFile, sizeof pdState.roleFile, "none");
            break;
        case 29:
            giveItem(79);
            for (SEARCH_SPOT& s : searchSpots)
                if (s.content == 78) {
                    s.available = 1;  // the first such find, found already or not
                    break;
                }
            break;
        case 30:
            joinParty(5);
            setFlag(67);
            break;
        case 31:
            // Action 541 runs only while role 8 is in the scene.
            if (pd.findSceneRole(8) >= 0)
                runAction(541, 1);
            break;
        case 32:
            for (short r : {12, 13, 14})
                joinParty(r);
            setFlag(65);
            break;
        case 33:
            loadRoles("vesko5.rle");
            moveRole(49, 3, 6, 40, 1);
            moveRole(51, 3, 6, 40, 1);
            // Every active member turns to face role 49.
            if (GRole* r = findRoleSceneFirst(49))
                for (short i = 0; i < kPartySlots; ++i)
                    if (partyRoles()[i].isActive())
                        partyRoles()[i].faceTo(r->getX(), r->getY());
            drawView();
            break;
        case 34:
            moveRole(49, 2, 6, 40, 1);
            removeRole(49);
            moveRole(51, 2, 6, 40, 1);
            removeRole(51);
            loadRoles("vesko6.rle");
            moveRole(27, 0, 5, 40, 1);
            faceRole(27, 1);
            drawView();
            faceRole(1, 27);
            drawView();
            break;
        case 35:
            loadRoles("vesko7.rle");
            moveRole(4, 0, 4, 40, 1);
            faceRole(4, 1);
            drawView();
            faceRole(1, 4);
            drawView();
            break;
        case 36:
            moveRole(74, 3, 5, 40, 1);
            removeRole(74);
            std::snprintf(pdState.roleFile, sizeof pdState.roleFile, "vesko14.rle");
            drawView();
            break;
        case 37:
            // The first answer, 0, takes role 17 into the party.
            if (choice() == 0) {
                setFlag(70);
                setFlag(48);
                speak(1, 932);
                joinParty(17);
            } else {
                speak(1, 934);
                speak(17, 935);
            }
            break;
        case 38:
            clipOverRole(40, "light", "mov\\b02.flc", -50, -80);
            break;
        case 39:
            loadRoles("groom5.rle");
            appearInTurn({31, 32, 33});
            faceRole(1, 32);
            drawView();
            break;
        case 40:
            paperClip();
            break;
        case 41:
            for (int k = 0; k < 3; ++k)
                giveItem(60);
            vanish(30);
            break;
        case 42:
            enterBigMap();
            break;
        case 43:
            fightSequence();
            break;
        case 44:
            loadRoles("big7.rle");
            moveRole(51, 3, 6, 40, 1);
            break;
        case 45:
            marchRoles(21, 25, 3, 6);
            break;
        case 46:
        case 101:
            // Events 46 and 101 share the return; only 46 keeps the books.
            returnFromFlashback(event == 46);
            break;
        case 47:
            moveRole(72, 1, 5, 40, 1);
            removeRole(72);
            break;
        case 48:
            // Role 141 is placed at (20,12) only if it is found, but the walk is asked for either
            // way.
            if (GRole* r = findRoleSceneFirst(141))
                r->setPos(20, 12);
            moveRole(141, 0, 4, 40, 1);
            break;
        case 50:
            loadRoles(eventRoles(50).c_str());
            moveRole(32, 0, 4, 40, 1);
            break;
        case 51:
            moveRole(32, 1, 5, 40, 1);
            removeRole(32);
            break;
        case 52:
            moveRole(30, 1, 5, 40, 1);
            removeRole(30);
            break;
        case 53:
            for (short r : {34, 37, 40})
                if (const short p = pd.findPartyRole(r); p > 4)
                    partyRoles()[p].setPos(leader.getX(), leader.getY());
            for (short r : {34, 37, 40})
                dropMember(r);
            vanish(34);
            vanish(37);
            vanish(40);
            break;
        case 54:
            loadRoles(eventRoles(54).c_str());
            // Role 40 is placed and turned before appear, which hides it for the clip and then
            // shows it.
            if (GRole* r = findRoleSceneFirst(40)) {
                r->setPos(17, 24);
                r->setFacing(1);
            }
            appear(40);
            drawView();
            faceRole(1, 40);
            drawView();
            break;
        case 55:
            if (choice() == 0) {
                speak(40, 1093);
                speak(1, 1094);
            } else {
                speak(40, 1096);
                // The reply comes only on a win.
                if (runBattle(43, -1) == kWon)
                    speak(40, 1098);
            }
            break;
        case 56:
            dropMember(8);
            // Role 8's first record entry is rewritten only when role 8 is in the scene.
            if (const short s = pd.findSceneRole(8); s >= 0) {
                ROLE_ENTRY& e = sceneRoles()[s].getRecord()->entries[0];
                e.key = 0;
                e.value = 1117;
            }
            break;
        case 57:
            loadRoles(eventRoles(57).c_str());
            moveRole(8, 0, 4, 40, 1);
            break;
        case 58:
            explodeRole(21);
            loadRoles(eventRoles(58).c_str());
            break;
        case 59:
            joinParty(8);
            setFlag(326);
            break;
        case 60:
            loadRoles("groom3.rle");
            moveRole(72, 0, 4, 40, 1);
            speak(72, 1226);
            moveRole(72, 1, 5, 40, 1);
            removeRole(72);
            break;
        case 61:
            joinParty(40);
            break;
        case 62:
            loadRoles("god10.rle");
            moveRole(4, 2, 4, 40, 1);
            joinParty(4);
            dropMember(40);
            break;
        case 63:
            vanishRole(30);
            vanishRole(40);
            removeRole(30);
            removeRole(40);
            break;
        case 64:
            dropMember(4);
            moveRole(4, 3, 6, 40, 1);
            removeRole(4);
            break;
        case 65:
            for (short r : {31, 32, 33, 47})
                vanish(r);
            break;
        case 66:
            // The whole scene plays only while role 6 is in the party. The raises happen while the
            // screen is faded out.
            if (pd.findPartyRole(6) >= 0) {
                speak(27, 1311);
                speak(6, 1312);
                fadeOut(4);
                setFlag(314);
                gain(roleStats[6].attr1, 5);
                gain(roleStats[6].attr2, 5);
                fadeIn(4);
                message(2112);
                speak(27, 1314);
                speak(1, 1315);
                speak(27, 1316);
                speak(1, 1317);
                speak(27, 1318);
            }
            break;
        case 67:
            loadRoles("vesko9.rle");
            moveRole(50, 3, 5, 40, 1);
            moveRole(51, 3, 5, 40, 1);
            for (short r : {50, 51})
                if (GRole* g = findRoleSceneFirst(r))
                    g->setFacing(0);
            if (GRole* g = findRole(1))
                g->setFacing(1);
            drawView();
            break;
        case 68:
            arrowAndFlower();
            drawView();
            break;
        case 69:
        case 90:
            if (event == 90)
                attackMovie(1, 2);
            for (int k = 0; k < 3; ++k)
                if (GRole* g = findRoleSceneFirst(event == 69 ? 50 : 47)) {
                    g->setExtra(event == 69 ? 50 : 47);
                    drawView();
                    g->setExtra(event == 69 ? 49 : 37);
                    drawView();
                }
            break;
        case 70:
            dropMember(8);
            if (GRole* eight = findRoleSceneFirst(8))
                if (GRole* fifty = findRoleSceneFirst(50)) {
                    // Role 8 walks to the cell above role 50, first across, then up or down. From
                    // (10,12) to role 50 at (13,9): dx 3 gives three steps in direction 3, and dy
                    // 9-1-12 = -4 gives four steps in direction 0.
                    const short dx = short(fifty->getX() - eight->getX());
                    const short dy = short(fifty->getY() - 1 - eight->getY());
                    moveRole(8, dx > 0 ? 3 : 2, short(std::abs(dx)), 40, 1);
                    moveRole(8, dy > 0 ? 1 : 0, short(std::abs(dy)), 40, 1);
                    eight->setFacing(0);
                    drawView();
                }
            break;
        case 71:
            vanish(50);
            vanish(51);
            drawView();
            break;
        case 72:
            loadRoles("vesko11.rle");
            moveRole(37, 3, 5, 40, 1);
            drawView();
            joinParty(3);
            // Role 4's equipment goes to role 3, without role 4's abilities.
            copyEquipment(4, 3, false);
            std::snprintf(pdState.roleFile, sizeof pdState.roleFile, "none");
            break;
        case 73:
            for (short r : {3, 9, 27})
                joinParty(r);
            if (flag(310))
                joinParty(15), joinParty(16);
            if (flag(311))
                joinParty(6);
            if (flag(312))
                joinParty(12), joinParty(13), joinParty(14);
            if (flag(336))
                joinParty(18);
            if (flag(337))
                joinParty(2);
            break;
        case 74:
            drawView();
            playSound("lock");
            if (GRole* r = findRoleSceneFirst(51)) {
                short x, y;
                cellOf(*r, &x, &y, 40, 40);
                // The clip is placed from role 51's cell using 40-pixel cells, and only when role
                // 51 is found.
                playClip(short(x - 30), short(y - 70), "mov\\n0033.flc", 0);
            }
            drawView();
            break;
        case 75:
            loadRoles(eventRoles(75).c_str());
            drawView();
            break;
        case 76:
            // Removes roles 601 to 604, four roles.
            for (short r = 601; r <= 604; ++r)
                removeRole(r);
            drawView();
            break;
        case 78:
            moveRole(8, 1, 1, 40, 1);
            if (GRole* g = findRole(8))
                g->setFacing(2);
            drawView();
            arrowAtRole49();
            break;
        case 79:
            removeRole(8);
            drawView();
            if (view)
                view->showFlashback(2);
            break;
        case 80:
            loadRoles(eventRoles(80).c_str());
            moveRole(37, 2, 5, 40, 1);
            drawView();
            break;
        case 81:
            vanish(49);
            vanish(51);
            drawView();
            break;
        case 82:
        case 84:
            loadRoles(eventRoles(event).c_str());
            // Event 82 steps roles 27 and 28 in direction 3 four times; event 84 steps roles 65
            // and 9 in direction 2 nine times.
            for (int k = 0; k < (event == 82 ? 4 : 9); ++k) {
                stepRole(event == 82 ? 27 : 65, event == 82 ? 3 : 2, 0, 0);
                stepRole(event == 82 ? 28 : 9, event == 82 ? 3 : 2, 40, 1);
            }
            drawView();
            break;
        case 83:
            vanish(28);
            vanish(30);
            drawView();
            break;
        case 85:
            vanish(37);
            drawView();
            break;
        case 86:
            vanish(65);
            drawView();
            break;
        case 87:
            // Role 3's clip plays while it is still in the party, before it leaves.
            vanishRole(3);
            leaveParty(3);
            pd.removeItem(53);
            vanish(9);
            drawView();
            joinParty(27);
            break;
        case 88:
            walk(0, 5);
            walk(2, 3);
            walk(0, 3);
            break;
        case 89:
            loadRoles(eventRoles(89).c_str());
            moveRole(47, 3, 4, 40, 1);
            drawView();
            break;
        case 91:
            clipOverRole(47, "g05", "mov\\b05.flc", 0, -40);
            break;
        case 92:
            playSound("catch");
            vanish(47);
            drawView();
            break;
        case 93:
            joinParty(19);
            std::snprintf(pdState.roleFile, sizeof pdState.roleFile, "none");
            break;
        case 94:
            playTrackAgain(22);
            loadRoles(eventRoles(94).c_str());
            if (GRole* r = findRoleSceneFirst(37))
                r->setState(0);
            appear(37);
            drawView();
            break;
        case 95:
            for (short r : {37, 10})
                if (GRole* g = findRoleSceneFirst(r))
                    g->setState(0);
            drawView();
            role10Clip(1);
            break;
        case 96:
            role10Clip(2);
            break;
        case 97:
            role10Clip(3);
            removeRole(10);
            removeRole(37);
            drawView();
            dropMember(19);
            vanish(19);
            drawView();
            // The track recorded by event 17 is played again, unless cdTrack is -1.
            if (pdState.cdTrack != -1)
                playTrackAgain(pdState.cdTrack);
            break;
        case 98:
            choiceOfRole65(false);
            break;
        case 99:
            joinParty(18);
            setFlag(330);
            break;
        case 102:
            walk(2, 4);
            walk(0, 2);
            walk(2, 3);
            pd.removeItem(38);
            break;
        case 103:
            pd.enableSpots(0, 91);
            break;
        case 104:
            trial();
            break;
        case 105:
            loadRoles("vesko13.rle");
            moveRole(72, 0, 4, 40, 1);
            if (GRole* r = findRoleSceneFirst(72))
                r->setFacing(2);
            drawView();
            for (short i = 0; i < kPartySlots; ++i)
                if (partyRoles()[i].isActive())
                    partyRoles()[i].setFacing(1);
            drawView();
            speak(72, 1694);
            speak(3, 1695);
            message(2495);
            // gameFinished is set before endGame runs.
            gameFinished = 1;
            // The end: nothing of the record that started it runs on.
            endGame();
            break;
        case 106:
            drawView();
            playClip(260, 150, "mov\\bird.flc", 0);
            break;
        case 107:
            fadeOut(4);
            loadRoles("mem2_2.rle");
            drawView();
            fadeIn(4);
            break;
        case 108:
            if (view)
                view->showFlashback(1);
            break;
        case 109:
            playSound("babycry");
            playClip(260, 150, "mov\\bird.flc", 1);
            break;
        case 110:
            // Every active member other than role 1 is dropped, starting from the last slot.
            for (short i = kPartySlots - 1; i >= 0; --i)
                if (partyRoles()[i].isActive() && partyRoles()[i].getId() != 1)
                    dropMember(partyRoles()[i].getId());
            break;
        case 111:
            strengthen(1, 12);
            pd.removeItem(91);
            break;
        case 112:
            pd.removeItem(78);
            break;
        case 113: {
            // The value of flag 62 is the message's first number; the other four are 0.
            const int32_t numbers[5] = {pdState.flags[62], 0, 0, 0, 0};
            showMessage(100, 379, 300, 60, 2637, nullptr, numbers, 150);
            break;
        }
        case 114:
            pd.removeItem(89);
            break;
        case 20001:
            // Role 65's choice is played without the player, its answers flashed.
            choiceOfRole65(true);
            break;
        default:
            break;
    }
    // The event number comes back unchanged, whatever ran; an unknown number does nothing.
    return event;
}

// ---------------------------------------------------------------------------------------------
// The return from a flash-back: the map and roles of the way back, with everything gained
// meanwhile kept.

short Story::returnFromFlashback(bool withBooks)
{
    // The statistics and the state are copied aside, so they can be put back over whatever
    // startGame(99) loads.
    auto stats = std::make_unique<ROLE_STATS[]>(kRoles);
    std::memcpy(stats.get(), roleStats, sizeof roleStats);
    auto state = std::make_unique<PDATA_STATE>();
    std::memcpy(state.get(), &pdState, sizeof pdState);
    // A way back that does not load leaves the game where it is, whole.
    if (!pdataObj().startGame(99)) {
        std::printf("The way back could not be loaded.\n");
        return 0;
    }
    // Every role's statistics come back. From the state, only the fields listed here come back;
    // the rest is what the way back loaded.
    std::memcpy(roleStats, stats.get(), sizeof roleStats);
    std::memcpy(pdState.flags, state->flags, sizeof pdState.flags);
    std::memcpy(pdState.items, state->items, sizeof pdState.items);
    pdState.itemCount = state->itemCount;
    // The items are packed once both the list and its count are back.
    pdataObj().compactItems();
    pdState.money = state->money;
    pdState.effectVolume = state->effectVolume;
    pdState.musicOn = state->musicOn;
    pdState.fastBattle = state->fastBattle;
    if (withBooks) {
        std::memcpy(pdState.books, state->books, sizeof pdState.books);
        std::memcpy(pdState.bookCounts, state->bookCounts, sizeof pdState.bookCounts);
    }
    fadeOut(2);
    showView();
    fadeIn(2);
    // The result is 1 when the way back was loaded and 0 when it was not.
    return 1;
}

}  // namespace story
