// Shared set-up of the battle screen's animation, duel and results tests: the sample pictures,
// animations and fonts in a folder of the test's own, a headless screen whose waits are
// counted (and can stop to look at the screen), and a battle of three against four.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "battle/halwar.h"
#include "lib/gvideo.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "pc/headless.h"
#include "pc/pc.h"
#include "tests/support/golden.h"
#include "tests/support/picture.h"
#include "tests/support/tempdir.h"
#include "warfixture.h"

// The headless front end, counting the milliseconds waited; `onWait` sees each wait before
// virtual time moves.
class WatchedScreen : public pc::Headless {
public:
    void sleepMs(uint32_t ms) override
    {
        ++waits;
        waited += ms;
        if (onWait)
            onWait(waits, ms);
        pc::Headless::sleepMs(ms);
    }
    int waits = 0;
    uint64_t waited = 0;
    std::function<void(int, uint32_t)> onWait;
};

class WarScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.linkData({"chinese.len", "chinese.ndx", "chinese.pat", "no.pat", "sno.raw", "magic.raw",
                      "htit.raw", "singlebk.raw", "halwarbk.raw", "icon.raw", "solder.raw",
                      "mirsh.raw", "head.dat", "mov", "sound"});
        pc::settings() = pc::Settings{};
        pc::settings().dataDir = dir.path().string();
        hl = new WatchedScreen;
        pc::setFrontend(hl);
        pc::resetMachine();
        ASSERT_EQ(GViewPort::open("Svga256", 2), 1);
        std::ifstream pal(std::string(HAL_DATA_DIR) + "/mirel2.pal", std::ios::binary);
        std::vector<char> p(768);
        ASSERT_TRUE(pal.read(p.data(), 768));
        GVIDEO::setPalette(p.data());
        GViewPort::fadeOut(4, 0);  // as the map view leaves it for the battle
        textObj = new TEXT(3000, 255);

        quietWorld();
        for (int c = 0; c < kCities; ++c)
            cityTable[c] = SCENARIO_CITIES[0].cities[c];
        for (int16_t id : {40, 41, 42, 50, 51, 52, 53})
            plainOfficer(id);
        officerTable[41].formations = officerTable[41].formation = 1 << 6;
        officerTable[42].rank = 2;
        officerTable[52].troops = 123;
        params = WAR_PARAMS{};
        params.myCount = 3;
        params.antiCount = 4;
        const int16_t mine[] = {40, 41, 42}, theirs[] = {50, 51, 52, 53};
        for (int i = 0; i < 3; ++i)
            params.myRoles[i] = mine[i];
        for (int i = 0; i < 4; ++i)
            params.antiRoles[i] = theirs[i];
        params.fieldA = 100;  // the player attacks city 5 from the world map
        params.fieldB = 5;
        params.playerSide = 1;
        params.targetCity = 5;
    }
    void TearDown() override
    {
        delete textObj;
        textObj = nullptr;
        GViewPort::close();
        pc::settings() = pc::Settings{};
    }
    uint8_t pixel(int x, int y) const { return pc::card().vram[size_t(y) * 640 + x]; }
    Picture screen(const std::string& name = "screen.png") const
    {
        EXPECT_TRUE(pc::dumpPng((dir / name).string()));
        return readPng(dir / name);
    }
    // The pixels of a screen rectangle, row by row.
    std::vector<uint8_t> area(int x, int y, int w, int h) const
    {
        std::vector<uint8_t> v;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                v.push_back(pixel(x + c, y + r));
        return v;
    }

    TempDir dir{"warscreen"};
    WatchedScreen* hl = nullptr;
    SeededDice dice{7};
    WAR_PARAMS params{};
};
