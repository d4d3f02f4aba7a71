// The party and the scene it stands in: party members and the lead's boat, the scene with its
// people, entering the start scene or a saved one, the portraits, the goods pictures and the
// interface pictures.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/gsound.h"
#include "engine/savename.h"
#include "lib/file.h"
#include "lib/gassert.h"
#include "sdata.h"

#define SD_ASSERT(cond) GASSERT(cond, "sdata", __LINE__)

namespace {

// The record of a party member: his officer as id and person, walking (kind 1).
ROLE_RECORD memberRecord(short officer)
{
    ROLE_RECORD r = blankRoleRecord();
    r.id = officer;
    r.person = officer;
    r.kind = 1;
    return r;
}

// The name part of a DOS path.
const char* baseName(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/')
            base = p + 1;
    return base;
}

// The id the free officers of a city stand on.
constexpr short kFreeOfficerPoint = 999;

// Portraits and goods pictures: fixed records, each an image buffer of a fixed byte count.
constexpr int32_t kPortraitRecord = 9156;
constexpr int32_t kGoodsRecord = 5629;
constexpr int kGoodsRecords = 90;

// A file read whole, for pictures that are checked before they are taken. Larger files than
// any picture file are refused.
constexpr int32_t kMaxPictureFile = 4 << 20;

bool readWhole(const char* name, std::vector<uint8_t>& out)
{
    File f(name);
    if (!f.open(File::kRead))
        return false;
    out.clear();
    uint8_t chunk[16384];
    for (;;) {
        const int32_t n = f.read(chunk, sizeof chunk);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (int64_t(out.size()) + n > kMaxPictureFile)
            return false;
        out.insert(out.end(), chunk, chunk + n);
    }
}

// One interface picture file: how many pictures it holds and the size each must have (0 x 0
// takes any size that fits the screen).
struct PictureFile {
    const char* name;
    RImage* pictures;
    int count;
    int16_t width, height;            // of every picture but those given below
    int16_t firstWidth, firstHeight;  // of picture 0 when it differs (0: as the others)
};

}  // namespace

SCENE_LINK savedLink;

SPictures& pictures()
{
    static SPictures* p = new SPictures;
    return *p;
}

// ---------------------------------------------------------------------------------------------
// The party.

short SData::addPartyMember(short officer, short x, short y)
{
    SD_ASSERT(officer >= 0 && officer < kOfficers);
    const short count = sdState.partyCount;
    if (isInParty(officer) || count >= kPartyRoles || count < 0)
        return 0;
    ROLE_RECORD r = memberRecord(officer);
    GRole& role = partyRoles[count];
    role.setup(&r, rolePeople_);
    role.setFacing(0);
    role.setPos(x, y);
    sdState.partyCount = short(count + 1);
    return 1;
}

short SData::refreshParty() { return rebuildParty(false); }

short SData::refreshPartyAfterBattle()
{
    SD_ASSERT(partyRoles[0].isActive());
    return rebuildParty(true);
}

short SData::rebuildParty(bool dropCaptured)
{
    ROLE_RECORD kept[kPartyRoles];
    short count = 0;
    int lead = -1;
    const int16_t leadCity = officerTable[0].city;
    for (GRole& role : partyRoles) {
        if (!role.isActive())
            continue;
        const short officer = role.getId();
        SD_ASSERT(officer >= 0 && officer < kOfficers);
        const OFFICER_RECORD& o = officerTable[officer];
        if (o.city == kCityDead || o.city != leadCity)
            continue;
        if (dropCaptured && isCaptured(officer))
            continue;
        ROLE_RECORD r = *role.getRecord();
        r.x = role.getX();
        r.y = role.getY();
        r.facing = role.getFacing();
        if (officer == 0)
            lead = count;
        kept[count++] = r;
    }
    // The lord leads whatever his place in the party was; the others close up behind him in
    // their order.
    short slot = 0;
    if (lead >= 0)
        partyRoles[slot++].setup(&kept[lead], rolePeople_);
    for (short i = 0; i < count; ++i)
        if (i != lead)
            partyRoles[slot++].setup(&kept[i], rolePeople_);
    for (short i = count; i < kPartyRoles; ++i)
        partyRoles[i].setup(nullptr, nullptr);
    sdState.partyCount = count;
    if (sdState.onBoat == 1)
        setBoat(1);
    if (onPartyRebuilt)
        onPartyRebuilt();
    return 1;
}

short SData::setBoat(short on)
{
    GRole& lead = partyRoles[0];
    const short wasOnBoat = sdState.onBoat;
    sdState.onBoat = on ? 1 : 0;
    sdState.song = on ? 5 : gameScene().getMusic();
    // With nobody in the party there is no lead to put on the boat; the switch still holds
    // for the next rebuild.
    if (lead.isActive()) {
        const short facing = lead.getFacing(), x = lead.getX(), y = lead.getY();
        ROLE_RECORD r = memberRecord(0);
        lead.setup(&r, on ? boatPeople_ : rolePeople_);
        lead.setFacing(facing);
        lead.setPos(x, y);
    }
    if (sdState.musicOn == 1 && sdState.onBoat != wasOnBoat) {
        stopSong();
        playSong(sdState.song);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Scenes.

short SData::openScene(const char* frame, const char* roles, short resetRoles)
{
    const short r = openSceneAside(frame, roles, resetRoles);
    if (r == 1 && onSceneLoaded)
        onSceneLoaded();
    return r;
}

short SData::openSceneAside(const char* frame, const char* roles, short resetRoles,
                            const std::function<bool(short cells)>& accept)
{
    if (!frame)
        frame = "";
    // The frame is read into a scene of its own: the current one keeps its links until the
    // scene data have been read as well.
    GScene aside;
    {
        File f(frame);
        if (!f.open(File::kRead)) {
            std::printf("Failed to open the scene %s.\n", frame);
            return 0;
        }
        if (!aside.read(&f)) {
            std::printf("Failed to read the scene %s.\n", frame);
            return 0;
        }
    }
    if (aside.getMusic() < 0 || aside.getMusic() >= kSongs) {
        std::printf("Failed to read the scene %s.\n", frame);
        std::printf("It names song %d; the songs are 0..%d.\n", aside.getMusic(), kSongs - 1);
        return 0;
    }

    char dir[16];
    if (hardDiskInstall == 1)
        std::snprintf(dir, sizeof dir, "bin\\map");
    else
        std::snprintf(dir, sizeof dir, "%c:\\bin\\map", cdDrive_);
    GameData& data = gameData();
    // The scene data replace the current ones only when read whole, so on a failure the view
    // still shows the old scene, with the old frame's links.
    bool refused = false;
    const auto check = [&](short cells) {
        refused = accept && !accept(cells);
        return !refused;
    };
    if (!data.setDataDir(dir) || !data.loadScene(aside.getSceneFile(), check)) {
        if (refused)
            return 0;
        std::printf("Failed to init game data %s!\n", aside.getSceneFile());
        return kSceneDataFailed;
    }
    gameScene().swap(aside);

    if (resetRoles == 1) {
        for (GRole& r : sceneRoles)
            r.reset();
        if (roles && roles[0])
            sdState.sceneRoleCount = loadSceneRoles(roles);
    }
    return 1;
}

short SData::loadSceneRoles(const char* path)
{
    for (GRole& r : sceneRoles)
        r.reset();
    if (!path)
        path = "";
    gameScene().setRoleFile(path);
    // A role file named "none" means a scene without people: no file is opened and not even
    // the free officers are placed. The name is what counts, not the whole path: the scenes'
    // role files come as "peo\" + the name, and a path compared whole would never be "none",
    // so that "peo\none" would be opened and reported missing.
    if (std::strcmp(baseName(path), "none") == 0)
        return 0;

    std::vector<ROLE_RECORD> records;
    {
        File f(path);
        if (!f.open(File::kRead)) {
            std::printf("Failed to open the role definition %s.\n", path);
            return 0;
        }
        records = readRoleFile(f, kSceneRoles);
    }

    GameData& data = gameData();
    GCoordArray* mvp = data.getMvp();
    const short cells = data.getCells();
    GPeopleArray* people = rolePeople_;
    short n = 0;
    for (size_t i = 0; i < records.size() && n < kSceneRoles; ++i) {
        ROLE_RECORD r = records[i];
        // A record that names no picture of the people set or a cell off the map is damaged;
        // it is left out rather than drawn from nothing or walked off the map.
        const bool place = r.x == -1 || r.y == -1;
        const bool onMap = r.x >= 0 && r.y >= 0 && r.x < cells && r.y < cells;
        if (r.person < 0 || (people->isLoaded() && r.person >= people->getCount()) ||
            (!place && !onMap)) {
            std::printf("Left out role %d of %s: person %d at %d, %d.\n", int(i), path,
                        int(r.person), int(r.x), int(r.y));
            continue;
        }
        short x = r.x, y = r.y;
        if (place && !mvp->find(r.id, &x, &y))
            continue;  // no place of its own: it does not appear
        GRole& role = sceneRoles[n++];
        role.setup(&r, people);
        role.setPos(x, y);
    }

    // The free officers of the city stand on its points for free officers, as many as there
    // are points, in id order.
    short placed = 0;
    for (short j = 0; j < kOfficers && n < kSceneRoles; ++j) {
        const OFFICER_RECORD& o = officerTable[j];
        if (o.city != sdState.place || o.status != -1)
            continue;
        short x = 0, y = 0;
        if (!mvp->findNth(kFreeOfficerPoint, placed, &x, &y))
            break;
        ROLE_RECORD r = memberRecord(j);
        r.x = x;
        r.y = y;
        r.facing = 1;
        r.kind = 0;
        r.entries[0] = {0, 30};  // talk 30: the free officer's answer
        GRole& role = sceneRoles[n++];
        role.setup(&r, people);
        role.setPos(x, y);
        ++placed;
    }
    return n;
}

short SData::newGameParty()
{
    const short k = officerTable[0].city;
    SD_ASSERT(k >= 0 && k < kCities);
    const short s = sdState.scenario;
    SD_ASSERT(s >= 0 && s < kScenarios);
    for (GRole& r : partyRoles)
        r.setup(nullptr, nullptr);
    sdState.partyCount = 0;
    sdState.place = k;
    sdState.homeCity = k;
    sdState.worldArea = CITY_ENTRY[k].area;
    sdState.worldX = CITY_ENTRY[k].x;
    sdState.worldY = CITY_ENTRY[k].y;
    sdState.lastCell = 0;
    // The names fill their fields with NULs, so a save holds the same bytes every time.
    std::memset(sdState.frameFile, 0, sizeof sdState.frameFile);
    std::memset(sdState.roleFile, 0, sizeof sdState.roleFile);
    std::snprintf(sdState.frameFile, sizeof sdState.frameFile, "city%d.frm", k);
    std::snprintf(sdState.roleFile, sizeof sdState.roleFile, "city%d.rle", k);

    // The city's officers, strongest first, with the lord himself at the head whatever his
    // strength: fifteen stronger officers in his city must not leave him out of his own party.
    short list[kOfficers];
    short count = cityOfficers(k, list);
    short order[kOfficers];
    short n = 0;
    order[n++] = 0;
    for (short i = 0; i < count; ++i)
        if (list[i] != 0)
            order[n++] = list[i];
    if (n > kPartyRoles)
        n = kPartyRoles;
    const short x = short(HERO_START[s].x + 2), y = short(HERO_START[s].y + 2);
    for (short i = 0; i < n; ++i) {
        ROLE_RECORD r = memberRecord(order[i]);
        GRole& role = partyRoles[i];
        role.setup(&r, rolePeople_);
        role.setFacing(0);
        role.setPos(x, y);
    }
    sdState.partyCount = n;
    return refreshParty();
}

short SData::enterScene(short slot)
{
    StagedSave save;
    std::string frame = "frame\\", roles = "peo\\";
    if (slot == -1) {
        newGameParty();
        frame += sdState.frameFile;
        roles += sdState.roleFile;
    } else {
        // A saved game is checked whole and its scene opened before any of it is taken, so a
        // damaged save or a scene that cannot be read leaves the game as it was.
        save = readSave(slot);
        if (!save)
            return 0;
        frame += savedFrameFile(*save);
    }
    // A saved leader must stand on the map of the saved scene, or the loaded game could not
    // move and would only be saved again as it is: refused like a value out of its range.
    const auto leaderOnMap = [&](short cells) {
        short x, y;
        if (!save || !savedLeader(*save, &x, &y) || (x >= 0 && y >= 0 && x < cells && y < cells))
            return true;
        std::printf(
            "The save file %s holds a leader at %d, %d, outside the map of %s (%d x %d "
            "cells).\n",
            saveFileName(slot).c_str(), x, y, frame.c_str(), cells, cells);
        std::printf("ERROR: Failed to read save_file!\n");
        return false;
    };
    const short opened = openSceneAside(frame.c_str(), slot == -1 ? roles.c_str() : nullptr,
                                        slot == -1 ? 1 : 0, leaderOnMap);
    if (opened != 1)
        return opened;
    if (save)
        takeSave(*save);

    if (sdState.onBoat == 1)
        setBoat(1);
    if (sdState.linkValid == 1)
        gameScene().setLink(&savedLink);
    short active = 0;
    for (const GRole& r : sceneRoles)
        active += r.isActive() ? 1 : 0;
    sdState.sceneRoleCount = active;
    sdState.song = gameScene().getMusic();
    if (soundObj) {
        stopSong();
        playSong(sdState.song);
        soundObj->stopSounds();
    }
    if (onSceneLoaded)
        onSceneLoaded();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Pictures.

bool SData::readPictureRecord(const char* file, int32_t record, int32_t size, RImage& into)
{
    File f(file);
    if (!f.open(File::kRead)) {
        std::printf("Failed to open the file %s.\n", file);
        return false;
    }
    std::vector<char> bytes(size_t(size), 0);
    const int32_t pixels = size - 4;
    bool ok = f.at(uint32_t(record) * uint32_t(size)) == uint32_t(record) * uint32_t(size) &&
              f.read(bytes.data(), size) == size;
    int w = 0, h = 0;
    if (ok) {
        w = le::get16(bytes.data());
        h = le::get16(bytes.data() + 2);
        // The record's own header must describe the pixels it holds, or the picture would be
        // drawn from the bytes of the next one.
        ok = w >= 1 && h >= 1 && int64_t(w) * h == pixels;
    }
    if (!ok) {
        std::printf("Picture %d of %s is damaged (%d x %d).\n", int(record), file, w, h);
        return false;
    }
    return into.setData(bytes.data(), size) != 0;
}

char* SData::portrait(short officer)
{
    SD_ASSERT(officer >= 0 && officer < kOfficers);
    RImage& picture = pictures().portraitPicture;
    if (officer != cachedPortrait_) {
        if (!readPictureRecord("head.dat", officer, kPortraitRecord, picture))
            return emptyImage_;
        cachedPortrait_ = officer;
    }
    char* image = picture.gets();
    return image ? image : emptyImage_;
}

char* SData::goodsPicture(short record)
{
    SD_ASSERT(record >= 0 && record < kGoodsRecords);
    // Kept from its first read until the next game's reset rather than read anew at each call:
    // the file does not change under a running game, and the dialogs that draw a dozen of
    // these at a time would be too slow for their speed goals.
    RImage& picture = pictures().goodsPictures[record];
    if (!picture.gets() && !readPictureRecord("good.dat", record, kGoodsRecord, picture))
        return emptyImage_;
    char* image = picture.gets();
    return image ? image : emptyImage_;
}

short SData::loadInterfacePictures()
{
    boatPeople_->unload();
    if (!boatPeople_->load("boat.peo")) {
        std::printf("Failed to open the file %s.\n", "boat.peo");
        return 0;
    }
    SPictures& p = pictures();
    const PictureFile files[] = {
        {"menu.dat", p.menuPictures, 11, 33, 33, 156, 156},
        {"base.dat", &p.basePicture, 1, 0, 0, 0, 0},
        {"border.dat", p.borderPictures, 6, 0, 0, 0, 0},
        {"sgood.dat", p.smallGoodsPictures, 11, 0, 0, 0, 0},
        {"world.dat", &p.worldPicture, 1, 405, 480, 0, 0},
        {"stat.dat", &p.statPicture, 1, 640, 480, 0, 0},
        {"object.dat", &p.objectPicture, 1, 640, 480, 0, 0},
        {"ary.dat", p.formationPictures, kFormations * 3, 30, 30, 0, 0},
        {"cir.dat", p.circlePictures, 20, 0, 0, 0, 0},
    };
    std::vector<uint8_t> bytes;
    for (const PictureFile& file : files) {
        if (!readWhole(file.name, bytes)) {
            std::printf("Failed to open the file %s.\n", file.name);
            return 0;
        }
        // Every picture is checked before any is taken: a short file or a picture of another
        // size (a 0 x 0 background tile would never fill a window) fails the start.
        size_t at = 0;
        std::vector<size_t> starts;
        for (int i = 0; i < file.count; ++i) {
            int w = -1, h = -1;
            const bool header = at + 4 <= bytes.size();
            if (header) {
                w = le::get16(&bytes[at]);
                h = le::get16(&bytes[at + 2]);
            }
            const int wantW = i == 0 && file.firstWidth ? file.firstWidth : file.width;
            const int wantH = i == 0 && file.firstHeight ? file.firstHeight : file.height;
            const bool sizeOk =
                wantW ? w == wantW && h == wantH
                      : w >= 1 && h >= 1 && w <= RImage::kMaxWidth && h <= RImage::kMaxHigh;
            if (!sizeOk) {
                if (!header)
                    std::printf("The file %s holds %d pictures; it needs %d.\n", file.name, i,
                                file.count);
                else if (wantW)
                    std::printf("Picture %d of %s is %d x %d; it must be %d x %d.\n", i, file.name,
                                w, h, wantW, wantH);
                else
                    std::printf("Picture %d of %s is damaged (%d x %d).\n", i, file.name, w, h);
                return 0;
            }
            const size_t need = 4 + size_t(w) * size_t(h);
            if (at + need > bytes.size()) {
                std::printf(
                    "Picture %d of %s is cut short: it needs %zu bytes, and %zu are "
                    "there.\n",
                    i, file.name, need, bytes.size() - at);
                return 0;
            }
            starts.push_back(at);
            at += 4 + size_t(w) * size_t(h);
        }
        for (int i = 0; i < file.count; ++i) {
            const size_t len = i + 1 < file.count ? starts[size_t(i) + 1] - starts[size_t(i)]
                                                  : at - starts[size_t(i)];
            if (!file.pictures[i].setData(reinterpret_cast<const char*>(&bytes[starts[size_t(i)]]),
                                          long(len))) {
                std::printf("Not enough memory!\n");
                return 0;
            }
        }
    }
    return 1;
}
