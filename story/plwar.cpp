// The story battle's window: set-up, the command and turn loop, the end, the tick, and what
// the rules show.
#include "plwar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/msgdlg.h"
#include "engine/gborder.h"
#include "engine/gsound.h"
#include "lib/gnotifir.h"
#include "lib/gtimer.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "pc/pc.h"
#include "dialogs.h"
#include "pdata.h"
#include "plmenu.h"

namespace story {

namespace {

// The battle data names files DOS-wise ("mmm\att03.ooo"); the files open either way, the
// sound manager is given them as named.
std::string path(const char* file) { return file ? std::string(file) : std::string(); }

}  // namespace

// The window owns the battle's rules, built from the caller's parameters with this window as what
// the rules draw through; the stage and the pointer state live beside them.
PlWar::PlWar(GWindow* parent, FIGHT_PARAMS& params)
    : GWindow(0, 0, 640, 480, parent), rules(params, warRandomDice(), this)
{
    setType(0);
    cdTrack = rules.cdTrackOf();
    // The tick stays registered for the window's whole life and is removed only in the destructor,
    // so tick must cope with a battle that is not yet set up.
    GTimer::add(this, objMethod(&PlWar::tick), 10);
}

PlWar::~PlWar() { GTimer::remove(this, objMethod(&PlWar::tick)); }

short PlWar::destroy()
{
    // The object is gone after this call; fight calls it last and never touches the window again.
    delete this;
    return 1;
}

short PlWar::key(uint8_t, uint8_t)
{
    // Any key only sets a latch; keyPressed reads the latch and clears it.
    keyLatched = true;
    return 1;
}

// Portraits and shadows go by a member's own row (their table maps look-alikes itself), and by
// the row an enemy was before the battle put another in its place.
short PlWar::ownRole(short side, short i) const
{
    return side == kPartySide ? rules.roleOf(side, i) : rules.pictureRoleOf(side, i);
}

bool PlWar::musicOn() const { return soundObj && pdState.musicOn == 1; }

// ---------------------------------------------------------------------------------------------
// Set-up, run, end.

short PlWar::init()
{
    rules.autoMode = 0;
    if (musicOn()) {
        soundObj->setForcedTrack(cdTrack);
        soundObj->stopTrack();
        soundObj->playTrack(cdTrack);
    }
    // Mouse and key repeat are turned off before anything is drawn; the menu and the turn read
    // keys through keyPressed and clearKeys.
    GNotifier::setKeySpeed(0, 0);
    notifier().useMouse(0);
    // A battle that cannot be fought says so and has no result; it never runs on pictures or
    // sides it does not have.
    if (!rules.setup() || !stage.loadCommon()) {
        // The fade-in below still runs, so a failed battle does not leave the screen dark; fight
        // then treats kNoResult like a loss.
        rules.params.result = kNoResult;
        GViewPort::fadeIn(4, 0);
        return 0;
    }
    // Read again after setup, because the tick restarts exactly this track whenever it stops.
    cdTrack = rules.cdTrackOf();
    GViewPort::fadeIn(4, 0);
    const short background = rules.backgroundOf();
    stage.loadBackground(background);  // a battlefield without its picture is black
    stage.drawBackground(background);
    loadFighterPictures();
    // In battle 6 the enemies appear only after the change animation, so they are held back from
    // the first drawing.
    const bool change = rules.battleId == 6;
    drawSide(kPartySide);
    if (!change)
        drawSide(kEnemySide);
    // Must come after the lower panel is drawn and before any panel or portrait, so that putting a
    // panel back restores the bare lower panel and not old digits.
    stage.saveScreens();
    rules.resetOrders();
    if (change) {
        sound("wav\\change.wav");
        stage.playAnimation("mmm\\change.ooo", false, pdState.fastBattle == 1);
        drawSide(kEnemySide);
    }
    // Enemies first, then the party; each living or dead member gets its panel and its shadow.
    for (short side : {kEnemySide, kPartySide})
        for (short i = 0; i < rules.count(side); ++i) {
            drawPanel(side, i);
            stage.drawShadow(side, i, shadowOf(ownRole(side, i)));
        }
    WarMenu::drawAll(-1);
    // setUp lets run start; showPointer lets the tick draw the pointer over the current member.
    setUp = 1;
    showPointer = 1;
    return 1;
}

void PlWar::loadFighterPictures()
{
    // The enemy size must be set before any enemy picture is read, since the stage reads and draws
    // enemies at that size.
    stage.setEnemySize(rules.enemyWidth, rules.enemyHeight);
    for (short i = 0; i < rules.count(kPartySide); ++i)
        if (stage.loadRolePicture(kPartySide, i, rules.pictureRoleOf(kPartySide, i)) < 0)
            std::exit(1);
    for (short i = 0; i < rules.count(kEnemySide); ++i) {
        const short role = rules.pictureRoleOf(kEnemySide, i);
        const short entry = enemyPictureEntry(role);
        short got;
        // Enemies listed in the picture table come from their own picture in warspec.raw; all
        // others use their look-alike row of warrole.raw.
        if (entry >= 0 && entry < kEnemyPictures) {
            const PL_ENEMY_PICTURE& e = enemyPictureTable[entry];
            got = stage.loadSpecialPicture(i, uint32_t(e.offset), e.width, e.height);
        } else {
            got = stage.loadRolePicture(kEnemySide, i, enemyPictureRow(role));
        }
        if (got < 0)
            std::exit(1);
    }
}

void PlWar::drawSide(short side)
{
    for (short i = 0; i < rules.count(side); ++i)
        if (rules.alive(side, i))
            drawFighter(side, i);
}

void PlWar::run()
{
    if (!setUp)
        return;
    for (;;) {
        // Phase 0 asks the menu for the current member's command, skipping members that cannot
        // act; the loop spins until the phase becomes 1 or 4.
        if (rules.phase == 0) {
            if (!rules.canAct(rules.my_peo_no)) {
                rules.nextMember();
            } else {
                showPointer = 1;
                command(menu());
            }
        }
        if (rules.phase == 1) {
            showPointer = 0;
            // Keys are cleared on both sides of the turn so a key pressed while it plays does not
            // reach the next menu.
            clearKeys();
            rules.phase = 0;
            rules.doTurn();
            clearKeys();
        } else if (rules.phase == 4) {
            showPointer = 0;
            rules.autoBattle();
            rules.phase = 0;
        } else {
            continue;
        }
        // The end is checked only after a turn or an auto battle, never while commands are still
        // being chosen.
        if (rules.checkOver())
            break;
    }
    showPointer = 0;
}

void PlWar::end()
{
    showPointer = 0;
    // Also runs when init failed; the forced track is reset to 0 so the music outside the battle
    // is free again.
    rules.end();
    if (soundObj) {
        soundObj->stopTrack();
        soundObj->setForcedTrack(0);
    }
}

short PlWar::tick()
{
    if (musicOn() && soundObj->trackStatus() == 3)
        soundObj->playTrack(cdTrack);
    // Draws nothing unless the pointer is wanted and my_peo_no is a valid party index.
    if (showPointer != 1 || rules.my_peo_no < 0 || rules.my_peo_no >= rules.count(kPartySide))
        return 1;
    stage.showPointer(rules.my_peo_no, pointerFrame);
    // The machine's wait keeps the keys pressed meanwhile for the menu and the auto battle.
    pc::delay(100);
    stage.hidePointer();
    // Frames cycle 0..7: after frame 7 comes frame 0.
    pointerFrame = int16_t((pointerFrame + 1) % 8);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// What the rules show.

void PlWar::message(short sentence, short ticks, const int16_t* subSentences,
                    const int16_t* insertColours, const int32_t* numbers)
{
    // In auto mode no message is shown and nothing waits.
    if (rules.autoMode)
        return;
    Invalidated off(this);
    // The box puts back what it covered: the battle draws straight to the screen and never
    // draws the battlefield again by itself.
    MessageDialog* box =
        new MessageDialog(kMessageX, kMessageY, kMessageW, kMessageH, 104, this, 1);
    box->setFrame(borderFor(box, kMessageW, kMessageH));
    box->setBaseImg(&basePicture());
    box->setText(textObj, sentence, 1, kTextColour);
    box->setSubSentences(subSentences);
    box->setNumbers(numbers);
    box->setInsertColors(insertColours);
    box->setMovable(0);
    // A non-positive wait becomes 120 ticks.
    box->modal(ticks > 0 ? ticks : short(120));
    box->destroy();
}

void PlWar::say(short sentence, short role, short ticks)
{
    int16_t subs[5] = {-1, -1, -1, -1, -1};
    // Each insert has colour 184, the name colour of the panels; only the first insert is used,
    // for a role.
    int16_t colours[5] = {184, 184, 184, 184, 184};
    int32_t numbers[5] = {};
    // Sentence role + 1 is the role's name, as on the status panel.
    if (role >= 0)
        subs[0] = short(role + 1);
    message(sentence, ticks, subs, colours, numbers);
}

void PlWar::sound(const char* file)
{
    // Silent without a sound object, with the effect volume at 0, or for a null file.
    if (soundObj && pdState.effectVolume != 0 && file)
        soundObj->playSound(path(file).c_str());
}

bool PlWar::exists(const char* file) { return file && pl::fileExists(path(file).c_str()); }

void PlWar::animation(const char* file, bool mirrored)
{
    stage.playAnimation(path(file).c_str(), mirrored, pdState.fastBattle == 1);
}

void PlWar::hitFlash(short side, short i)
{
    if (rules.autoMode || i < 0 || i >= rules.count(side))
        return;
    // The asleep mark comes back after the flash under the same test drawFighter uses: alive with
    // ready below 1.
    stage.hitFlash(side, i, rules.alive(side, i) && rules.order(side, i).ready < 1);
}

void PlWar::fall(short side, short i)
{
    if (i < 0 || i >= rules.count(side))
        return;
    // In auto mode the fall is not skipped but happens at once.
    stage.fall(side, i, rules.autoMode != 0);
}

void PlWar::floatNumber(short side, short i, int32_t value)
{
    if (!rules.autoMode && i >= 0 && i < rules.count(side))
        stage.floatNumber(side, i, value);
}

void PlWar::drawPanel(short side, short i)
{
    if (i < 0 || i >= rules.count(side))
        return;
    const ROLE_STATS& s = rules.stats(side, i);
    // The name is the member's current role, not the role its picture or portrait is drawn from.
    stage.drawPanel(side, i, rules.roleOf(side, i), s.life, s.maxLife, s.spirit, s.element);
}

void PlWar::blink(short side, short i, short times, short ms)
{
    // A negative ms is clamped to 0.
    if (!rules.autoMode && i >= 0 && i < rules.count(side) && rules.alive(side, i))
        stage.blink(side, i, times, uint32_t(std::max<short>(ms, 0)));
}

void PlWar::blinkReady(short times)
{
    // Every ready fighter blinks together: all erased, 30 ms, all drawn, 30 ms, for each of
    // `times` rounds; auto mode does not skip it.
    for (short k = 0; k < times; ++k) {
        for (short side : {kEnemySide, kPartySide})
            for (short i = 0; i < rules.count(side); ++i)
                if (rules.alive(side, i) && rules.order(side, i).ready > 0)
                    stage.eraseFighter(side, i);
        pc::delay(30);
        for (short side : {kEnemySide, kPartySide})
            for (short i = 0; i < rules.count(side); ++i)
                if (rules.alive(side, i) && rules.order(side, i).ready > 0)
                    stage.drawFighter(side, i);
        pc::delay(30);
    }
}

void PlWar::eraseFighter(short side, short i)
{
    if (i >= 0 && i < rules.count(side))
        stage.eraseFighter(side, i);
}

void PlWar::drawFighter(short side, short i)
{
    if (i < 0 || i >= rules.count(side) || !rules.alive(side, i))
        return;
    // Erasing first puts the background back, so the new picture never lies over what was drawn
    // before.
    stage.eraseFighter(side, i);
    stage.drawFighter(side, i);
    if (rules.order(side, i).ready < 1)
        stage.drawAsleep(side, i);
}

void PlWar::asleepMark(short side, short i)
{
    if (i >= 0 && i < rules.count(side))
        stage.drawAsleep(side, i);
}

void PlWar::portrait(short side, short i)
{
    if (i < 0 || i >= rules.count(side))
        return;
    // An enemy's portrait has room only beside fighters of the common width.
    if (side == kEnemySide && stage.enemyWidth() != PlStage::kFighterW) {
        stage.clearPortraits();
        return;
    }
    // A role without a portrait gives -1, which leaves both places put back and empty.
    stage.drawPortrait(side, portraitOf(ownRole(side, i)));
}

void PlWar::wait(short ms)
{
    // Zero or negative waits return at once.
    if (ms > 0)
        pc::delay(uint32_t(ms));
}

bool PlWar::keyPressed()
{
    // The latch is cleared whether or not a key was waiting.
    const bool pressed = keyLatched || biosKeyWaiting();
    keyLatched = false;
    return pressed;
}

void PlWar::clearKeys()
{
    GNotifier::clearKey();
    keyLatched = false;
}

// ---------------------------------------------------------------------------------------------
// The seam.

void PlBattle::fight(FIGHT_PARAMS& params)
{
    PlWar* war = new PlWar(nullptr, params);
    if (war->init())
        war->run();
    // end and destroy run even when init failed.
    war->end();
    war->destroy();
    // Only a won battle pays.
    if (params.result != kWon) {
        params.money = 0;
        params.learnedArt = -1;
    }
}

}  // namespace story
