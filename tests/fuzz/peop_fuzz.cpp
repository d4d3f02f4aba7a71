// The role-playing mode's people files ("peop") through the same checks as the engine's.
#include <cstddef>
#include <cstdint>

#include "fuzz_files.h"
#include "story/gpeplrry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    static story::StoryPeopleArray* people = new story::StoryPeopleArray;
    return fuzz::exercisePeople(*people, data, size, "p.peo");
}
