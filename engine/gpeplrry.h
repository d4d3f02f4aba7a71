// The pictures of map roles from a people-picture file ("peo2"): for each person the pictures
// of four facings with a fixed number of frames each, all of one size. Ten slots name the
// persons last asked for; a person that no slot names takes the next slot in turn. The file's
// pictures are read once, when it is loaded, so a person taking a slot costs no file access: a
// map with more persons than slots draws as fast as one with fewer. A file cut short serves the
// persons it holds whole.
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
    // Pictures larger than the screen, absurd frame counts and person blocks beyond this are
    // refused as damaged files.
    static constexpr int kMaxWidth = 640, kMaxHeight = 480, kMaxFrames = 64;
    static constexpr int32_t kMaxBlock = 8 << 20;

    GPeopleArray();
    // The same for people files of the same layout under another magic word.
    explicit GPeopleArray(const char (&magic)[5]);
    ~GPeopleArray() override;
    GPeopleArray(const GPeopleArray&) = delete;
    GPeopleArray& operator=(const GPeopleArray&) = delete;

    // Reads the file (read mode, archive members count): checks its header and reads the
    // pictures of every person it holds whole; persons 0..9 take slots 0..9, and must be whole.
    // 1 on success. A failure prints why, returns 0 and leaves what was loaded before in place.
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
    int32_t getBlockSize() const { return blockSize_; }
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
    int32_t imageSize_;
    int32_t dataOffset_;
    int32_t blockSize_;
    int16_t held_;  // persons the file holds whole; those from this one on have no pictures
    int16_t loaded_;
    char magic_[4];
    int16_t nextSlot_;
    PEO_HEADER header_;
    Slot slots_[kSlots];
    char* pictures_;  // every person's block, in file order (a GMEM block)
    uint32_t serial_ = 0;
};
