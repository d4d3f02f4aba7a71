// The map view: the scene binding, the treasure markers, the water colours, the one-second
// timer, the people added to and taken from the scene, the keys and the hidden command mode.
#include "sview.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/msgdlg.h"
#include "engine/gborder.h"
#include "engine/gdialog.h"
#include "engine/gsound.h"
#include "lib/file.h"
#include "lib/gassert.h"
#include "lib/gnotifir.h"
#include "lib/gtimer.h"
#include "lib/gvideo.h"
#include "lib/gviewprt.h"
#include "lib/rimage.h"
#include "lib/text.h"
#include "pc/le.h"
#include "pc/pc.h"

#define SV_ASSERT(cond) GASSERT(cond, "sview", __LINE__)

SView* mapView = nullptr;
uint8_t gamePalette[768];
char* screenBuffers[2] = {};
short quitRequested = 0;
short gameWon = 0;

short SView::hiddenMode = 0;
short SView::autoMonths = 0;
short SView::stepMonthsOff = 0;
char SView::typedKeys[SView::kTypedKeys] = {};

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kScanEsc = 1, kScanF1 = 0x3B;

// The arrows walk along the screen's diagonals, the map's cell rows and columns.
uint8_t slanted(uint8_t scan)
{
    switch (scan) {
        case 0x4B:
            return 0x4F;  // left: keypad 1
        case 0x50:
            return 0x51;  // down: keypad 3
        case 0x4D:
            return 0x49;  // right: keypad 9
        case 0x48:
            return 0x47;  // up: keypad 7
        default:
            return scan;
    }
}

// The marker of a treasure: the kind of its goods, gold or grain; -1 for none.
short markerOf(const TREASURE_RECORD& t)
{
    const short content = t.content;
    if (content >= 0 && content < kGoods)
        return goodsTable[content].kind;
    if (content == kTreasureGold)
        return 8;
    if (content == kTreasureFood)
        return 9;
    return -1;
}

// The view the game state tells of a new scene or a rebuilt party.
SView* boundView = nullptr;

void sceneLoaded()
{
    if (boundView)
        boundView->setupScene();
}

void partyRebuilt()
{
    if (boundView)
        boundView->showLead();
}

}  // namespace

SView::SView(GWindow* parent) : GMapWin(0, 0, 640, 480, parent)
{
    setGrid(0);
    setBaseColor(249);
    setMode(kWalkWander);
    std::memset(typedKeys, 0, sizeof typedKeys);
    std::memcpy(waterColours, gamePalette + 8 * 3, sizeof waterColours);
    setOnStep(objMethod(&SView::afterStep), this);
    GTimer::add(this, objMethod(&SView::cycleWater), 20);
    GTimer::add(this, objMethod(&SView::secondTick), 100);
    setSdView(this);
    // Whoever loads a scene or rebuilds the party, the view takes the new one before it draws
    // again: the layers and bit maps it was given are freed with the old scene.
    SData& sd = sdata();
    boundView = this;
    sd.onSceneLoaded = &sceneLoaded;
    sd.onPartyRebuilt = &partyRebuilt;
}

SView::~SView()
{
    GTimer::remove(this, objMethod(&SView::cycleWater));
    GTimer::remove(this, objMethod(&SView::secondTick));
    setSdView(nullptr);
    if (boundView == this) {
        boundView = nullptr;
        SData& sd = sdata();
        sd.onSceneLoaded = nullptr;
        sd.onPartyRebuilt = nullptr;
    }
    if (mapView == this)
        mapView = nullptr;
}

short SView::destroy()
{
    delete this;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The scene.

short SView::setupScene()
{
    GameData& data = gameData();
    setBuffer(screenBuffers[0], screenBuffers[1]);
    setBarPos(0, 0);
    short w, h;
    data.getCellSize(&w, &h);
    setCellSize(w, h);
    setLayers(data.getLayers());
    setLayerCount(data.getLayerCount());
    setMskBits(reinterpret_cast<char*>(data.getMskBits()));
    setSeqBits(reinterpret_cast<char*>(data.getSeqBits()));
    setSseBits(reinterpret_cast<char*>(data.getSseBits()));
    setMvp(data.getMvp());
    clearNpcRoles();
    showLead();
    centerOn(::partyRoles[0].getX(), ::partyRoles[0].getY());
    reRegisterScene();
    recompose();
    return 1;
}

// Of the party only the lead walks on the map; the others travel with him unseen.
void SView::showLead()
{
    clearPartyRoles();
    setPartyRole(&::partyRoles[0], 0);
}

// The active people of the scene in index order; the map window shows the first 96.
void SView::reRegisterScene()
{
    clearNpcRoles();
    short slot = 0, active = 0;
    for (GRole& r : sceneRoles)
        if (r.isActive()) {
            ++active;
            if (slot < kNpcSlots)
                setNpcRole(&r, slot++);
        }
    sdState.sceneRoleCount = active;
}

void SView::removeSceneOfficer(short officer)
{
    const short i = sdata().findSceneRole(officer);
    SV_ASSERT(i >= 0);
    sceneRoles[i].setup(nullptr, nullptr);
    reRegisterScene();
}

void SView::addSceneRole(ROLE_RECORD* record)
{
    GRole* free = nullptr;
    for (GRole& r : sceneRoles)
        if (!r.isActive()) {
            free = &r;
            break;
        }
    SV_ASSERT(free != nullptr);
    record->kind = 0;
    free->setup(record, sdata().rolePeople());
    free->setPos(record->x, record->y);
    reRegisterScene();
}

// ---------------------------------------------------------------------------------------------
// Drawing.

short SView::sysDraw()
{
    if (drawBusy == 1)
        return 0;
    drawBusy = 1;
    GMapWin::sysDraw();
    drawBusy = 0;
    return 1;
}

short SView::isBlocked(short, short)
{
    // The cell ahead of the lead decides, whichever cell the map window asks about: the lead
    // cannot step onto a treasure he faces, and while he faces one the people who wander stand
    // still too. A treasure still there blocks whatever it holds, one without a marker too.
    const short x = ::partyRoles[0].aheadX(), y = ::partyRoles[0].aheadY();
    for (const TREASURE_RECORD& t : treasureTable)
        if (t.place == sdState.place && t.present == 1 && t.x == x && t.y == y)
            return 1;
    return 0;
}

short SView::afterLayer0()
{
    if (!buffer)
        return 1;
    SPictures& p = pictures();
    for (const TREASURE_RECORD& t : treasureTable) {
        if (t.place != sdState.place || t.present != 1)
            continue;
        const short index = markerOf(t);
        if (index < 0) {
            // A save may hold a treasure still there with nothing the map can mark (-1, which
            // the search passes over too): it is left out, and said once, instead of stopping
            // the game on every redraw of its scene.
            const size_t i = size_t(&t - treasureTable);
            if (!unmarkedTold.test(i)) {
                unmarkedTold.set(i);
                std::printf("Treasure %d at place %d holds %d, which has no marker: not drawn.\n",
                            int(i), int(t.place), int(t.content));
                std::fflush(stdout);
            }
            continue;
        }
        SV_ASSERT(index <= 10);
        char* img = p.smallGoodsPictures[index].gets();
        if (!img)
            continue;
        const short x = short(pixelX(t.x, t.y) - scrollX);
        const short y = short(pixelY(t.x, t.y) - scrollY - 20);
        GViewPort::putRaw1(buffer + 4, x, y, img, 639, 479, 0, 0);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Timers.

short SView::cycleWater()
{
    uint8_t last[3];
    std::memcpy(last, waterColours + 21, 3);
    std::memmove(waterColours + 3, waterColours, 21);
    std::memcpy(waterColours, last, 3);
    while (!(pc::inp(0x3DA) & 8)) {
    }
    GVIDEO::setPalette(reinterpret_cast<const char*>(waterColours), 8, 8);
    return 1;
}

short SView::secondTick()
{
    static short timerBusy = 0;
    if (timerBusy == 1)
        return 1;
    timerBusy = 1;
    // The automatic month waits while a box, a list or the command menu has the keys (the
    // view is then not valid): a month run under an open menu let the menu take the keys meant
    // for the month's news, and a game loaded from it mid-month broke the month's loop.
    if (autoMonths == 1 && valid())
        sdata().nextMonth();
    if (soundObj && sdState.musicOn == 1 && hardDiskInstall != 0 && soundObj->trackStatus() == 3)
        soundObj->playTrack(short(sdState.song + 2));
    timerBusy = 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Keys.

short SView::key(uint8_t scan, uint8_t ascii)
{
    GMapWin::key(slanted(scan), ascii);

    std::memmove(typedKeys, typedKeys + 1, kTypedKeys - 2);
    typedKeys[kTypedKeys - 2] = char(ascii);
    typedKeys[kTypedKeys - 1] = 0;

    if (typedEnds("fazel:on", false)) {
        hiddenMode = 1;
        update();
        notice("Hidden commands on.");
        return 1;
    }
    if (typedEnds("fazel:off", false)) {
        hiddenMode = 0;
        update();
        notice("Hidden commands off.");
        return 1;
    }

    if (scan == kScanEsc && ascii == kEsc) {
        setValid(0);
        commandMenu();
        setValid(1);
        update();
    } else if (scan == kScanF1) {
        overviewMap();
    } else if (ascii == 32 || ascii == 13) {
        if (!talk())
            searchTreasure();
    }
    if (hiddenMode == 1)
        hiddenCommand();
    return 1;
}

void SView::notice(const char* text) { GViewPort::outTextXY(0, 470, text, 255); }

bool SView::typedEnds(const char* word, bool exactCase) const
{
    const size_t n = std::strlen(word);
    const char* end = typedKeys + kTypedKeys - 1;  // the terminating 0
    if (n > kTypedKeys - 1 || std::strlen(end - n) != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const char a = end[-long(n) + long(i)], b = word[i];
        if (exactCase ? a != b
                      : std::tolower(static_cast<unsigned char>(a)) !=
                            std::tolower(static_cast<unsigned char>(b)))
            return false;
    }
    return true;
}

// The digits typed just before the command's last character; false when there are none.
bool SView::typedNumber(long* value) const
{
    int first = kTypedKeys - 3;  // position 29
    while (first >= 0 && std::isdigit(static_cast<unsigned char>(typedKeys[first])))
        --first;
    ++first;
    const int digits = kTypedKeys - 2 - first;
    if (digits <= 0)
        return false;
    // Past nine digits the number only grows out of every range: it is held at the largest.
    long v = 0;
    for (int i = first; i < kTypedKeys - 2; ++i)
        v = std::min(v * 10 + (typedKeys[i] - '0'), 999999999L);
    *value = v;
    return true;
}

void SView::hiddenCommand()
{
    SData& sd = sdata();
    const char last = typedKeys[kTypedKeys - 2];
    long n = 0;
    if (last == 'q') {
        notifier().stop();
    } else if (typedEnds("save", false)) {
        for (short slot = 0; slot <= 10; ++slot)
            sd.saveGame(slot);
    } else if (typedEnds("win", false)) {
        for (CITY_RECORD& c : cityTable)
            c.owner = 0;
    } else if (last == '+') {
        // Only goods ids go into the store.
        if (typedNumber(&n) && n >= 0 && n < kGoods)
            sd.addGoods(short(n));
    } else if (last == 'Y') {
        // A year too large for the calendar's field is held at its largest, not wrapped round.
        if (typedNumber(&n))
            sdState.year = int16_t(std::min(n, 32767L));
    } else if (last == 'M') {
        // Held to the months there are, where the number went in as typed: a month 0 or 13
        // would be saved, and the save then refused by every load as damaged.
        if (typedNumber(&n))
            sdState.month = int16_t(std::clamp(n, 1L, 12L));
    } else if (typedEnds("sold", false)) {
        const short c = officerTable[0].city;
        if (c >= 0 && c < kCities) {
            cityTable[c].recruits = 5000;
            openShop(0);
        }
    } else if (typedEnds("weap", false)) {
        openShop(1);
    } else if (typedEnds("prot", false)) {
        openShop(2);
    } else if (typedEnds("food", false)) {
        openShop(3);
    } else if (typedEnds("good", false)) {
        openShop(4);
    } else if (typedEnds("city", false)) {
        int16_t cities[kCities];
        for (short c = 0; c < kCities; ++c)
            cities[c] = short(270 + c);
        const short c = chooseItem(0, 0, cities, kCities);
        short list[kOfficers];
        const short count = c >= 0 ? sd.cityOfficers(c, list) : short(0);
        if (count > 0) {
            int16_t names[kOfficers];
            for (short i = 0; i < count; ++i)
                names[i] = short(320 + list[i]);
            const short k = chooseItem(0, 0, names, count);
            if (k >= 0)
                showOfficer(list[k]);
        }
    } else if (typedEnds("drop", false)) {
        int16_t names[kCities];
        short ids[kCities], count = 0;
        for (short c = 0; c < kCities; ++c)
            if (cityTable[c].owner == 0) {
                ids[count] = c;
                names[count++] = short(270 + c);
            }
        const short k = chooseItem(0, 0, names, count);
        if (k >= 0)
            cityTable[ids[k]].owner = -1;
    } else if (typedEnds("peos", false)) {
        int16_t names[kOfficers];
        for (short i = 0; i < kOfficers; ++i)
            names[i] = short(320 + i);
        const short k = chooseItem(0, 0, names, kOfficers);
        if (k >= 0)
            showOfficer(k);
    } else if (typedEnds("k0", false) || typedEnds("k2", false)) {
        officerTable[208].city = kCityDead;
    } else if (typedEnds("k1", false) || typedEnds("k3", false)) {
        officerTable[71].city = kCityDead;
    } else if (typedEnds("run", false)) {
        autoMonths = short(!autoMonths);
    } else if (typedEnds("time", false)) {
        stepMonthsOff = short(!stepMonthsOff);
    } else if (typedEnds("war", false)) {
        tryAmbush();
    } else if (typedEnds("out", false)) {
        // Only from a city; the lead keeps his cell and facing.
        const short place = sdState.place;
        if (place >= 0 && place < kCities) {
            const short x = ::partyRoles[0].getX(), y = ::partyRoles[0].getY();
            const short f = ::partyRoles[0].getFacing();
            leaveCity(place);
            ::partyRoles[0].setPos(x, y);
            ::partyRoles[0].setFacing(f);
            update();
        }
    } else if (last == 'N' || last == 'n') {
        sd.nextMonth();
    } else if (typedEnds("show", false)) {
        SV_ASSERT(::partyRoles[0].isActive());
    } else if (typedEnds("boat", false)) {
        sd.setBoat(1);
        update();
    }
}

// ---------------------------------------------------------------------------------------------
// The overview map (F1): the country with its cities' names, the date, and where the party is.

SmapDialog::SmapDialog(GWindow* parent) : GDialog(-100, -100, 20, 20, parent, 0)
{
    GTimer::add(this, objMethod(&SmapDialog::blink), 100);
}

SmapDialog::~SmapDialog() { GTimer::remove(this, objMethod(&SmapDialog::blink)); }

short SmapDialog::destroy()
{
    delete this;
    return 1;
}

short SmapDialog::key(uint8_t scan, uint8_t ascii)
{
    if (scan == kScanEsc && ascii == kEsc)
        endModal();
    return 1;
}

short SmapDialog::open()
{
    RImage picture;
    {
        File f("smap.dat");
        if (!f.open(File::kRead)) {
            std::printf("Failed to open smap.dat\n");
            std::fflush(stdout);
        } else {
            // Damaged, the picture would show as black without a word, where every other
            // damaged picture says what is wrong.
            uint8_t head[4] = {};
            const int32_t size = f.size();
            const bool sized = f.read(head, 4) == 4 && f.at(0) == 0;
            const int w = le::get16(head), h = le::get16(head + 2);
            const int64_t need = 4 + int64_t(w) * h;
            picture << f;
            if (sized && (w < 1 || h < 1 || w > RImage::kMaxWidth || h > RImage::kMaxHigh))
                std::printf("Picture 0 of smap.dat is damaged (%d x %d).\n", w, h);
            else if (!sized || size < need)
                std::printf(
                    "Picture 0 of smap.dat is cut short: it needs %lld bytes, and %d are "
                    "there.\n",
                    static_cast<long long>(sized ? need : 4), int(size));
            std::fflush(stdout);
        }
    }
    if (char* img = picture.gets())
        GViewPort::putImage0(0, 0, img, 639, 479, 0, 0);
    if (textObj)
        for (short c = 0; c < kCities; ++c) {
            const OVERVIEW_LABEL_ROW& l = OVERVIEW_LABEL.labels[c];
            textObj->show_sentence(short(l.x - 20), short(l.y - 10), short(1655 + c),
                                   char(l.colour), 10);
        }
    return 1;
}

short SmapDialog::blink()
{
    short x, y;
    markerAt(&x, &y);
    blinkColour = blinkColour == 103 ? 255 : 103;
    GViewPort::bar(short(x - 3), short(y - 3), short(x + 3), short(y + 3), char(blinkColour));
    return 1;
}

void SmapDialog::markerAt(short* x, short* y)
{
    const short city = officerTable[0].city;
    if (city >= 0 && city < kCities) {
        *x = OVERVIEW_LABEL.labels[city].x;
        *y = OVERVIEW_LABEL.labels[city].y;
        return;
    }
    const int area = std::clamp<int>(sdState.worldArea, 1, kAreas);
    const int ax = area == 26 ? 0 : 640 * (1 + (area - 1) % 5);
    const int ay = area == 26 ? 1920 : 480 * ((area - 1) / 5);
    int cx = 0, cy = 0;
    if (mapView) {
        cx = mapView->pixelX(sdState.worldX, sdState.worldY);
        cy = mapView->pixelY(sdState.worldX, sdState.worldY);
    }
    *x = short(ax * 640 / 3840 + cx * 106 / 1920);
    *y = short(ay * 480 / 2400 + cy * 96 / 1440);
}

void SView::framed(GWindow* w)
{
    SPictures& p = pictures();
    w->setBaseImg(&p.basePicture);
    GBorder* border = new GBorder(0, 0, 10, 10, w);
    border->setImages(p.borderPictures[0].gets(), p.borderPictures[1].gets(),
                      p.borderPictures[2].gets(), p.borderPictures[3].gets(),
                      p.borderPictures[4].gets(), p.borderPictures[5].gets());
    w->setBorderWin(border);
}

void SView::overviewMap()
{
    // The map has the keys alone while it runs: its Esc must not open the command menu too.
    Invalidated off(this);
    GDialog* date = new GDialog(0, 0, 150, 40, nullptr, 1);
    framed(date);
    SmapDialog* map = new SmapDialog(this);
    map->open();
    date->update();
    if (textObj) {
        const short subs[5] = {-1, -1, -1, -1, -1};
        const long nums[5] = {sdState.year, sdState.month, 0, 0, 0};
        textObj->show_Msentence(20, 10, 650, char(66), 50, subs, nums);
    }
    map->modal();
    map->destroy();
    date->destroy();
    update();
}
