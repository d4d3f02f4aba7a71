// The role-playing mode's one screen: the play window over the loaded scene, on which the party
// walks. It cycles two groups of palette colours, moves the scene's movies, keeps the CD track
// playing, turns Esc into the game menu and Space into talking, flash-backs and searching, and
// gives the menu, the scripts and the battle their modal boxes, lists, animations, item
// discarding and map cell changes. A hidden debug console lives in its key handler.
//
// pview.cpp holds set-up, keys, the console and the timers; pview_box.cpp the boxes, lists and
// animations; pview_step.cpp what happens after a step (links, scene changes, event points,
// structures, flash-backs, the movie pass); pview_talk.cpp talk and search.
#pragma once

#include <cstdint>
#include <vector>

#include "gplaywin.h"
#include "pdata.h"

class GDialog;

namespace story {

class StoryListBox;

class PView : public GPlayWin {
public:
    static constexpr int kTypedKeys = 32;  // 31 characters and the terminating zero
    static constexpr short kCyclePeriod = 40, kMoviePeriod = 20, kTrackPeriod = 20,
                           kDemoPeriod = 200;
    static constexpr int kStones = 28;
    static constexpr short kClipCount = 5;
    static constexpr const char* kClipPrefix = "clip";  // mov\clip{1..5}{a,b}.flc
    static constexpr short kCell = 40;

    explicit PView(GWindow* parent);
    ~PView() override;
    short destroy() override;
    short key(uint8_t scan, uint8_t ascii) override;
    short draw() override;

    // Builds the play window from the loaded scene, the party and the scene roles. 1.
    short setupView();
    // The play window over the loaded scene's map alone: its cells, layers, mask and size, and
    // the cells the game drew on or erased; the roles come after.
    void setupMap();
    // Hands the party and the active scene roles (at most the window's 64) to the window; the
    // number of scene roles handed over.
    short registerRoles();
    void centerOnLeader();
    // While on, the leader may step on any cell (a ride over water or rock carries him).
    void passAnywhere(short on)
    {
        if (on)
            setPassCallback(objMethod(&PView::passAlways), this);
        else
            setPassCallback(nullptr, nullptr);
    }

    // ---- Boxes and lists (pview_box.cpp). ----
    // A framed message: ticks 0 waits until it is closed, above 0 closes after that many ticks,
    // below 0 only shows it.
    void messageBox(short x, short y, short w, short h, short sentence, const int16_t* subs,
                    const int32_t* numbers, short ticks);
    // One column of `count` sentences; the chosen index, -1 when cancelled. `owner` (may be
    // null) is not valid while the list runs.
    short chooseFromList(short x, short y, const int16_t* sentences, short count, GWindow* owner);
    // Cell changes made by the game: the index in the drawn-on list, -1 when it is full.
    short placeMapCell(short x, short y, short cell, short walkable, short layer);
    void removeMapCell(short x, short y, short layer, short redraw);
    // The player throws items away until n are gone or none can be thrown away. The number
    // thrown away.
    short discardItems(short n);
    // An FLC animation at (x, y): firstOnly 1 shows the first frame only; opaque 0 lays each
    // frame over what the screen held (colour 0 transparent). 1 played, 0 failed.
    short playFlc(short x, short y, const char* path, short firstOnly, short opaque);
    // Role clip n (0..4) in variant 0 or 1 with its sound, the screen under it put back.
    short playRoleClip(short n, short variant);

    // ---- Steps, links, scene changes, event points (pview_step.cpp). ----
    short afterStep();
    short enterLink(short code, short x, short y);
    short changeScene(const SCENE_LINK* link, short x, short y, short state);
    void eventPoint(short code, short x, short y);
    short flashBackPoint();
    // Type 0..2; 0 when it did not run (the way back could not be saved).
    short showFlashback(short type);
    void buildBridgeAcross(short x, short y, short n);
    void buildBridgeDown(short x, short y, short n);
    void buildRow(short x, short y, short n);
    void buildColumn(short x, short y, short n);
    void buildStoneBridge(short x, short y, short n);
    void openGate(short code);
    void resetStones();
    short partyAt(short x, short y) const;
    // The movies: a pass over the running ones (drawing those the story shows), the
    // after-layers callback and the timer.
    short moviePass(short drawFlag);
    short afterLayers();
    short movieTimer();
    // Forgets the stone puzzle's panel and sequence (a new game, a scene change).
    void forgetStones();
    static short stoneCount();
    static const int16_t* stones();

    // ---- Talk and search (pview_talk.cpp). ----
    short talk();
    short speechBox(short role, short sentence, short layout, const int32_t* numbers,
                    const int16_t* subs, short ticks);
    // The speech box itself, for the talks above and the scripts' speeches alike: talk number
    // `sentence` said by `role`, 480 x 170 with his portrait or 400 x 100 without, above the
    // command bar for a party member, else at the top left corner. 0 when the number names no
    // sentence (nothing is shown).
    short speech(short role, short sentence, bool portrait, const int32_t* numbers,
                 const int16_t* subs, short ticks);
    short search();
    short shopQuestion();
    short shopAnswered();  // the shop question's choice

    // ---- Timers. ----
    short cycleTimer();
    short trackTimer();
    short demoTimer();

    // ---- The console. ----
    static short debugMode();
    static const char* typed();
    short isCycling() const { return cycling; }
    void setCycling(short on) { cycling = on; }
    short inFlashBack() const { return flashBack; }
    short pendingMovie() const { return pendingSlot; }
    GDialog* getStonePanel() const { return stonePanel; }

protected:
    // The game menu (menudlg.cpp); a game that ended in it ends the loop running the view.
    virtual void gameMenu();
    // The trade dialog for the shop question's answer (traddlg.cpp).
    virtual void openShop(short level);
    void console();
    void showFlags();
    void notice(const char* text);
    bool typedEnds(const char* word) const;
    bool typedNumber(long* value) const;
    void framed(GWindow* w);
    short passAlways() { return 1; }
    // A step helper: the stone panel's drawing.
    void drawStonePanel();
    void placeStructureCell(short x, short y, short cell, short walkable);
    short itemChosen();
    short itemMoved();

    int16_t flashBack = 0;
    int16_t cycling = 1;
    int16_t pendingValue = -1, pendingSlot = -1;
    int16_t movieFinishBusy = 0, drawBusy = 0, movieBusy = 0;
    GDialog* itemPanel = nullptr;
    GDialog* stonePanel = nullptr;
    StoryListBox* itemList = nullptr;
    StoryListBox* shopList = nullptr;
    int16_t talkBusy = 0, stepBusy = 0;
    uint8_t cycleHigh[24] = {};
    uint8_t cycleLow[24] = {};
    int16_t timerBusy = 0;
    // The off-screen picture the view is composed in, when the program gave it none.
    std::vector<char> screen_;
};

// The flash-back's tint of one palette entry (6-bit red, green, blue).
void flashBackTint(uint8_t* rgb);

// The one view; null while none exists.
extern PView* playView;

}  // namespace story
