// The main view's set-up, keys, hidden console and timers.
#include "pview.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/gdialog.h"
#include "engine/gsound.h"
#include "lib/dpmi.h"
#include "lib/gnotifir.h"
#include "lib/gtimer.h"
#include "lib/gvideo.h"
#include "lib/gviewprt.h"
#include "pc/pc.h"
#include "storyif.h"

namespace story {

// The view being shown, set by the constructor and cleared by the destructor only while it is
// still this view.
PView* playView = nullptr;

namespace {

// The last keys typed, as a string that always ends with a zero byte.
char typedKeys[PView::kTypedKeys];
short debugOn = 0;

constexpr uint8_t kScanEsc = 1, kEsc = 27;
constexpr uint8_t kNoticeColour = 255;

void waitRetrace()
{
    // Waits for any vertical retrace in progress to end and then for the next one to begin, on the
    // VGA status port. This way the palette is changed during retrace.
    while (pc::inp(0x3DA) & 8) {
    }
    while (!(pc::inp(0x3DA) & 8)) {
    }
}

}  // namespace

short PView::debugMode() { return debugOn; }
const char* PView::typed() { return typedKeys; }

PView::PView(GWindow* parent) : GPlayWin(0, 0, 640, 480, parent)
{
    std::memset(typedKeys, 0, sizeof typedKeys);
    const char* pal = pdataObj().palette();
    // Two groups of eight colours, each three bytes, copied from the game palette: entries 88..95
    // and 80..87. cycleTimer rotates them.
    std::memcpy(cycleHigh, pal + 88 * 3, sizeof cycleHigh);
    std::memcpy(cycleLow, pal + 80 * 3, sizeof cycleLow);
    setOnStep(objMethod(&PView::afterStep), this);
    setAfterLayers(objMethod(&PView::afterLayers), this);
    GTimer::add(this, objMethod(&PView::cycleTimer), kCyclePeriod);
    GTimer::add(this, objMethod(&PView::movieTimer), kMoviePeriod);
    GTimer::add(this, objMethod(&PView::trackTimer), kTrackPeriod);
    GTimer::add(this, objMethod(&PView::demoTimer), kDemoPeriod);
    // When no screen buffer is set, the view makes its own 640×480 buffer and owns it.
    if (!GViewPort::bufferAddress) {
        screen_.assign(size_t(640) * 480, 0);
        GViewPort::setBufferAddress(screen_.data(), 640, 480);
    }
    playView = this;
}

PView::~PView()
{
    GTimer::remove(this, objMethod(&PView::cycleTimer));
    GTimer::remove(this, objMethod(&PView::movieTimer));
    GTimer::remove(this, objMethod(&PView::trackTimer));
    GTimer::remove(this, objMethod(&PView::demoTimer));
    forgetStones();
    // The movies keep no pointer to a view that is gone.
    for (GMovie& m : objects().movies)
        m.stop();
    if (playView == this)
        playView = nullptr;
    // The buffer address is cleared only if it still points at this view's own buffer.
    if (!screen_.empty() && GViewPort::bufferAddress == screen_.data())
        GViewPort::setBufferAddress(nullptr, 0, 0);
}

short PView::destroy()
{
    delete this;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Set-up.

void PView::setupMap()
{
    StoryGameData& data = gameData();
    reset();
    setCellArray(data.getCells());
    setLayerCount(data.getLayerCount());
    setMvp(data.getMvp());
    // The cells placed and erased in the game state are passed with their counts.
    setPlacedCells(pdState.placedCells, pdState.placedCount);
    setErasedCells(pdState.erasedCells, pdState.erasedCount);
    // Every layer is read from disk for the current map and scene. Sequence layers start at 1, so
    // layer 0 has none.
    for (short i = 0; i < data.getLayerCount(); ++i)
        setDiskLayer(data.getLayer(i), i, pdState.mapNumber, pdState.sceneNumber);
    for (short i = 1; i < data.getLayerCount(); ++i)
        setSeqLayer(data.getSeqLayer(i), i);
    setMask(data.getMask());
    setMapSize(data.getMapWidth(), data.getMapHeight());
}

short PView::setupView()
{
    setupMap();
    registerRoles();
    setBuffered(1);
    centerOnLeader();
    return 1;
}

short PView::registerRoles()
{
    clearPartyRoles();
    clearSceneRoles();
    // Inside the view the window's kPartySlots and kSceneSlots (how many it shows) hide the
    // game's (how many slots there are): the game's are named with story:: throughout.
    GRole* party = partyRoles();
    // Party slots are limited by the party count and by both the game's and the window's slot
    // counts.
    for (short i = 0; i < pdState.partyCount && i < story::kPartySlots && i < GPlayWin::kPartySlots;
         ++i)
        setPartyRole(&party[i], i);
    // The window shows 64 scene roles; only those shown can be talked to or block the way.
    short n = 0;
    GRole* roles = sceneRoles();
    // Active scene roles are packed into the window's slots in order, and the count set is
    // returned.
    for (int i = 0; i < story::kSceneSlots && n < GPlayWin::kSceneSlots; ++i)
        if (roles[i].isActive())
            setSceneRole(&roles[i], n++);
    return n;
}

void PView::centerOnLeader()
{
    const GRole& leader = partyRoles()[0];
    // Scrolls so the leader is 8 across and 6 down from the view's corner.
    scrollTo(short(leader.getX() - 8), short(leader.getY() - 6));
}

short PView::draw()
{
    // A draw asked for while one is already running returns 0 and draws nothing.
    if (drawBusy)
        return 0;
    drawBusy = 1;
    const short r = GPlayWin::draw();
    drawBusy = 0;
    return r;
}

// ---------------------------------------------------------------------------------------------
// Keys and the console.

short PView::key(uint8_t scan, uint8_t ascii)
{
    // In debug mode, the pass callback is set again before every key is passed to the play window.
    if (debugOn)
        setPassCallback(objMethod(&PView::passAlways), this);
    GPlayWin::key(scan, ascii);
    // In a demo, keys are not recorded; Esc stops the notifier.
    if (demoMode) {
        if (scan == kScanEsc && ascii == kEsc)
            notifier().stop();
        return 1;
    }
    // Shifts the buffer left by one and adds the new character before the final zero, so the
    // buffer always holds the last kTypedKeys - 1 keys.
    std::memmove(typedKeys, typedKeys + 1, kTypedKeys - 2);
    typedKeys[kTypedKeys - 2] = char(ascii);
    typedKeys[kTypedKeys - 1] = 0;

    if (typedEnds("vdq584:on")) {
        debugOn = 1;
        update();
        notice("Debug mode on.");
    } else if (typedEnds("vdq584:off")) {
        debugOn = 0;
        setPassCallback(nullptr, nullptr);
        update();
        notice("Debug mode off.");
    }
    // While debug mode is on, the console looks at every key, so a command runs as soon as its
    // last character is typed.
    if (debugOn)
        console();

    if (scan == kScanEsc && ascii == kEsc) {
        setValid(0);
        gameMenu();
        setValid(1);
        update();
    } else if (ascii == ' ') {
        // Space first tries to talk, then a flashback point, and searches only if neither takes
        // it.
        if (!talk() && !flashBackPoint())
            search();
    }
    return 1;
}

void PView::notice(const char* text) { GViewPort::outTextXY(0, 470, text, kNoticeColour); }

bool PView::typedEnds(const char* word) const
{
    const size_t n = std::strlen(word);
    const char* end = typedKeys + kTypedKeys - 1;
    // Compares the word with the end of the typed keys; a word as long as the buffer or longer
    // never matches.
    return n < kTypedKeys && std::memcmp(end - n, word, n) == 0;
}

// The digits typed just before the command's last character; false when there are none.
bool PView::typedNumber(long* value) const
{
    // Index kTypedKeys - 2 holds the command's own character, so the digits are read backwards
    // from the one before it. For "12=", the digits are 1 and 2 and the value is 12. The value is
    // capped at 999999.
    int first = kTypedKeys - 3;
    while (first >= 0 && std::isdigit(static_cast<unsigned char>(typedKeys[first])))
        --first;
    ++first;
    if (first > kTypedKeys - 3)
        return false;
    long v = 0;
    for (int i = first; i < kTypedKeys - 2; ++i)
        v = std::min(v * 10 + (typedKeys[i] - '0'), 999999L);
    *value = v;
    return true;
}

void PView::console()
{
    PData& pd = pdataObj();
    const char last = typedKeys[kTypedKeys - 2];
    char line[64];
    long n = 0;
    GRole& leader = partyRoles()[0];
    if (typedEnds("state")) {
        showFlags();
    } else if (last == '=') {
        if (typedNumber(&n) && n < kFlags) {
            pdState.flags[n] = pdState.flags[n] ? 0 : 1;
            update();
            std::snprintf(line, sizeof line, "set cond[%ld]=%d", n, int(pdState.flags[n]));
            notice(line);
        }
    } else if (typedEnds("init")) {
        for (short slot = 0; slot <= 10; ++slot)
            pd.saveGame(slot);
    } else if (typedEnds("cd")) {
        std::printf("cd stat=%d\n", soundObj ? soundObj->trackStatus() : 0);
    } else if (typedEnds("sol")) {
        // Adds entries to each book until addBookEntry returns -1.
        for (short b = 0; b < kBooks; ++b)
            while (pd.addBookEntry(b, 1) != -1) {
            }
    } else if (typedEnds("small")) {
        // Points every open, running movie at the leader, and shows the id of the movie nearest to
        // him, or -1 if there is none.
        short best = -1, bestDistance = 32767;
        for (GMovie& m : objects().movies) {
            if (!m.isOpen() || m.isStopped())
                continue;
            m.setTarget(this, leader.getX(), leader.getY());
            if (m.targetDistance() < bestDistance) {
                bestDistance = m.targetDistance();
                best = m.id();
            }
        }
        std::snprintf(line, sizeof line, "small id = %d", best);
        notice(line);
    } else if (typedEnds("over")) {
        gameFinished = 1;
    } else if (typedEnds("mem1") || typedEnds("mem2") || typedEnds("mem3")) {
        // The final digit picks the flashback: "mem1" gives 0, and "mem3" gives 2.
        showFlashback(short(last - '1'));
    } else if (typedEnds("mem")) {
        MEMINFO info{};
        memoryInfo(&info);
        std::snprintf(line, sizeof line, "memory avail = %u", unsigned(info.largestAvailable));
        notice(line);
    } else if (typedEnds("exp")) {
        std::printf("exp = %ld\n", long(roleStats[0].exp));
    } else if (last == '@') {
        // Only a role that exists can join, and only into a free slot.
        short slot = -1;
        // Looks for the first free party slot; without one, '@' does nothing.
        for (short i = 0; i < story::kPartySlots && slot < 0; ++i)
            if (!partyRoles()[i].isActive())
                slot = i;
        if (typedNumber(&n) && n < kRoles && slot >= 0) {
            ROLE_RECORD r = blankRoleRecord();
            r.id = short(n);
            r.person = short(n);
            r.kind = 1;
            r.facing = 1;
            r.x = leader.getX();
            r.y = leader.getY();
            partyRoles()[slot].setup(&r, currentPeople);
            pd.compactParty();
            update();
        }
    } else if (last == '!') {
        // Slot 0, the leader, can never be removed this way.
        if (typedNumber(&n) && n >= 1 && n < story::kPartySlots) {
            partyRoles()[n].setup(nullptr, nullptr);
            pd.compactParty();
            update();
        }
    } else if (typedEnds("drop")) {
        messageBox(100, 379, 300, 60, 322, nullptr, nullptr, 150);
        discardItems(2);
    } else if (typedEnds("draw")) {
        update();
    } else if (typedEnds("mov15")) {
        if (storyObj)
            storyObj->talk(34, 966, 0);
    } else if (typedEnds("ins")) {
        leader.setPos(126, 105);
        centerOnLeader();
        update();
    } else if (typedEnds("jmp")) {
        if (storyObj)
            storyObj->playJumpMovie();
    } else if (typedEnds("save")) {
        for (short slot = 1; slot <= 10; ++slot)
            pd.saveGame(slot);
    } else if (typedEnds("food")) {
        std::fill(std::begin(pdState.items), std::end(pdState.items), int16_t(5));
        pd.compactItems();
    } else if (typedEnds("talk")) {
        std::fill(pdState.talkHeard + 1, pdState.talkHeard + kTalks, int16_t(0));
    } else if (last == 'l') {
        if (typedNumber(&n) && n >= 1 && n <= 99)
            for (short i = 0; i < pdState.partyCount && i < story::kPartySlots; ++i)
                roleStats[partyRoles()[i].getId()].level = short(n);
    } else if (last == '+') {
        if (typedNumber(&n) && n < kItems && storyObj)
            storyObj->giveItem(short(n));
    }
}

// All condition flags, a screen at a time (one screen holds 470): a key shows the next.
void PView::showFlags()
{
    // Flags are shown in 10 columns of 47 rows, 60 pixels by 10 each, so one screen holds 470
    // flags. Set flags are drawn in colour 168.
    constexpr int kRows = 47, kCols = 10;
    for (int first = 0; first < kFlags; first += kRows * kCols) {
        GViewPort::bar(0, 0, 639, 479, 0);
        for (int i = first; i < kFlags && i < first + kRows * kCols; ++i) {
            char text[16];
            std::snprintf(text, sizeof text, "[%d]=%d", i, int(pdState.flags[i]));
            const int k = i - first;
            GViewPort::outTextXY(short(k / kRows * 60), short(k % kRows * 10), text,
                                 pdState.flags[i] ? 168 : 255);
        }
        pc::Regs r;
        r.eax = 0;
        // BIOS keyboard service 0 waits for a key before the next screen is shown.
        pc::int16(r);
    }
    update();
}

// ---------------------------------------------------------------------------------------------
// Timers.

short PView::cycleTimer()
{
    // Colours cycle only while `cycling` is exactly 1.
    if (cycling != 1)
        return 1;
    // Rotates each group by one colour: the last three bytes move to the front.
    for (uint8_t* group : {cycleHigh, cycleLow}) {
        uint8_t last[3];
        std::memcpy(last, group + 21, 3);
        std::memmove(group + 3, group, 21);
        std::memcpy(group, last, 3);
    }
    // The copies are tinted for a flashback, so the stored groups keep their own colours.
    uint8_t high[24], low[24];
    std::memcpy(high, cycleHigh, sizeof high);
    std::memcpy(low, cycleLow, sizeof low);
    if (flashBack)
        for (int i = 0; i < 8; ++i) {
            flashBackTint(high + 3 * i);
            flashBackTint(low + 3 * i);
        }
    waitRetrace();
    GVIDEO::setPalette(reinterpret_cast<const char*>(high), 88, 8);
    waitRetrace();
    GVIDEO::setPalette(reinterpret_cast<const char*>(low), 80, 8);
    return 1;
}

short PView::trackTimer()
{
    // Every kTrackPeriod, the game's track is played again while music is on, a track is set and
    // the sound reports status 3.
    if (soundObj && pdState.musicOn == 1 && pdState.cdTrack != -1 && soundObj->trackStatus() == 3)
        soundObj->playTrack(pdState.cdTrack);
    if (debugOn) {
        // In debug mode, the leader's x and y are drawn in the top-left corner.
        const GRole& leader = partyRoles()[0];
        char text[8];
        GViewPort::bar(0, 0, 60, 10, char(255));
        std::snprintf(text, sizeof text, "%d", leader.getX());
        GViewPort::outTextXY(1, 1, text, 0);
        std::snprintf(text, sizeof text, "%d", leader.getY());
        GViewPort::outTextXY(30, 1, text, 0);
    }
    return 1;
}

short PView::demoTimer()
{
    // Keeps runDemo from being started again by a tick that arrives while it is still running.
    static short demoBusy = 0;
    if (demoMode && !demoBusy && storyObj) {
        demoBusy = 1;
        storyObj->runDemo();
        demoBusy = 0;
    }
    return 1;
}

}  // namespace story
