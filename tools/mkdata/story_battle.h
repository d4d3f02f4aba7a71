// The role-playing mode's battle: its pictures, animations and sounds.
#pragma once

#include "canvas.h"
#include "mkdata.h"

#include <vector>

namespace mkdata {

// warbk.raw, warrole.raw, warspec.raw, warsh.raw, sno.raw, light.raw, plpnt.raw, warmenu.raw.
void makeStoryBattlePictures(DataSet& set);
// frame\l001..l006.mmm (the openings), mmm\*.ooo (the actions) and their wav\*.wav.
void makeStoryBattleMovies(DataSet& set);
// The rows of story/tables/roles.txt and skills.txt the battle's pictures follow.
struct StoryRole {
    int a1, magic;
    std::vector<int> skills;
};
std::vector<StoryRole> storyRoles();
struct StorySkill {
    int type;    // 1 status, 2 guard, 3 healing, 4 attack
    int target;  // 1 one fighter, 5 the whole side
};
std::vector<StorySkill> storySkills();
// Battlefield n (0..22) of warbk.raw, 640x320.
Canvas storyBattlefield(int n);

}  // namespace mkdata
