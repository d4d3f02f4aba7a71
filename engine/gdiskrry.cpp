#include "gdiskrry.h"

#include <algorithm>
#include <cstring>

#include "lib/gmem.h"
#include "pc/le.h"

GDiskArray::GDiskArray(GStream* stream, int32_t window, int32_t total)
{
    if (!stream || window <= 0 || total <= 0)
        return;
    const uint32_t pos = stream->at();
    if (pos > 0x7FFFFFFFu)
        return;
    // Memory beyond the region would never be used.
    const int32_t held = std::min(window, total);
    data_ = static_cast<char*>(GMEM::allocMem(unsigned(held), "gdiskrry", __LINE__));
    if (!data_)
        return;
    window_ = held;
    total_ = total;
    stream_ = stream;
    base_ = int32_t(pos);
    start_ = 0;
    load(0);
}

GDiskArray::~GDiskArray()
{
    if (data_)
        GMEM::freeMem(data_, "gdiskrry", __LINE__);
}

int32_t GDiskArray::clampStart(int64_t s) const
{
    s = std::min<int64_t>(s, int64_t(total_) - window_);
    return int32_t(std::max<int64_t>(s, 0));
}

int32_t GDiskArray::load(int32_t offset)
{
    if (!data_)
        return 0;
    start_ = clampStart(offset);
    ++loads_;
    int32_t got = 0;
    if (stream_->at(uint32_t(base_) + uint32_t(start_)) == uint32_t(base_) + uint32_t(start_))
        got = std::max(stream_->read(data_, window_), 0);
    // Past the stream's end the window would keep what it held before: bytes of another part
    // of the region (or, at the first load, memory never written) handed out as these. They
    // read as 0 instead.
    if (got < window_)
        std::memset(data_ + got, 0, size_t(window_ - got));
    return got;
}

char* GDiskArray::reach(int64_t a, int64_t len, bool word)
{
    if (!data_ || a < 0 || len <= 0 || len > window_ || a + len > total_)
        return nullptr;
    // The window is cut to the region's size, so a region held whole is read once and never
    // again, as with a window larger than the region.
    if (window_ < total_) {
        bool reload = false;
        int64_t s = 0;
        if (a < start_) {
            reload = true;
            s = a - window_ / 2;  // backward: centred on the access's first byte
        } else if (word ? a + len > int64_t(start_) + window_
                        : a + len >= int64_t(start_) + window_) {
            reload = true;
            s = (word ? a : a + len) - window_ / 2;  // forward: centred on its end (a word: on it)
        }
        if (reload) {
            // Two exceptions to the centring above, so that the pointer handed out lies in the
            // window: a word is reloaded also when its second byte is the first past the
            // window (reloaded only once its first byte is, it would be read across the end
            // of the buffer); and an access longer than half the window, which centring would
            // leave partly outside it, moves the window just far enough to hold it.
            s = std::min(std::max(s, a + len - window_), a);
            load(clampStart(s));
        }
    }
    return data_ + (a - start_);
}

int16_t GDiskArray::word(int32_t i)
{
    const char* p = reach(int64_t(i) * 2, 2, true);
    if (!p)
        return 0;
    return le::get16(p);
}

char* GDiskArray::words(int32_t i, short n) { return reach(int64_t(i) * 2, int64_t(n) * 2, false); }

char* GDiskArray::bytes(int32_t offset, short n) { return reach(offset, n, false); }
