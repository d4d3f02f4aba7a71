// The story battle's screen: one full-screen window for one battle. It holds the battle's rules
// and shows what they tell it (PlShow), asks the player for each party member's command with
// the command menu, the target pointer and the lists, and runs the turns.
//
// Made, set up (init), run, ended and destroyed in one call of the battle seam (PlBattle,
// registered as storyBattle by the program that carries the mode). The window draws straight
// to the screen; while a message, menu, pointer or list runs it is not valid, so keys reach
// only that. Keys that reach the window itself are swallowed and remembered: a key pressed
// during an auto battle stops it after the turn.
#pragma once

#include <cstdint>

#include "lib/gwindow.h"
#include "fight.h"
#include "plrules.h"
#include "plstage.h"

class MessageDialog;

namespace story {

class StoryListBox;

class PlWar : public GWindow, public PlShow {
public:
    static constexpr short kMessageX = 150, kMessageY = 280, kMessageW = 350, kMessageH = 120;
    static constexpr uint8_t kTextColour = 96;

    explicit PlWar(GWindow* parent, FIGHT_PARAMS& params = fightParams);
    ~PlWar() override;
    short destroy() override;
    short key(uint8_t scan, uint8_t ascii) override;

    // The set-up: the rules' sides, music and keys, the pictures, the battlefield and the
    // fighters. 0 when the battle cannot be fought (the block names nobody to fight, a
    // picture every battle needs is missing or short, memory is short): the result is then
    // kNoResult and nothing else of the battle must run but end() and destroy().
    short init();
    // Commands and turns until the battle is over; the result is in the block.
    void run();
    // Puts the enemies' statistics back and stops the battle's music.
    void end();

    // Every 10 clock ticks: the battle music goes on, and the pointer blinks over the member
    // whose command is being chosen.
    short tick();

    // ---- What the rules show (PlShow). ----
    void message(short sentence, short ticks, const int16_t* subSentences,
                 const int16_t* insertColours, const int32_t* numbers) override;
    void sound(const char* file) override;
    bool exists(const char* file) override;
    void animation(const char* file, bool mirrored) override;
    void hitFlash(short side, short i) override;
    void fall(short side, short i) override;
    void floatNumber(short side, short i, int32_t value) override;
    void drawPanel(short side, short i) override;
    void blink(short side, short i, short times, short ms) override;
    void blinkReady(short times) override;
    void eraseFighter(short side, short i) override;
    void drawFighter(short side, short i) override;
    void asleepMark(short side, short i) override;
    void portrait(short side, short i) override;
    void wait(short ms) override;
    bool keyPressed() override;
    void clearKeys() override;

    // ---- Commands. ----
    // The command menu for my_peo_no: the command chosen (0..7), -1 for Esc.
    short menu();
    // Carries out the menu's command (or Esc's step back).
    void command(short c);
    void cmdAttack();
    void cmdItem();
    void cmdSkill();
    void cmdAuto();
    void cmdDefend();
    void cmdStatus();
    void cmdJoint();
    void cmdFlee();
    // The target pointer over the living fighters of a side: the index chosen, -1 for Esc.
    short chooseTarget(short side);
    // A list of sentences with its information box; mode 0 skills, 1 items, 2 fighters.
    // `values` are the skills or items the entries show (null for fighters). The index
    // chosen, -1 for Esc; none without entries.
    short chooseFromList(short count, const int16_t* entries, short mode,
                         const int16_t* values = nullptr);
    // The status sheet of fighter i of a side.
    void showStatus(short side, short i);
    // A battle message of a sentence (150, 280, 350 x 120) with `name` (a role) as its first
    // insert when not -1.
    void say(short sentence, short role = -1, short ticks = 120);

    // The list's callbacks.
    short listMoved();
    short listChosen();
    short statusChosen();

    PlRules rules;
    PlStage stage;
    int16_t pointerFrame = 0;
    int16_t showPointer = 0;
    int16_t cdTrack = 2;
    int16_t commandDone = 0;
    int16_t setUp = 0;

protected:
    void loadFighterPictures();
    void drawSide(short side);
    bool musicOn() const;
    short ownRole(short side, short i) const;

    bool keyLatched = false;
    // The list running and its information box.
    StoryListBox* list = nullptr;
    MessageDialog* infoBox = nullptr;
    short listMode = 0;
    const int16_t* listValues = nullptr;
    short listCount = 0;
    // The fighters the status list shows: side and index per entry.
    int16_t statusSide[2 * kSideFighters] = {}, statusIndex[2 * kSideFighters] = {};
};

// The battle seam of the script engine: PlWar made, set up, run, ended and destroyed.
class PlBattle : public StoryBattle {
public:
    void fight(FIGHT_PARAMS& params) override;
};

}  // namespace story
