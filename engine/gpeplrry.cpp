#include "gpeplrry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lib/file.h"
#include "lib/gmem.h"
#include "pc/le.h"

GPeopleArray::GPeopleArray() : GPeopleArray("peo2") {}

GPeopleArray::GPeopleArray(const char (&magic)[5]) : pictures_(nullptr)
{
    std::memcpy(magic_, magic, 4);
    for (Slot& s : slots_)
        s = Slot{-1, nullptr};
    resetFields();
}

GPeopleArray::~GPeopleArray() { unload(); }

void GPeopleArray::resetFields()
{
    totalImages_ = 0;
    imageSize_ = 0;
    dataOffset_ = kHeaderSize;
    blockSize_ = 0;
    held_ = 0;
    loaded_ = 0;
    nextSlot_ = 0;
    std::memset(&header_, 0, sizeof header_);
    header_.frames = 4;
}

void GPeopleArray::unload()
{
    for (Slot& s : slots_)
        s = Slot{-1, nullptr};
    if (pictures_)
        GMEM::freeMem(pictures_, "gpeplrry", __LINE__);
    pictures_ = nullptr;
    resetFields();
}

short GPeopleArray::load(const char* path)
{
    File* file = new File(path);
    GASSERT(file != nullptr, "gpeplrry", __LINE__);
    char* pictures = nullptr;
    auto fail = [&]() -> short {
        if (pictures)
            GMEM::freeMem(pictures, "gpeplrry", __LINE__);
        file->destroy();
        return 0;
    };

    if (!file->open(File::kRead)) {
        std::printf("ERROR! Failed to open the peo file %s!!!", path);
        return fail();
    }
    uint8_t raw[kHeaderSize];
    if (file->read(raw, kHeaderSize) != kHeaderSize) {
        std::printf("ERROR! Failed to read the peo file %s!!!", path);
        return fail();
    }
    PEO_HEADER h;
    std::memcpy(h.magic, raw, 4);
    h.width = le::get16(raw + 4);
    h.height = le::get16(raw + 6);
    h.frames = le::get16(raw + 8);
    h.count = le::get16(raw + 10);
    if (std::memcmp(h.magic, magic_, 4) != 0) {
        std::printf("ERROR! Invalid peo file %s!!!", path);
        return fail();
    }
    // Negative sizes describe no pictures, and the lookup cannot divide a picture number by no
    // frames: such a file is refused rather than read.
    const int64_t imageSize = int64_t(h.width) * h.height + 4;
    const int64_t blockSize = 4 * int64_t(h.frames) * imageSize;
    const int64_t total = int64_t(h.count) * h.frames * 4;
    if (h.width < 0 || h.height < 0 || h.frames < 1 || h.count < 0) {
        std::printf("ERROR! Invalid peo file %s!!!", path);
        return fail();
    }
    // Every person the file holds whole, at once (see above): one read, and no seek ever after.
    // Only what the file holds is taken, so a header that claims more costs no memory. The load
    // needs the persons that take the first slots; one past them that the file does not hold
    // whole only has no pictures (said when it is asked for).
    const int first = h.count < kSlots ? h.count : kSlots;
    const int32_t fileSize = file->size();
    const int64_t room = fileSize > kHeaderSize ? int64_t(fileSize) - kHeaderSize : 0;
    int held = int(std::min<int64_t>(h.count, room / blockSize));
    if (held > 0) {
        const int64_t bytes = held * blockSize;
        pictures = static_cast<char*>(GMEM::allocMem(unsigned(bytes), "gpeplrry", __LINE__));
        if (!pictures) {
            std::printf("Failed to alloc %lld bytes of memory!\n", static_cast<long long>(bytes));
            return fail();
        }
        held = int(std::max(file->read(pictures, int32_t(bytes)), 0) / blockSize);
    }
    if (held < first) {
        std::printf("Failed to read %lld bytes of peoImage!\n", static_cast<long long>(blockSize));
        return fail();
    }
    file->destroy();
    // The size words stored before each picture are not trusted: they become the header's.
    for (int64_t at = 0; at < held * blockSize; at += imageSize) {
        le::put16(pictures + at, uint16_t(h.width));
        le::put16(pictures + at + 2, uint16_t(h.height));
    }

    unload();
    static uint32_t loads = 0;
    serial_ = ++loads;
    pictures_ = pictures;
    header_ = h;
    imageSize_ = imageSize;
    blockSize_ = blockSize;
    // Picture numbers are 16-bit: of a file with more pictures, those up to the largest
    // number are served (the count as a 16-bit number would wrap and serve none).
    totalImages_ = int16_t(std::min<int64_t>(total, 0x7FFF));
    held_ = int16_t(held);
    for (int p = 0; p < first; ++p)
        slots_[p] = Slot{int16_t(p), pictures_ + int64_t(p) * blockSize};
    loaded_ = 1;
    nextSlot_ = 0;
    return 1;
}

char* GPeopleArray::image(short n)
{
    if (n < 0 || n >= totalImages_ || !loaded_)
        return nullptr;
    GASSERT(header_.frames >= 1, "gpeplrry", __LINE__);
    const int perPerson = 4 * header_.frames;
    const int person = n / perPerson;
    const int k = n % perPerson;
    Slot* slot = nullptr;
    for (Slot& s : slots_)
        if (s.person == person) {
            slot = &s;
            break;
        }
    if (!slot) {
        // A person the file does not hold whole has no pictures and takes no slot. (Read into
        // the slot as a miss, it would leave the slot naming its old person over pictures
        // half overwritten; here that person's pictures stay whole.)
        if (person >= held_) {
            std::printf("Failed to read %lld bytes of peoImage! (%d)\n",
                        static_cast<long long>(blockSize_), person);
            return nullptr;
        }
        slot = &slots_[nextSlot_];
        slot->person = int16_t(person);
        slot->block = pictures_ + int64_t(person) * blockSize_;
        nextSlot_ = int16_t((nextSlot_ + 1) % kSlots);
    }
    return slot->block + int64_t(k) * imageSize_;
}
