// Animations: any bytes as an FLI/FLC file, every frame read twice over into a buffer of
// exactly the picture's size (a byte or a word a pixel), so a write outside it or a read
// outside the frame is caught.
// Sizes above the screen must be refused at open.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/flxlib.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    fuzz::put("a.flc", std::string(reinterpret_cast<const char*>(data), size));
    FlxPlayer player(size % 2 ? 0 : 300);  // unbuffered and buffered reads
    if (!player.open("a.flc"))
        return 0;
    // Any size may be asked for; only one that fits the screen is played.
    if (player.width() <= 0 || player.high() <= 0 || player.width() > 640 || player.high() > 480 ||
        (player.depth() != 8 && player.depth() != 16) || player.frames() < 1)
        std::abort();
    std::vector<char> pixels(size_t(player.width()) * size_t(player.high()) *
                             size_t(player.depth() / 8));
    const int reads = std::min(2 * player.frames() + 1, 40);
    for (int i = 0; i < reads; ++i)
        player.readFrame(pixels.data());
    return 0;
}
