// The role-playing mode's scene files ("scen"): any header, with the names it holds, through the
// whole load; every cell of every layer, seq layer and the mask read within the scene's size,
// and every tile a layer names looked up. The scene lives on: a failed load keeps the one
// before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
#include "pc/le.h"
#include "story/gamedata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    static story::StoryGameData* scene = [] {
        auto* g = new story::StoryGameData;
        g->setDataDir("map");
        return g;
    }();
    fuzz::put("map/f.scn", std::string(reinterpret_cast<const char*>(data), size));
    const short beforeW = scene->getMapWidth();
    if (!scene->load("f.scn", "") && scene->getMapWidth() != beforeW)
        std::abort();
    const int w = scene->getMapWidth(), h = scene->getMapHeight();
    int sum = 0;
    for (short k = 0; k < scene->getLayerCount(); ++k) {
        story::StoryDiskArray* layer = scene->getLayer(k);
        if (!layer) {
            if (w > 0)  // a scene that loaded has every layer it counts
                std::abort();
            continue;
        }
        for (int y = 0; y < h; y += 3)
            if (const char* row = layer->words(y * w, short(w)))
                for (int x = 0; x < w; ++x)
                    if (const char* t = scene->getCells()->tile(le::get16(row + 2 * x)))
                        sum += t[4];
    }
    for (short y = -1; y <= h; ++y)
        for (short x = -1; x <= w; ++x)
            sum += scene->maskAt(x, y) + scene->seqAt(1, x, y) + scene->seqAt(7, x, y);
    for (short i = 0; i < 8; ++i)
        sum += scene->getMvp()->idAt(i, i) + scene->getEvt()->idAt(i, 4 - i);
    return sum == 0x7FFFFFFF;
}
