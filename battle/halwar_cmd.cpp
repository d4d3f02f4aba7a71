// The player's side of the battle: the command loop, the bar of eight command icons, the marker
// that picks a unit, the eight commands and the orders they store, the officers' sheets, and
// automatic battle.
#include <cstdio>

#include "halwar.h"
#include "lib/gnotifir.h"
#include "lib/gviewprt.h"
#include "strategy/sdata_view.h"

namespace {

constexpr int kIcons = 8;

bool isLeft(uint8_t scan, uint8_t ascii) { return scan == 75 && (ascii == 0 || ascii == '4'); }
bool isRight(uint8_t scan, uint8_t ascii) { return scan == 77 && (ascii == 0 || ascii == '6'); }
bool isChoose(uint8_t scan, uint8_t ascii)
{
    return (scan == 28 && ascii == 13) || (scan == 57 && ascii == 32);
}
bool isEsc(uint8_t scan, uint8_t ascii) { return scan == 1 && ascii == 27; }

// An invisible full-screen window, run modal for one choice (-1 for none) and destroyed after
// it; keys that come after the choice are passed over.
class WarChooser : public GWindow {
public:
    WarChooser() : GWindow(0, 0, 640, 480, nullptr) { setType(0); }
    // Runs the chooser modal, destroys it and gives its choice.
    short choice()
    {
        modal();
        // The result is copied before destroy, so nothing of the chooser is read once it has been
        // destroyed.
        const short r = result;
        destroy();
        return r;
    }

    short cursor = 0;
    short result = -1;

protected:
    // done_ makes key ignore any key that still reaches the chooser between endModal and the
    // return of modal.
    void choose(short r)
    {
        result = r;
        done_ = true;
        endModal();
    }
    bool done_ = false;
};

// The eight command icons over the command panel; the arrows move the highlight (wrapping),
// Enter or Space chooses, Esc steps back.
class WarIconBar : public WarChooser {
public:
    // The cursor starts at 0, so the first icon is drawn highlighted before any key arrives.
    explicit WarIconBar(const WarWindow::Image* icons) : icons_(icons) { drawIcon(0, true); }
    short key(uint8_t scan, uint8_t ascii) override
    {
        if (done_)
            return 1;
        // The highlight is taken off first; a key that is none of the four draws the same icon
        // highlighted again, so the bar looks unchanged.
        drawIcon(cursor, false);
        short moveTo = cursor;
        if (isLeft(scan, ascii)) {
            // Left from the first icon wraps to the last: cursor 0 gives 7.
            moveTo = short(cursor == 0 ? kIcons - 1 : cursor - 1);
        } else if (isRight(scan, ascii)) {
            moveTo = short(cursor == kIcons - 1 ? 0 : cursor + 1);
        } else if (isChoose(scan, ascii)) {
            // moveTo is still the cursor here, and the icon was already drawn plain above, so the
            // chosen icon is left unhighlighted when the bar closes.
            choose(moveTo);
            return 1;
        } else if (isEsc(scan, ascii)) {
            choose(-1);
            return 1;
        }
        drawIcon(moveTo, true);
        cursor = moveTo;
        return 1;
    }

private:
    void drawIcon(int i, bool highlighted)
    {
        // Each command has two images in icons, 2*i plain and 2*i+1 highlighted, laid 35 pixels
        // apart: icon 7 starts at x 424 and ends at 459.
        war::putOpaque(179 + 35 * i, 251, icons_[2 * i + (highlighted ? 1 : 0)]);
    }
    const WarWindow::Image* icons_;
};

// The marker over the units of one side: the arrows move it to the next unit that may be
// chosen (wrapping), Enter or Space chooses, Esc cancels.
class WarTargetBar : public WarChooser {
public:
    WarTargetBar(bool player, short count, const short* selectable, const WarWindow::Image& marker)
        : player_(player), count_(count), marker_(marker)
    {
        // Slots past count are zeroed, so the marker never stops on a unit the side does not have.
        for (int i = 0; i < kSideUnits; ++i)
            selectable_[i] = i < count ? selectable[i] : 0;
        // When unit 0 may not be chosen, the marker starts on the next one that may; when none
        // may, it stays on 0.
        if (!selectable_[cursor])
            step(1);
        // An 11 by 11 buffer with the 4-byte size header, the marker's own size, filled by
        // getImage before each draw.
        under_.assign(11 * 11 + 4, 0);
        putImageSize(under_.data(), 11, 11);
        drawMarker();
    }
    short key(uint8_t scan, uint8_t ascii) override
    {
        if (done_)
            return 1;
        if (isLeft(scan, ascii) || isRight(scan, ascii)) {
            // The field under the old place is put back before the marker moves, or a copy of the
            // marker would stay there.
            eraseMarker();
            step(isLeft(scan, ascii) ? -1 : 1);
            drawMarker();
        } else if (isChoose(scan, ascii) || isEsc(scan, ascii)) {
            eraseMarker();
            choose(isEsc(scan, ascii) ? short(-1) : cursor);
        }
        return 1;
    }

private:
    // To the next unit that may be chosen in the direction, wrapping; stays when there is none.
    void step(int dir)
    {
        for (int n = 1; n <= count_; ++n) {
            // The second modulo keeps the index non-negative, as % keeps the sign: cursor 0, dir
            // -1, count 4 gives (-1 % 4 + 4) % 4 = 3. With count_ 0 the loop never runs.
            const int i = ((cursor + dir * n) % count_ + count_) % count_;
            if (selectable_[i]) {
                cursor = short(i);
                return;
            }
        }
    }
    void drawMarker()
    {
        const int x = markerX(cursor), y = kMarkerY[player_];
        // The corners are inclusive, so x to x+10 is 11 pixels, matching under_.
        GViewPort::getImage(short(x), short(y), short(x + 10), short(y + 10), under_.data());
        war::putTransparent(x, y, marker_);
    }
    void eraseMarker() { war::putOpaque(markerX(cursor), kMarkerY[player_], under_); }

    bool player_;
    short count_;
    short selectable_[kSideUnits] = {};
    const WarWindow::Image& marker_;
    WarWindow::Image under_;
};

}  // namespace

short WarWindow::run()
{
    for (;;) {
        // Checked before the bar opens, not only after a command: the historical rule may have
        // taken every enemy off the field at set-up, and no order is asked against nobody.
        if (rules.over()) {
            commandDone = 0;
            animationOn = 0;
            showResults();
            return 1;
        }
        openIconBar();
        // Esc on the bar hands the step back to the rules and counts as a command done; a refused
        // command reopens the bar for the same unit without looking at turnRequest.
        if (iconChoice == -1) {
            rules.stepBack();
            commandDone = 1;
        } else if (!command(iconChoice)) {
            commandDone = 0;
            continue;
        }
        // The timer is off through playTurn so it cannot draw into the turn's animations; keys are
        // cleared before and after, so none pressed during the turn is taken as the next order.
        if (rules.turnRequest == 1) {
            GNotifier::clearKey();
            rules.turnRequest = 0;
            hideCommandPanel();
            animationOn = 0;
            rules.playTurn();
            animationOn = 1;
            drawCommandPanel();
            GNotifier::clearKey();
        } else if (rules.turnRequest == 4) {
            automaticBattle();
            rules.turnRequest = 0;
        }
        animationOn = 1;
        iconChoice = -1;
        commandDone = 0;
    }
}

void WarWindow::openIconBar()
{
    Invalidated off(this);
    iconChoice = (new WarIconBar(icons))->choice();
}

short WarWindow::chooseTarget(bool player)
{
    Invalidated off(this);
    short selectable[kSideUnits] = {};
    const short count = rules.count(player);
    // Only units with troops may be chosen, so a beaten unit is skipped by the marker.
    for (int i = 0; i < count; ++i)
        selectable[i] = rules.hasTroops(player, i) ? 1 : 0;
    return (new WarTargetBar(player, count, selectable, markers[0]))->choice();
}

bool WarWindow::command(short icon)
{
    bool refused = false;
    switch (icon) {
        case 0:
            commandAttack();
            break;
        case 1:
            commandDuel();
            break;
        case 2:
            commandSpecial();
            break;
        case 3:
            commandStatus();
            break;
        case 4:
            rules.turnRequest = 4;
            break;
        case 5:
            commandCharge(refused);
            break;
        case 6:
            commandGoods();
            break;
        case 7:
            commandRetreat();
            break;
        default:
            return false;
    }
    // commandDone is set even when Esc on the target stored no order; only a refused charge
    // returns false.
    commandDone = 1;
    return !refused;
}

void WarWindow::commandAttack()
{
    const short target = chooseTarget(false);
    if (target == -1)
        return;
    rules.setPlayerOrder(target, rules.my_peo_no, kAttack, 0, 0);
    // nextUnit runs only after an order is stored; Esc leaves my_peo_no as it was, so the bar
    // opens again for the same unit.
    rules.nextUnit();
}

void WarWindow::commandDuel()
{
    const short target = chooseTarget(false);
    if (target == -1)
        return;
    // The chosen index, 0 or 1, goes into the order as its kind.
    const int16_t kinds[2] = {1479, 1480};
    animationOn = 0;
    const short kind = chooseFromList(2, kinds, 3);
    animationOn = 1;
    if (kind == -1)
        return;
    rules.setPlayerOrder(target, rules.my_peo_no, kDuel, kind, 0);
    rules.nextUnit();
}

void WarWindow::commandSpecial()
{
    animationOn = 0;
    int16_t rows[9];
    const int n = rules.specialList(rules.my_peo_no, rows);
    // A negative count shows sentence 1468 for 120 ticks, which showMessage shortens to 80.
    if (n < 0) {
        showMessage(150, 280, 350, 120, 1468, 120);
        animationOn = 1;
        return;
    }
    int16_t names[9];
    for (int i = 0; i < n; ++i)
        names[i] = WarRules::specialName(rows[i]);
    for (;;) {
        const short k = chooseFromList(short(n), names, 0);
        if (k == -1)
            break;
        const int16_t row = rows[k];
        const int16_t kind = gofu_data[row].kind;
        short target = 0;
        // A row whose reach is 5 asks for no target and the order goes with target 0; Esc on the
        // target returns to the list, not out of the command.
        if (gofu_data[row].reach != 5) {
            // kHeal picks among the player's units, every other kind among the enemy's.
            target = chooseTarget(kind == kHeal);
            if (target == -1)
                continue;
        }
        rules.setPlayerOrder(target, rules.my_peo_no, kind, row, 0);
        rules.nextUnit();
        break;
    }
    animationOn = 1;
}

void WarWindow::commandStatus()
{
    animationOn = 0;
    // Room for both sides; the enemy's units are listed first, named with the same sentence as
    // their panels.
    int16_t names[2 * kSideUnits];
    bool isPlayer[2 * kSideUnits];
    int16_t unit[2 * kSideUnits];
    short n = 0;
    for (bool player : {false, true})
        for (int i = 0; i < rules.count(player); ++i)
            if (rules.hasTroops(player, i)) {
                names[n] = int16_t(320 + rules.roleOf(player, i));
                isPlayer[n] = player;
                unit[n++] = int16_t(i);
            }
    for (;;) {
        const short k = chooseFromList(n, names, 2);
        if (k == -1)
            break;
        const bool player = isPlayer[k];
        showStatus(rules.roleOf(player, unit[k]), !player);
        if (player) {
            // The formation may have been changed on the sheet.
            loadSoldierFrames(true, unit[k]);
            drawSoldier(true, unit[k], 0);
        }
    }
    animationOn = 1;
}

void WarWindow::showStatus(short officer, bool enemy)
{
    Invalidated off(this);
    sdView().officerSheet(officer, enemy ? 1 : 0);
}

void WarWindow::commandCharge(bool& refused)
{
    // Every charge flag is cleared first, so a refused or cancelled charge leaves no unit marked.
    for (int i = 0; i < rules.my_peo_max; ++i)
        rules.order(true, i).charging = 0;
    animationOn = 0;
    // Only unit 0 may lead a charge, and only when chargeCondition holds for the player.
    if (rules.my_peo_no != 0 || !rules.chargeCondition(true)) {
        rules.orderCharge(-1);  // says why and stores nothing
        refused = true;
        animationOn = 1;
        return;
    }
    const short target = chooseTarget(false);
    if (target != -1)
        rules.orderCharge(target);
    animationOn = 1;
}

void WarWindow::commandGoods()
{
    animationOn = 0;
    const short officer = rules.roleOf(true, rules.my_peo_no);
    short g;
    {
        Invalidated off(this);
        g = sdView().battleGoods(officer);
    }
    // An index past the table is reported and treated as no choice; a negative one means nothing
    // was chosen.
    if (g >= kGoods) {
        std::fprintf(stderr, "halwar: no goods %d\n", g);
        g = -1;
    }
    if (g >= 0) {
        const int kind = goodsTable[g].kind;
        // Only these three kinds store an order here.
        if (kind == 5 || kind == 7 || kind == 10) {
            const bool ownSide = g == 3 || g == 4 || g == 6 || g == 7 || g == 8;
            const short target = chooseTarget(ownSide);
            if (target == -1) {
                // The goods dialog took the piece out of the store for this use.
                sdata().addGoods(g);
            } else {
                // Goods 0 to 2 carry a boost one above their index (goods 2 gives 3); the others
                // carry 0.
                const int16_t boost = g <= 2 ? int16_t(g + 1) : int16_t(0);
                rules.setPlayerOrder(target, rules.my_peo_no, kUseGoods, g, boost);
                rules.nextUnit();
            }
        }
    }
    animationOn = 1;
}

void WarWindow::commandRetreat()
{
    // A retreat takes no target; 0 fills the slot.
    rules.setPlayerOrder(0, rules.my_peo_no, kRetreat, 0, 0);
    rules.nextUnit();
}

void WarWindow::hideCommandPanel()
{
    war::putOpaque(kCommandPanelX, kCommandPanelY, iconPanelBackground);
}

void WarWindow::automaticBattle()
{
    // Keys still waiting from the icon bar are cleared, or the battle would stop at once;
    // autoBattle 1 makes showMessage count keys pressed in its boxes as autoAbort.
    GNotifier::clearKey();
    autoAbort = 0;
    rules.autoBattle = 1;
    hideCommandPanel();
    animationOn = 0;
    while (!rules.enemyDefeated() && !rules.playerDefeated()) {
        rules.autoTurn();
        // Keys are looked at only between whole turns; autoBattle is cleared before the message so
        // the key that closes it is not taken as a new wish to stop.
        if (biosKeyWaiting() || autoAbort == 1) {
            rules.autoBattle = 0;
            showMessage(150, 280, 350, 120, 1416, 120);
            break;
        }
    }
    animationOn = 1;
    drawCommandPanel();
    autoAbort = 0;
    GNotifier::clearKey();
    // When a side is beaten nothing more is done here; run's next pass finds it through
    // rules.over.
    if (!rules.enemyDefeated() && !rules.playerDefeated())
        rules.endAutoBattle();
    rules.autoBattle = 0;
}

int WarWindow::answerChallenge(int16_t, int16_t, int16_t)
{
    const int16_t answers[2] = {1592, 1593};
    const int16_t was = animationOn;
    animationOn = 0;
    short k;
    // Esc is no answer to a challenge: the list opens again until 0 or 1 is chosen, and the timer
    // is put back as it was found.
    do
        k = chooseFromList(2, answers, 3);
    while (k == -1);
    animationOn = was;
    return k;
}
