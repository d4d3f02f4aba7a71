// One animation frame of the battle screen: the battlefield put back whole, then the ten
// soldiers (each over its saved background) and the ten panels (frame, portrait, troops,
// morale), against a memcpy of the 640x480 bytes of a screen. Goal: at most 5x.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "battle/halwar.h"
#include "bench/yardstick.h"
#include "lib/gviewprt.h"
#include "pc/headless.h"
#include "pc/pc.h"

namespace {

// A picture of w x h with a pattern of transparent and coloured pixels.
WarWindow::Image picture(int w, int h, int seed)
{
    WarWindow::Image img(size_t(w * h + 4));
    putImageSize(img.data(), w, h);
    for (size_t i = 4; i < img.size(); ++i)
        img[i] = char((i * 7 + size_t(seed)) % 5 == 0 ? 0 : 16 + (i + size_t(seed)) % 200);
    return img;
}

void Memcpy(benchmark::State& state) { memcpyScreen(state); }

void AnimationFrame(benchmark::State& state)
{
    pc::setFrontend(new pc::Headless);
    pc::resetMachine();
    if (GViewPort::open("Svga256", 2) != 1)
        state.SkipWithError("no screen");
    for (int i = 0; i < kOfficers; ++i)
        officerTable[i] = builtinOfficers[i];
    WAR_PARAMS params{};
    params.myCount = params.antiCount = 5;
    const int16_t mine[5] = {3, 17, 33, 58, 91}, theirs[5] = {102, 130, 131, 162, 199};
    for (int i = 0; i < 5; ++i) {
        params.myRoles[i] = mine[i];
        params.antiRoles[i] = theirs[i];
    }
    params.fieldA = params.fieldB = 101;
    params.playerSide = 2;
    WarWindow w;
    if (!w.rules.setUp(params))
        state.SkipWithError("set-up refused");
    // The pictures in memory, so the figure does not depend on a data set.
    for (int d = 0; d < 10; ++d)
        w.digits[d] = picture(7, 7, d);
    w.panelFrame = picture(75, 98, 1);
    w.confusedMark = picture(60, 60, 2);
    WarWindow::Image field = picture(640, 480, 3);
    GViewPort::putImage(0, 0, field.data(), 0);
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 5; ++i) {
            w.sprites[side][i][0] = picture(60, 60, 10 + i);
            w.sprites[side][i][1] = picture(60, 60, 20 + i);
            w.portraits[side][i] = picture(44, 52, 30 + i);
            w.soldierBackgrounds[side][i] = picture(60, 60, 40 + i);
            w.panelBackgrounds[side][i] = picture(75, 98, 50 + i);
        }
    for (auto _ : state) {
        GViewPort::putImage(0, 0, field.data(), 0);
        for (int side : {0, 1})
            for (int i = 0; i < 5; ++i)
                w.drawPanel(side == 1, i);
        w.animateSoldiers();
        benchmark::ClobberMemory();
    }
    GViewPort::close();
}

BENCHMARK(Memcpy);
BENCHMARK(AnimationFrame);

}  // namespace

BENCHMARK_MAIN();
