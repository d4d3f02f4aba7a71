#include "pdata.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "lib/file.h"
#include "lib/text.h"

namespace story {

PDATA_STATE pdState;
SCENE_LINK savedLink;
StoryPeopleArray* currentPeople = nullptr;
short demoMode = 0;
short gameOver = 0;
short gameFinished = 0;

StoryObjects& objects()
{
    static StoryObjects o;
    static const bool peopleSet = (currentPeople = o.gameData.getPeople(), true);
    (void)peopleSet;
    return o;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Reads `n` pictures back to back from the start of a file into `into`. Each must be a whole
// picture of a size the view port can draw: the dialogs draw these at fixed places, so a
// damaged file is refused rather than shown cut or padded.
short readPictures(const char* name, RImage* into, int n)
{
    File f(name);
    if (!f.open(File::kRead)) {
        std::printf("Failed to open the file %s.\n", name);
        return 0;
    }
    std::vector<char> buffer;
    for (int i = 0; i < n; ++i) {
        uint8_t head[4];
        const bool sized = f.read(head, 4) == 4;
        const int w = sized ? le::get16(head) : 0, h = sized ? le::get16(head + 2) : 0;
        bool ok = sized && w >= 1 && h >= 1 && w <= RImage::kMaxWidth && h <= RImage::kMaxHigh;
        if (ok) {
            buffer.resize(4 + size_t(w) * size_t(h));
            std::memcpy(buffer.data(), head, 4);
            ok = f.read(buffer.data() + 4, int32_t(buffer.size() - 4)) ==
                     int32_t(buffer.size() - 4) &&
                 into[i].setData(buffer.data(), long(buffer.size()));
        }
        if (!ok) {
            std::printf("Failed to read the file %s.\n", name);
            return 0;
        }
    }
    return 1;
}

// The records of a role file, each where it stands: one at (-1, -1) takes the cell the scene's
// move points give its id, and one they do not name is left out. None for no file (null or
// "none") or one that does not open. A file may claim any count: no more roles are taken than
// there are scene slots.
std::optional<std::vector<ROLE_RECORD>> placedRoles(const char* path)
{
    if (!path || std::strcmp(path, "none") == 0)
        return std::nullopt;
    File f(path);
    if (!f.open(File::kRead)) {
        std::printf("Failed to open the role definition %s.\n", path);
        return std::nullopt;
    }
    std::vector<ROLE_RECORD> placed;
    for (ROLE_RECORD r : readRoleFile(f, kSceneSlots)) {
        if (r.x == -1 || r.y == -1) {
            short x, y;
            if (!gameData().getMvp()->find(r.id, &x, &y))
                continue;
            r.x = x;
            r.y = y;
        }
        placed.push_back(r);
    }
    return placed;
}

}  // namespace

PData::PData()
{
    File pal("mirpal.dat");
    const short opened = pal.open(File::kRead);
    textObj = new (std::nothrow) TEXT(3000, 255);
    if (!textObj) {
        std::printf("Falied to init text object!\n");
        return;
    }
    if (!opened) {
        std::printf("Failed to open the pal file.\n");
        return;
    }
    pal.read(palette_, sizeof palette_);  // a short file leaves the rest black
}

PData::~PData()
{
    delete textObj;
    textObj = nullptr;
}

short PData::destroy()
{
    delete this;
    return 1;
}

short PData::loadUiPictures()
{
    StoryObjects& o = objects();
    return short(readPictures("menu.dat", o.menuPictures, 11) &&
                 readPictures("baseimg.dat", &o.basePicture, 1) &&
                 readPictures("border.dat", o.borderPictures, 6) &&
                 readPictures("put1.dat", &o.equipPicture, 1));
}

short PData::loadStatPictures() { return readPictures("stat.dat", objects().statPictures, 16); }

short PData::readRecordPicture(const char* name, int32_t offset, int32_t recordBytes, RImage& into,
                               bool quiet)
{
    File f(name);
    if (!f.open(File::kRead)) {
        if (!quiet)
            std::printf("Failed to open the file %s.\n", name);
        return 0;
    }
    uint8_t head[4];
    bool ok = offset >= 0 && recordBytes >= 4 && f.at(uint32_t(offset)) == uint32_t(offset) &&
              f.read(head, 4) == 4;
    const int w = ok ? le::get16(head) : 0, h = ok ? le::get16(head + 2) : 0;
    ok = ok && w >= 0 && h >= 0 && int64_t(w) * h + 4 <= recordBytes;
    std::vector<char> buffer;
    if (ok) {
        buffer.resize(4 + size_t(w) * size_t(h));
        std::memcpy(buffer.data(), head, 4);
        const int32_t pixels = int32_t(buffer.size() - 4);
        ok = (pixels == 0 || f.read(buffer.data() + 4, pixels) == pixels) &&
             into.setData(buffer.data(), long(buffer.size()));
    }
    if (!ok && !quiet)
        std::printf("Bad picture at %ld in %s.\n", long(offset), name);
    return short(ok);
}

void PData::freeStatPictures()
{
    for (RImage& p : objects().statPictures)
        p.reset();
}

// ---------------------------------------------------------------------------------------------

short PData::firstFreeSceneRole()
{
    GRole* roles = sceneRoles();
    for (short i = 0; i < kSceneSlots; ++i)
        if (!roles[i].isActive())
            return i;
    return -1;
}

short PData::loadRoles(const char* path)
{
    GRole* roles = sceneRoles();
    for (int i = 0; i < kSceneSlots; ++i)
        roles[i].setup(nullptr, nullptr);
    scene().setRoleFile(path);
    const auto records = placedRoles(path);
    if (!records)
        return 0;
    short placed = 0;
    for (const ROLE_RECORD& r : *records)
        if (roles[placed].setup(&r, currentPeople))
            ++placed;
    return placed;
}

short PData::appendRoles(const char* path, StoryPeopleArray* people)
{
    const auto records = placedRoles(path);
    if (!records)
        return 0;
    if (!people)
        people = currentPeople;
    short count = pdState.sceneRoleCount;
    for (const ROLE_RECORD& r : *records) {
        const short slot = firstFreeSceneRole();
        if (slot < 0)
            continue;
        if (sceneRoles()[slot].setup(&r, people))
            ++count;
    }
    return count;
}

}  // namespace story
