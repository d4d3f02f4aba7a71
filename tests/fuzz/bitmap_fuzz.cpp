// Bit-map and point files: any bytes through both readers (the first byte picks the bit map's
// kind and the scene's size); every cell of a map read is looked at, and the ones around it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/memstream.h"
#include "fuzz_files.h"
#include "engine/gamedata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    if (size < 1)
        return 0;
    static const char* const magics[3] = {"mask", "seq2", "sseq"};
    const int kind = data[0] % 3, bits = kind == 2 ? 2 : 1, cells = data[0];
    const int rows = (data[0] * 7) % 256;  // the story's scenes are not square
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    MemStream s(body);
    CellBits map;
    map.bitsPerCell = int16_t(bits);
    if (readCellBits(s, magics[kind], bits, cells, rows, map, "f") == BitsRead::Ok) {
        if (map.width > cells || map.height > rows || (map.width * map.height > 0 && !map.bits))
            std::abort();
        for (short y = -1; y <= map.height; ++y)
            for (short x = -1; x <= map.width; ++x)
                if (map.at(x, y) > (bits == 2 ? 3 : 1))
                    std::abort();
    }
    map.release();
    MemStream p(body);
    std::vector<COORD_ENTRY> points;
    if (readPoints(p, cells * 8, points, "f") && points.size() > size_t(cells * 8))
        std::abort();
    return 0;
}
