// The command menu: its buttons and keys, the goods, officers and world map, the realm's
// affairs, promotion, the system menu and the save slots; and the map view's way in.
#include "menudlg.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <initializer_list>

#include "engine/gpicbttn.h"
#include "engine/gsound.h"
#include "lib/gnotifir.h"
#include "lib/gviewprt.h"
#include "goodlg.h"
#include "sdata.h"
#include "statdlg.h"
#include "sview.h"
#include "worldlg.h"

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kScanEsc = 1, kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B,
                  kScanRight = 0x4D;

// Button places and their pictures of "menu.dat": normal, then pressed and disabled.
struct ButtonPlace {
    short x, y, normal, other;
};
// Each button is 33 pixels square; the one at (61, 61) sits 35 pixels from each of the other four.
constexpr ButtonPlace kPlaces[MenuDialog::kButtons] = {
    {61, 26, 2, 1}, {26, 61, 4, 3}, {96, 61, 6, 5}, {61, 96, 10, 9}, {61, 61, 8, 7}};

// A message of the menu's commands on the map view: 150 ticks at (100, 379).
void say(GWindow* menu, short sentence, std::initializer_list<int16_t> inserts = {}, short w = 300,
         short h = 60)
{
    if (!mapView)
        return;
    // The menu is invalid while the box runs, so it takes none of the box's keys.
    Invalidated off(menu);
    int16_t subs[5] = {-1, -1, -1, -1, -1};
    // At most five inserts are copied; the rest of the five stay -1.
    std::copy_n(inserts.begin(), std::min<size_t>(inserts.size(), 5), subs);
    mapView->messageBox(100, 379, w, h, sentence, subs, nullptr, 150);
}

// One choice among sentences on the map view, with `owner` invalid meanwhile; -1 for none.
short choose(short x, short y, const int16_t* items, short count, GWindow* owner)
{
    if (!mapView || count < 1)
        return -1;
    const short k = mapView->chooseItem(x, y, items, count, owner);
    // Any answer outside the list counts as none.
    return k >= 0 && k < count ? k : short(-1);
}

// The player's cities: their ids and names; the count.
short playerCities(short* ids, int16_t* names)
{
    short n = 0;
    for (short c = 0; c < kCities; ++c)
        if (cityTable[c].owner == 0) {
            ids[n] = c;
            names[n++] = short(270 + c);
        }
    return n;
}

short pickPlayerCity(GWindow* owner)
{
    short ids[kCities];
    int16_t names[kCities];
    const short n = playerCities(ids, names);
    const short k = choose(0, 0, names, n, owner);
    return k < 0 ? short(-1) : ids[k];
}

// An officer of the list picked by name, -1 for none.
short pickOfficer(const short* officers, short count, GWindow* owner)
{
    int16_t names[kOfficers];
    for (short i = 0; i < count; ++i)
        names[i] = short(320 + officers[i]);
    const short k = choose(0, 0, names, count, owner);
    return k < 0 ? short(-1) : officers[k];
}

KING_RECORD* kingOf(short lord)
{
    // A lord missing from the king list gives null, and addReputation then changes nothing.
    const short k = sdata().kingIndex(lord);
    return k >= 0 ? &kingList.kings[k] : nullptr;
}

void addReputation(short lord, int delta)
{
    if (KING_RECORD* k = kingOf(lord))
        k->reputation = std::clamp<int32_t>(k->reputation + delta, 0, 999);
}

}  // namespace

MenuDialog::MenuDialog(short x, short y, GWindow* parent) : GDialog(x, y, 156, 156, parent, 1)
{
    setType(0);
    SPictures& p = pictures();
    for (short i = 0; i < kButtons; ++i) {
        const ButtonPlace& b = kPlaces[i];
        buttons[i] = new GPicButton(b.x, b.y, 33, 33, this);
        buttons[i]->setPictures(p.menuPictures[b.normal].gets(), p.menuPictures[b.other].gets(),
                                p.menuPictures[b.other].gets());
        // Only the centre button starts valid; validity marks the highlighted button, as
        // highlighted() reads it.
        buttons[i]->setValid(i == kCentre ? 1 : 0);
    }
    sdata().refreshParty();
}

short MenuDialog::draw()
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    if (char* back = pictures().menuPictures[0].gets())
        GViewPort::putImage1(left, top, back, right, bottom, 0, 0);
    return 1;
}

short MenuDialog::highlighted() const
{
    // The first valid button is the highlighted one; with none valid, the centre.
    for (short i = 0; i < kButtons; ++i)
        if (buttons[i]->valid())
            return i;
    return kCentre;
}

void MenuDialog::highlight(short i)
{
    for (short k = 0; k < kButtons; ++k)
        buttons[k]->setValid(k == i ? 1 : 0);
    // All buttons are redrawn, so the old highlight is cleared too.
    for (GPicButton* b : buttons)
        b->update();
}

short MenuDialog::key(uint8_t scan, uint8_t ascii)
{
    if (scan == kScanEsc && ascii == kEsc) {
        endModal();
        return 1;
    }
    const short h = highlighted();
    // Enter or space runs the highlighted button's command; the centre one opens the system menu.
    if (ascii == 13 || ascii == 32) {
        switch (h) {
            case kUp:
                goods();
                break;
            case kLeft:
                people();
                break;
            case kRight:
                affairs();
                break;
            case kDown:
                promote();
                break;
            default:
                systemMenu();
                break;
        }
        return 1;
    }
    short to = h;
    switch (scan) {
        case kScanLeft:
            // The arrows move in a cross: the key toward the opposite arm returns to the centre,
            // any other goes to its own arm, e.g. Left from Right gives the centre, Left from Up
            // gives Left.
            to = h == kRight ? short(kCentre) : short(kLeft);
            break;
        case kScanRight:
            to = h == kLeft ? short(kCentre) : short(kRight);
            break;
        case kScanUp:
            to = h == kDown ? short(kCentre) : short(kUp);
            break;
        case kScanDown:
            to = h == kUp ? short(kCentre) : short(kDown);
            break;
        default:
            // Other keys are taken and ignored.
            return 1;
    }
    highlight(to);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Goods, officers, the world map.

void MenuDialog::goods()
{
    Invalidated off(this);
    // The dialog hangs on the map view rather than the menu, and the menu is invalid while it
    // runs.
    GoodDialog* d = new GoodDialog(120, 10, mapView);
    d->modal();
    d->destroy();
}

void MenuDialog::people()
{
    const int16_t items[2] = {676, 677};
    const short k = choose(320, 300, items, 2, this);
    // Sentence 676 leads to the officer sheets, 677 to the world map; no choice does nothing.
    if (k == 0)
        browseOfficers();
    else if (k == 1)
        worldMap();
}

void MenuDialog::browseOfficers()
{
    SData& sd = sdata();
    const int16_t items[2] = {612, 611};
    const short k = choose(100, 10, items, 2, this);
    if (k < 0)
        return;
    short officers[kOfficers], count = 0;
    // Either the active party roles, or the officers of a chosen player city whose status is 1 or
    // more.
    if (k == 0) {
        sd.refreshParty();
        for (short i = 0; i < sdState.partyCount && i < kPartyRoles; ++i)
            if (partyRoles[i].isActive())
                officers[count++] = partyRoles[i].getId();
    } else {
        const short city = pickPlayerCity(this);
        if (city < 0)
            return;
        for (short i = 0; i < kOfficers; ++i)
            if (officerTable[i].city == city && officerTable[i].status >= 1)
                officers[count++] = i;
    }
    sortByValue(officers, count);
    // Sheets are shown one after another until the name list is left without a choice.
    for (;;) {
        const short officer = pickOfficer(officers, count, this);
        if (officer < 0 || officer >= kOfficers)
            return;
        Invalidated off(this);
        StatDialog* sheet = new StatDialog(0, 0, mapView);
        sheet->setRole(officer, 0);
        sheet->modal();
        sheet->destroy();
    }
}

void MenuDialog::worldMap()
{
    Invalidated off(this);
    WorldDialog* d = new WorldDialog(120, 0, mapView);
    d->modal();
    d->destroy();
}

// ---------------------------------------------------------------------------------------------
// The realm's affairs.

void MenuDialog::affairs()
{
    const int16_t items[4] = {764, 765, 766, 767};
    // The first choice passes a month; the others deal with alliances and moving officers.
    switch (choose(320, 300, items, 4, this)) {
        case 0: {
            Invalidated off(this);
            sdata().nextMonth();
            break;
        }
        case 1:
            makeAlliance();
            break;
        case 2:
            breakAlliance();
            break;
        case 3:
            moveOfficers();
            break;
        default:
            break;
    }
}

short MenuDialog::lordsAllied(short allied, short* lords, int16_t* items, int16_t* inserts)
{
    SData& sd = sdata();
    short n = 0;
    for (short i = 0; i < kingList.count && i < kMaxLords; ++i) {
        const short lord = kingList.kings[i].role;
        // Lord ids of 0 or below are skipped, so the player is never listed; a lord is kept when
        // his alliance with the player matches `allied`, any non-zero value meaning allied.
        if (lord <= 0 || lord >= kOfficers || (sd.isAllied(0, lord) != 0) != (allied != 0))
            continue;
        lords[n] = lord;
        items[n] = short(850 + lord);
        // Each name carries the lord's hostility to the player as its insert.
        inserts[n++] = sd.hostility(lord, 0);
    }
    return n;
}

short MenuDialog::moveTargets(short source, short* targets)
{
    short n = 0;
    if (source < 0 || source >= kCities)
        return 0;
    const CITY_ADJACENCY_ROW& row = CITY_ADJACENCY[source];
    // At most six neighbours are read, and only those the player owns are targets.
    for (short i = 0; i < row.count && i < 6; ++i) {
        const short c = row.neighbours[i];
        if (c < kCities && cityTable[c].owner == 0)
            targets[n++] = c;
    }
    return n;
}

short MenuDialog::pickLord(short allied, short none, short prompt)
{
    short lords[kMaxLords];
    int16_t items[kMaxLords], inserts[kMaxLords];
    const short n = lordsAllied(allied, lords, items, inserts);
    // With no lord to choose, sentence `none` is said and -1 returned; a prompt of -1 is left out.
    if (n == 0) {
        say(this, none);
        return -1;
    }
    if (prompt >= 0)
        say(this, prompt);
    if (!mapView)
        return -1;
    const short k = mapView->chooseInsertItem(0, 0, items, inserts, n, this);
    return k < 0 || k >= n ? short(-1) : lords[k];
}

void MenuDialog::makeAlliance()
{
    SData& sd = sdata();
    // Only lords not allied to the player are offered; 825 is said when there is none, 658 as the
    // prompt.
    const short lord = pickLord(0, 825, 658);
    if (lord < 0)
        return;
    Invalidated off(this);
    // An accepted alliance raises both lords' reputation by 40; a refusal changes none.
    if (sd.proposeAlliance(0, lord, 0)) {
        addReputation(0, 40);
        addReputation(lord, 40);
        sd.playEffect("friendok.voc");
        // Insert 320 is officer 0's name; the two names come in opposite order in 654 and 653.
        say(this, 654, {320, int16_t(320 + lord)});
    } else {
        sd.playEffect("friendko.voc");
        say(this, 653, {int16_t(320 + lord), 320});
    }
}

void MenuDialog::breakAlliance()
{
    SData& sd = sdata();
    const short lord = pickLord(1, 824, -1);
    if (lord < 0)
        return;
    // Breaking needs no consent: both lose 50 reputation, floored at 0, and changeRelation is
    // called with 0 and 100.
    addReputation(0, -50);
    addReputation(lord, -50);
    sd.changeRelation(0, lord, 0, 100);
    sd.playEffect("nofriend.voc");
    say(this, 656, {320, int16_t(320 + lord)});
}

void MenuDialog::moveOfficers()
{
    SData& sd = sdata();
    sd.refreshParty();
    say(this, 738, {}, 200);
    short ids[kCities];
    int16_t names[kCities];
    const short cities = playerCities(ids, names);
    // Sentence 827 is said when the player has no city, or when the chosen one has no player-owned
    // neighbour.
    if (cities == 0) {
        say(this, 827);
        return;
    }
    const short k = choose(0, 0, names, cities, this);
    if (k < 0)
        return;
    const short source = ids[k];
    say(this, 739);
    short targets[6];
    int16_t targetNames[6];
    const short targetCount = moveTargets(source, targets);
    for (short i = 0; i < targetCount; ++i)
        targetNames[i] = short(270 + targets[i]);
    if (targetCount == 0) {
        say(this, 827);
        return;
    }
    const short t = choose(0, 0, targetNames, targetCount, this);
    if (t < 0)
        return;
    const short target = targets[t];
    short found[kOfficers], officers[kOfficers], count = 0;
    const short n = sd.cityOfficers(source, found);
    // Officer 0 is never moved.
    for (short i = 0; i < n; ++i)
        if (found[i] != 0)
            officers[count++] = found[i];
    if (count == 0) {
        say(this, 828);
        return;
    }
    int16_t items[kOfficers], chosen[kOfficers];
    for (short i = 0; i < count; ++i)
        items[i] = short(320 + officers[i]);
    // multiList returns how many names were picked, with their list indexes in chosen; without a
    // map view nothing moves.
    const short moved = mapView ? mapView->multiList(0, 0, items, chosen, count, this, -1) : 0;
    if (moved <= 0)
        return;
    Invalidated off(this);
    for (short i = 0; i < moved; ++i) {
        if (chosen[i] < 0 || chosen[i] >= count)
            continue;
        const short officer = officers[chosen[i]];
        officerTable[officer].city = target;
        // A moved officer's party role, if he has one, is set up empty.
        if (const short r = sd.findPartyRole(officer); r >= 0 && r < kPartyRoles)
            partyRoles[r].setup(nullptr, nullptr);
    }
    sd.playEffect("moveman.voc");
    say(this, 1108);
    // Both cities' garrisons are summed anew, the party rebuilt, and a month passes for the move.
    sd.sumGarrison(source);
    sd.sumGarrison(target);
    sd.refreshParty();
    sd.nextMonth();
}

// ---------------------------------------------------------------------------------------------
// Promotion.

short MenuDialog::promoteOfficer(short officer, int16_t* inserts)
{
    SData& sd = sdata();
    OFFICER_RECORD& o = officerTable[officer];
    inserts[0] = short(320 + officer);
    // The rank before updating, clamped to 0 to 2, is what any rise is measured from.
    const short old = std::clamp<short>(o.rank, 0, 2);
    // The rank is worked out anew from his experience and his city: one that no longer holds
    // keeps the lower rank it gives.
    sd.updateRank(officer);
    if (o.rank <= old)
        return 705;
    // Here a rank rises one step at most. A rank above 0 comes only with one of the eight
    // troop types.
    const short r = short(old + 1);
    // The rank is put back to the old one until the goods are paid, so every refusal below leaves
    // it there.
    o.rank = old;
    const unsigned type = uint16_t(o.troopType) & 0xFF;
    // The lowest set bit of the troop type's low byte picks the type: 0x24 gives type 2.
    const short t = short(std::countr_zero(type));
    if (!type || r > 2)
        return 705;
    // Each type has three promotion goods, indexed type x 3 + new rank: type 2 rising to rank 1
    // reads entry 7.
    const short goods = OVERVIEW_LABEL.promotion[t * 3 + r];
    if (goods < 0 || goods >= kGoods || sd.findGoods(goods) < 0) {
        // A missing piece is named in message 834 by sentence goods + 2, or 2 when the table entry
        // is negative.
        inserts[1] = short(2 + std::max<short>(goods, 0));
        return 834;
    }
    sd.removeGoods(goods);
    o.rank = r;
    sd.playEffect("addlevel.voc");
    // Message 704 gets sentence 680 + type x 3 + rank as its second insert.
    inserts[1] = short(680 + t * 3 + r);
    return 704;
}

void MenuDialog::promote()
{
    const short city = pickPlayerCity(this);
    if (city < 0)
        return;
    short officers[kOfficers];
    const short n = sdata().cityOfficers(city, officers);
    const short officer = pickOfficer(officers, n, this);
    if (officer < 0 || officer >= kOfficers)
        return;
    int16_t inserts[2] = {-1, -1};
    const short sentence = promoteOfficer(officer, inserts);
    // The officer's name and the second insert go into whichever of 705, 834 or 704 came back; for
    // 705 the second stays -1.
    say(this, sentence, {inserts[0], inserts[1]});
}

// ---------------------------------------------------------------------------------------------
// The system menu and the save slots.

void MenuDialog::systemMenu()
{
    if (!mapView)
        return;
    SData& sd = sdata();
    const int16_t items[7] = {664, 665, 666, 667, 678, 831, 668};
    // Seven entries: load, save, music, sound, news, automatic development and quit, by the cases
    // below.
    const short choice = mapView->chooseInColumn(250, 200, 65, items, nullptr, 7, this);
    auto flip = [&](le16& flag, short on, short off) {
        // Only a flag of exactly 1 counts as on; any other value becomes 1. Turning off says the
        // first sentence, turning on the second: music at 1 becomes 0 and says 670.
        const bool wasOn = flag == 1;
        flag = wasOn ? 0 : 1;
        say(this, wasOn ? on : off, {}, 300, 40);
        // The new state is returned, true when the flag is now on.
        return !wasOn;
    };
    switch (choice) {
        case 0:
            saveLoadList(1);
            break;
        case 1:
            saveLoadList(0);
            break;
        case 2:
            if (flip(sdState.musicOn, 670, 669)) {
                // Music restarts only with a sound object and a song id in range.
                if (soundObj && sdState.song >= 0 && sdState.song < kSongs)
                    sd.playSong(sdState.song);
            } else {
                sd.stopSong();
            }
            break;
        case 3:
            if (!flip(sdState.soundOn, 1149, 1151) && soundObj)
                soundObj->stopSounds();
            break;
        case 4:
            flip(sdState.newsOn, 763, 762);
            break;
        case 5:
            flip(sdState.autoDevelop, 833, 832);
            break;
        case 6:
            quitRequested = 1;
            notifier().stop();
            break;
        default:
            break;
    }
}

void MenuDialog::saveLoadList(short mode)
{
    if (!mapView)
        return;
    SData& sd = sdata();
    const short choice = mapView->chooseSaveSlot(this);
    // Choices 0 to 9 are slots 1 to 10; anything else, no choice included, does nothing.
    if (choice < 0 || choice > 9)
        return;
    const short slot = short(choice + 1);
    // Mode 1 loads from the slot; any other mode saves, and a failed save is told in English as
    // saved but unmarked, or not saved.
    if (mode != 1) {
        if (sd.saveGame(slot) != 1)
            mapView->sayInEnglish(sd.savedWithoutMark() ? "Saved, but not marked as the last one."
                                                        : "The game could not be saved.",
                                  this);
        return;
    }
    // The screen fades out and is cleared to black before loading, so the scene appears only with
    // the fade in.
    GViewPort::fadeOut(4, 0);
    GViewPort::bar(0, 0, 639, 479, 0);
    // A slot that cannot be read leaves the game as it was: it is shown again with the menu.
    const short entered = sd.enterScene(slot);
    // Flushes whatever loading wrote to standard output.
    std::fflush(stdout);
    // A loaded game sets up the map view's scene and closes the menu; either way the view is
    // redrawn and the menu's background kept again.
    if (entered == 1) {
        mapView->setupScene();
        endModal();
    }
    mapView->update();
    saveBackground();
    // A failed load redraws the menu over the unchanged game.
    if (entered != 1)
        update();
    GViewPort::fadeIn(4, 0);
    if (entered != 1)
        mapView->sayInEnglish("This save game cannot be loaded.", this);
}

// ---------------------------------------------------------------------------------------------
// The map view's way in.

void SView::commandMenu()
{
    MenuDialog* menu = new MenuDialog(240, 140, this);
    // menuDialog points at the menu only while it runs modally, and is cleared before destroy.
    menuDialog = menu;
    menu->modal();
    menuDialog = nullptr;
    menu->destroy();
}
