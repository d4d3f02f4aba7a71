// Movie descriptors: any bytes as a ".mv" file over a valid frame file; a refused descriptor
// leaves the movie closed, an accepted one plays, turns and moves inside its picture.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "movie_play.h"
#include "story_seed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    fuzz::setUpMovies();
    fuzz::put("mov/m.mv", std::string(reinterpret_cast<const char*>(data), size));
    fuzz::playMovie("m.mv");
    return 0;
}
