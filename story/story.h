// The role-playing mode's script engine. The story is data: the action file "pflow.atn" holds
// numbered records of 16-bit words, each a small program of story steps, which the engine
// finds by number and interprets. Around it live what the scripts share: the triggers the view
// calls after a step, a scene entry, an event point and a talk, the numbered scripted events,
// the battle runner and the cut-scene routines.
//
// story.cpp holds the action file, the interpreter and the primitive story operations;
// story_trig.cpp the triggers, story_talk.cpp the talks they play themselves and story_ride.cpp
// the rides; story_event.cpp the scripted events and story_choice.cpp those that turn on a
// choice; story_battle.cpp the battle runner; story_cut.cpp the cut-scenes.
//
// Everything the engine asks of the screen goes through a few protected virtual members, so
// the engine runs, and is tested, without a view.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include "lib/theobj.h"
#include "storyif.h"

class GRole;
struct SCENE_LINK;

namespace story {

class PView;
class StoryPeopleArray;

// The action file's words.
constexpr int16_t kActionKind = 10000, kTalkKind = 10001;
enum Opcode : int16_t {
    kOpSay = 10002,       // role, text
    kOpEvent = 10003,     // event
    kOpBattle = 10004,    // battle
    kOpFlag = 10005,      // flag
    kOpWalk = 10006,      // role, direction, steps
    kOpPlace = 10007,     // role, x, y
    kOpFace = 10008,      // role, direction
    kOpFadeOut = 10009,   //
    kOpFadeIn = 10010,    //
    kOpRecentre = 10011,  //
    kOpWait = 10012,      // ms
    kOpMessage = 10013,   // text
    kOpCall = 10014,      // action
    kOpRemove = 10015,    // role
    kOpTreasure = 10016,  // item
};

constexpr uint8_t kArrowScans[4] = {72, 80, 75, 77};  // facings 0 up, 1 down, 2 left, 3 right
constexpr short kCellPixels = 40;

// The story's own files that no other part of the game names.
constexpr const char* kSpecialFrame = "oldhome.frm";  // the special scene
constexpr const char* kSpecialRoles = "oldhome.rle";
constexpr const char* kDemoFrames[4] = {"demo1.frm", "demo2.frm", "demo3.frm", "demo3b.frm"};
constexpr const char* kDemoRoles[4] = {"demo1.rle", "none", "demo3.rle", "demo3b.rle"};

// A one-shot movie at a place of the map (map pixels).
struct MovieShot {
    const char* file;
    short x, y;
};

// Set when a lost battle ends the game: the running action record stops after its step, and
// every record that called it.
extern short stopScript;
// Set when the game of the mode has ended (a lost battle, the end of the story): every event
// loop of the mode, nested ones too, ends; cleared by a new game.
extern short gameEnded;

class Story : public TheObj, public StoryScript {
public:
    static constexpr int kMaxCallDepth = 16;  // nested action records
    // Steps (a walk counts its cells) of one record started from outside, nested records
    // included: a few records that call each other several times would otherwise run for
    // hours within the depth above.
    static constexpr int32_t kMaxSteps = 10000;
    static constexpr int32_t kMaxItemBytes = 1 << 20;

    // An engine without records.
    Story();
    // Keeps the view and loads "pflow.atn".
    explicit Story(PView* view);
    ~Story() override;
    Story(const Story&) = delete;
    Story& operator=(const Story&) = delete;
    short destroy() override;

    // Reads an action file. Its header, length and chain of records are checked; on any fault
    // the engine holds no records. 1 when read.
    short load(const char* path);
    // Word index of the first record of that kind and id, -1 when there is none.
    int32_t findAction(short id) const { return findRecord(kActionKind, id); }
    int32_t findTalk(short id) const { return findRecord(kTalkKind, id); }
    short recordCount() const { return recordCount_; }
    const std::vector<int16_t>& items() const { return items_; }

    // ---- What the view calls (storyif.h). ----
    short onStep(short scene, short x, short y) override;
    short onSceneEnter() override;
    short onEventPoint(short point, short scene, short x, short y) override;
    short talk(short role, short talkNumber, short sceneSlot) override;
    short giveItem(short item) override;
    // kind 1: action record `id`; any other kind: talk record `id`. 0 when it is missing or
    // has no body, else 1.
    short runAction(short id, short kind) override;
    short runBattle(short value) override { return runBattle(value, -1); }
    short playJumpMovie() override;
    short runDemo() override;

    // ---- Primitive story operations. ----
    virtual short joinParty(short role);
    virtual short leaveParty(short role);
    virtual void removeRole(short role);
    // A speech box of `role` with sentence text + 799: layout 1 with the portrait. Ticks 0
    // waits for a key, above 0 closes after that many ticks, below 0 waits a second. 1.
    virtual short say(short role, short text, short layout, const int16_t* subs,
                      const int32_t* numbers, short ticks);
    virtual void showMessage(short x, short y, short w, short h, short sentence,
                             const int16_t* subs, const int32_t* numbers, short ticks);
    virtual void moveRole(short role, short direction, short steps, short delayMs, short redraw);
    // A scripted event; its number.
    virtual short runEvent(short event);

    // ---- The battle runner (story_battle.cpp). ----
    virtual short runBattle(short battle, short enemy);
    virtual short startBattle(short battleId, short scene, short enemy, short member);
    // The battle background of a battle without a table entry, by the scene and the leader's
    // cell.
    static short backgroundFor(short scene, short x, short y);

    // ---- Rides and members left behind (story_ride.cpp). ----
    void carrierRide(short x, short y);
    void boatRide(short direction);
    void dropMember(short role);

    // ---- Cut-scenes (story_cut.cpp). ----
    void loadRoles(const char* name);
    void loadCarrierRoles(const char* name);
    void loadBoatRoles(const char* name);
    virtual void vanishRole(short role);
    void vanishRole34();
    // The role hidden while a clip plays at its cell (in 40 x 40 cells) moved by (dx, dy), after
    // the sound; shown again afterwards. Nothing when it is not on the map.
    void clipOverRole(short role, const char* sound, const char* clip, short dx, short dy);
    void illMovie(short type);
    void riseAt(short type, short full);
    void flyAway(short role, short distance, short direction, short spin);
    void consultMovie();
    void attackMovie(short role, short direction);
    void attackAllMovie();
    void attackAtRole31();
    void threeAttacks();
    void fingerMovies();
    void bigHeadMovie();
    void explodeRole(short role);
    void arrowAndFlower();
    void arrowAtRole49();
    void role10Clip(short part);
    void paperClip();
    void fightSequence();
    void enterBigMap();
    short enterSpecialScene();
    void flashList(short x, short y, const int16_t* sentences, short count, short highlight);

    // Ends the game of the mode (gameEnded, stopScript) and the event loops.
    void endGame();
    short endWatch();

    // Counters for tests: one-shot movie runs, drawn steps of flights.
    int moviesPlayed = 0;
    int flySteps = 0;

    short lastSpeaker = 0;     // the last role above 1 that spoke: the enemy of record battles
    short talkPartner = 0;     // the role of the current talk
    short encounterSteps = 0;  // steps on the random-encounter scene

protected:
    // ---- What the engine asks of the screen; nothing without a view. ----
    virtual void showView();  // the view's show (update)
    virtual void drawView();  // the view's draw
    virtual void fadeOut(short step);
    virtual void fadeIn(short step);
    virtual void recentre();
    virtual void wait(short ms);
    // A key press to the view's own key handler: the party walks as the player would.
    virtual void pressKey(uint8_t scan);
    virtual short choose(short x, short y, const int16_t* sentences, short count);
    virtual void clearKeys();
    virtual short playClip(short x, short y, const char* path, short firstOnly);
    virtual void playSound(const char* name);
    // An extra role file under peo\ with that people set (null: the scene's).
    virtual void loadRolesWith(const char* name, StoryPeopleArray* people);

    // A party or scene role by id (party first); null when it is on neither.
    GRole* findRole(short id) const;
    GRole* findRoleSceneFirst(short id) const;
    // The scene slot of `role`, the party slot, or the role (scene first) that a step named
    // `what` ("join", "drop", ...) acts on; when it is not there, -1 or null, and a line says
    // so.
    short sceneSlotFor(short role, const char* what) const;
    short partySlotFor(short role, const char* what) const;
    GRole* roleFor(short role, const char* what) const;
    short leaderId() const;
    // Screen place of a role's cell, in the play window's cells (40 x 40 without a view), or in
    // cells of cw x ch pixels.
    void cellOf(const GRole& r, short* x, short* y) const;
    void cellOf(const GRole& r, short* x, short* y, short cw, short ch) const;
    // A one-shot movie at the role's cell on the map, moved by (dx, dy) pixels.
    MovieShot shotAt(const GRole& r, const char* file, short dx, short dy) const;
    // The role's picture slid by dy pixels, pxStep a frame.
    void slideRole(GRole& r, short dy, short pxStep);
    // The role hidden, the vanishing clip played, the role shown again.
    void appear(short role);
    // The roles all hidden first, then appearing one after another.
    void appearInTurn(std::initializer_list<short> roles);
    // The party from slot `first` on off the map.
    void hideParty(short first = 0);
    // vanish r: the vanishing effect, then off the map.
    void vanish(short role);
    // The role turns toward the other (both searched in the party first).
    void faceRole(short who, short toward);
    // The two-answer choice of the events (sentences 327, 328): 0 the first, 1 the second or Esc.
    short choice();
    // Role `role`'s two attributes, attack and magic raised by `by`, each at most to 100.
    static void strengthen(short role, int by);
    void playTrackAgain(short track);
    // Events 46 (books kept too) and 101. 0 when the way back did not load (nothing changed).
    short returnFromFlashback(bool withBooks);
    void choiceOfRole65(bool played);
    short pickMember();
    void trial();
    short goThrough(const SCENE_LINK& link, short state);
    virtual void playMovies(std::initializer_list<MovieShot> shots, short ms,
                            const char* sound = nullptr, short soundAt = -1,
                            const std::function<void()>& afterFrame = {});
    // Speech r:t with the portrait (layout 1) or without (0), waiting for a key.
    void speak(short role, short text, short layout = 1)
    {
        say(role, text, layout, nullptr, nullptr, 0);
    }
    // The usual message box at (100, 379) of 300x60 for 150 ticks.
    void message(short sentence, const int16_t* subs = nullptr);
    // Sentences from..to spoken by a and b in turn, a first.
    void converse(short a, short b, short from, short to);
    // The lines spoken one after another, each as speak() says it.
    struct Line {
        short role, text;
    };
    void speakLines(std::span<const Line> lines);
    // The view back after a fade-out that moved the roles: centred, shown, faded in, the keys
    // pressed meanwhile dropped, and a 200x60 note of what happened for 150 ticks.
    void backWithNote(short note);
    // The party walks n cells: key presses of the direction.
    void walk(short direction, short n);
    void restoreParty();
    void rebuildSceneRoles();
    // A scene role off the map, one fewer counted.
    void clearRole(GRole& role);
    void stepRole(short id, short direction, short delayMs, short redraw);
    // Roles first..last step together `times` times in that direction, drawn after each step.
    void marchRoles(short first, short last, short direction, int times);
    bool flag(int n) const;
    void setFlag(int n, short value = 1);

    PView* view = nullptr;

private:
    int32_t findRecord(int16_t kind, short id) const;
    short runRecord(int32_t r, int depth);
    // The carrier steps n cells in that direction, each with the key press that takes the
    // leader along.
    void ride(GRole& carrier, short n, short direction);
    void sceneEnterPass1(short s, short p);
    void sceneEnterPass2(short s, short p);
    void sceneEnterPass3(short s, short p);
    // The talks the story plays itself (story_talk.cpp).
    short specialTalk(short role, short talkNumber, short sceneSlot);
    void leadAway(short slot);
    void pairTalk(short part);
    void talkWithRole74(short part);
    void talkWithRole28(short part);
    void talkWithRole67();
    void sceneOneSequence();
    void battleConsequence(short battle, short result, short enemy);

    short reacted_ = 0;
    std::vector<int16_t> items_;
    short recordCount_ = 0;
    int depth_ = 0;
    int32_t steps_ = 0;  // of the record started from outside
};

}  // namespace story
