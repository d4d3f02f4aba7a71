// The triggers: what the story does after a step of the leader, after a scene change through a
// link, on an event point and on a talk. Each tests the scene, the scene before, the cell or
// the talk and the condition flags, and runs the first reaction that matches; almost every
// reaction sets a flag so that it runs once.
#include <cstdio>

#include "engine/gsound.h"
#include "lib/gviewprt.h"
#include "pc/pc.h"
#include "fight.h"
#include "pdata.h"
#include "pview.h"
#include "story.h"

namespace story {

namespace {

// The whole screen is the clip rectangle while a trigger runs; put back afterwards.
class WholeScreen {
public:
    // The member kept_ is built before this body runs, so it holds the clip area that was in force
    // before the trigger and not the whole screen set here.
    WholeScreen()
    {
        GViewPort::setValidArea(0, 0, short(GViewPort::maxX() - 1), short(GViewPort::maxY() - 1));
    }

private:
    ValidArea kept_;  // made before the constructor's body, put back last
};

// The extra role files, named after the characters or the scenes they bring.
constexpr const char* kScene12Roles = "meet12.rle";
constexpr const char* kScene13Roles = "ambush13.rle";
constexpr const char* kScene8Roles = "cave8.rle";
constexpr const char* kScene4Roles = "port4.rle";
constexpr const char* kScene6Roles = "town6.rle";
constexpr const char* kScene301Roles = "gate301.rle";
constexpr const char* kScene3Roles = "hall3.rle";
constexpr const char* kScene3RolesB = "hall3b.rle";
constexpr const char* kScene5Roles = "yard5.rle";
// Both files are loaded one after the other when the finale scene is entered, before any of the
// groups below.
constexpr const char* kFinaleRoles[2] = {"final1.rle", "final2.rle"};

// The finale's groups: the flag that says they came along, their members, the file that shows
// them and the flag that records it.
struct FinaleGroup {
    // The condition flag that must be set before the group is considered at all.
    int16_t flag;
    // Role ids that must all be in the party; -1 marks an unused place, so one group may have one
    // to three members.
    int16_t members[3];
    const char* file;
    // Cleared for every group on each finale entry and set again only for the groups whose file
    // was loaded.
    int16_t shown;
};
// For example, the group {330, {18}, "fin18.rle", 336} shows fin18.rle and sets flag 336 only when
// flag 330 is set and role 18 is in the party.
constexpr FinaleGroup kFinale[5] = {{63, {15, 16, -1}, "fin15.rle", 310},
                                    {64, {6, -1, -1}, "fin6.rle", 311},
                                    {65, {12, 13, 14}, "fin12.rle", 312},
                                    {330, {18, -1, -1}, "fin18.rle", 336},
                                    {75, {2, -1, -1}, "fin2.rle", 337}};

// Scene 22 picks one of these nine with pc::rand() % 9 and passes it as the second argument of
// runBattle.
constexpr int16_t kEncounterRoles[9] = {90, 95, 100, 105, 110, 115, 120, 68, 76};

}  // namespace

// ---------------------------------------------------------------------------------------------
// After a step.

short Story::onStep(short scene, short x, short y)
{
    // Lives to the end of the call, so the clip area is put back on both return paths.
    WholeScreen whole;
    // In scene 1, on a cell with no event point (or when there is no event data), each of flags
    // 332 to 334 that is set stops the sounds and is cleared. The flag is cleared even when there
    // is no sound object.
    if (scene == 1) {
        GCoordArray* evt = gameData().getEvt();
        if (!evt || evt->idAt(x, y) == -1)
            for (int f : {332, 333, 334})
                if (flag(f)) {
                    if (soundObj)
                        soundObj->stopSounds();
                    setFlag(f, 0);
                }
    }
    // The cell height defaults to kCellPixels when there is no view. Only the first five party
    // slots slide down 7 cell heights, and inactive ones are skipped. After that, every slot up to
    // the party count (capped at kPartySlots) gets state 1.
    if (scene == 3 && x == 20 && y == 29) {
        // The party sinks down through the floor.
        short cw = kCellPixels, ch = kCellPixels;
        if (view)
            view->getCellSize(&cw, &ch);
        for (short i = 0; i < pdState.partyCount && i < 5; ++i) {
            GRole& r = partyRoles()[i];
            if (!r.isActive())
                continue;
            r.setFacing(1);
            r.setState(0);
            playSound("fly");
            slideRole(r, short(7 * ch), 8);
        }
        for (short i = 0; i < pdState.partyCount && i < kPartySlots; ++i)
            partyRoles()[i].setState(1);
        setFlag(15);
    }
    // This runs on the first step in scene 3 after flag 21 is set. It only records flag 22 and
    // returns before the chain below.
    if (scene == 3 && flag(21) && !flag(22)) {
        setFlag(22);
        return 1;
    }
    // The chain runs at most one reaction per step.
    if (scene == 5 && flag(32) && !flag(35) && x == 2 && y == 14) {
        speak(1, 492);
        speak(1, 493);
        setFlag(35);
    } else if (scene == 4) {
        // Every step in scene 4 goes to the carrier ride, with no flag.
        carrierRide(x, y);
    } else if (scene == 13 && !flag(79) && x >= 20) {
        speak(1, 1120);
        loadRoles(kScene13Roles);
        // The ambushers' ids lie above the role rows that a walk of the action file may move,
        // so they step as scene roles.
        for (int k = 0; k < 4; ++k)
            for (short r = 200; r <= 204; ++r)
                stepRole(r, 1, 40, 1);
        speak(58, 1122);
        if (runBattle(25, -1) == kWon)
            speak(1, 1124);
        setFlag(79);
    } else if (scene == 22) {
        // The count runs 1, 2, ... 6, 0 and round again: the steps where it reads 5 and 6 each
        // bring a battle one time in five. A battle does not start the count again. The five
        // quiet steps after a reset are the one that read 0 and the four after it; from a fresh
        // count of 0 (a new load) the fifth step may already fight, as the count says.
        encounterSteps = short(encounterSteps < 0 || encounterSteps > 5 ? 0 : encounterSteps + 1);
        // There are two separate draws: one decides the battle (one chance in five), and a second
        // picks the roles from kEncounterRoles.
        if (encounterSteps >= 5 && pc::rand() % 5 == 0)
            runBattle(-1, kEncounterRoles[pc::rand() % 9]);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// After a scene change through a link.

short Story::onSceneEnter()
{
    WholeScreen whole;
    PData& pd = pdataObj();
    // Flags 100 onward mirror the inventory, one per item id. For example, flag 117 is 1 exactly
    // when item 17 is found. Scripts can therefore test possession as a flag.
    for (short i = 0; i < kItems; ++i)
        pdState.flags[100 + i] = pd.findItem(i) >= 0 ? 1 : 0;
    const short s = pdState.sceneNumber, p = pdState.previousScene;
    // Pass 1 sets reacted_ for any branch it takes, and pass 2 sets it for some of its branches.
    // In pass 3 only the first block sets it; the plain role loads do not count as a reaction.
    reacted_ = 0;
    // All three passes run on each entry. Passes 1 and 2 each take at most one branch, while pass
    // 3 tests each condition on its own.
    sceneEnterPass1(s, p);
    sceneEnterPass2(s, p);
    sceneEnterPass3(s, p);
    return reacted_;
}

void Story::sceneEnterPass1(short s, short p)
{
    // Set in advance for every branch and taken back by the final else. Even a branch that only
    // loads roles (scene 4, or scene 1 with flag 6) counts as a reaction.
    reacted_ = 1;
    const short lead = leaderId();
    if (s == 101 && !flag(5)) {
        walk(0, 18);
        speak(34, 15);
        speak(lead, 16);
        speak(34, 17);
        setFlag(5);
    } else if (s == 1 && flag(6) && !flag(7)) {
        // No flag is set here, so the file is loaded on each entry until flag 7 is set.
        loadRoles("god2.rle");
    } else if (s == 101 && flag(20) && !flag(21)) {
        walk(0, 18);
        speak(34, 214);
        speak(lead, 215);
        speak(49, 216);
        speak(37, 217);
        speak(4, 218);
        speak(40, 219);
        speak(34, 220);
        speak(40, 221);
        moveRole(40, 1, 1, 40, 1);
        moveRole(40, 3, 1, 40, 1);
        wait(100);
        // The item is handed over between role 40's moves, while the scene is still running.
        giveItem(77);
        moveRole(40, 2, 1, 40, 1);
        moveRole(40, 0, 1, 40, 1);
        wait(50);
        // The facing is set only when a scene role with id 40 is found.
        if (GRole* r = findRoleSceneFirst(40))
            r->setFacing(1);
        drawView();
        speak(lead, 223);
        speak(4, 224);
        speak(34, 225);
        speak(40, 226);
        speak(34, 227);
        setFlag(21);
    } else if (s == 101 && flag(25) && !flag(26)) {
        walk(0, 18);
        speak(37, 287);
        speak(40, 288);
        setFlag(26);
    } else if (s == 3 && p == 0) {
        // The party rises out of the floor onto (20, 29).
        short cw = kCellPixels, ch = kCellPixels;
        if (view)
            view->getCellSize(&cw, &ch);
        for (short i = 0; i < kPartySlots; ++i)
            partyRoles()[i].setState(0);
        for (short i = 0; i < pdState.partyCount && i < 5; ++i) {
            GRole& r = partyRoles()[i];
            if (!r.isActive())
                continue;
            r.setFacing(0);
            playSound("fly");
            r.setPos(20, 29);
            slideRole(r, short(-4 * ch), 8);
            r.setState(1);
        }
        for (int k = 0; k < 4; ++k) {
            if (view)
                view->scroll(0, -1);
            showView();
        }
        recentre();
    } else if (s == 0 && flag(18) && !flag(19)) {
        speak(lead, 171, 0);
        setFlag(19);
    } else if (s == 0 && flag(24) && !flag(25)) {
        walk(3, 3);
        speak(4, 273);
        speak(lead, 274);
        leaveParty(4);
        drawView();
        setFlag(25);
    } else if (s == 1 && flag(27) && !flag(28)) {
        // Flag 28 is set even when the battle inside the sequence is lost and the sequence returns
        // early, so the sequence is never offered again.
        sceneOneSequence();
        setFlag(28);
    } else if (s == 4) {
        // Runs on every entry to scene 4, which also makes pass 1 report a reaction.
        loadCarrierRoles("uk.rle");
    } else if (s == 6 && !flag(38)) {
        walk(0, 3);
        speak(9, 586);
        // Flag 38 is set only when the battle is not lost. After a loss, the fight comes again on
        // the next entry.
        if (runBattle(10, -1) != kLost) {
            speak(9, 588);
            speak(1, 589);
            speak(9, 590);
            speak(1, 591);
            speak(9, 592);
            speak(1, 593);
            speak(9, 594);
            setFlag(38);
        }
    } else if (s == 12 && flag(72) && !flag(49)) {
        // No flag is set here, so this repeats on each entry until flag 49 is set. Roles 34, 37
        // and 40 appear one by one and only then join.
        speak(1, 1020, 0);
        loadRoles(kScene12Roles);
        for (short r : {34, 37, 40}) {
            appear(r);
        }
        for (short r : {34, 37, 40})
            joinParty(r);
    } else if (s == 101 && flag(49) && !flag(73)) {
        walk(0, 18);
        speak(37, 1074);
        speak(40, 1075);
        speak(34, 1076);
        speak(34, 1077);
        setFlag(73);
    } else if (s == 0 && p == 6 && flag(41) && !flag(74)) {
        speak(9, 1083, 0);
        speak(1, 1084);
        setFlag(74);
    } else if (s == 101 && flag(76) && !flag(77)) {
        walk(0, 18);
        runAction(1100, 1);
        setFlag(77);
    } else if (s == 101 && flag(79) && !flag(50)) {
        walk(0, 18);
        runAction(1126, 1);
    } else if (s == 101 && flag(52) && !flag(53)) {
        walk(0, 18);
        runAction(1221, 1);
    } else if (s == 101 && flag(54) && !flag(55)) {
        walk(0, 18);
        runAction(1258, 1);
    } else if (s == 0 && p == 12 && flag(82) && !flag(83)) {
        walk(3, 2);
        loadRoles("big5.rle");
        appearInTurn({31, 32, 33});
        runAction(1287, 1);
    } else if (s == 10 && flag(85) && !flag(86)) {
        // Flag 86 is set before the action runs, so it is already set while the action runs.
        setFlag(86);
        runAction(1391, 1);
    } else if (s == 10 && !flag(85) && !flag(323) && flag(48)) {
        setFlag(323);
        speak(1, 937);
    } else {
        reacted_ = 0;
    }
}

void Story::sceneEnterPass2(short s, short p)
{
    // Arriving from scene 10 always takes this branch. When flags 48/324 do not allow the talk,
    // none of the later branches (such as the boat roles) are tried on that entry.
    if (s == 0 && p == 10) {
        if (flag(48) && !flag(324)) {
            speak(1, 941, 0);
            speak(17, 942);
            speak(17, 943);
            speak(17, 944);
            speak(1, 945);
            speak(17, 946);
            leaveParty(17);
            setFlag(324);
            reacted_ = 1;
        }
    } else if (s == 0 && flag(88)) {
        // Arriving from scene 9 uses boat2.rle; any other previous scene uses boat.rle.
        loadBoatRoles(p == 9 ? "boat2.rle" : "boat.rle");
    } else if (s == 0 && flag(10) && !flag(12)) {
        // Loads roles without counting as a reaction, as does the scene 2 load below.
        loadRoles("big3.rle");
    } else if (s == 103) {
        // The spring heals the party.
        fadeOut(4);
        walk(0, 5);
        walk(2, 4);
        walk(0, 8);
        walk(1, 1);
        restoreParty();
        playSound("recover");
        fadeIn(4);
        showMessage(100, 379, 300, 40, 341, nullptr, nullptr, 150);
        reacted_ = 1;
    } else if (s == 303 && flag(87) && !flag(56)) {
        runAction(1490, 1);
        reacted_ = 1;
    } else if (s == 6 && flag(90) && !flag(91)) {
        walk(0, 3);
        walk(3, 2);
        walk(0, 1);
        runAction(1563, 1);
        reacted_ = 1;
    } else if (s == 2 && flag(308)) {
        walk(0, 6);
        speak(3, 1692);
        runEvent(105);
        reacted_ = 1;
    } else if (s == 2 && flag(9) && !flag(10)) {
        loadRoles("vesko2.rle");
    } else if (s == 14 && p == 0 && !flag(329) && (flag(98) || (!flag(93) && flag(95))) &&
               !flag(328)) {
        removeRole(3);
        removeRole(9);
        loadRoles(kFinaleRoles[0]);
        loadRoles(kFinaleRoles[1]);
        // All shown flags are cleared first, so a group missing this time is not left marked from
        // an earlier entry.
        for (const FinaleGroup& g : kFinale)
            setFlag(g.shown, 0);
        PData& pd = pdataObj();
        // For example, if flag 65 is set but role 14 is not in the party, fin12.rle stays unloaded
        // and flag 312 stays 0.
        for (const FinaleGroup& g : kFinale) {
            if (!flag(g.flag))
                continue;
            bool all = true;
            for (int16_t m : g.members)
                if (m >= 0 && pd.findPartyRole(m) < 0)
                    all = false;
            if (all) {
                loadRoles(g.file);
                setFlag(g.shown);
            }
        }
        reacted_ = 1;
    }
}

void Story::sceneEnterPass3(short s, short p)
{
    if (s == 3 && p == 0 && flag(307) && !flag(96)) {
        setFlag(96);
        walk(0, 4);
        walk(2, 2);
        walk(0, 3);
        removeRole(1);
        playSound("inbody");
        // findPartyRole gives a negative value when role 1 is not in the party. In that case only
        // the scene role is removed.
        if (const short slot = pdataObj().findPartyRole(1); slot >= 0)
            partyRoles()[slot].setExtra(1);
        walk(0, 1);
        reacted_ = 1;
    }
    // Scenes 1 and 704 load their own file, then every active scene role with id 77 is set to
    // state 0.
    if (s == 1 || s == 704) {
        loadRoles(s == 1 ? "empty.rle" : "empty2.rle");
        for (short i = 0; i < kSceneSlots; ++i)
            if (sceneRoles()[i].isActive() && sceneRoles()[i].getId() == 77)
                sceneRoles()[i].setState(0);
    }
    // Each test below stands alone, so one entry may load several files, in this order.
    if (s == 1 && flag(28) && !flag(29))
        loadRoles("god5.rle");
    if (s == 8 && flag(325) && !flag(47))
        loadRoles(kScene8Roles);
    if (s == 4 && flag(52) && !flag(326))
        loadRoles(kScene4Roles);
    if (s == 6 && flag(37) && !flag(75))
        loadRoles(kScene6Roles);
    if (s == 301 && p == 3 && flag(14) && !flag(16))
        loadRoles(kScene301Roles);
    if (s == 1 && flag(37) && !flag(315))
        loadRoles("god7.rle");
    if (s == 1 && flag(37) && !flag(327))
        loadRoles("god14.rle");
    if (s == 1 && flag(42) && !flag(43))
        loadRoles("god15.rle");
    if (s == 7 && flag(65) && !flag(63))
        loadRoles("ins.rle");
    if (s == 1) {
        // god9.rle takes precedence: god13.rle is considered only when the god9 condition fails.
        if (flag(303) && !flag(71))
            loadRoles("god9.rle");
        else if ((flag(46) && !flag(301)) || (flag(53) && !flag(54)))
            loadRoles("god13.rle");
    }
    if (s == 3 && flag(83) && !flag(84))
        loadRoles(kScene3Roles);
    if (s == 5 && flag(86) && !flag(88))
        loadRoles(kScene5Roles);
    if (s == 3 && flag(92) && !flag(95))
        loadRoles(kScene3RolesB);
}

// ---------------------------------------------------------------------------------------------
// Event points.

short Story::onEventPoint(short point, short scene, short x, short y)
{
    // Returns before the WholeScreen, so the clip area is untouched.
    if (point == -1)
        return 0;
    WholeScreen whole;
    const short lead = leaderId();
    if (point == 120 && scene == 302 && !flag(17)) {
        walk(2, 5);
        speak(lead, 156);
        speak(67, 157);
        // Flag 17 and item 47 come only with a win, so after a loss the point fights again.
        if (runBattle(1, -1) == kWon) {
            speak(lead, 159);
            setFlag(17);
            giveItem(47);
        }
    } else if (point == 500 && scene == 8 && !flag(68) && !flag(325) && flag(331)) {
        speak(1, 917);
        // Flag 68 is set before the roll, so either outcome ends the point.
        setFlag(68);
        playSound("doulou");
        short col = 0, row = 0;
        if (view)
            view->getStartPoint(&col, &row);
        // Clip position relative to the view start. For example, x = 30 with col = 10 gives cx =
        // 13 × kCellPixels; cy is one row above the leader's row, then 200 pixels higher.
        const short cx = short(kCellPixels * (x - col - 7)),
                    cy = short(kCellPixels * (y - row - 1) - 200);
        // rand() % 6 is 2 to 5 in four cases out of six, which play clip 0081. Values 0 and 1 play
        // 0080, set flag 325 and load the scene 8 roles.
        if (pc::rand() % 6 > 1) {
            playClip(cx, cy, "mov\\n0081.flc", 0);
            drawView();
            message(2622);
        } else {
            playClip(cx, cy, "mov\\n0080.flc", 0);
            drawView();
            message(2621);
            setFlag(325);
            loadRoles(kScene8Roles);
            drawView();
        }
    } else if (point == 130 && scene == 4 && flag(51) && !flag(52)) {
        walk(2, 3);
        runAction(1189, 1);
    } else if ((point == 600 || point == 601) && scene == 0 && flag(88)) {
        // Point 600 passes 0 and point 601 passes 1.
        boatRide(point == 600 ? 0 : 1);
    } else if (point == 610 && flag(93) && flag(89) && !flag(307)) {
        speak(1, 1825);
        PData& pd = pdataObj();
        // Ready needs items 61 to 65 and, in every book, at least one entry of each grade 0, 1 and
        // 2 among its first bookCounts entries (capped at kBookEntries). Once ready is false, the
        // loops stop asking.
        bool ready = true;
        for (short i = 61; i <= 65; ++i)
            ready = ready && pd.findItem(i) >= 0;
        for (short b = 0; b < kBooks && ready; ++b)
            for (short grade = 0; grade <= 2; ++grade) {
                bool has = false;
                for (short k = 0; k < pdState.bookCounts[b] && k < kBookEntries; ++k)
                    has = has || pdState.books[b][k] == grade;
                ready = ready && has;
            }
        if (ready) {
            setFlag(307);
            message(2610);
            // For each book, the first entry of each grade is taken (three per book) and the role
            // clip for that book is played. compactBooks runs once after all books.
            for (short b = 0; b < kBooks; ++b) {
                for (short grade = 0; grade <= 2; ++grade)
                    for (short k = 0; k < pdState.bookCounts[b] && k < kBookEntries; ++k)
                        if (pdState.books[b][k] == grade) {
                            pd.takeBookEntry(b, k);
                            break;
                        }
                if (view)
                    view->playRoleClip(b, 1);
            }
            pd.compactBooks();
        } else {
            speak(1, 1826);
        }
    } else if (point == 620 && flag(328) && !flag(329)) {
        // The point is spent only when the party went: a scene that did not load leaves it where
        // it stood, and the point open for a later try.
        setFlag(329);
        if (!enterSpecialScene())
            setFlag(329, 0);
    } else if ((point == 640 && scene == 10) || (point == 641 && scene == 11)) {
        // Point 640 in scene 10 and point 641 in scene 11 are the only pairs. Only 641 plays the
        // sound, and each has its own message.
        if (point == 641)
            playSound("light");
        message(point == 640 ? 2612 : 2611);
        // Each active party role with an id in range loses a tenth of its life and spirit, rounded
        // down. For example, life 25 becomes 22 and spirit 2 becomes 1. Values of 1 or less are
        // left alone, so this never reaches 0. Life is multiplied in 64 bits so the product fits.
        for (short i = 0; i < kPartySlots; ++i) {
            const GRole& r = partyRoles()[i];
            if (!r.isActive() || r.getId() < 0 || r.getId() >= kRoles)
                continue;
            ROLE_STATS& st = roleStats[r.getId()];
            if (st.life > 1)
                st.life = int32_t(int64_t(st.life) * 9 / 10);
            if (st.spirit > 1)
                st.spirit = short(st.spirit * 9 / 10);
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Talks.

short Story::talk(short role, short talkNumber, short sceneSlot)
{
    // Returns before the WholeScreen, so a negative role changes nothing.
    if (role < 0)
        return 0;
    WholeScreen whole;
    talkPartner = role;
    // Roles 0 and 1 become the talk partner but never the last speaker.
    if (role > 1)
        lastSpeaker = role;
    // The special talk runs first. Its result is returned unless the group scene below plays.
    short result = specialTalk(role, talkNumber, sceneSlot);
    if (role == 37)
        setFlag(4);
    else if (role == 40)
        setFlag(3);
    else if (role == 49)
        setFlag(2);
    // Flags 4, 3 and 2 come from talks with roles 37, 40 and 49, in any order. For example, after
    // talks with 49, then 40, then 37, the scene plays after the third talk's special talk, once,
    // and forces the result to 1.
    if (flag(2) && flag(3) && flag(4) && !flag(1)) {
        const short lead = leaderId();
        const Line lines[] = {{lead, 22}, {40, 23}, {lead, 24}, {40, 25}, {49, 26},
                              {40, 27},   {34, 28}, {lead, 29}, {37, 30}, {49, 31},
                              {40, 32},   {34, 33}, {lead, 34}};
        speakLines(lines);
        setFlag(1);
        result = 1;
    }
    return result;
}

void Story::sceneOneSequence()
{
    const short lead = leaderId();
    walk(1, 2);
    speak(49, 302);
    speak(lead, 303);
    speak(40, 304);
    speak(49, 305);
    attackAllMovie();
    drawView();
    speak(34, 307);
    // A lost battle ends the sequence here, with role 49 still present and none of the later roles
    // loaded.
    if (runBattle(3, -1) == kLost)
        return;
    vanishRole(49);
    removeRole(49);
    speak(34, 309);
    fadeOut(4);
    // Role 34 steps twice and roles 37 and 40 once each. Each steps in its current facing, or in
    // facing 1 when no scene role with that id is found.
    stepRole(34, findRoleSceneFirst(34) ? findRoleSceneFirst(34)->getFacing() : 1, 0, 0);
    stepRole(34, findRoleSceneFirst(34) ? findRoleSceneFirst(34)->getFacing() : 1, 0, 0);
    for (short r : {37, 40})
        stepRole(r, findRoleSceneFirst(r) ? findRoleSceneFirst(r)->getFacing() : 1, 0, 0);
    drawView();
    fadeIn(4);
    message(1109);
    const Line lines[] = {{34, 311}, {40, 312}, {37, 313}, {lead, 314}, {34, 315}, {37, 316}};
    speakLines(lines);
    loadRoles("god4.rle");
    const GRole& leader = partyRoles()[0];
    // Role 4 is placed at the leader's x and six more than the leader's y, then moves.
    if (GRole* r = findRoleSceneFirst(4))
        r->setPos(leader.getX(), short(leader.getY() + 6));
    moveRole(4, 0, 4, 40, 1);
    const Line more[] = {{4, 318},  {40, 319}, {4, 320},  {lead, 321}, {4, 322},
                         {37, 323}, {34, 324}, {40, 325}, {lead, 326}, {4, 327}};
    speakLines(more);
    joinParty(4);
    loadRoles("god5.rle");
    // snprintf limits the copy to the buffer and ends the string.
    std::snprintf(pdState.roleFile, sizeof pdState.roleFile, "none");
}

}  // namespace story
