// The strategy game's main screen: the party walking over the current scene (a city or a world
// area) among the scene's people, on the engine's map window in walk mode 3. It owns the
// game's keyboard (walking, the command menu, the overview map, talks and searches, and a
// hidden command mode switched by typed words), reacts to every step of the party (scene
// links, harbours, springs, months, ambushes), and gives the whole game its message boxes,
// lists and panels. One view lives per game; every dialog has it as parent.
#pragma once

#include <bitset>
#include <cstdint>

#include "engine/gdialog.h"
#include "engine/gmapwin.h"
#include "sdata.h"
#include "sdata_view.h"

class GDialog;
class GListBox;
class MessageDialog;

class SView : public GMapWin, public SDataView {
public:
    static constexpr short kTypedKeys = 32;

    explicit SView(GWindow* parent);
    ~SView() override;

    // ---- The map window's operations and hooks this view changes. ----
    short destroy() override;
    short sysDraw() override;
    short key(uint8_t scan, uint8_t ascii) override;
    // A treasure still there blocks its cell: the party searches it instead of walking onto it.
    short isBlocked(short x, short y) override;
    short afterLayer0() override;  // the treasure markers
    short afterLayer1() override { return 1; }

    // ---- Scene. ----
    // Binds the view to the scene the game data hold: buffers, layers, bit maps, the lead and
    // up to 96 of the scene's people. 1. The game state runs it too, through the hooks the view
    // sets, whenever a scene is loaded.
    short setupScene();
    // The lead in the map window's party slot, the only one it shows.
    void showLead();
    short cycleWater();  // every 20 ticks: palette entries 8..15 turn one place
    short secondTick();  // every second: the automatic months, the CD track restarted
    void removeSceneOfficer(short officer) override;
    void addSceneRole(ROLE_RECORD* record);

    // ---- Steps (sview_step.cpp). ----
    short afterStep();
    short enterLink(short cellCode, short x, short y);
    short captureCheck(SCENE_LINK* link);
    short changeScene(SCENE_LINK* link, short x, short y, short flag);
    void leaveCity(short city);
    short tryAmbush();
    short searchTreasure();

    // ---- Boxes and lists (sview_box.cpp). ----
    void messageBox(short x, short y, short w, short h, short sentence, const int16_t* subs,
                    const int32_t* numbers, short ticks) override;
    void noticeBox(short x, short y, short w, short h, short sentence, const int16_t* subs,
                   const int32_t* numbers, short ticks) override;
    virtual short roleSays(short officer, short n, short portrait, const int16_t* subs,
                           const int32_t* numbers, short ticks);
    short chooseItem(short x, short y, const int16_t* items, short count) override;
    short chooseItem(short x, short y, const int16_t* items, short count, GWindow* owner);
    short chooseInsertItem(short x, short y, const int16_t* items, const int16_t* inserts,
                           short count, GWindow* owner);
    virtual short chooseNumber(short x, short y, const int32_t* numbers, short count,
                               GWindow* owner);
    short multiList(short x, short y, const int16_t* items, int16_t* chosen, short count,
                    GWindow* owner, short maxChoices);
    // multiList with the troop panel below it: the officer under the cursor and his troops.
    short officerMultiList(short x, short y, const int16_t* items, int16_t* chosen, short count,
                           GWindow* owner, short maxChoices);
    void openOfficerPanel();
    void closeOfficerPanel();
    short showOfficerTroops();
    // The officers who fight a war the player takes part in: the list with the troop panel.
    short chooseOfficers(const int16_t* items, short count, int16_t* chosen,
                         short maxChoices) override;
    static short compactChoices(int32_t* five);
    // The title menu's list of the ten save slots, which Esc does not leave. 1 when a game was
    // loaded and entered; 0 when the slot could not be loaded (a message says why).
    short loadList(short mode);
    // The ten save slots at (280, 100), the one last saved marked, with `owner` invalid
    // meanwhile: the slot's index 0..9, or -1 for none (Esc, where `cancellable`).
    short chooseSaveSlot(GWindow* owner, short cancellable = 1);
    // One column of `count` sentences `w` wide at (x, y), with their inserts when given and
    // `owner` invalid meanwhile: the index chosen, or -1 for none (Esc, where `cancellable`).
    short chooseInColumn(short x, short y, short w, const int16_t* items, const int16_t* inserts,
                         short count, GWindow* owner, short cancellable = 1);
    // A short English line in a framed box until a key or three seconds, for what the game's
    // sentences have no words for; `owner` is invalid meanwhile, so its keys reach the box.
    void sayInEnglish(const char* text, GWindow* owner);
    void framed(GWindow* w);  // base picture and a border of the six border pictures
    // An FLC animation at (x, y): once 1 shows its first frame only; direct 0 lays each frame
    // over what the screen held, colour 0 transparent. 1 played, 0 failed.
    virtual short playFlc(short x, short y, const char* path, short once, short direct);

    // ---- What the world's rules ask of the screen. ----
    void leaveThroughLastLink() override;
    void stopGame() override;
    short battleScreen() override;
    // The battle's officer sheet (statdlg.cpp) and its goods dialog in battle mode (goodlg.cpp).
    void officerSheet(short officer, short readOnly) override;
    short battleGoods(short officer) override;

    // The hidden command mode and its switches, which outlive views.
    static short hiddenMode, autoMonths, stepMonthsOff;
    static char typedKeys[kTypedKeys];

    short getDrawBusy() const { return drawBusy; }
    const uint8_t* getWaterColours() const { return waterColours; }

    // ---- Talks (sview_talk.cpp). ----
    // The person one to three cells ahead of the lead answers: 1 when somebody was there.
    // (talk() is the key handler's hook below.)
    short giveAdvice(short officer);
    void chatter(short officer);
    // 1 when n is a teacher's talk number and the teaching ran.
    short specialTalk(short officer, short n);
    // The report of one of the player's officers at court, kinds 0..9.
    void reportTalk(short officer, short kind);
    void recruit(short officer, short person);
    void exchange(short officer);

    // ---- Shops and barracks (sview_shop.cpp): 0 when the first list was cancelled. ----
    short barracks();
    short weaponShop();
    short armourShop();
    short provisionShop();
    short goodsShop();
    // The three panels under a shop's list: the goods' second name, its price, the money.
    void openShopPanels();
    void closeShopPanels();
    short showShopItem();

protected:
    // Where the command menu and the game's other dialogs come in; the view runs without them.
    virtual void commandMenu();               // menudlg.cpp
    virtual short talk();                     // sview_talk.cpp
    virtual void openShop(short kind);        // sview_shop.cpp
    virtual void showOfficer(short officer);  // statdlg.cpp
    void overviewMap();
    bool typedEnds(const char* word, bool exactCase) const;
    bool typedNumber(long* value) const;
    void hiddenCommand();
    void reRegisterScene();
    // The list of chooseInsertItem, or of chooseNumber when `numbers` are given.
    short chooseInList(short x, short y, const int16_t* items, const int16_t* inserts,
                       const int32_t* numbers, short count, GWindow* owner);
    short multiList(short x, short y, const int16_t* items, int16_t* chosen, short count,
                    GWindow* owner, short maxChoices, bool troops);
    void notice(const char* text);

    MessageDialog* messageDialog = nullptr;
    GDialog* menuDialog = nullptr;
    GListBox* openList = nullptr;
    GListBox* openMultiList = nullptr;
    GDialog* officerPanel = nullptr;
    int16_t drawBusy = 0;
    int16_t talkBusy = 0;
    int16_t stepBusy = 0;
    uint8_t waterColours[24] = {};
    // The shop panels while a shop's list shows, and whether its prices are what a sale gives.
    GDialog* shopNamePanel = nullptr;
    GDialog* shopPricePanel = nullptr;
    GDialog* shopMoneyPanel = nullptr;
    int16_t sellPrices = 0;
    short goodsShopOf(short kind);
    // The treasures already said to hold nothing the map can mark.
    std::bitset<kTreasures> unmarkedTold;
};

// The overview map that F1 shows: the country's picture "smap.dat" put straight onto the
// screen with the 45 cities' names over it, and a square blinking once a second where the
// party is (on its city's name, or where its last cell of a world area lies on the country).
// The dialog itself stands off the screen and draws nothing; Esc ends its modal loop.
class SmapDialog : public GDialog {
public:
    explicit SmapDialog(GWindow* parent);
    ~SmapDialog() override;
    short destroy() override;
    short key(uint8_t scan, uint8_t ascii) override;
    // The picture and the names; 1 (a missing picture is said on the console).
    short open();
    // The timer: the 7 x 7 square in the next of the colours 255 and 103.
    short blink();

private:
    static void markerAt(short* x, short* y);
    uint8_t blinkColour = 103;
};

// The one map view; null while no game runs.
extern SView* mapView;
// The palette read at start, and the two screen buffers the view composes into.
extern uint8_t gamePalette[768];
extern char* screenBuffers[2];
// The strategy program's ends of the main loop.
extern short quitRequested;
extern short gameWon;
