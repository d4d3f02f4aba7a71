// A small program for the map window tests: a party of three walks across a sample scene among
// its people, on the keys of a script. Run from the data directory:
//   mapwalk [scene [x y]]      scene "city0" or "area1", the leader's start cell
// It prints "step x y facing" after every step of the leader and runs the event loop until the
// script ends the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/file.h"
#include "engine/gamedata.h"
#include "engine/gmapwin.h"
#include "lib/gnotifir.h"
#include "engine/grole.h"
#include "lib/gvideo.h"
#include "lib/gviewprt.h"
#include "lib/main_entry.h"

namespace {

class Walk : public TheObj {
public:
    GRole* leader = nullptr;

    short afterStep()
    {
        std::printf("step %d %d %d\n", leader->getX(), leader->getY(), leader->getFacing());
        std::fflush(stdout);
        return 1;
    }
};

bool loadPalette(const char* name)
{
    File f(name);
    char pal[768];
    if (!f.open(File::kRead) || f.read(pal, 768) != 768)
        return false;
    GVIDEO::setPalette(pal);
    return true;
}

}  // namespace

int gmain(int argc, char* argv[])
{
    const std::string scene = argc > 1 ? argv[1] : "city0";
    const short startX = short(argc > 3 ? std::atoi(argv[2]) : 64);
    const short startY = short(argc > 3 ? std::atoi(argv[3]) : 78);

    static GameData data;
    data.setDataDir("bin\\map");
    if (!data.loadScene((scene + ".sq2").c_str()) || !data.loadRoleFile("mirel2.peo")) {
        std::printf("cannot load the scene %s\n", scene.c_str());
        return 1;
    }
    if (!GViewPort::open("Svga256", 2) || !loadPalette("mirel2.pal")) {
        std::printf("cannot open the screen\n");
        return 1;
    }
    notifier().useMouse(0);
    GNotifier::setKeySpeed(0, 0);

    // The scene's people; those the file leaves to the game stand on their first move point.
    std::vector<GRole> people(GMapWin::kNpcSlots);
    File roleFile(("peo\\" + scene + ".rle").c_str());
    std::vector<ROLE_RECORD> records;
    if (roleFile.open(File::kRead))
        records = readRoleFile(roleFile, GMapWin::kNpcSlots);
    int placed = 0;
    for (ROLE_RECORD r : records) {
        short x, y;
        if ((r.x == -1 || r.y == -1) && data.getMvp()->find(r.id, &x, &y))
            r.x = x, r.y = y;
        if (r.x != -1 && r.y != -1 && people[size_t(placed)].setup(&r, data.getPeople()))
            ++placed;
    }

    // The party: the leader and two followers behind it.
    GRole party[3];
    for (int i = 0; i < 3; ++i) {
        ROLE_RECORD r = blankRoleRecord();
        r.id = r.person = int16_t(1 + i);
        r.x = startX;
        r.y = int16_t(startY - i);
        r.facing = 1;
        party[i].setup(&r, data.getPeople());
    }

    static std::vector<char> screens[2] = {std::vector<char>(4 + 640 * 480),
                                           std::vector<char>(4 + 640 * 480)};
    GMapWin* map = new GMapWin(0, 0, 640, 480, nullptr);
    Walk walk;
    walk.leader = &party[0];
    short w, h;
    data.getCellSize(&w, &h);
    map->setBuffer(screens[0].data(), screens[1].data());
    map->setBarPos(0, 0);
    map->setCellSize(w, h);
    map->setLayers(data.getLayers());
    map->setLayerCount(data.getLayerCount());
    map->setMskBits(reinterpret_cast<char*>(data.getMskBits()), data.getMsk().width,
                    data.getMsk().height);
    map->setSeqBits(reinterpret_cast<char*>(data.getSeqBits()), data.getSeq().width,
                    data.getSeq().height);
    map->setSseBits(reinterpret_cast<char*>(data.getSseBits()), data.getSse().width,
                    data.getSse().height);
    map->setMvp(data.getMvp());
    map->clearNpcRoles();
    map->clearPartyRoles();
    for (short i = 0; i < 3; ++i)
        map->setPartyRole(&party[i], i);
    map->centerOn(startX, startY);
    for (short i = 0; i < placed; ++i)
        map->setNpcRole(&people[size_t(i)], i);
    map->setMode(GMapWin::kWalkWander);
    map->setGrid(0);
    map->setOnStep(objMethod(&Walk::afterStep), &walk);
    std::printf("scene %s, %d people, leader at %d %d\n", scene.c_str(), placed, startX, startY);
    std::fflush(stdout);

    map->update();
    notifier().start();
    map->destroy();
    return 0;
}
