// The role-playing mode's people pictures: the people-picture files of the engine's layout under
// the magic "peop", read by the engine's people array (ten slots taken in turn, the file read
// whole at load).
#pragma once

#include "engine/gpeplrry.h"

namespace story {

class StoryPeopleArray : public GPeopleArray {
public:
    StoryPeopleArray() : GPeopleArray("peop") {}
};

}  // namespace story
