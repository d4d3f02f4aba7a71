// The action file, its interpreter and the primitive story operations the scripts share.
#include "story.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lib/file.h"
#include "lib/gnotifir.h"
#include "lib/gtimer.h"
#include "lib/gviewprt.h"
#include "pc/le.h"
#include "pdata.h"
#include "pview.h"

namespace story {

// Set to 1 by endGame; runRecord stops after the step it is on whenever this is 1.
short stopScript = 0;
// While this is set, endWatch stops the notifier on every timer tick.
short gameEnded = 0;

namespace {

// Operands of each opcode; -1 for a word that is no opcode.
int operandCount(int16_t op)
{
    // An unknown word gives -1, and runRecord then skips that single word.
    switch (op) {
        case kOpFadeOut:
        case kOpFadeIn:
        case kOpRecentre:
            return 0;
        case kOpEvent:
        case kOpBattle:
        case kOpFlag:
        case kOpWait:
        case kOpMessage:
        case kOpCall:
        case kOpRemove:
        case kOpTreasure:
            return 1;
        case kOpSay:
        case kOpFace:
            return 2;
        case kOpWalk:
        case kOpPlace:
            return 3;
        default:
            return -1;
    }
}

}  // namespace

Story::Story() = default;

Story::Story(PView* v) : view(v)
{
    load("pflow.atn");
    // A game that ended inside a nested loop (a box, a menu, a list) ends every loop: the
    // notifier's stop ends only the innermost one, so it is asked again at each pass.
    GTimer::add(this, objMethod(&Story::endWatch), 1);
}

// Removes this object's timers so endWatch is never called on a deleted Story.
Story::~Story() { GTimer::removeAll(this); }

short Story::endWatch()
{
    if (gameEnded)
        notifier().stop();
    return 1;
}

short Story::destroy()
{
    delete this;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The action file.

short Story::load(const char* path)
{
    // These are cleared first, so a failed load leaves no records and every lookup finds nothing.
    items_.clear();
    recordCount_ = 0;
    File f(path);
    if (!f.open(File::kRead)) {
        std::printf("Failed to open the action file.\n");
        return 0;
    }
    uint8_t head[10];
    if (f.read(head, 4) != 4) {
        std::printf("Failed to read the action file.\n");
        return 0;
    }
    if (std::memcmp(head, "act ", 4) != 0) {
        std::printf("Invalid action file.\n");
        return 0;
    }
    if (f.read(head + 4, 2) != 2 || f.read(head + 6, 4) != 4) {
        std::printf("Failed to read the action file.\n");
        return 0;
    }
    // The header is the 4 bytes "act ", a 16-bit record count and a 32-bit byte length of the item
    // area, both little-endian; the area follows.
    const int16_t count = le::get16(head + 4);
    const int32_t bytes = le::get32(head + 6);
    // The item area is whole words; a length past what any story needs is refused as the
    // allocator would refuse it.
    if (count < 0 || bytes < 0 || bytes % 2 != 0) {
        std::printf("Invalid action file.\n");
        return 0;
    }
    if (bytes > kMaxItemBytes) {
        std::printf("Not enough memory %d.\n", int(bytes));
        return 0;
    }
    std::vector<uint8_t> raw(static_cast<size_t>(bytes));
    if (bytes > 0 && f.read(raw.data(), bytes) != bytes) {
        std::printf("Failed to read the action file.\n");
        return 0;
    }
    std::vector<int16_t> words(static_cast<size_t>(bytes / 2));
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = le::get16(raw.data() + 2 * i);
    // Every record must hold its kind and id and end inside the area, so that a lookup and
    // a run never read past it.
    const int32_t n = int32_t(words.size());
    int32_t r = 0;
    for (int i = 0; i < count; ++i) {
        // In each record, word 0 is the offset of its last word, word 1 is its kind, word 2 is its
        // id, and the steps start at word 3. For words {4, kind, id, op, x, …} the record covers
        // words 0..4 and the next one starts at 5.
        if (r >= n || words[size_t(r)] < 2 || int32_t(r) + words[size_t(r)] >= n) {
            std::printf("Invalid action file.\n");
            return 0;
        }
        const int16_t kind = words[size_t(r) + 1];
        if (kind != kActionKind && kind != kTalkKind) {
            std::printf("Invalid action file.\n");
            return 0;
        }
        r += words[size_t(r)] + 1;
    }
    // The loaded data replaces the old only after every record has passed its checks.
    items_ = std::move(words);
    recordCount_ = count;
    encounterSteps = 0;
    return 1;
}

// Walks the records in file order and returns the first with this kind and id, or -1. The checks
// in load keep words 0..2 of each record inside items_.
int32_t Story::findRecord(int16_t kind, short id) const
{
    int32_t r = 0;
    for (int i = 0; i < recordCount_; ++i) {
        if (items_[size_t(r) + 1] == kind && items_[size_t(r) + 2] == id)
            return r;
        r += items_[size_t(r)] + 1;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// The interpreter.

short Story::runAction(short id, short kind)
{
    // Kind 1 looks for an action record and any other kind for a talk record. A record of length 2
    // or less has no steps and returns 0.
    const int32_t r = kind == 1 ? findAction(id) : findTalk(id);
    if (r < 0 || items_[size_t(r)] <= 2)
        return 0;
    // kOpCall enters here again, so the depth limit bounds nested calls.
    if (depth_ >= kMaxCallDepth) {
        std::printf("Action %d nested too deeply.\n", id);
        return 0;
    }
    // steps_ is reset only at the outermost call, so nested calls share one step budget.
    if (depth_ == 0)
        steps_ = 0;
    ++depth_;
    runRecord(r, depth_);
    --depth_;
    clearKeys();
    return 1;
}

short Story::runRecord(int32_t r, int depth)
{
    (void)depth;
    const int32_t end = r + items_[size_t(r)];  // last word of the record
    int32_t i = r + 3;
    while (i <= end) {
        // The message is printed only once, when the step budget is first passed. Outer records
        // that are still running then stop silently at their next step.
        if (++steps_ > kMaxSteps) {
            if (steps_ == kMaxSteps + 1)
                std::printf("Action record %d runs too long: its steps end here.\n",
                            items_[size_t(r) + 2]);
            break;
        }
        const int16_t op = items_[size_t(i)];
        const int ops = operandCount(op);
        if (ops < 0) {
            std::printf("undefined action %d\n", op);
            ++i;
            continue;
        }
        // The step's operands must end on or before the record's last word.
        if (i + ops > end) {
            std::printf("Action step %d cut off by the end of its record.\n", op);
            break;
        }
        const int16_t* a = &items_[size_t(i) + 1];
        // i moves past the operands before the step runs, and a stays pointing at them.
        i += ops + 1;
        switch (op) {
            case kOpSay:
                say(a[0], a[1], 1, nullptr, nullptr, 0);
                break;
            case kOpEvent:
                runEvent(a[0]);
                break;
            case kOpBattle:
                // The battle is passed the last role that say recorded as speaking.
                runBattle(a[0], lastSpeaker);
                break;
            case kOpFlag:
                if (a[0] >= 0 && a[0] < kFlags)
                    pdState.flags[a[0]] = 1;
                else
                    std::printf("Action flag %d is no condition flag.\n", a[0]);
                break;
            case kOpWalk:
                // Walk steps count toward the budget: a walk of 5 adds 5 steps, and one that would
                // pass kMaxSteps is skipped. A negative count adds nothing.
                if (a[1] < 0 || a[1] >= 4)
                    std::printf("Action walk of role %d in direction %d.\n", a[0], a[1]);
                else if ((steps_ += std::max<short>(a[2], 0)) <= kMaxSteps)
                    moveRole(a[0], a[1], a[2], 40, 1);
                break;
            case kOpPlace:
            case kOpFace:
                // findRole looks in the party first, then on the map.
                if (GRole* role = findRole(a[0])) {
                    if (op == kOpPlace)
                        role->setPos(a[1], a[2]);
                    else
                        role->setFacing(a[1]);
                    showView();
                } else {
                    std::printf("Action role %d is not on the map.\n", a[0]);
                }
                break;
            case kOpFadeOut:
                fadeOut(4);
                showView();
                break;
            case kOpFadeIn:
                fadeIn(4);
                break;
            case kOpRecentre:
                recentre();
                showView();
                break;
            case kOpWait:
                // A negative time would be a wait of days: it waits nothing.
                wait(std::max<short>(a[0], 0));
                break;
            case kOpMessage:
                // The message's sentence is offset by kTalkSentence, as the talk numbers are.
                showMessage(100, 379, 400, 70, short(a[0] + kTalkSentence), nullptr, nullptr, 150);
                break;
            case kOpCall:
                runAction(a[0], 1);
                break;
            case kOpRemove:
                removeRole(a[0]);
                break;
            case kOpTreasure:
                giveItem(a[0]);
                break;
            default:
                break;
        }
        // Checked after every step, so endGame ends the record at once.
        if (stopScript == 1)
            break;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Primitive operations.

short Story::say(short role, short text, short layout, const int16_t* subs, const int32_t* numbers,
                 short ticks)
{
    // A negative role prints a note and shows no speech, but still returns 1.
    if (role < 0) {
        std::printf("Speech of role %d.\n", role);
        return 1;
    }
    // Only roles above 1 replace lastSpeaker.
    if (role > 1)
        lastSpeaker = role;
    // In demo mode every speech lasts 100 ticks.
    if (demoMode)
        ticks = 100;
    if (view) {
        // The box's closing key must not reach the view as a talk or the game menu.
        Invalidated off(view);
        // Not the talk's box: a script's speech in layout 1 is the wide box with a portrait
        // for any role, and sentence 1669 is said by whoever the script names.
        view->speech(role, text, layout == 1, numbers, subs, ticks);
    }
    // A text past the sentences is shown as nothing; kept, it would make every later save one
    // that no longer loads.
    if (role < kRoles && text >= 0 && text < kSentences - kTalkSentence)
        pdState.lastSentence[role] = text;
    clearKeys();
    return 1;
}

void Story::showMessage(short x, short y, short w, short h, short sentence, const int16_t* subs,
                        const int32_t* numbers, short ticks)
{
    // A negative tick count is clamped to 0.
    if (view)
        view->messageBox(x, y, w, h, sentence, subs, numbers, short(ticks < 0 ? 0 : ticks));
}

void Story::message(short sentence, const int16_t* subs)
{
    showMessage(100, 379, 300, 60, sentence, subs, nullptr, 150);
}

// Alternates a and b starting with a. With from 10 and to 13, a says 10, b says 11, a says 12 and
// b says 13.
void Story::converse(short a, short b, short from, short to)
{
    for (short t = from; t <= to; ++t)
        speak((t - from) % 2 == 0 ? a : b, t);
}

void Story::speakLines(std::span<const Line> lines)
{
    for (const Line& l : lines)
        speak(l.role, l.text);
}

void Story::backWithNote(short note)
{
    recentre();
    showView();
    fadeIn(4);
    clearKeys();
    showMessage(100, 379, 200, 60, note, nullptr, nullptr, 150);
}

// Moves a map role into the first free party slot at the same position. Its entries' keys and
// values are zeroed in the map record before copying, so the member starts with none. It returns 0
// if the role is not on the map or the party is full.
short Story::joinParty(short role)
{
    const short s = sceneSlotFor(role, "join");
    if (s < 0)
        return 0;
    GRole* party = partyRoles();
    short p = -1;
    for (short i = 0; i < kPartySlots && p < 0; ++i)
        if (!party[i].isActive())
            p = i;
    if (p < 0) {
        std::printf("No room in the party for role %d.\n", role);
        return 0;
    }
    GRole& from = sceneRoles()[s];
    const short x = from.getX(), y = from.getY();
    ROLE_RECORD* rec = from.getRecord();
    for (ROLE_ENTRY& e : rec->entries)
        e.key = e.value = 0;
    ROLE_RECORD copy = *rec;
    party[p].setup(&copy, currentPeople);
    party[p].setPos(x, y);
    removeRole(role);
    pdataObj().compactParty();
    return 1;
}

short Story::leaveParty(short role)
{
    const short p = partySlotFor(role, "leave");
    if (p < 0)
        return 0;
    // The slot is emptied first, then the party is compacted.
    partyRoles()[p].setup(nullptr, nullptr);
    pdataObj().compactParty();
    return 1;
}

void Story::removeRole(short role)
{
    if (const short s = sceneSlotFor(role, "remove"); s >= 0)
        clearRole(sceneRoles()[s]);
}

void Story::clearRole(GRole& role)
{
    // The count is of the roles on the map, so a role cleared off it is one fewer.
    if (role.isActive() && pdState.sceneRoleCount > 0)
        pdState.sceneRoleCount = short(pdState.sceneRoleCount - 1);
    // The view's slots are rebuilt so they no longer hold the cleared role.
    role.setup(nullptr, nullptr);
    rebuildSceneRoles();
}

// The view's slots are refilled in order with the active map roles, up to the view's capacity.
// Roles past that are not shown, and talk can't reach them.
void Story::rebuildSceneRoles()
{
    if (!view)
        return;
    view->clearSceneRoles();
    short n = 0;
    GRole* roles = sceneRoles();
    for (int i = 0; i < kSceneSlots && n < GPlayWin::kSceneSlots; ++i)
        if (roles[i].isActive())
            view->setSceneRole(&roles[i], n++);
}

short Story::giveItem(short item)
{
    if (item < 0 || item >= kItems) {
        std::printf("Item %d is no item.\n", item);
        return 0;
    }
    PData& pd = pdataObj();
    // When the inventory is full, sentence 322 is shown and the view's discard dialog is opened
    // before the add.
    if (pd.compactItems() >= kInventory) {
        showMessage(100, 379, 300, 60, 322, nullptr, nullptr, 150);
        if (view)
            view->discardItems(1);
    }
    // With nothing that could be thrown away the new item is the one that stays behind.
    return pd.addItem(item);
}

// Turning costs a redraw and a wait only when the facing changes. Roles 0..2 are moved by sending
// arrow keys to the view, so its own movement handles them; other roles are stepped frame by
// frame.
void Story::moveRole(short role, short direction, short steps, short delayMs, short redraw)
{
    if (role < 0 || role >= kRoles || direction < 0 || direction > 3)
        return;
    GRole* r = roleFor(role, "walk");
    if (!r)
        return;
    if (r->getFacing() != direction) {
        r->setFacing(direction);
        if (redraw == 1)
            showView();
        wait(delayMs);
    }
    if (role <= 2) {
        for (short i = 0; i < steps; ++i)
            pressKey(kArrowScans[direction]);
        return;
    }
    for (short i = 0; i < steps; ++i) {
        r->nextFrame();
        r->step();
        if (redraw == 1)
            showView();
        wait(delayMs);
    }
}

// The notifier's stop ends only the innermost loop; endWatch keeps stopping the outer ones.
void Story::endGame()
{
    stopScript = 1;
    gameEnded = 1;
    notifier().stop();
}

// ---------------------------------------------------------------------------------------------
// Helpers.

// The scene roles are searched in every slot that holds one, not only below the scene role
// count: a role taken off the map lowers the count but leaves the later slots where they are.
GRole* Story::findRole(short id) const
{
    // The party is searched first, as far as partyCount. If the same id is both in the party and
    // on the map, this returns the party member, while findRoleSceneFirst returns the map role.
    PData& pd = pdataObj();
    for (short i = 0; i < pdState.partyCount && i < kPartySlots; ++i)
        if (partyRoles()[i].isActive() && partyRoles()[i].getId() == id)
            return &partyRoles()[i];
    if (const short s = pd.findSceneRole(id); s >= 0)
        return &sceneRoles()[s];
    return nullptr;
}

GRole* Story::findRoleSceneFirst(short id) const
{
    PData& pd = pdataObj();
    if (const short s = pd.findSceneRole(id); s >= 0)
        return &sceneRoles()[s];
    if (const short p = pd.findPartyRole(id); p >= 0)
        return &partyRoles()[p];
    return nullptr;
}

short Story::sceneSlotFor(short role, const char* what) const
{
    const short s = pdataObj().findSceneRole(role);
    if (s < 0)
        std::printf("Role %d to %s is not on the map.\n", role, what);
    return s;
}

short Story::partySlotFor(short role, const char* what) const
{
    const short p = pdataObj().findPartyRole(role);
    if (p < 0)
        std::printf("Role %d to %s is not in the party.\n", role, what);
    return p;
}

GRole* Story::roleFor(short role, const char* what) const
{
    GRole* r = findRoleSceneFirst(role);
    if (!r)
        std::printf("Role %d to %s is not on the map.\n", role, what);
    return r;
}

short Story::leaderId() const { return partyRoles()[0].getId(); }

// Only the value 1 counts as set; any other non-zero value reads as false.
bool Story::flag(int n) const { return n >= 0 && n < kFlags && pdState.flags[n] == 1; }

void Story::setFlag(int n, short value)
{
    if (n >= 0 && n < kFlags)
        pdState.flags[n] = value;
}

// The direction wraps with & 3, so 5 means 1.
void Story::walk(short direction, short n)
{
    for (short i = 0; i < n; ++i)
        pressKey(kArrowScans[direction & 3]);
}

// Every active member with a valid id gets full life and spirit 100.
void Story::restoreParty()
{
    for (short i = 0; i < kPartySlots; ++i) {
        const GRole& r = partyRoles()[i];
        if (!r.isActive() || r.getId() < 0 || r.getId() >= kRoles)
            continue;
        ROLE_STATS& s = roleStats[r.getId()];
        s.life = int32_t(s.maxLife);
        s.spirit = 100;
    }
}

// Always sets the facing, then advances one frame and one step; a missing role is skipped
// silently.
void Story::stepRole(short id, short direction, short delayMs, short redraw)
{
    GRole* r = findRoleSceneFirst(id);
    if (!r)
        return;
    r->setFacing(direction);
    r->nextFrame();
    r->step();
    if (redraw == 1)
        showView();
    wait(delayMs);
}

// Each round moves every id from first to last one step without a redraw, then draws once and
// waits 40 ms.
void Story::marchRoles(short first, short last, short direction, int times)
{
    for (int k = 0; k < times; ++k) {
        for (short r = first; r <= last; ++r)
            stepRole(r, direction, 0, 0);
        drawView();
        wait(40);
    }
}

// ---------------------------------------------------------------------------------------------
// The screen.

void Story::showView()
{
    // Does nothing without a view, like each screen operation below.
    if (view)
        view->update();
}

void Story::drawView()
{
    if (view)
        view->draw();
}

void Story::fadeOut(short step)
{
    if (view)
        GViewPort::fadeOut(step, 0);
}

void Story::fadeIn(short step)
{
    if (view)
        GViewPort::fadeIn(step, 0);
}

void Story::recentre()
{
    if (view)
        view->centerOnLeader();
}

// Times of zero or less wait nothing.
void Story::wait(short ms)
{
    if (view && ms > 0)
        GNotifier::delay(unsigned(ms));
}

// The scan code reaches the view's key handler with ASCII 0.
void Story::pressKey(uint8_t scan)
{
    if (view)
        view->key(scan, 0);
}

// Returns -1 when there is no view to choose in.
short Story::choose(short x, short y, const int16_t* sentences, short count)
{
    return view ? view->chooseFromList(x, y, sentences, count, view) : short(-1);
}

void Story::clearKeys() { GNotifier::clearKey(); }

short Story::playClip(short x, short y, const char* path, short firstOnly)
{
    return view ? view->playFlc(x, y, path, firstOnly, 0) : short(0);
}

void Story::playSound(const char* name) { pdataObj().playSound(name); }

}  // namespace story
