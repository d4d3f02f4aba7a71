// The events that turn on the player's choice: the two-answer choice the events ask, role 65's
// choice (also played without the player, the answers flashed) and the trial of three duels,
// each fought by a member the player picks.
#include <cstdint>

#include "fight.h"
#include "pdata.h"
#include "story.h"

namespace story {

namespace {

// The two answers of every choice here.
const int16_t kAnswers[2] = {327, 328};

}  // namespace

short Story::choice()
{
    // Esc counts as the second answer.
    return choose(300, 200, kAnswers, 2) == 0 ? short(0) : short(1);
}

// ---------------------------------------------------------------------------------------------
// Role 65's choice, and the same played without the player.

void Story::choiceOfRole65(bool played)
{
    // Played, the answer taken is flashed in the list; otherwise the player chooses.
    auto answer = [&](short taken) {
        if (!played)
            return choice();
        flashList(300, 200, kAnswers, 2, taken);
        return taken;
    };
    const short pick = answer(0);
    if (pick != 0) {
        speak(65, 1663);
        vanish(65);
    } else {
        if (!played)
            setFlag(93);
        speak(65, 1625);
        GRole* r65 = findRoleSceneFirst(65);
        GRole* one = findRole(1);
        if (r65 && one) {
            r65->faceTo(one->getX(), one->getY());
            attackMovie(65, r65->getFacing());
        }
        loadRoles("ev98.rle");
        if (one) {
            one->setExtra(88);
            if (GRole* eight = findRole(8))
                eight->setPos(short(one->getX() + 2), short(one->getY() - 1));
        }
        playSound("outbody");
        drawView();
        const Line lines[] = {{8, 1627},  {1, 1628},  {8, 1629},  {65, 1630}, {8, 1631},
                              {65, 1632}, {1, 1633},  {65, 1634}, {8, 1635},  {65, 1636},
                              {1, 1637},  {65, 1638}, {8, 1639}};
        speakLines(lines);
        message(2440);
        const short second = answer(1);
        if (second != 0) {
            speak(1, 1647);
            speak(65, 1648);
        } else {
            removeRole(1);
            removeRole(8);
            setFlag(93, 0);
            setFlag(94);
            setFlag(582);
            speak(1, 1643);
            message(2443);
            speak(1, 1645);
            if (GRole* g = findRole(1))
                g->setExtra(1);
            strengthen(1, 10);
        }
    }
    if (played) {
        drawView();
        return;
    }
    if (flag(93)) {
        short ids[kPartySlots];
        short n = 0;
        for (short i = 0; i < kPartySlots; ++i)
            if (partyRoles()[i].isActive())
                ids[n++] = partyRoles()[i].getId();
        for (short i = 0; i < n; ++i)
            if (ids[i] != 1)
                if (GRole* g = findRole(ids[i]))
                    g->setPos(short(g->getX() - 1), g->getY());
        for (short i = 0; i < n; ++i)
            if (ids[i] != 1)
                dropMember(ids[i]);
    }
    drawView();
}

// ---------------------------------------------------------------------------------------------
// The trial of three duels.

short Story::pickMember()
{
    int16_t names[kPartySlots] = {};
    short n = 0;
    for (short i = 0; i < pdState.partyCount && i < kPartySlots; ++i)
        names[n++] = short(partyRoles()[i].getId() + 1);
    const short pick = choose(300, 100, names, n);
    return partyRoles()[pick >= 0 && pick < n ? pick : 0].getId();
}

void Story::trial()
{
    converse(48, 3, 1784, 1789);
    speak(48, 1790);
    int losses = 0;
    if (startBattle(39, pdState.sceneNumber, 0, pickMember()) != kLost) {
        speak(48, 1794);
    } else {
        speak(48, 1792);
        ++losses;
    }
    restoreParty();
    speak(48, 1796);
    if (startBattle(40, pdState.sceneNumber, 0, pickMember()) != kLost) {
        if (losses == 1) {
            speak(48, 1802);
            speak(48, 1803);
        } else {
            speak(48, 1805);
        }
    } else {
        speak(losses ? short(3) : short(48), losses ? short(1800) : short(1798));
        ++losses;
    }
    restoreParty();
    if (losses == 1) {
        if (startBattle(41, pdState.sceneNumber, 0, pickMember()) != kLost) {
            speak(48, 1807);
        } else {
            ++losses;
            speak(3, 1809);
        }
        restoreParty();
    }
    setFlag(flag(93) ? 99 : 308);
    if (losses >= 2)
        endGame();
}

}  // namespace story
