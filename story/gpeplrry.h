// The role-playing mode's people pictures: the people-picture files of the engine's layout under
// the magic "peop". Ten persons are held in memory, read in turn as they are asked for.
#pragma once

#include "engine/gpeplrry.h"

namespace story {

class StoryPeopleArray : public GPeopleArray {
public:
    StoryPeopleArray() : GPeopleArray("peop") {}
};

}  // namespace story
