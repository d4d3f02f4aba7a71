// The strategy game's battle screen: the battlefield, the two lines of soldiers and their
// panels, and the command panel, drawn over the rules of warrules.h. The rules report what
// happens (panels, soldiers, units leaving the field); the screen draws it.
//
// Pictures are read once at set-up. Every record is checked against the size the screen
// draws it at; a file that is missing or does not hold its records whole counts as missing.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/gwindow.h"
#include "waranim.h"
#include "warduelwin.h"
#include "warrules.h"

// Screen places (640x480).
constexpr int kPanelY[2] = {50, 382};  // [player]
constexpr int kSoldierY[2] = {158, 314};
constexpr int kMarkerY[2] = {30, 370};
constexpr int kCommandPanelX = 150, kCommandPanelY = 220;
inline int panelX(int i) { return 112 + 80 * i; }
inline int soldierX(int i) { return 119 + 80 * i; }
inline int markerX(int i) { return 142 + 80 * i; }

// The battle window: a full-screen window of the event loop that takes no key itself (orders
// are given through its modal bars, lists and dialogs), with the animation timer that blinks
// the marker over the unit being ordered and steps the soldiers.
class WarWindow : public GWindow, public WarReport {
public:
    explicit WarWindow(WarDice& dice = warRandomDice());
    ~WarWindow() override;
    WarWindow(const WarWindow&) = delete;
    WarWindow& operator=(const WarWindow&) = delete;
    short destroy() override;
    short key(uint8_t, uint8_t) override { return 1; }

    // The set-up: the rules' sides from the block, the pictures, the battlefield with every
    // soldier and panel, and the command panel. 0, with a line on standard error, when the
    // block cannot be fought or a picture the battle cannot do without is missing; nothing
    // may run then, and the war is decided without the screen.
    short init(WAR_PARAMS& params);
    // The command loop until one side is beaten or the player's retreat is carried out; the
    // outcome is then in the block given to init. 1.
    short run();
    // Fades the battle out and leaves the screen black. 1.
    short end();

    // The animation timer (every 10 ticks, drawing only while animationOn is 1).
    short onTimer();

    // A sentence in the standard box at (x, y), w x h, with its inserts, for ticks hundredths
    // of a second (120 shows 80; 0 waits for a key). During automatic battle a key pressed
    // before or while it shows stops the automatic battle.
    void showMessage(short x, short y, short w, short h, short sentence, short ticks,
                     const int16_t* inserts = nullptr, const int16_t* colours = nullptr,
                     const int32_t* numbers = nullptr);
    // One of `count` sentences in a framed list (style 3: a small one of two answers; 1: four
    // columns of up to 16 rows; 0 and 2: one column): the index, -1 for Esc or an empty list.
    short chooseFromList(short count, const int16_t* sentences, short style);
    void playMusic();
    // The battle's CD track again when it has stopped (a hard-disk install with music on).
    void keepMusicPlaying();
    void playSound(const char* file);

    // ---- Commands (halwar_cmd.cpp). ----
    // The command icon bar for unit my_peo_no: iconChoice 0..7, -1 for Esc.
    void openIconBar();
    // A unit of one side (player true) chosen with the marker, -1 for Esc.
    short chooseTarget(bool player);
    // The command `icon` of the bar for unit my_peo_no; false when it was refused and the bar
    // opens again for the same unit (a charge the unit may not lead).
    bool command(short icon);
    void commandAttack();
    void commandDuel();
    void commandSpecial();
    void commandStatus();
    void commandCharge(bool& refused);
    void commandGoods();
    void commandRetreat();
    // The officer's sheet; his formation may be changed on it unless `enemy`.
    void showStatus(short officer, bool enemy);
    // Turns run by the computer for both sides until a key stops them or a side is beaten.
    void automaticBattle();
    void hideCommandPanel();

    // Drawing.
    void drawPanel(bool player, int i);
    void drawSoldier(bool player, int i, int frameNo);
    void drawCommandPanel();
    void loadSoldierFrames(bool player, int i);
    void leaveField(bool player, int i);
    // The soldiers' step of the animation timer: every unit with troops shows frame 0 (with
    // its confusion mark), then every one that is not confused shows frame 1, in turn.
    void animateSoldiers();
    // The marker's step: shown (or the field under it) for up to 0.3 s, a key cutting it short.
    void blinkMarker();

    // What the rules report.
    void report(const WarEvent& e) override;
    int answerChallenge(int16_t challenged, int16_t challenger, int16_t kind) override;

    // ---- Animations and the duel screen (halwar_anim.cpp), the results (halwar_results.cpp).
    // Plays what the rules report beyond panels, soldiers, messages and sounds: walks, bolts,
    // FLC animations, hit flashes, rising numbers, a unit dissolving (before its panel goes),
    // the duel screen.
    void animate(const WarEvent& e);
    int exchangeFrames(const char* flc) override;
    // The end of the battle on the screen once a side is beaten or the player retreated: the
    // rewards and results into the block given to init, with their messages.
    void showResults();

    WarRules rules;
    WarAnimations anim{*this};
    WarDuelWindow duelScreen{*this};

    // The pictures (image buffers: int16 width, int16 height, pixels).
    using Image = std::vector<char>;
    Image digits[10], markers[2], confusedMark, magicBolt, magicBoltEnemy, panelFrame;
    Image fieldPicture, iconPanel, iconPanelBackground;
    Image icons[16];                          // normal and highlighted of the eight commands
    Image markerBackground;                   // the screen under the blinking marker
    Image sprites[2][kSideUnits][2];          // [player][unit][frame]
    Image soldierBackgrounds[2][kSideUnits];  // the screen under each soldier
    Image panelBackgrounds[2][kSideUnits];    // the screen under each panel
    Image portraits[2][kSideUnits];           // empty when "mirsh.raw" has none
    Image troopDigitsBackground, moraleBarBackground;
    bool panelBackgroundsTaken = false;
    int16_t soldierFrame = 1;  // the frame the next animation step shows is 1 - soldierFrame
    int16_t animationOn = 0;   // the timer draws
    int16_t markerPhase = 0;   // 0 the marker shows next, 1 the field under it
    int16_t autoAbort = 0;     // a key was pressed during automatic battle
    int16_t iconChoice = -1;
    int16_t commandDone = 0;

private:
    short setUpScreen(WAR_PARAMS& params);
    bool drawn_ = false;  // set-up has drawn the battlefield
};

// The battle of warParams fought on the screen, from set-up to the fade at its end: 1, or 0
// when the set-up failed (nothing was fought, nothing changed).
short fightOnScreen();
