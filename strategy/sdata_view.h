// What the world's rules (the month, the events, the lords, the wars) ask of the screen: boxes
// with a sentence, questions, the choice of the officers who fight, the battle screen and the end
// of a lost game. The map view fills it in; tests fill it with a scripted stand-in. Without a
// view the rules run silently: boxes show nothing, every question is answered no, the first
// officers fight and wars are fought by duels.
#pragma once

#include <cstdint>

class SDataView {
public:
    virtual ~SDataView() = default;

    // The standard box at (x, y), w x h: the sentence with five sub-sentences (-1 unused) and
    // five numbers inserted. ticks 0 waits for a key; otherwise the box closes after ticks
    // hundredths of a second.
    virtual void messageBox(short x, short y, short w, short h, short sentence, const int16_t* subs,
                            const int32_t* numbers, short ticks);
    // The same box for news about the world; the view shows it only while newsOn is 1.
    virtual void noticeBox(short x, short y, short w, short h, short sentence, const int16_t* subs,
                           const int32_t* numbers, short ticks);
    // One choice among sentences at (x, y): the index chosen, -1 for none (Esc).
    virtual short chooseItem(short x, short y, const int16_t* items, short count);
    // The player picks up to maxChoices of the officers named by items (sentence 320 + id) with
    // their troops beside the list: the number chosen, their indices in chosen.
    virtual short chooseOfficers(const int16_t* items, short count, int16_t* chosen,
                                 short maxChoices);
    // An officer who joined a lord leaves the people standing in the scene.
    virtual void removeSceneOfficer(short officer);
    // The party is put out of the city it stands in, through the link it came in by (lastLink).
    virtual void leaveThroughLastLink();
    // The game is lost: the game loop ends when the rule that said so returns.
    virtual void stopGame();
    // Fights the battle that warParams describes on the battle screen; the battle writes the
    // result, the rewards and the prisoners into warParams. 1 when it was fought, 0 when there
    // is no battle screen or it could not start (the war is then fought by duels).
    virtual short battleScreen();
    // The officer's status sheet over the battle, modal; on a sheet that is not read-only the
    // player may change the officer's formation.
    virtual void officerSheet(short officer, short readOnly);
    // The goods store in battle use for the officer: the goods chosen, -1 none. Goods used up
    // in battle (kinds 5, 7 and 10) have left the store when it returns.
    virtual short battleGoods(short officer);
};

// The battle screen the program links in (the strategy library knows none): it fights the
// battle warParams describes and returns 1, or 0 when its set-up failed. The map view hands
// the screen over to it and takes it back.
using BattleScreen = short (*)();
void setBattleScreen(BattleScreen screen);
BattleScreen battleScreenHook();

// The view the rules talk to: the one set, else a silent one.
SDataView& sdView();
// Sets the view (null: the silent one). The caller keeps it alive while it is set.
void setSdView(SDataView* view);
