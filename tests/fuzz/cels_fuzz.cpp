// Cell files: any bytes through the reader of a normal and of a fixed-size cell array; a failed
// read keeps the tiles held before, and every tile there is has the header's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
#include "lib/file.h"
#include "pc/le.h"
#include "story/gcellrry.h"

namespace {

void exercise(story::GCellArray& cells)
{
    File f("c.bin");
    if (!f.open(File::kRead))
        std::abort();
    const short before = cells.count();
    const char* first = cells.tile(0);
    if (!cells.read(&f) && (cells.count() != before || cells.tile(0) != first))
        std::abort();
    const int w = cells.tileWidth(), h = cells.tileHeight();
    for (int i = -2; i <= cells.count() + 1; ++i) {
        const char* t = cells.tile(short(i));
        if ((t != nullptr) != (i >= 0 && i < cells.count()))
            std::abort();
        if (!t)
            continue;
        if (le::get16(t) != w || le::get16(t + 2) != h)
            std::abort();
        (void)(volatile char)t[4 + w * h - 1];
        (void)cells.attribute(short(i));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    static story::GCellArray* normal = new story::GCellArray;
    static story::GCellArray* fixed = new story::GCellArray(8, 8, 8);
    fuzz::put("c.bin", std::string(reinterpret_cast<const char*>(data), size));
    exercise(*normal);
    exercise(*fixed);
    return 0;
}
