// The battle runner: every battle of the mode starts here. The orders block is filled from the
// battle number and the role that provoked it, the battle screen runs between fades, and the
// story's consequences of the outcome follow, which differ per battle number.
#include <algorithm>
#include <cstdio>

#include "engine/gsound.h"
#include "lib/gviewprt.h"
#include "pc/pc.h"
#include "fight.h"
#include "pdata.h"
#include "pview.h"
#include "story.h"

namespace story {

// Runs every battle of the mode and applies its story outcome. runBattle turns the provoking role
// into its person and, for battle 38 after the first such fight, lets the player pick a single
// fighter. It then hands over to startBattle, which fills the shared fightParams block, fades out,
// lets storyBattle fight when one is set, and restores the screen, music, key handling and money.
// Unless the party fled, battleConsequence then applies the aftermath for that battle number. For
// most numbers a loss sets gameOver, which runBattle turns into endGame outside demo mode.
FIGHT_PARAMS fightParams{};
// When this is null, startBattle skips the fight and f.result keeps kNoResult, which
// battleConsequence counts as a win.
StoryBattle* storyBattle = nullptr;

// Only scene 0 looks at the cell, and its regions are tried in order: (30, 10) gives 15, (100, 20)
// gives 14, (30, 120) gives 6, and any other cell gives 2. Through the uint16_t cast a negative
// scene matches no case and also gives 2.
short Story::backgroundFor(short scene, short x, short y)
{
    switch (uint16_t(scene)) {
        case 0:
            if (x <= 57 && y <= 23)
                return 15;
            if (x >= 93 && x <= 148 && y <= 30)
                return 14;
            if (x <= 40 && y >= 100 && y <= 149)
                return 6;
            return 2;
        case 1:
            return 11;
        case 2:
            return 1;
        case 3:
            return 13;
        case 4:
            return 10;
        case 5:
            return 22;
        case 6:
            return 12;
        case 7:
            return 8;
        case 8:
            return 16;
        case 9:
            return 5;
        case 10:
            return 17;
        case 11:
            return 4;
        case 13:
            return 18;
        case 14:
            return 21;
        case 21:
        case 22:
        case 23:
        case 302:
            return 19;
        case 301:
            return 0;
        case 501:
            return 3;
        case 702:
            return 7;
        default:
            return 2;
    }
}

short Story::runBattle(short battle, short enemy)
{
    stopScript = 0;
    // battleConsequence gets the role id as passed, not the person found below, because battle 999
    // removes that role from the scene.
    const short passedEnemy = enemy;
    if (enemy != -1) {
        // The enemy is replaced by its scene role's person only when it is on the scene; otherwise
        // the id passes through unchanged.
        if (const short s = pdataObj().findSceneRole(enemy); s >= 0)
            enemy = sceneRoles()[s].getPerson();
    }
    short member = -1;
    // Once flag 62 counts a fight of 16 or 38, battle 38 is fought by one chosen member alone and
    // without an enemy role. choose gets each member's id plus one as its entries, and a pick
    // outside 0..n-1 falls back to slot 0.
    if (battle == 38 && pdState.flags[62] > 0) {
        int16_t names[kPartySlots];
        short n = 0;
        for (short i = 0; i < pdState.partyCount && i < kPartySlots; ++i)
            names[n++] = short(partyRoles()[i].getId() + 1);
        const short pick = choose(300, 100, names, n);
        member = partyRoles()[pick >= 0 && pick < n ? pick : 0].getId();
        enemy = -1;
    }
    // Battle 999 and numbers from 1000 on fight without a table entry, but battleConsequence still
    // sees the real number (1005, 999).
    const short id = battle >= 1000 || battle == 999 ? short(-1) : battle;
    const short result = startBattle(id, pdState.sceneNumber, enemy, member);
    // A fled battle skips the consequences, the game-over check and the chance of role 5 leaving.
    if (result == kFled) {
        drawView();
        return result;
    }
    battleConsequence(battle, result, passedEnemy);
    drawView();
    if (gameOver == 1 && !demoMode) {
        gameOver = 0;
        endGame();
    }
    // Each battle that was not fled gives role 5, when in the party, a 1 in 15 chance to say 767
    // and leave.
    if (pdataObj().findPartyRole(5) >= 0 && pc::rand() % 15 == 0) {
        speak(5, 767);
        leaveParty(5);
    }
    return result;
}

void Story::battleConsequence(short battle, short result, short enemy)
{
    // Any result but kLost counts as a win, kNoResult included.
    const bool won = result != kLost;
    // Used as `return over();`, so a loss sets gameOver and ends the consequence at once.
    auto over = [] { gameOver = 1; };
    switch (battle) {
        case 4:
        case 5:
            if (!won)
                return over();
            restoreParty();
            if (battle == 5)
                loadRoles("btl5.rle");
            drawView();
            return;
        case 6:
        case 12:
        case 43:
            if (!won)
                return over();
            // Battle 6 takes role 21, 12 takes role 20, and 43 takes role 40.
            vanishRole(battle == 6 ? 21 : battle == 12 ? 20 : 40);
            removeRole(battle == 6 ? 21 : battle == 12 ? 20 : 40);
            drawView();
            return;
        case 9:
            if (!won)
                return over();
            removeRole(54);
            removeRole(55);
            return;
        case 15:
            setFlag(66);
            if (won) {
                speak(15, 803);
                speak(16, 804);
                speak(14, 805);
                speak(1, 806);
                speak(15, 807);
                joinParty(15);
                joinParty(16);
                setFlag(63);
            } else {
                speak(15, 809);
                speak(16, 810);
                // A lost battle 15 lowers both attributes of each active party member by 2, never
                // below 0 (1 becomes 0), and skips ids outside roleStats.
                for (short i = 0; i < kPartySlots; ++i) {
                    const GRole& r = partyRoles()[i];
                    if (!r.isActive() || r.getId() < 0 || r.getId() >= kRoles)
                        continue;
                    ROLE_STATS& s = roleStats[r.getId()];
                    s.attr1 = short(std::max(0, s.attr1 - 2));
                    s.attr2 = short(std::max(0, s.attr2 - 2));
                }
            }
            return;
        case 16:
        case 38:
            // Lost or won, these count alike.
            setFlag(61);
            // Flag 62 counts these fights. The first plays the talk 775..778, and each fight from
            // the eleventh on makes role 6 speak and join.
            pdState.flags[62] = short(pdState.flags[62] + 1);
            if (pdState.flags[62] > 10) {
                speak(6, 781);
                joinParty(6);
                setFlag(64);
            }
            if (pdState.flags[62] == 1) {
                speak(1, 775);
                speak(6, 776);
                speak(1, 777);
                speak(6, 778);
            }
            return;
        case 18:
            if (won) {
                speak(27, 837);
                speak(1, 838);
            } else {
                speak(1, 835);
            }
            return;
        case 19:
            if (!won)
                return over();
            for (short r : {31, 32, 33}) {
                vanishRole(r);
                removeRole(r);
            }
            drawView();
            return;
        case 20:
            if (!won)
                return over();
            setFlag(68, 0);
            drawView();
            return;
        case 22:
            if (!won)
                return over();
            setFlag(71);
            if (flag(69)) {
                speak(30, 958);
                speak(8, 959);
                speak(30, 960);
                setFlag(69, 0);
            } else {
                speak(30, 962);
            }
            vanishRole(30);
            removeRole(30);
            drawView();
            speak(1, 964);
            pdataObj().removeItem(51);
            return;
        case 23:
            if (!won)
                return over();
            moveRole(51, 2, 6, 40, 1);
            return;
        case 24:
            if (!won)
                return over();
            marchRoles(21, 25, 2, 6);
            return;
        case 25:
            if (!won)
                return over();
            for (short r = 200; r <= 204; ++r)
                removeRole(r);
            drawView();
            return;
        case 26:
            if (!won)
                return over();
            for (short r : {22, 23, 24})
                removeRole(r);
            drawView();
            moveRole(30, 3, 10, 40, 1);
            for (int k = 0; k < 10; ++k) {
                for (short r : {20, 43, 44, 45})
                    stepRole(r, 3, 0, 0);
                stepRole(46, 3, 40, 1);
            }
            restoreParty();
            return;
        case 27:
            if (!won)
                return over();
            for (short r : {20, 43, 44, 45, 46})
                removeRole(r);
            drawView();
            restoreParty();
            return;
        case 28:
        case 29:
        case 31:
            if (!won)
                return over();
            drawView();
            return;
        case 30:
            if (!won)
                return over();
            vanishRole34();
            return;
        case 32:
            if (!won)
                return over();
            flyAway(8, 320, 0, 0);
            removeRole(8);
            drawView();
            return;
        case 35:
        case 37:
            if (!won)
                return over();
            restoreParty();
            return;
        case 42:
            if (!won)
                return over();
            vanishRole(47);
            removeRole(47);
            // With the role file set to "none", the scene's defeated role is not brought back from
            // a role file.
            std::snprintf(pdState.roleFile, sizeof pdState.roleFile, "none");
            drawView();
            return;
        case 44:
            // Whatever the result, battle 44 removes role 8 and never ends the game.
            removeRole(8);
            drawView();
            return;
        case 1005:
            if (!won)
                return over();
            for (short r = 301; r <= 305; ++r) {
                vanishRole(r);
                removeRole(r);
            }
            message(1738);
            drawView();
            return;
        case 999:
            if (!won)
                return over();
            removeRole(enemy);
            drawView();
            return;
        default:
            // Any other battle number only ends the game on a loss.
            if (!won)
                over();
            return;
    }
}

short Story::startBattle(short battleId, short scene, short enemy, short member)
{
    FIGHT_PARAMS& f = fightParams;
    short count = 0;
    // A given member fights alone. Otherwise the active slots are taken in order, up to the
    // smaller of partyCount and kFightParty.
    if (member != -1) {
        f.party[count++] = member;
    } else {
        const short want = std::min<short>(pdState.partyCount, kFightParty);
        for (short i = 0; i < kPartySlots && count < want; ++i)
            if (partyRoles()[i].isActive())
                f.party[count++] = partyRoles()[i].getId();
    }
    // Battle 3 always fights with these four roles, even when a member was chosen.
    if (battleId == 3) {
        const short three[4] = {0, 34, 37, 40};
        count = 4;
        for (short i = 0; i < 4; ++i)
            f.party[i] = three[i];
    }
    f.partyCount = count;
    // Numbers past the battle table fight as battles without an entry.
    f.battleId = battleId >= 0 && battleId < kBattleTable ? battleId : short(-1);
    f.enemy = enemy;
    const GRole& leader = partyRoles()[0];
    f.background = backgroundFor(scene, leader.getX(), leader.getY());
    // Only a battle that pays sets these; a lost or fled one must not pay the last win again.
    f.money = 0;
    f.learnedArt = -1;
    f.result = kNoResult;

    // The view stops taking keys during the battle, and its earlier state is put back after the
    // music.
    const short wasValid = view ? view->valid() : 0;
    if (view)
        view->setValid(0);
    fadeOut(4);
    if (view)
        GViewPort::bar(0, 0, 639, 479, 0);
    // The battle screen fades in at its set-up; without one the screen is still faded out,
    // and a second fade would keep black as the palette to come back to.
    if (storyBattle) {
        storyBattle->fight(f);
        // This fade-out runs only after a real fight; without one the screen is still faded out
        // from above.
        fadeOut(4);
    }
    if (view)
        GViewPort::bar(0, 0, 639, 479, 0);
    drawView();
    fadeIn(4);
    // The scene's track restarts after the battle, but only when music is on and a track is set.
    if (soundObj && pdState.musicOn && pdState.cdTrack != -1) {
        soundObj->stopTrack();
        soundObj->playTrack(pdState.cdTrack);
    }
    // The view takes keys again as it did before the battle: a battle fought while a box of
    // the view is open leaves the view to the box, or the key closing the box would reach the
    // view too (a talk, the game menu).
    if (view)
        view->setValid(wasValid);
    // f.money was zeroed before the fight, so a battle that does not pay adds nothing.
    pdState.money = pdState.money + f.money;
    return f.result;
}

}  // namespace story
