// What every step of the party brings: scene links (with the capture of a city and the end of
// the game), harbours and landings, springs, the month after 200 steps, ambushes; the party's
// departure from a city; the treasure search.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/gdialog.h"
#include "engine/gsound.h"
#include "lib/file.h"
#include "lib/gassert.h"
#include "lib/gnotifir.h"
#include "lib/gviewprt.h"
#include "sview.h"

#define SV_ASSERT(cond) GASSERT(cond, "sview", __LINE__)

namespace {

constexpr short kLinkCode = 1, kHarbourCode = 3, kLandingCode = 4;
constexpr short kFirstSpring = 20, kLastSpring = 30;

bool isCity(int p) { return p >= 0 && p < kCities; }

// A place a scene may name: a city, a world area, or a place of its own (3000 on).
bool validPlace(int p) { return isCity(p) || (p >= 2001 && p <= 2000 + kAreas) || p >= 3000; }

// A file name a scene may hand on: ends inside its field, names no folder.
bool plainName(const char* name, size_t field)
{
    const size_t n = strnlen(name, field);
    if (n == 0 || n == field)
        return false;
    const std::string s(name, n);
    return s.find('\\') == std::string::npos && s.find('/') == std::string::npos &&
           s.find("..") == std::string::npos;
}

void copyName(char* to, size_t field, const char* from)
{
    // Cut to the field, always ended inside it.
    std::memset(to, 0, field);
    std::memcpy(to, from, strnlen(from, field - 1));
}

short reversed(short facing)
{
    static const short back[4] = {1, 0, 3, 2};
    return facing >= 0 && facing < 4 ? back[facing] : facing;
}

void box(short sentence, const int16_t* subs = nullptr, const int32_t* numbers = nullptr,
         short ticks = 150)
{
    if (mapView)
        mapView->messageBox(100, 379, 300, 60, sentence, subs, numbers, ticks);
}

}  // namespace

short SView::afterStep()
{
    if (stepBusy == 1)
        return 1;
    stepBusy = 1;
    SData& sd = sdata();
    GRole& lead = ::partyRoles[0];
    const short x = lead.getX(), y = lead.getY();
    if (sdState.sceneKind == 0) {
        sdState.worldX = x;
        sdState.worldY = y;
        sdState.worldArea = int16_t(sdState.place - 2000);
    }
    if (sdState.refreshRoles == 1) {
        for (GRole& r : sceneRoles)
            r.reset();
        clearNpcRoles();
        sdState.refreshRoles = 0;
    }
    GCoordArray* evt = gameData().getEvt();
    const short code = evt ? evt->idAt(x, y) : short(0);
    if (code == kLinkCode) {
        enterLink(code, x, y);
    } else if (code == kHarbourCode) {
        if (sdState.onBoat == 0) {
            bool port = false;
            for (const CITY_RECORD& c : cityTable)
                port = port || (c.owner == 0 && c.terrain == 4);
            if (port) {
                sd.setBoat(1);
            } else {
                box(830);
                // Two cells back the way it came, as far as the ground lets it.
                const short facing = lead.getFacing();
                lead.setFacing(lead.backFacing());
                for (int i = 0; i < 2; ++i) {
                    const short ax = lead.aheadX(), ay = lead.aheadY();
                    if (ax < 0 || ay < 0 || ax >= cellsAcross() || ay >= cellsDown() ||
                        mskBit(ax, ay) || npcAt(ax, ay) || isBlocked(ax, ay))
                        break;
                    lead.step();
                }
                lead.setFacing(facing);
            }
            update();
        }
    } else if (code == kLandingCode) {
        if (sdState.onBoat == 1) {
            sd.setBoat(0);
            update();
        }
    } else if (code >= kFirstSpring && code <= kLastSpring) {
        if (sdState.flags[code] == 0) {
            box(1334);
            sdState.flags[code] = 1;
            for (const GRole& r : ::partyRoles)
                if (r.isActive()) {
                    OFFICER_RECORD& o = officerTable[r.getId()];
                    o.troops = o.maxTroops;
                    o.wounded = 0;
                }
        }
    }
    sdState.steps = int16_t(sdState.steps + 1);
    if (sdState.steps > 200) {
        if (stepMonthsOff != 1)
            sd.nextMonth();
    } else if (sdRandom(100) < 30) {
        tryAmbush();
    }
    sdState.lastCell = code;
    stepBusy = 0;
    return 1;
}

short SView::enterLink(short cellCode, short x, short y)
{
    if (cellCode != kLinkCode)
        return 0;
    GScene& scene = gameScene();
    SCENE_LINK* link = nullptr;
    if (sdState.linkValid == 0) {
        for (SCENE_LINK* l = scene.findLink(x, y); l; l = scene.nextLink(x, y))
            if (l->flag >= 0 && l->flag < 1024 && sdState.flags[l->flag] == 1)
                link = l;
    } else if (scene.getLinkCount() > 0) {
        link = scene.getLinks();
    }
    if (!link)
        return 0;
    SCENE_LINK taken = *link;  // the scene change frees the links
    short done = captureCheck(&taken);
    if (done == 0)
        done = changeScene(&taken, x, y, 1);
    if (done != 0 && sdState.sceneKind == 5) {
        // The court: the lord faces his officers, two rows of them, and each reports.
        sdState.flags[13] = 1;
        sdState.refreshRoles = 1;
        GViewPort::fadeOut(2, 0);
        const short city = sdState.previousPlace;
        SV_ASSERT(isCity(city));
        const short cx = CITY_RETURN[city].x, cy = CITY_RETURN[city].y;
        ::partyRoles[0].setPos(cx, cy);
        ::partyRoles[0].setFacing(3);
        short list[kOfficers];
        const short count = sdata().cityOfficers(city, list);
        short placed = 0, odd = 0;
        for (short i = 0; i < count && i < 10; ++i) {
            if (list[i] == 0)
                continue;
            ROLE_RECORD r = blankRoleRecord();
            r.id = r.person = list[i];
            r.kind = 0;
            if (placed % 2 == 0) {
                r.x = short(cx + 6 + odd);
                r.y = short(cy - 3);
                r.facing = 1;
            } else {
                r.x = short(cx + 6 + odd);
                r.y = short(cy + 7);
                r.facing = 0;
                ++odd;
            }
            addSceneRole(&r);
            ++placed;
        }
        update();
        GViewPort::fadeIn(2, 0);
        for (short i = 0; i < count && i < 10; ++i)
            if (list[i] != 0)
                reportTalk(list[i], i);
    }
    return 0;
}

short SView::captureCheck(SCENE_LINK* link)
{
    SData& sd = sdata();
    char path[32];
    std::snprintf(path, sizeof path, "frame\\%s", link->frame);
    GScene target;
    {
        File f(path);
        if (!f.open(File::kRead)) {
            std::printf("Failed to open the scene %s.\n", path);
            std::fflush(stdout);
            return 0;
        }
        if (!target.read(&f)) {
            std::printf("Failed to read the scene.\n");
            std::fflush(stdout);
            return 0;
        }
    }
    const short city = target.getCity(), kind = target.getKind();
    short refused = 0;
    // From whatever scene the party comes, a court too: away from a world area the battle
    // stands on the city fought over.
    if (isCity(city) && kind == 4 && cityTable[city].owner > 0) {
        short defenders[5];
        if (sd.bestFive(city, defenders) > 0) {
            if (sd.isAllied(0, cityTable[city].owner)) {
                box(1632, nullptr, nullptr, 0);
                refused = 1;
            } else {
                refused = sd.war(-1, city, 1) == 1 ? 0 : 1;
            }
        }
    }
    if (isCity(city) && cityTable[city].owner > 0 && !refused) {
        short list[kOfficers];
        const short n = sd.cityOfficers(city, list);
        if (n > 0)
            sd.retreat(list, n, cityTable[city].owner, 0, city);
    }
    return refused;
}

short SView::changeScene(SCENE_LINK* link, short x, short y, short)
{
    SData& sd = sdata();
    const short oldSong = sdState.song;
    sd.refreshParty();
    const short oldKind = sdState.sceneKind, oldPlace = sdState.place;
    const short facing = ::partyRoles[0].getFacing();
    auto fail = [&] {
        if (isCity(officerTable[0].city))
            sd.sumGarrison(officerTable[0].city);
        return short(0);
    };
    if (!link)
        return fail();
    messageBox(0, 0, 300, 40, 822, nullptr, nullptr, -1);

    // Names from a frame file are used only when they end inside their fields and name no
    // folder; a place it names must be one the game knows.
    if (!plainName(link->frame, sizeof link->frame) ||
        !plainName(link->roleFile, sizeof link->roleFile)) {
        std::printf("Failed to open the scene frame\\%.13s.\n", link->frame);
        std::fflush(stdout);
        return fail();
    }
    SCENE_LINK back{};
    const SCENE_LINK taken = *link;
    char path[32];
    std::snprintf(path, sizeof path, "frame\\%s", taken.frame);
    // The frame is read aside and the scene data are staged, so that a failure, said in the one
    // line of what failed, leaves the scene in place whole.
    GScene frame;
    {
        File f(path);
        if (!f.open(File::kRead)) {
            std::printf("Failed to open the scene %s.\n", path);
            std::fflush(stdout);
            return fail();
        }
        // A frame naming a song there is not cannot be played in: it is not read, rather than
        // stopping the game at the song's check below.
        if (!frame.read(&f) || frame.getMusic() < 0 || frame.getMusic() >= kSongs) {
            std::printf("Failed to read the scene.\n");
            std::fflush(stdout);
            return fail();
        }
    }
    if (gameData().loadScene(frame.getSceneFile()) != 1) {
        std::printf("Failed to read game data!\n");
        std::fflush(stdout);
        return fail();
    }
    GScene& scene = gameScene();
    scene.swap(frame);
    // The layers and bit maps the view had are gone: it takes the new ones before anything
    // (the boxes of a departure below) draws.
    setupScene();
    const short city = scene.getCity();
    if (city != -1 && !validPlace(city)) {
        std::printf("The scene %s names place %d.\n", path, int(city));
        std::fflush(stdout);
    }

    sdState.linkValid = 0;
    back.flag = 0;
    back.x = taken.toX;
    back.y = taken.toY;
    back.toX = x;
    back.toY = y;
    copyName(back.frame, sizeof back.frame, sdState.frameFile);
    back.facing = uint8_t(reversed(facing));
    back.backLink = 0;
    back.isBack = 1;
    copyName(back.roleFile, sizeof back.roleFile, sdState.roleFile);
    if (taken.backLink == 1 && scene.setLink(&back))
        sdState.linkValid = 1;

    if (city != -1 && validPlace(city))
        sdState.place = city;
    sdState.previousPlace = oldPlace;
    sdState.sceneKind = scene.getKind();
    if (isCity(sdState.place) && oldKind == 0 && sdState.sceneKind == 4) {
        sdState.homeCity = sdState.place;
        sdState.lastLink = back;
    }
    if (isCity(officerTable[0].city) && sdState.sceneKind == 0) {
        leaveCity(officerTable[0].city);
        sdState.flags[12] = 1;
    }

    for (GRole& r : ::partyRoles) {
        if (!r.isActive())
            continue;
        r.setPos(taken.toX, taken.toY);
        if (taken.facing < 4)
            r.setFacing(taken.facing);
    }
    copyName(sdState.roleFile, sizeof sdState.roleFile, taken.roleFile);
    copyName(sdState.frameFile, sizeof sdState.frameFile, scene.getName());
    sdState.song = scene.getMusic();
    SV_ASSERT(sdState.song >= 0 && sdState.song < kSongs);
    std::string roles = std::string("peo\\") + sdState.roleFile;
    sdState.sceneRoleCount = sd.loadSceneRoles(roles.c_str());

    GViewPort::fadeOut(4, 0);
    setupScene();
    centerOn(taken.toX, taken.toY);
    GViewPort::bar(0, 0, 639, 479, 0);
    // An open command menu keeps the new scene as the screen under it. The view draws its
    // children too, so the menu stays hidden while the scene is drawn for it to grab.
    if (menuDialog)
        menuDialog->show(0);
    update();
    if (menuDialog) {
        menuDialog->saveBackground();
        menuDialog->show(1);
        update();
    }
    if (isCity(oldPlace) && sdState.sceneKind == 0)
        sd.sumGarrison(oldPlace);
    if (isCity(sdState.place))
        sd.sumGarrison(sdState.place);
    if (soundObj && sdState.song != oldSong) {
        sd.stopSong();
        if (sdState.musicOn == 1)
            sd.playSong(sdState.song);
    }
    if (soundObj)
        soundObj->stopSounds();
    GViewPort::fadeIn(4, 0);
    sd.refreshParty();

    if (isCity(sdState.place) && oldKind == 0) {
        const short c = sdState.place;
        messageBox(0, 0, 100, 40, short(270 + c), nullptr, nullptr, 150);
        cityTable[c].owner = 0;
        bool all = true;
        for (const CITY_RECORD& k : cityTable)
            all = all && k.owner == 0;
        if (all) {
            const int32_t numbers[5] = {sdState.year, sdState.month, 0, 0, 0};
            messageBox(170, 220, 300, 40, 707, nullptr, numbers, 0);
            gameWon = 1;
            notifier().stop();
        }
        for (const GRole& r : ::partyRoles)
            if (r.isActive())
                officerTable[r.getId()].city = c;
    }
    GNotifier::clearKey();
    return 1;
}

void SView::leaveCity(short city)
{
    SData& sd = sdata();
    sd.refreshParty();
    short list[kOfficers], others[kOfficers];
    const short count = sd.cityOfficers(city, list);
    short n = 0;
    int16_t names[kOfficers];
    for (short i = 0; i < count; ++i)
        if (list[i] != 0) {
            others[n] = list[i];
            names[n++] = short(320 + list[i]);
        }
    if (n > 0)
        messageBox(100, 379, 300, 60, 708, nullptr, nullptr, 0);
    for (GRole& r : ::partyRoles)
        r.setup(nullptr, nullptr);
    ROLE_RECORD lead = blankRoleRecord();
    lead.id = lead.person = 0;
    lead.kind = 1;
    ::partyRoles[0].setup(&lead, sd.rolePeople());
    officerTable[0].city = kCityNone;
    sd.refreshParty();
    if (n > 0) {
        int16_t chosen[kOfficers];
        const short k = multiList(0, 0, names, chosen, n, this, 14);
        for (short i = 0; i < k; ++i) {
            const short o = others[chosen[i]];
            ROLE_RECORD r = blankRoleRecord();
            r.id = r.person = o;
            r.kind = 1;
            ::partyRoles[i + 1].setup(&r, sd.rolePeople());
            officerTable[o].city = kCityNone;
        }
    }
    sd.sumGarrison(city);
    sd.refreshParty();
}

short SView::tryAmbush()
{
    SData& sd = sdata();
    const short area = short(sdState.place - 2000);
    if (sdState.sceneKind != 0 || sdState.onBoat == 1 || area <= 0)
        return 0;
    const short lx = ::partyRoles[0].getX(), ly = ::partyRoles[0].getY();
    short city = -1;
    int best = 10000;
    for (short c = 0; c < kCities; ++c) {
        if (CITY_ENTRY[c].area != area)
            continue;
        const int d = std::abs(CITY_ENTRY[c].x - lx) + std::abs(CITY_ENTRY[c].y - ly);
        if (d < best) {
            best = d;
            city = c;
        }
    }
    if (city < 0)
        return 0;
    const short owner = cityTable[city].owner;
    // A city that belongs to nobody lays no ambush: no lord would fight the war that follows,
    // and the soldiers rising from hiding would be followed by nothing.
    if (owner <= 0 || sd.isAllied(0, owner))
        return 0;
    // The garrison is counted again, and the party refreshed, before the city's wait is
    // looked at: a city still waiting has its garrison brought up to date all the same.
    sd.sumGarrison(city);
    sd.refreshParty();
    int64_t sum = 0;
    for (const GRole& r : ::partyRoles)
        if (r.isActive())
            sum += officerTable[r.getId()].troops;
    short five[5];
    if (int64_t(cityTable[city].garrison) * 2 < sum || sd.bestFive(city, five) == 0 ||
        AMBUSH_COUNT[city] > 0)
        return 0;
    AMBUSH_COUNT[city] = 2;
    sd.playEffect("hidesol.voc");
    const short ax = ::partyRoles[0].aheadX(), ay = ::partyRoles[0].aheadY();
    playFlc(short(pixelX(ax, ay) - scrollX), short(pixelY(ax, ay) - scrollY - 100), "mov\\man2.flc",
            0, 0);
    sd.war(city, -1, 0);
    update();
    return 1;
}

short SView::searchTreasure()
{
    SData& sd = sdata();
    const GRole& lead = ::partyRoles[0];
    const short x1 = std::min(lead.aheadX(), lead.aheadXBy(3));
    const short x2 = std::max(lead.aheadX(), lead.aheadXBy(3));
    const short y1 = std::min(lead.aheadY(), lead.aheadYBy(3));
    const short y2 = std::max(lead.aheadY(), lead.aheadYBy(3));
    bool found = false;
    for (TREASURE_RECORD& t : treasureTable) {
        if (t.place != sdState.place || t.present != 1 || t.x < x1 || t.x > x2 || t.y < y1 ||
            t.y > y2 || t.content == -1)
            continue;
        const short content = t.content;
        const int32_t amount = t.amount;
        if (content == kTreasureGold) {
            t.present = 0;
            const short k = sd.kingIndex(0);
            if (k >= 0)
                kingList.kings[k].money = int32_t(
                    std::min<int64_t>(int64_t(kingList.kings[k].money) + amount, kMaxMoney));
            sdState.treasureGold = sdState.treasureGold + amount;
            sd.playEffect("treasure.voc");
            const int32_t numbers[5] = {amount, 0, 0, 0, 0};
            box(661, nullptr, numbers);
        } else if (content == kTreasureFood) {
            t.present = 0;
            sd.refreshParty();
            short members[kPartyRoles];
            short n = 0;
            for (const GRole& r : ::partyRoles)
                if (r.isActive())
                    members[n++] = r.getId();
            sd.shareFood(amount, members, n, 0);
            sd.playEffect("treasure.voc");
            const int32_t numbers[5] = {amount, 0, 0, 0, 0};
            box(662, nullptr, numbers);
        } else if (content >= 0 && content < kGoods) {
            const int16_t subs[5] = {short(content + 2), -1, -1, -1, -1};
            box(660, subs);
            if (sd.addGoods(content)) {
                t.present = 0;
                sd.playEffect("treasure.voc");
            } else {
                box(663);
            }
        } else {
            continue;
        }
        found = true;
        break;
    }
    // The marker went with the treasure: the kept ground is composed again.
    if (found) {
        recompose();
        update();
    }
    return 1;
}
