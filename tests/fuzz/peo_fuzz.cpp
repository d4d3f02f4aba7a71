// People files: any bytes as a people-picture file, every picture asked for in an order that
// misses the cache; a failed load must keep the pictures loaded before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
#include "engine/gpeplrry.h"
#include "lib/gviewprt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    static GPeopleArray* people = new GPeopleArray;
    fuzz::put("p.peo", std::string(reinterpret_cast<const char*>(data), size));
    const short before = people->getTotalImages();
    if (!people->load("p.peo") && people->getTotalImages() != before)
        std::abort();
    const short total = people->getTotalImages();
    const int per = 4 * people->getFrames();
    const int w = people->getWidth(), h = people->getHeight();
    for (int pass = 0; pass < 2; ++pass)
        for (int n = pass ? total - 1 : 0; pass ? n >= 0 : n < total;
             n += pass ? -per + 1 : per - 1) {
            const char* pic = people->image(short(n));
            if (!pic)
                continue;
            const int pw = imageWidth(pic), ph = imageHeight(pic);
            if (pw != w || ph != h)
                std::abort();
            (void)(volatile char)pic[4 + w * h - 1];
        }
    if (people->image(total) || people->image(-1))
        std::abort();
    return 0;
}
