// The strategy game's battle screen: the battlefield, the two lines of soldiers and their
// panels, and the command panel, drawn over the rules of warrules.h. The rules report what
// happens (panels, soldiers, units leaving the field); the screen draws it.
//
// Pictures are read once at set-up. Every record is checked against the size the screen
// draws it at; a file that is missing or does not hold its records whole counts as missing.
#pragma once

#include <cstdint>
#include <vector>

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

class WarWindow : public WarReport {
public:
    explicit WarWindow(WarDice& dice = warRandomDice());
    ~WarWindow() override = default;
    WarWindow(const WarWindow&) = delete;
    WarWindow& operator=(const WarWindow&) = delete;

    // The set-up: the rules' sides from the block, the pictures, the battlefield with every
    // soldier and panel, and the command panel. 0, with a line on standard error, when the
    // block cannot be fought or a picture the battle cannot do without is missing; nothing
    // may run then, and the war is decided without the screen.
    short init(WAR_PARAMS& params);

    // Drawing.
    void drawPanel(bool player, int i);
    void drawSoldier(bool player, int i, int frameNo);
    void drawCommandPanel();
    void loadSoldierFrames(bool player, int i);
    void leaveField(bool player, int i);
    // The soldiers' step of the animation timer: every unit with troops shows frame 0 (with
    // its confusion mark), then every one that is not confused shows frame 1, in turn.
    void animateSoldiers();

    // What the rules report.
    void report(const WarEvent& e) override;
    int exchangeFrames(const char* flc) override { return duelScreen.exchangeFrames(flc); }

    WarRules rules;
    WarAnimations anim{*this};
    WarDuelWindow duelScreen{*this};

    // The pictures (image buffers: int16 width, int16 height, pixels).
    using Image = std::vector<char>;
    Image digits[10], markers[2], confusedMark, magicBolt, magicBoltEnemy, panelFrame;
    Image fieldPicture, iconPanel, iconPanelBackground;
    Image sprites[2][kSideUnits][2];          // [player][unit][frame]
    Image soldierBackgrounds[2][kSideUnits];  // the screen under each soldier
    Image panelBackgrounds[2][kSideUnits];    // the screen under each panel
    Image portraits[2][kSideUnits];           // empty when "mirsh.raw" has none
    Image troopDigitsBackground, moraleBarBackground;
    bool panelBackgroundsTaken = false;
    int16_t soldierFrame = 1;  // the frame the next animation step shows is 1 - soldierFrame

private:
    bool drawn_ = false;  // set-up has drawn the battlefield
};
