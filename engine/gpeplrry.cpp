#include "gpeplrry.h"

#include <cstdio>
#include <cstring>

#include "lib/gmem.h"
#include "pc/le.h"

GPeopleArray::GPeopleArray() : file_(nullptr)
{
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
    loaded_ = 0;
    nextSlot_ = 0;
    std::memset(&header_, 0, sizeof header_);
    header_.frames = 4;
}

void GPeopleArray::unload()
{
    for (Slot& s : slots_) {
        if (s.block)
            GMEM::freeMem(s.block, "gpeplrry", __LINE__);
        s = Slot{-1, nullptr};
    }
    if (file_)
        file_->destroy();
    file_ = nullptr;
    resetFields();
}

short GPeopleArray::load(const char* path)
{
    File* file = new File(path);
    GASSERT(file != nullptr, "gpeplrry", __LINE__);
    Slot slots[kSlots];
    for (Slot& s : slots)
        s = Slot{-1, nullptr};
    auto fail = [&]() -> short {
        for (Slot& s : slots)
            if (s.block)
                GMEM::freeMem(s.block, "gpeplrry", __LINE__);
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
    if (std::memcmp(h.magic, "peo2", 4) != 0) {
        std::printf("ERROR! Invalid peo file %s!!!", path);
        return fail();
    }
    // The header must describe pictures that can be drawn and persons the file really holds.
    const int64_t imageSize = int64_t(h.width) * h.height + 4;
    const int64_t blockSize = 4 * int64_t(h.frames) * imageSize;
    const int64_t total = int64_t(h.count) * h.frames * 4;
    const int32_t fileSize = file->size();
    if (h.width < 1 || h.width > kMaxWidth || h.height < 1 || h.height > kMaxHeight ||
        h.frames < 1 || h.frames > kMaxFrames || h.count < 0 || blockSize > kMaxBlock ||
        total > 0x7FFF || kHeaderSize + h.count * blockSize > int64_t(fileSize)) {
        std::printf("ERROR! Invalid peo file %s!!!", path);
        return fail();
    }
    for (Slot& s : slots) {
        s.block = static_cast<char*>(GMEM::allocMem(unsigned(blockSize), "gpeplrry", __LINE__));
        if (!s.block) {
            std::printf("Failed to alloc %d bytes of memory!\n", int(blockSize));
            return fail();
        }
    }
    const int first = h.count < kSlots ? h.count : kSlots;
    for (int p = 0; p < first; ++p) {
        if (file->read(slots[p].block, int32_t(blockSize)) != int32_t(blockSize)) {
            std::printf("Failed to read %d bytes of peoImage!\n", int(blockSize));
            return fail();
        }
        slots[p].person = int16_t(p);
    }

    unload();
    file_ = file;
    header_ = h;
    imageSize_ = int32_t(imageSize);
    blockSize_ = int32_t(blockSize);
    totalImages_ = int16_t(total);
    for (int i = 0; i < kSlots; ++i)
        slots_[i] = slots[i];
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
        slot = &slots_[nextSlot_];
        const uint32_t at = uint32_t(dataOffset_) + uint32_t(person) * uint32_t(blockSize_);
        if (file_->at(at) != at || file_->read(slot->block, blockSize_) != blockSize_) {
            std::printf("Failed to read %d bytes of peoImage! (%d)\n", int(blockSize_), person);
            slot->person = -1;  // its block may be half overwritten
            return nullptr;
        }
        slot->person = int16_t(person);
        nextSlot_ = int16_t((nextSlot_ + 1) % kSlots);
    }
    char* picture = slot->block + int32_t(k) * imageSize_;
    le::put16(reinterpret_cast<uint8_t*>(picture), header_.width);
    le::put16(reinterpret_cast<uint8_t*>(picture) + 2, header_.height);
    return picture;
}
