// The story battle's commands: the menu, the eight command handlers, the target pointer, the
// lists with their information box, and the status sheet.
#include <algorithm>
#include <vector>

#include "common/msgdlg.h"
#include "engine/gborder.h"
#include "lib/text.h"
#include "dialogs.h"
#include "listbox.h"
#include "pdata.h"
#include "plmenu.h"
#include "plwar.h"
#include "statdlg.h"

namespace story {

namespace {

// Colours for the information box's inserts: the name colour replaces the first number colour when
// a skill is shown.
constexpr uint8_t kNameColour = 184, kNumberColour = 168;

// The information of skill s: its sentence by type and target kind.
short skillInformation(short s)
{
    // Picks the skill's information sentence from its type and whether it aims at one target or
    // more; for example, an attack skill with kOneTarget gives 524, and one aiming at more gives
    // 525.
    const SKILL_RECORD& r = skillTable[s];
    const bool one = r.target == kOneTarget;
    switch (r.type) {
        case kAttackSkill:
            return one ? 524 : 525;
        case kStatusSkill:
            return one ? 529 : 526;
        default:
            return one ? 527 : 528;
    }
}

// Skill numbers outside 0..kSkills-1 must never index skillTable.
bool validSkill(short s) { return s >= 0 && s < kSkills; }

}  // namespace

short PlWar::menu()
{
    // While `off` lives, this window is not valid, so the menu's keys go only to the menu.
    Invalidated off(this);
    WarMenu* m = new WarMenu(this);
    m->modal();
    const short chosen = m->chosen();
    m->destroy();
    return chosen;
}

void PlWar::command(short c)
{
    // Each handler sets commandDone back to 1 when it ends, even when the player left a pointer or
    // list with Esc. Any other value, including the menu's -1 for Esc, steps back in the rules.
    commandDone = 0;
    switch (c) {
        case kCmdAttack:
            return cmdAttack();
        case kCmdItem:
            return cmdItem();
        case kCmdSkill:
            return cmdSkill();
        case kCmdAuto:
            return cmdAuto();
        case kCmdDefend:
            return cmdDefend();
        case kCmdStatus:
            return cmdStatus();
        case kCmdJoint:
            return cmdJoint();
        case kCmdFlee:
            return cmdFlee();
        default:
            rules.stepBack();
            return;
    }
}

void PlWar::cmdAttack()
{
    // Only a chosen target gives the member an order and moves on; Esc on the pointer leaves the
    // same member to choose again.
    const short target = chooseTarget(kEnemySide);
    if (target >= 0) {
        rules.setPartyOrder(target, rules.my_peo_no, kOrderAttack, 0, 0);
        rules.nextMember();
    }
    commandDone = 1;
}

void PlWar::cmdItem()
{
    // The list shows each item as the sentence item + 180 (item 5 is sentence 185), and `items`
    // goes to the list so the information box can show the item under the cursor.
    int16_t items[kInventory];
    const short n = rules.battleItems(items);
    int16_t entries[kInventory];
    for (short k = 0; k < n; ++k)
        entries[k] = short(items[k] + 180);
    // Esc on the target pointer goes back to the item list, and Esc on the list leaves the
    // command. The item is taken from the stock only once a target is chosen.
    for (;;) {
        const short pick = chooseFromList(n, entries, 1, items);
        if (pick < 0)
            break;
        const short item = items[pick];
        const short target =
            chooseTarget(PlRules::itemTargetsEnemies(item) ? kEnemySide : kPartySide);
        if (target < 0)
            continue;
        rules.takeItem(item);
        rules.setPartyOrder(target, rules.my_peo_no, kOrderItem, item, short(item - 92));
        rules.nextMember();
        break;
    }
    commandDone = 1;
}

void PlWar::cmdSkill()
{
    // At most eight skills are listed, and each shows as the sentence skill + 610.
    int16_t skills[8];
    const short n = rules.usableSkills(rules.my_peo_no, skills);
    int16_t entries[8];
    for (short k = 0; k < n; ++k)
        entries[k] = short(skills[k] + 610);
    for (;;) {
        const short pick = chooseFromList(n, entries, 0, skills);
        if (pick < 0)
            break;
        const short skill = skills[pick];
        // A skill number outside the table ends the command without an order.
        if (!validSkill(skill))
            break;
        const SKILL_RECORD& r = skillTable[skill];
        short target = 0;
        // A skill that covers a whole side needs no pointer and keeps target 0. Healing skills aim
        // at the party and every other type at the enemies; Esc on the pointer goes back to the
        // list.
        if (r.target != kWholeSide) {
            target = chooseTarget(r.type == kHealingSkill ? kPartySide : kEnemySide);
            if (target < 0)
                continue;
        }
        // The skill's type is given as the order kind, so skill orders carry no separate kOrder
        // value.
        rules.setPartyOrder(target, rules.my_peo_no, r.type, skill, 0);
        rules.nextMember();
        break;
    }
    commandDone = 1;
}

void PlWar::cmdAuto()
{
    // Sets the rules' phase without an order for this member; the window's run loop handles the
    // auto battle from there.
    rules.phase = 4;
    commandDone = 1;
}

void PlWar::cmdDefend()
{
    rules.setPartyOrder(0, rules.my_peo_no, kOrderDefend, 0, 0);
    rules.nextMember();
    commandDone = 1;
}

void PlWar::cmdFlee()
{
    rules.setPartyOrder(0, rules.my_peo_no, kOrderFlee, 0, 0);
    rules.nextMember();
    commandDone = 1;
}

// A nonzero jointProblem is the sentence to show, with this member's role as its name insert, and
// no target is asked for.
void PlWar::cmdJoint()
{
    // Asking for a joint attack undoes the marks of any planned before, refused or not.
    for (PL_ORDER& o : rules.partyOrders)
        o.joined = 0;
    const short problem = rules.jointProblem();
    if (problem != 0) {
        say(problem, rules.roleOf(kPartySide, rules.my_peo_no));
    } else {
        const short target = chooseTarget(kEnemySide);
        if (target >= 0)
            rules.orderJoint(target);
    }
    commandDone = 1;
}

void PlWar::cmdStatus()
{
    // Lists living enemies first and then the living party, remembering each entry's side and
    // index for statusChosen. Each entry is the sentence role + 1.
    int16_t entries[2 * kSideFighters];
    short n = 0;
    for (short side : {kEnemySide, kPartySide})
        for (short i = 0; i < rules.count(side); ++i)
            if (rules.alive(side, i)) {
                statusSide[n] = side;
                statusIndex[n] = i;
                entries[n++] = short(rules.roleOf(side, i) + 1);
            }
    chooseFromList(n, entries, 2);
    // The party's panels are drawn again once the list closes, because the list and any status
    // sheets drew over the screen.
    for (short i = 0; i < rules.count(kPartySide); ++i)
        drawPanel(kPartySide, i);
    commandDone = 1;
}

short PlWar::chooseTarget(short side)
{
    int16_t alive[kSideFighters] = {};
    // The count is capped at kSideFighters so that `alive` is never overrun.
    const short n = std::min<short>(rules.count(side), kSideFighters);
    bool any = false;
    for (short i = 0; i < n; ++i) {
        alive[i] = rules.alive(side, i) ? 1 : 0;
        any = any || alive[i];
    }
    // A side with nobody alive returns -1 without showing the pointer, as if Esc were pressed.
    if (!any)
        return -1;
    Invalidated off(this);
    PlPnt* p = new PlPnt(side, n, alive, stage.enemyWidth(), stage.enemyHeight(), this);
    p->modal();
    const short chosen = p->chosen();
    p->destroy();
    return chosen;
}

short PlWar::chooseFromList(short count, const int16_t* entries, short mode, const int16_t* values)
{
    if (count <= 0 || !entries)
        return -1;
    // Entries beyond the list box's row limit are dropped, and listCount follows the capped count
    // so the callbacks never read past it.
    count = std::min<short>(count, StoryListBox::kMaxRows);
    Invalidated off(this);
    listMode = mode;
    listValues = values;
    listCount = count;
    // The information box first, so the list lies over it.
    const bool items = mode == 1;
    // Items get a narrower box further right (450, width 180); skills and fighters get (320, width
    // 300). Both are 100 high at y 150.
    infoBox = new MessageDialog(items ? 450 : 320, 150, items ? 180 : 300, 100, 104, this, 1);
    frameDialog(infoBox);
    infoBox->setMovable(0);
    infoBox->setValid(0);  // it only shows; the keys are the list's
    infoBox->setText(nullptr, 0, 1, kTextColour);
    list = new StoryListBox(100, 100, this, 1);
    std::vector<short> sentences(entries, entries + count);
    // Items lie in a grid of 16 rows by 4 columns, 80 wide; the other modes use one column with
    // one row per entry, 180 wide.
    if (items)
        list->setItems(16, 4, 80, 20, sentences.data(), count, 1);
    else
        list->setItems(count, 1, 180, 20, sentences.data(), count, 1);
    frameDialog(list);
    list->setOnMove(objMethod(&PlWar::listMoved), this);
    list->setOnChoose(objMethod(mode == 2 ? &PlWar::statusChosen : &PlWar::listChosen), this);
    infoBox->update();
    // Called once by hand so that the box shows the first entry before any key moves the cursor.
    listMoved();
    list->modal();
    const short choice = list->isCancelled() ? short(-1) : list->getChoice();
    // The members are cleared after the list closes, so a late callback finds no list and returns
    // at once.
    list->destroy();
    list = nullptr;
    infoBox->destroy();
    infoBox = nullptr;
    listValues = nullptr;
    // A choice outside 0..count-1 is reported as -1, the same as Esc.
    return choice >= 0 && choice < count ? choice : short(-1);
}

short PlWar::listMoved()
{
    if (!list || !infoBox || !textObj)
        return 1;
    const short k = list->getChoice();
    // The fighter list (mode 2) and a cursor with no entry leave the box as it is.
    if (k < 0 || k >= listCount || !listValues || listMode == 2)
        return 1;
    const short v = listValues[k];
    int32_t numbers[5] = {};
    int16_t colours[5] = {kNumberColour, kNumberColour, kNumberColour, kNumberColour,
                          kNumberColour};
    short sentence = -1;
    if (listMode == 0 && validSkill(v)) {
        // Shown only for a member whose role has skills: the list holds them.
        sentence = skillInformation(v);
        // For a skill, the box shows its cost and power as the first two numbers.
        numbers[0] = skillTable[v].cost;
        numbers[1] = skillTable[v].power;
        colours[0] = kNameColour;
    } else if (listMode == 1) {
        // For an item, the sentence is item + 380; it takes no numbers.
        sentence = short(v + 380);
    }
    if (sentence < 0)
        return 1;
    infoBox->setText(textObj, sentence, 1, kTextColour);
    infoBox->setNumbers(numbers);
    infoBox->setInsertColors(colours);
    infoBox->update();
    return 1;
}

short PlWar::listChosen()
{
    // The list closes only on a real entry; a choice below 0 keeps it running.
    if (list && list->getChoice() >= 0)
        list->endModal();
    return 1;
}

short PlWar::statusChosen()
{
    if (!list)
        return 1;
    const short k = list->getChoice();
    if (k >= 0 && k < listCount) {
        // The list is not valid while the sheet runs, so keys reach the sheet.
        Invalidated off(list);  // the sheet's keys are not the list's
        showStatus(statusSide[k], statusIndex[k]);
    }
    return 1;
}

void PlWar::showStatus(short side, short i)
{
    if (i < 0 || i >= rules.count(side))
        return;
    // The blinking pointer is hidden while the sheet covers the battle and restored to its former
    // state afterwards.
    const short wasShown = showPointer;
    showPointer = 0;
    PStatDialog* d = new PStatDialog(100, 0, this);
    // A party member's sheet gets the flag 1 and zeros; an enemy's gets 0 and the attack, defence
    // and speed values taken from the rules.
    if (side == kPartySide)
        d->setRole(rules.roleOf(side, i), 1, 0, 0, 0);
    else
        d->setRole(rules.roleOf(side, i), 0, rules.attackValue(side, i),
                   rules.defenceValue(side, i), rules.speedValue(side, i));
    d->modal();
    d->destroy();
    // Only an enemy's panel is drawn again here; cmdStatus redraws the party's panels after the
    // list closes.
    if (side == kEnemySide)
        drawPanel(side, i);
    showPointer = wasShown;
}

}  // namespace story
