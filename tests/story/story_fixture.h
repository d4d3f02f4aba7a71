// Shared set-up of the role-playing mode's tests: the mode's start-up objects, built once over
// its sample set, and each test in a data directory of its own with a SAVE folder and a small
// running game.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "story/pdata.h"
#include "tests/engine/engine_files.h"
#include "tests/support/spent.h"

class StoryTest : public DataDirTest {
protected:
    void SetUp() override
    {
        buildObjects();
        throwWhenScriptSpent();
        DataDirTest::SetUp();
        std::filesystem::create_directories(std::filesystem::path(dir_) / "SAVE");
        resetGame();
    }

    // The objects read the fonts and the palette of the mode's sample set.
    static void buildObjects()
    {
        static const bool built = [] {
            const std::string saved = pc::settings().dataDir;
            pc::settings().dataDir = HAL_STORY_DATA_DIR;
            story::objects();
            pc::settings().dataDir = saved;
            return true;
        }();
        (void)built;
    }

    // A party of one (role 0 at 54, 84 facing up) on scene 1 with item 88 and 1000 in money,
    // the built-in tables, no scene roles.
    static void resetGame()
    {
        using namespace story;
        std::memset(&pdState, 0, sizeof pdState);
        pdState.effectVolume = 9;
        pdState.musicOn = 1;
        pdState.cdTrack = 21;
        pdState.mapNumber = 99;
        pdState.sceneNumber = 1;
        pdState.partyCount = 1;
        pdState.flags[0] = 1;
        for (auto& item : pdState.items)
            item = -1;
        pdState.items[0] = 88;
        pdState.itemCount = 1;
        pdState.money = 1000;
        for (auto& book : pdState.books)
            for (auto& entry : book)
                entry = -1;
        std::strcpy(pdState.roleFile, "god.rle");
        std::strcpy(pdState.frameFile, "god.frm");
        for (CELL_CHANGE& c : pdState.placedCells)
            c.image = -1;
        for (CELL_CHANGE& c : pdState.erasedCells)
            c.image = -1;
        std::memcpy(roleStats, builtinRoleStats, sizeof roleStats);
        std::memcpy(searchSpots, builtinSearchSpots, sizeof searchSpots);
        for (int i = 0; i < kPartySlots; ++i)
            partyRoles()[i].setup(nullptr, nullptr);
        for (int i = 0; i < kSceneSlots; ++i)
            sceneRoles()[i].setup(nullptr, nullptr);
        ROLE_RECORD leader = blankRoleRecord();
        leader.x = 54;
        leader.y = 84;
        leader.facing = 0;
        leader.kind = 1;
        partyRoles()[0].setup(&leader, currentPeople);
        // A way back an earlier test left in memory belongs to that test's game.
        pdataObj().forgetWayBack();
    }

    std::string read(const std::string& name) const
    {
        std::ifstream f(std::filesystem::path(dir_) / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    bool exists(const std::string& name) const
    {
        return std::filesystem::exists(std::filesystem::path(dir_) / name);
    }
    // Copies a file of the mode's sample set into the test's directory.
    void copySample(const std::string& name)
    {
        const std::filesystem::path to = std::filesystem::path(dir_) / name;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(std::filesystem::path(HAL_STORY_DATA_DIR) / name, to,
                                   std::filesystem::copy_options::overwrite_existing);
    }
};
