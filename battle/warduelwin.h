// The duel screen: the two officers' portrait panels over the duel ground, their morale as
// numbers and as two long bars that serve as life bars, and the exchanges played in the
// centre, frame by frame as the rules count them. When the duel is over the battlefield comes
// back with every panel and soldier.
#pragma once

#include <cstdint>
#include <memory>

#include "waranim.h"

class FlxPlayer;

class WarDuelWindow {
public:
    explicit WarDuelWindow(WarWindow& window);
    ~WarDuelWindow();
    WarDuelWindow(const WarDuelWindow&) = delete;
    WarDuelWindow& operator=(const WarDuelWindow&) = delete;

    // Draws what the rules report for DuelScreen, DuelMorale, ExchangeFrame, ExchangeEnd and
    // DuelEnd. False for the kinds it does not draw.
    bool play(const WarEvent& e);

    // Opens the exchange's animation and gives its frames; 0 when it cannot be played (missing,
    // damaged, larger than the screen, of 16 bits a pixel: the rules then run the exchange
    // without pictures).
    int exchangeFrames(const char* flc);

    // The pieces, in the order a duel uses them.
    void open(int16_t enemyOfficer, int16_t playerOfficer, int16_t kind);
    void drawPanels();
    void drawMorale();
    void exchangeFrame(int i, const char* sound);
    void endExchange();
    void close();

    // Screen places.
    static constexpr int kPanelX[2] = {0, 540}, kPanelY[2] = {0, 335};  // [player]
    static constexpr int kMoraleNumberX[2] = {340, 245}, kMoraleNumberY[2] = {10, 450};
    static constexpr int kBarLeft[2] = {102, 312}, kBarTop[2] = {4, 444};
    static constexpr int kBarLength = 226, kBarHeight = 30;
    static constexpr int kCentreX = 200, kCentreY = 150;
    // Morale bar colour by its length.
    static int barColour(int length);
    // Length of the bar of a morale.
    static int barLength(int morale);

    bool isOpen() const { return open_; }
    bool inExchange() const { return flc_ != nullptr; }

private:
    WarWindow& w_;
    bool open_ = false;
    bool panelsDrawn_ = false;
    int16_t officers_[2] = {-1, -1};  // [player]
    int16_t kind_ = 0;
    war::Image moraleStrips_[2];  // the ground under the morale numbers
    war::Image centre_;           // the battlefield's middle, put back behind the exchanges
    std::unique_ptr<FlxPlayer> flc_;
    std::vector<char> frame_;
    war::OnScreen part_;
    war::Image under_, shown_;
};
