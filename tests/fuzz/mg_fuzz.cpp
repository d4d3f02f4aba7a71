// Movie frame files: any bytes as the ".mg" file of a valid descriptor; every frame read stays
// inside the movie's picture, however the records' kinds and lengths fall.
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
    fuzz::put("mov/g.mg", std::string(reinterpret_cast<const char*>(data), size));
    fuzz::playMovie("g.mv");
    return 0;
}
