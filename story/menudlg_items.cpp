// The game menu's items (use, equip, throw away) and learning from the books with the stones.
#include <algorithm>
#include <cstring>

#include "engine/coordrry.h"
#include "lib/text.h"
#include "pc/pc.h"
#include "dialogs.h"
#include "listbox.h"
#include "mappic.h"
#include "menudlg.h"
#include "pdata.h"
#include "putdlg.h"
#include "pview.h"
#include "story.h"
#include "storyif.h"

namespace story {

// Rows are indexed by stone - 61, and columns by gain: 0 first attribute, 1 second, 2 magic, 3
// level, 4 resistance. learnFrom rolls 1 in divisor for each column and adds the gain on the first
// hit. For example, stone 61 raises the first attribute by 2 with chance 1 in 4, and the level by
// 1 with chance 1 in 12.
const int16_t PMenuDialog::kLearning[5][5][2] = {
    {{4, 2}, {4, 2}, {4, 2}, {12, 1}, {5, 2}}, {{3, 2}, {4, 1}, {5, 1}, {15, 1}, {6, 1}},
    {{3, 1}, {4, 2}, {6, 1}, {10, 1}, {7, 1}}, {{6, 1}, {5, 1}, {3, 1}, {20, 1}, {4, 1}},
    {{5, 1}, {5, 1}, {4, 1}, {18, 1}, {4, 2}},
};

namespace {

// Books are items 98..98+kBooks-1 and stones are items 61..65. The stone 61 + k counts as book k's
// own stone in learnFrom.
constexpr short kMapItem = 88, kGlue = 35, kFirstBook = 98, kFirstStone = 61;

// Gate codes of scene 4 and the item that opens each.
constexpr short kGateItems[10][2] = {{201, 70}, {202, 76}, {203, 72}, {204, 68}, {205, 67},
                                     {206, 71}, {207, 74}, {208, 73}, {209, 69}, {210, 75}};

// Rare results of learning: learner, stone, book, chance base, doubled, flag, sentence.
struct RareResult {
    short learner, stone, book, base;
    bool doubled;
    short flag, sentence;
};
// learnFrom tries only the first entry that matches learner, stone and book and whose flag is
// unset. The chance is 1 in (grade + 1) * base, doubled when doubled is set. For example, learner
// 1 with a grade-2 entry gets (2 * 15 + 15) * 2 = 90.
constexpr RareResult kRare[] = {
    {1, 61, 98, 15, true, 583, 723},    {3, 61, 98, 15, true, 584, 723},
    {6, 65, 102, 15, false, 581, 692},  {12, 62, 99, 15, false, 586, 724},
    {13, 65, 102, 20, false, 588, 627}, {14, 63, 100, 20, false, 587, 624},
    {15, 65, 102, 20, false, 589, 692}, {16, 65, 102, 20, false, 590, 638},
};

// Items that raise one statistic of the role by their power, and the sentence telling its
// new value.
struct RaisingItem {
    short item;
    // A pointer to member lets a single table row name which ROLE_STATS field the item raises.
    le16 ROLE_STATS::*field;
    short sentence;
};
// Item 36, for example, raises speed by its table power, capped at 100, and tells the result with
// sentence 339.
constexpr RaisingItem kRaising[] = {{36, &ROLE_STATS::speed, 339},
                                    {41, &ROLE_STATS::attr2, 344},
                                    {66, &ROLE_STATS::attr1, 342},
                                    {97, &ROLE_STATS::magic, 343}};

// What learning raises (gain 0 first attribute, 1 second, 2 magic, 4 resistance) and the
// sentence telling its new value; gain 3, the level, goes its own way.
struct LearnedGain {
    le16 ROLE_STATS::*field;
    short sentence;
};
// Index 3 has no field. learnFrom handles the level through setLevel and never dereferences this
// entry.
constexpr LearnedGain kGains[5] = {{&ROLE_STATS::attr1, 371},
                                   {&ROLE_STATS::attr2, 372},
                                   {&ROLE_STATS::magic, 373},
                                   {nullptr, 374},
                                   {&ROLE_STATS::resistance, 375}};

// Adds to the field, clamps it into 0..cap, writes it back and returns the same field, so callers
// can show the new value. For example, 98 + 5 with cap 100 gives 100, and 2 - 3 gives 0.
le16& capped(le16& v, int add, int cap)
{
    v = short(std::clamp(int(v) + add, 0, cap));
    return v;
}

// Each book has three sentences, one per grade 0..2. For example, book 1 at grade 2 gives 2505.
short entrySentence(short book, short grade) { return short(2500 + 3 * book + grade); }

// Returns -1 when the game data has no event layer.
short eventCodeAt(short x, short y)
{
    GCoordArray* evt = gameData().getEvt();
    return evt ? evt->idAt(x, y) : short(-1);
}

// An index outside 0..kFlags-1 reads as unset instead of reaching the array.
bool flag(int n) { return n >= 0 && n < kFlags && pdState.flags[n] != 0; }

// f(statistics) for every party member on the map.
template <class F>
void forEachMember(F f)
{
    // Uses the same filter as chooseRole: active members with an id in range.
    for (short i = 0; i < pdState.partyCount && i < kPartySlots; ++i) {
        const GRole& r = partyRoles()[i];
        if (r.isActive() && r.getId() >= 0 && r.getId() < kRoles)
            f(roleStats[r.getId()]);
    }
}

// The book's entries as their sentences, after the book is compacted; their number.
short bookEntries(short book, int16_t (&entries)[kBookEntries])
{
    // Compacting first makes positions 0..n-1 the filled entries, so a list index from the chooser
    // equals an entry index. The stored count is clamped into 0..kBookEntries.
    pdataObj().compactBooks();
    const short n = std::clamp<short>(pdState.bookCounts[book], 0, kBookEntries);
    for (short i = 0; i < n; ++i)
        entries[i] = entrySentence(book, pdState.books[book][i]);
    return n;
}

}  // namespace

// The items listed in kNone, the gate keys 67..76 and the books 98..102 are used without asking
// for a role. Every other item asks for one. For example, 36 asks and 88 does not.
bool PMenuDialog::needsRole(short item) const
{
    static constexpr short kNone[] = {35, 42, 50, 54, 60, 79, 88};
    if (std::find(std::begin(kNone), std::end(kNone), item) != std::end(kNone))
        return false;
    return !((item >= 67 && item <= 76) || (item >= 98 && item <= 102));
}

// ---------------------------------------------------------------------------------------------
// The items menu and the inventory lists.

void PMenuDialog::itemsMenu()
{
    // Choices 299..301 become list indices 0..2. itemsChosen treats 1 as equipping and passes 0 or
    // 2 to inventory() as its mode: use or throw away.
    static const short entries[3] = {299, 300, 301};
    Invalidated off(this);
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    itemsList = new StoryListBox(100, 100, playView, 1);
    itemsList->setItems(3, 1, 70, 18, entries, 3, 1);
    frameDialog(itemsList);
    itemsList->setOnChoose(objMethod(&PMenuDialog::itemsChosen), this);
    runModal(itemsList);
}

// When a nested dialog ended the game, the items list closes too. Control then returns to key(),
// whose endedInside() closes the menu.
short PMenuDialog::itemsChosen()
{
    const short k = itemsList ? itemsList->getChoice() : short(-1);
    if (k < 0)
        return 1;
    {
        Invalidated off(itemsList);
        if (k == 1) {
            const short role = chooseRole(20, -100, itemsList);
            if (role >= 0) {
                PEquipDialog* dialog = new PEquipDialog(0, 0, playView);
                dialog->setRole(role);
                runModal(dialog);
            }
        } else {
            inventory(k);
        }
    }
    if (gameOver || gameEnded)
        itemsList->endModal();
    return 1;
}

// compactItems packs the inventory and returns its count n. shown[] maps each list index to an
// item id, and the unused tail is set to -1 so stale ids can never be chosen.
void PMenuDialog::fillInventory()
{
    const short n = pdataObj().compactItems();
    short names[kInventory], on[kInventory];
    for (short i = 0; i < n; ++i) {
        const short item = pdState.items[i];
        shown[i] = item;
        names[i] = short(180 + item);
        const bool known = item >= 0 && item < kItems;
        // In use mode only healing, gate and special items are enabled, and the map only on scene
        // 0. Throw-away mode enables items whose sellable is 1.
        if (inventoryMode == 0) {
            const short kind = known ? short(itemTable[item].kind) : short(-1);
            on[i] = (kind == kHealing || kind == kGateItem || kind == kSpecialItem) &&
                    (item != kMapItem || pdState.sceneNumber == 0);
        } else {
            on[i] = known && itemTable[item].sellable == 1;
        }
    }
    for (short i = n; i < kInventory; ++i)
        shown[i] = -1;
    // Four columns are used. For example, 9 items give 3 rows, and an empty inventory still gets 1
    // row.
    const short rows = short(std::max(1, (n + 3) / 4));
    short c, r;
    itemList->getCursor(&c, &r);
    itemList->setItems(rows, 4, 100, 18, names, n, 1);
    itemList->setEnabled(on);
    // The old cursor is kept unless it now points past the last item. For example, with the cursor
    // at (0, 1), index 4, and one of five items gone, n is 4 and the cursor returns to (0, 0).
    if (short(r * 4 + c) >= n)
        itemList->setCursor(0, 0);
    else
        itemList->setCursor(c, r);
}

// The mode is stored for fillInventory and inventoryChosen. The 300 x 40 panel at the screen
// bottom holds the description of the item under the cursor. inventoryMoved runs once before the
// loop so the first item is already described.
void PMenuDialog::inventory(short mode)
{
    inventoryMode = mode;
    itemPanel = new GDialog(0, 440, 300, 40, playView, 1);
    frameDialog(itemPanel);
    itemPanel->update();
    itemList = new StoryListBox(100, 10, playView, 1);
    frameDialog(itemList);
    fillInventory();
    itemList->setOnMove(objMethod(&PMenuDialog::inventoryMoved), this);
    itemList->setOnChoose(objMethod(&PMenuDialog::inventoryChosen), this);
    inventoryMoved();
    runModal(itemList);
    itemPanel->destroy();
    itemPanel = nullptr;
}

short PMenuDialog::inventoryMoved()
{
    if (!itemList || !itemPanel)
        return 1;
    itemPanel->update();
    short c, r;
    itemList->getCursor(&c, &r);
    // The cursor maps to index row * 4 + column. The description is sentence 380 + item, drawn at
    // (20, 450), inside the panel.
    const short k = short(r * 4 + c);
    if (k >= 0 && k < kInventory && shown[k] >= 0 && shown[k] < kItems && textObj)
        textObj->show_sentence(20, 450, short(380 + shown[k]), char(255), 16);
    return 1;
}

short PMenuDialog::inventoryChosen()
{
    const short k = itemList ? itemList->getChoice() : short(-1);
    if (k < 0 || k >= kInventory || shown[k] < 0)
        return 1;
    const short item = shown[k];
    {
        Invalidated off(itemList);
        if (inventoryMode == 0) {
            short role = -1;
            // Short-circuit evaluation means chooseRole runs only for items that need a role.
            // Escaping from it skips the use, and role stays -1 otherwise.
            if (!needsRole(item) || (role = chooseRole(20, -100, itemList)) >= 0)
                useItem(item, role);
        } else {
            static const short answers[2] = {360, 361};
            // Answer 0 (sentence 360) confirms, and removes the item through removeItem.
            if (chooseSentence(320, 300, answers, 2, 100, itemList) == 0)
                pdataObj().removeItem(item);
        }
    }
    // Once the game has ended, the list closes without refilling, so the chain of modal loops
    // unwinds.
    if (gameOver || gameEnded) {
        itemList->endModal();
        return 1;
    }
    fillInventory();
    itemList->update();
    inventoryMoved();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Using an item.

void PMenuDialog::useItem(short item, short role)
{
    // Checks run in this order: the map, healing kind, gate kind, the raising table, single items
    // by id, and books last. An item caught by an earlier check never reaches a later one.
    // Branches that need s return without consuming the item when no role was given.
    if (item < 0 || item >= kItems)
        return;
    PData& pd = pdataObj();
    const ITEM_RECORD& rec = itemTable[item];
    const bool withRole = role >= 0 && role < kRoles;
    ROLE_STATS* s = withRole ? &roleStats[role] : nullptr;
    GRole& leader = partyRoles()[0];
    // The numbers of a message; the array lives as long as the call it is made for.
    struct Numbers {
        int32_t v[5] = {};
    };
    auto numbers = [](int32_t a, int32_t b = 0) { return Numbers{{a, b, 0, 0, 0}}; };

    if (item == kMapItem) {
        // The map is shown around the leader's tile, and the item is not consumed.
        PMapPicture map;
        map.show(leader.getX(), leader.getY());
        return;
    }
    if (rec.kind == kHealing) {
        if (!s)
            return;
        // Spirit gains the item's power, capped at 100. Life gains lifeGain, but never past
        // maxLife.
        pd.removeItem(item);
        capped(s->spirit, rec.power, 100);
        s->life = std::min<int32_t>(s->life + rec.lifeGain, s->maxLife);
        // With both gains the sentence is 364, with power only 362, and otherwise 363. For
        // example, power 0 with lifeGain 50 gives 363.
        const short sentence = rec.power != 0 && rec.lifeGain != 0 ? 364
                               : rec.power != 0                    ? 362
                                                                   : 363;
        // Each of the three messages gets the new gauge and the new life, in that order.
        say(sentence, role, numbers(s->spirit, s->life).v, 400, 80);
        return;
    }
    if (rec.kind == kGateItem) {
        // A key works only on scene 4, at the event code paired with it. For example, item 70
        // opens at code 201. It opens the gate and is consumed there.
        const short code = eventCodeAt(leader.getX(), leader.getY());
        if (pdState.sceneNumber == 4)
            for (const auto& g : kGateItems)
                if (g[0] == code && g[1] == item) {
                    if (playView)
                        playView->openGate(code);
                    pd.removeItem(item);
                    return;
                }
        // The rules of the menu disagree about a key used at another gate of scene 4: the steps
        // say 326 on another scene or at another point, a note on the odd cases says nothing
        // happens there. The steps are followed: any other point, gate or not, says 326.
        say(326);
        return;
    }
    // A raising item is consumed, raises its field by its power capped at 100, and tells the new
    // value.
    for (const RaisingItem& r : kRaising)
        if (r.item == item) {
            if (!s)
                return;
            pd.removeItem(item);
            capped(s->*r.field, rec.power, 100);
            pd.playSound("reward");
            say(r.sentence, role, numbers(s->*r.field).v);
            return;
        }
    switch (item) {
        case kGlue:
            glue();
            break;
        case 42:
            // On scene 14 at event 701, once only (flag 89), five exchanges play between speakers
            // 999 and 1. The last is i = 4: sentences 1511 and 1512. Item 42 is not consumed in
            // either case.
            if (pdState.sceneNumber == 14 && eventCodeAt(leader.getX(), leader.getY()) == 701 &&
                !flag(89)) {
                pdState.flags[89] = 1;
                const int32_t none[5] = {};
                const int16_t subs[5] = {};
                for (short i = 0; i < 5 && playView; ++i) {
                    playView->speechBox(999, short(1503 + 2 * i), 0, none, subs, 0);
                    playView->speechBox(1, short(1504 + 2 * i), 1, none, subs, 0);
                }
            } else if (pdState.sceneNumber == 6 && flag(73) && !flag(41)) {
                // On scene 6 with flag 73 set and flag 41 unset, action 629 runs only when scene
                // role 9 stands on the tile ahead of the leader.
                const short at = pd.findSceneRole(9);
                const GRole* nine = at >= 0 ? &sceneRoles()[at] : nullptr;
                if (nine && nine->getX() == leader.aheadX() && nine->getY() == leader.aheadY() &&
                    storyObj)
                    storyObj->runAction(629, 1);
            }
            break;
        case 49:
            if (!s)
                return;
            pd.removeItem(item);
            // The level rises by the item's power, capped at kMaxLevel, and goes through setLevel.
            pd.setLevel(role, short(std::min(int(s->level) + rec.power, int(kMaxLevel))));
            pd.playSound("level");
            say(340, role, numbers(s->level).v);
            break;
        case 50:
            pd.removeItem(item);
            forEachMember([](ROLE_STATS& m) {
                m.life = m.maxLife;
                m.spirit = 100;
            });
            pd.playSound("recover");
            say(341);
            break;
        case 54:
        case 79: {
            // Item 54 works on scene 303, setting flag 302 and using content 51. Item 79 works on
            // scene 302, setting flag 305 and using content 78. Once the flag is set, the item
            // does nothing and is kept.
            const short sceneNo = item == 54 ? 303 : 302, gate = item == 54 ? 302 : 305,
                        content = item == 54 ? 51 : 78;
            if (pdState.sceneNumber == sceneNo && !flag(gate)) {
                pdState.flags[gate] = 1;
                pd.enableSpots(sceneNo, content);
                pd.removeItem(item);
            }
            break;
        }
        case 60:
            pdState.flags[69] = 1;
            pd.removeItem(item);
            // Only the floor holds here: events raise attributes past 100, and the root takes
            // one off them, not the excess.
            forEachMember([](ROLE_STATS& m) {
                m.attr1 = short(std::max(int(m.attr1) - 1, 0));
                m.attr2 = short(std::max(int(m.attr2) - 1, 0));
            });
            break;
        default:
            // Any other item id outside the books does nothing.
            if (item >= kFirstBook && item < kFirstBook + kBooks)
                useBook(short(item - kFirstBook));
            break;
    }
}

// Reading a book lists its entries; an empty one lists nothing and says nothing.
void PMenuDialog::useBook(short book) { chooseEntry(book, 50, itemList, false); }

// Returns the list index, which equals the entry index because bookEntries compacted the book
// first. learnFrom compacts again before using it.
short PMenuDialog::chooseEntry(short book, short dx, GWindow* owner, bool sayEmpty)
{
    int16_t entries[kBookEntries];
    const short n = bookEntries(book, entries);
    if (n < 1) {
        if (sayEmpty)
            say(376, -1, nullptr, 200, 40, 200, 350);
        return -1;
    }
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    return chooseSentence(short(left + dx), short(top - 100), entries, n, 100, owner);
}

// Lists the held books as sentences 278 + k and returns the book index 0..kBooks-1. It returns -2
// when no book is held, as opposed to -1 when the player cancels.
short PMenuDialog::chooseBook(short x, short y, GWindow* owner)
{
    int16_t names[kBooks];
    short held[kBooks], n = 0;
    for (short k = 0; k < kBooks; ++k)
        if (pdataObj().findItem(short(kFirstBook + k)) >= 0) {
            held[n] = k;
            names[n++] = short(278 + k);
        }
    if (n == 0)
        return -2;
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    const short c = chooseSentence(short(left + x), short(top + y), names, n, 100, owner);
    return c < 0 ? short(-1) : held[c];
}

void PMenuDialog::glue()
{
    const short book = chooseBook(50, 50, itemList);
    if (book == -2) {
        say(377, -1, nullptr, 200, 40, 200, 350);
        return;
    }
    if (book < 0)
        return;
    // The glue is consumed only when mergeBook reports that a merge happened.
    if (mergeBook(book)) {
        pdataObj().removeItem(kGlue);
    }
}

// Counts entries by grade 0..2, where a lower grade counts as better. Two grade-1 entries become
// one grade 0; failing that, two grade-2 entries become one grade 1. For example, grades {2, 1, 2,
// 1} give counts {0, 2, 2}, which become {1, 0, 2}, so the book reads {0, 2, 2}.
short PMenuDialog::mergeBook(short book)
{
    PData& pd = pdataObj();
    pd.compactBooks();
    le16* entries = pdState.books[book];
    short graded[3] = {};
    for (short i = 0; i < kBookEntries; ++i)
        if (entries[i] >= 0 && entries[i] <= 2)
            ++graded[entries[i]];
    short from = -1;
    if (graded[1] >= 2)
        from = 1;
    else if (graded[2] >= 2)
        from = 2;
    // With nothing to merge, sentence 2614 is shown and 0 is returned, so the glue is kept.
    if (from < 0) {
        say(2614);
        return 0;
    }
    --graded[from];
    --graded[from];
    ++graded[from - 1];
    // The book is written again, its best entries first.
    short n = 0;
    for (short g = 0; g < 3; ++g)
        for (short i = 0; i < graded[g]; ++i)
            entries[n++] = g;
    for (short i = n; i < kBookEntries; ++i)
        entries[i] = -1;
    pd.compactBooks();
    pd.playSound("merge");
    // Message 2613 names the entry before and after the merge.
    const int16_t subs[5] = {entrySentence(book, from), entrySentence(book, short(from - 1)), -1,
                             -1, -1};
    if (playView) {
        Invalidated off(this);
        playView->messageBox(100, 379, 380, 60, 2613, subs, nullptr, 150);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Learning.

void PMenuDialog::learn()
{
    // Held books and stones are collected in index order as item ids in the member arrays. Without
    // at least one of each, sentence 368 ends the learning. Cancelling any later chooser also ends
    // it, and nothing is taken.
    PData& pd = pdataObj();
    short nBooks = 0, nStones = 0;
    std::fill(std::begin(books), std::end(books), int16_t(-1));
    std::fill(std::begin(stones), std::end(stones), int16_t(-1));
    for (short k = 0; k < 5; ++k) {
        if (pd.findItem(short(kFirstBook + k)) >= 0)
            books[nBooks++] = short(kFirstBook + k);
        if (pd.findItem(short(kFirstStone + k)) >= 0)
            stones[nStones++] = short(kFirstStone + k);
    }
    if (nBooks == 0 || nStones == 0) {
        say(368, -1, nullptr, 200, 40, 200, 350);
        return;
    }
    learner = chooseRole(200, 50, this);
    if (learner < 0)
        return;
    const short book = chooseBook(50, 50, this);
    if (book < 0)
        return;
    const short entry = chooseEntry(book, 100, this, true);
    if (entry < 0)
        return;
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    int16_t stoneNames[5];
    for (short i = 0; i < nStones; ++i)
        stoneNames[i] = short(180 + stones[i]);
    const short s =
        chooseSentence(short(left + 150), short(top - 50), stoneNames, nStones, 100, this);
    if (s < 0)
        return;
    learnFrom(learner, book, entry, stones[s]);
}

short PMenuDialog::learnFrom(short role, short book, short entry, short stone)
{
    // Any role, book or stone out of range returns -1 before anything changes.
    if (role < 0 || role >= kRoles || book < 0 || book >= kBooks || stone < kFirstStone ||
        stone >= kFirstStone + 5)
        return -1;
    PData& pd = pdataObj();
    pd.compactBooks();
    // The entry index is checked against the count after compaction.
    if (entry < 0 || entry >= pdState.bookCounts[book])
        return -1;
    const short g = pd.takeBookEntry(book, entry);
    if (g < 0 || g > 2)
        return -1;
    const GRole& leader = partyRoles()[0];
    // h halves the divisor on scene 0 at tile (39, 4) once flag 89 is set.
    const int h =
        pdState.sceneNumber == 0 && leader.getX() == 39 && leader.getY() == 4 && flag(89) ? 2 : 1;
    static constexpr int kOwn[3] = {1, 6, 18}, kOther[3] = {2, 8, 24};
    // A book read with its own stone uses kOwn, any other stone uses kOther, and success is 1 in
    // base / h. For example, a grade-1 entry with another stone gives 8, or 4 at that tile. A
    // grade-0 entry with its own stone always succeeds.
    const int base = stone == kFirstStone + book ? kOwn[g] : kOther[g];
    // Every die is cast before anything is shown: the animations and boxes in between run the
    // timers, whose wanderers and movies draw from the same generator.
    const bool success = base == 1 ? true : pc::rand() % (base / h) == 0;
    ROLE_STATS& s = roleStats[role];
    const int16_t(*row)[2] = kLearning[stone - kFirstStone];
    short gain = -1;  // the attribute raised: 0 first, 1 second, 2 magic, 3 level, 4 resistance
    if (success) {
        // The level, column 3, is tried last. The first hit wins, and gain stays -1 when nothing
        // hits.
        for (short k : {0, 1, 2, 4, 3})
            if (pc::rand() % row[k][0] == 0) {
                gain = k;
                break;
            }
    }
    const RareResult* rare = nullptr;
    if (success)
        for (const RareResult& r : kRare) {
            if (r.learner != role || r.stone != stone || r.book != kFirstBook + book ||
                flag(r.flag))
                continue;
            // After the first matching entry the loop stops, whether its roll succeeded or not.
            if (pc::rand() % ((g * r.base + r.base) * (r.doubled ? 2 : 1)) == 0)
                rare = &r;
            break;
        }

    // The clip index is the stone's row, 0..4, and the flag tells the clip whether the learning
    // succeeded.
    if (playView)
        playView->playRoleClip(short(stone - kFirstStone), success ? 1 : 0);
    auto tell = [&](short sentence, int32_t number) {
        const int32_t numbers[5] = {number, 0, 0, 0, 0};
        say(sentence, role, numbers, 200, 40, 200, 350);
    };
    lastRare = -1;
    if (!success) {
        tell(369, 0);
        return g;
    }
    tell(370, 0);
    // A level gain goes through setLevel, capped at kMaxLevel. Every other gain changes its kGains
    // field, capped at 100. For example, a magic gain from stone 62 adds 1.
    if (gain == 3) {
        pd.setLevel(role, short(std::min(int(s.level) + row[3][1], int(kMaxLevel))));
        pd.playSound("level");
        tell(374, s.level);
    } else {
        // No gain drawn: the first attribute goes up by one all the same.
        const LearnedGain& up = kGains[gain < 0 ? 0 : gain];
        pd.playSound("learn");
        tell(up.sentence, capped(s.*up.field, gain < 0 ? 1 : row[gain][1], 100));
    }
    // Setting the flag keeps this rare result from ever repeating. lastRare exposes its sentence
    // through rareResult(), and message 607 names the role and the result.
    if (rare) {
        pdState.flags[rare->flag] = 1;
        lastRare = rare->sentence;
        pd.playSound("learn");
        const int16_t subs[5] = {short(role + 1), rare->sentence, -1, -1, -1};
        if (playView) {
            Invalidated off(this);
            playView->messageBox(200, 350, 300, 80, 607, subs, nullptr, 150);
        }
    }
    // The grade is returned after failures too. Only rejected input returns -1.
    return g;
}

}  // namespace story
