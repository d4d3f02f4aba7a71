// Raw images and images: any bytes as back-to-back records of each kind read through a stream,
// and as an image buffer handed over whole. What is taken must be no larger than its kind allows
// and hold the pixels its size says; a copy of it must be of the same size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
#include "lib/image.h"
#include "lib/rimage.h"
#include "tests/support/memstream.h"

namespace {

// A record read from a stream is no larger than its kind allows; a buffer handed over whole may
// be, as long as it holds its pixels.
template <class Pic>
void checkPicture(Pic& p, bool read = true)
{
    if (p.width() < 0 || p.high() < 0 ||
        (read && (p.width() > Pic::kMaxWidth || p.high() > Pic::kMaxHigh)))
        std::abort();
    if (p.width() > 0 && p.high() > 0) {
        const char* buf = p.gets();
        if (!buf)
            std::abort();
        (void)(volatile char)buf[4 + p.size() - 1];  // after the 4-byte size header
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        MemStream s(bytes);
        RImage r, copy;
        for (int i = 0; i < 8 && s.at() < size; ++i) {
            r << s;
            checkPicture(r);
            copy << r;
            if (copy.width() != r.width() || copy.high() != r.high())
                std::abort();
        }
        RImage whole;
        if (whole.setData(bytes.data(), long(size)))
            checkPicture(whole, false);
    }
    {
        MemStream s(bytes);
        Image im, copy;
        for (int i = 0; i < 4 && s.at() < size; ++i) {
            im << s;
            checkPicture(im);
            copy << im;
            if (copy.width() != im.width() || copy.high() != im.high())
                std::abort();
        }
        Image whole;
        if (whole.setData(bytes.data(), long(size)))
            checkPicture(whole, false);
    }
    return 0;
}
