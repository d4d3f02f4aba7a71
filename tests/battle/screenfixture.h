// Shared set-up of the battle screen's tests: the sample data set in a directory of the test's
// own, a headless screen with the game's palette, text and dialog pictures whose waits are
// counted (and can stop to look at the screen), and a battle of three of the player's officers
// against four on the world map before city 5.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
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
// virtual time moves, `onPoll` each pass of an event loop (a dialog shown modal).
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
    void poll(pc::Poll why) override
    {
        if (onPoll)
            onPoll();
        pc::Headless::poll(why);
    }
    int waits = 0;
    uint64_t waited = 0;
    std::function<void(int, uint32_t)> onWait;
    std::function<void()> onPoll;
};

class WarScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& e : std::filesystem::directory_iterator(HAL_DATA_DIR)) {
            const std::string name = e.path().filename().string();
            if (name != "SAVE")
                dir.linkData({name});
        }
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
        ASSERT_EQ(sdata().loadInterfacePictures(), 1);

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

// The set-up screen's battle: two officers' morale low enough to show the bar's colours.
class Screen : public WarScreenTest {
protected:
    void SetUp() override
    {
        WarScreenTest::SetUp();
        officerTable[42].morale = 60;
        officerTable[51].morale = 20;
    }
};
