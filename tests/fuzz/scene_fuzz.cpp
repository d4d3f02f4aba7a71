// Scene files: any header, with the names it holds, through the whole scene load; the scene
// object lives on, so a failed load must leave the one before usable.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "engine/gamedata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    static GameData* scene = [] {
        auto* g = new GameData;
        g->setDataDir("bin\\map");
        return g;
    }();
    fuzz::put("bin/map/f.sq2", std::string(reinterpret_cast<const char*>(data), size));
    scene->loadScene("f.sq2");
    if (GDiskArray* layer = scene->getLayers()[0]) {
        const int w = scene->getMapWidth(), h = scene->getMapHeight();
        for (int y = 0; y < h; y += 7)
            if (const char* row = layer->bytes(4 + y * w, short(w)))
                (void)(volatile char)row[w - 1];
    }
    int sum = 0;
    for (short y = -1; y <= scene->getCells(); ++y)
        for (short x = -1; x <= scene->getCells(); ++x)
            sum += scene->getMsk().at(x, y) + scene->getSeq().at(x, y) + scene->getSse().at(x, y);
    for (short i = 0; i < 8; ++i)
        sum += scene->getMvp()->idAt(i, i) + scene->getEvt()->idAt(i, 11 - i);
    return sum == 0x7FFFFFFF;
}
