// People files: any bytes as a people-picture file, every picture asked for in an order that
// misses the cache; a failed load must keep the pictures loaded before.
#include <cstddef>
#include <cstdint>

#include "engine/gpeplrry.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    static GPeopleArray* people = new GPeopleArray;
    return fuzz::exercisePeople(*people, data, size, "p.peo");
}
