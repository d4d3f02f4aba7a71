// The role-playing mode's sample set, written into a data directory of its own: the mode numbers
// its sentences apart from the strategy game, and several of its files have the strategy game's
// names with other contents (menu.dat, stat.dat, head.dat, border.dat).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "mkdata.h"

namespace mkdata {

// Everything of the mode: fonts, palette, pictures, tiles, scenes, people, effects, SAVE.
void makeStorySet(DataSet& set);

// The interface pictures (menu.dat, baseimg.dat, border.dat, put1.dat, stat.dat), the
// portraits (head.dat), the equipment pictures (plgood.dat, plgoods.dat) and plmap.raw.
void makeStoryPictures(DataSet& set);
// The tile set map\world.cel, the scenes with their frames and role files, the people files,
// and two movies of the start scene (mov\fire.mv, mov\wolf.mv with their frame files).
void makeStoryWorld(DataSet& set);

// The cut-scenes' movies, clips and sounds, the extra role files, and the places only a
// made-up link reaches (the big map, the special scene, the inner hall, the demo's places).
void makeStoryCuts(DataSet& set);

// The rows of the mode's tables (story/tables/roles.txt, skills.txt) that pictures follow.
struct StoryRole {
    int a1, magic, level;
    std::vector<int> skills;
};
std::vector<StoryRole> storyRoles();
struct StorySkill {
    int type;    // 1 status, 2 guard, 3 healing, 4 attack
    int target;  // 1 one fighter, 5 the whole side
};
std::vector<StorySkill> storySkills();

// The action file "pflow.atn" from a readable source (story_flow.txt).
std::vector<uint8_t> actionFile(const std::filesystem::path& source);

namespace story {

// The sample scenes, for the tests and the scene picture tool.
struct SceneInfo {
    int number;         // scene number (the frame's city field)
    std::string stem;   // frame\<stem>.frm, map\<stem>.scn
    int width, height;  // in cells
};
const std::vector<SceneInfo>& scenes();

// Tile numbers of map\world.cel that the game names or the tests look for.
constexpr int kTileSize = 40;
constexpr int kTiles = 420;
constexpr int kSearchedMarker = 55;  // drawn on a searched spot of a world.cel scene

}  // namespace story
}  // namespace mkdata
