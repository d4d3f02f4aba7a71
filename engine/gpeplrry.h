// The pictures of map roles from a people-picture file ("peo2"): for each person the pictures
// of four facings with a fixed number of frames each, all of one size. Ten slots name the
// persons last asked for; a person that no slot names takes the next slot in turn. A file cut
// short serves the persons it holds whole.
//
// Unlike a cache of ten persons that reads a missed person from the file, every person the file
// holds whole is read once, at load: a scene of a hundred and more persons walking at once
// misses on nearly every picture, and a file read per miss would slow its drawing far below
// that of a scene of ten. The slots still name persons in turn as a miss takes one, so which
// slot holds whom is as with the cache; only the file is not read again. The memory this takes
// is what the file holds, never more.
#pragma once

#include <cstdint>

#include "lib/theobj.h"

// The file header (12 bytes).
struct PEO_HEADER {
    char magic[4];  // "peo2"
    int16_t width;  // of every picture
    int16_t height;
    int16_t frames;  // per facing
    int16_t count;   // persons
};
static_assert(sizeof(PEO_HEADER) == 12);

class GPeopleArray : public TheObj {
public:
    static constexpr int kSlots = 10;
    static constexpr int kHeaderSize = 12;

    GPeopleArray();
    // The same for people files of the same layout under another magic word.
    explicit GPeopleArray(const char (&magic)[5]);
    ~GPeopleArray() override;
    GPeopleArray(const GPeopleArray&) = delete;
    GPeopleArray& operator=(const GPeopleArray&) = delete;

    // Reads the file (read mode, archive members count): checks its header and reads the
    // pictures of every person it holds whole; persons 0..9 take slots 0..9, and must be whole.
    // 1 on success. A failure prints why and returns 0. It leaves the pictures loaded before in
    // place rather than unloading them first: a scene whose change failed stays in play with
    // the roles it has, and those must keep their pictures.
    short load(const char* path);
    // Picture n: an image buffer {int16 width, int16 height, pixels} carrying the header's
    // size. Null for n outside 0..total-1, when nothing is loaded, and (saying so) for a person
    // the file does not hold whole. Valid until the next load or unload.
    char* image(short n);
    void unload();

    short isLoaded() const { return loaded_; }
    short getCount() const { return header_.count; }
    void getSize(short* w, short* h) const
    {
        *w = header_.width;
        *h = header_.height;
    }
    short getWidth() const { return header_.width; }
    short getHeight() const { return header_.height; }
    short getFrames() const { return header_.frames; }
    short getTotalImages() const { return totalImages_; }
    int64_t getBlockSize() const { return blockSize_; }
    // The slots, for inspection: the person slot i names (-1 empty) and the slot the next miss
    // takes.
    short slotPerson(int i) const { return (i >= 0 && i < kSlots) ? slots_[i].person : short(-1); }
    short getNextSlot() const { return nextSlot_; }
    // A number no other load of any people array had: pictures of equal address but another
    // load differ in it.
    uint32_t loadSerial() const { return serial_; }

private:
    struct Slot {
        int16_t person;
        char* block;  // the person's pictures in pictures_
    };
    void resetFields();

    int16_t totalImages_;
    int64_t imageSize_;
    int32_t dataOffset_;
    int64_t blockSize_;  // from the header; a block larger than the file is never read
    int16_t held_;  // persons the file holds whole; those from this one on have no pictures
    int16_t loaded_;
    char magic_[4];
    int16_t nextSlot_;
    PEO_HEADER header_;
    Slot slots_[kSlots];
    char* pictures_;  // every person's block, in file order (a GMEM block)
    uint32_t serial_ = 0;
};
