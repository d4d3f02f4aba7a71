// The battle screens' picture reader: any bytes as a picture file read record by record, from an
// offset, of a size and a count the input's first five bytes choose (offset as int16, width,
// height, count 0..15). A read that passes holds every record at the size asked, header
// included; a read that fails leaves every record empty, so nothing is drawn from a size the
// file chose.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/rawpics.h"
#include "fuzz_files.h"
#include "lib/gviewprt.h"
#include "pc/le.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    if (size < 5)
        return 0;
    const uint32_t offset = le::get16(data);
    const int w = data[2], h = data[3], count = data[4] & 15;
    fuzz::put("pics.raw", std::string(reinterpret_cast<const char*>(data + 5), size - 5));
    rawpic::Image out[16];
    for (rawpic::Image& img : out)
        img.assign(3, 'x');  // what a failed read must not leave behind
    const bool ok = rawpic::readPictures("pics.raw", offset, w, h, out, count);
    for (int i = 0; i < count; ++i) {
        const rawpic::Image& img = out[i];
        if (!ok) {
            if (!img.empty())
                std::abort();
            continue;
        }
        if (int32_t(img.size()) != rawpic::recordBytes(w, h) || imageWidth(img.data()) != w ||
            imageHeight(img.data()) != h)
            std::abort();
    }
    if (ok && (w == 0 || h == 0))
        std::abort();
    return 0;
}
