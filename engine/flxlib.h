// FLI/FLC animation player: decodes one frame per call into a pixel buffer the caller owns
// (height rows of width x depth / 8 bytes: one byte a pixel at 8 bits, one little-endian word
// at 16). It neither draws, times nor colours anything; palette chunks are passed over, so an
// animation shows in the palette already loaded.
#pragma once

#include <cstdint>

#include "lib/file.h"
#include "lib/theobj.h"

// What open learns from the file header.
struct FLX_HEADER {
    int16_t frames;
    int16_t width;
    int16_t height;
    int16_t depth;
    int16_t speed;    // 1/70 s per frame
    int16_t counter;  // frames read since the last rewind
    int16_t value16;  // always 16
};

class FlxPlayer : public TheObj {
public:
    static constexpr uint16_t kMagicFli = 0xAF11;
    static constexpr uint16_t kMagicFlc = 0xAF12;
    static constexpr uint16_t kFrameType = 0xF1FA;
    static constexpr int kFileHeader = 128;
    static constexpr int kFrameHeader = 16;
    static constexpr int kChunkHeader = 6;
    static constexpr int32_t kWorkSlack = 10240;
    static constexpr int kMaxWidth = 640, kMaxHeight = 480;  // the screen
    // Chunk types.
    static constexpr int16_t kColor256 = 4;
    static constexpr int16_t kDeltaFlc = 7;
    static constexpr int16_t kColor64 = 11;
    static constexpr int16_t kDeltaFli = 12;
    static constexpr int16_t kBlack = 13;
    static constexpr int16_t kByteRun = 15;
    static constexpr int16_t kFliCopy = 16;

    FlxPlayer();
    // bufferSize: read buffer of the file (0: unbuffered).
    explicit FlxPlayer(int32_t bufferSize);
    ~FlxPlayer() override;
    FlxPlayer(const FlxPlayer&) = delete;
    FlxPlayer& operator=(const FlxPlayer&) = delete;

    // 1 when the file is an FLI or FLC animation of 8 or 16 bits a pixel with at least one
    // frame and a size above 0 that fits the screen; 0 otherwise (nothing stays open).
    short open(const char* path);
    // open for a caller whose buffer and blitters take one byte a pixel (every screen of the
    // games): a 16-bit animation is refused too, with a line saying so.
    short open8Bit(const char* path);
    // Decodes the next frame into pixels (height rows of width x depth / 8 bytes); after the
    // last frame the animation starts again. 0 when not open, when the file ends early or the
    // frame is damaged (what could be decoded inside the frame's bounds stays), else 1.
    short readFrame(char* pixels);
    void close();

    short width() const { return width_; }
    short high() const { return height_; }
    short depth() const { return depth_; }
    short frames() const { return frames_; }
    short lastChunk() const { return lastChunk_; }
    const FLX_HEADER* header() const { return header_; }

private:
    bool decodeChunks(uint8_t* pixels, const uint8_t* data, int32_t size, int chunks);
    void deltaFlc(uint8_t* pixels, const uint8_t* p, const uint8_t* end);
    void deltaFli(uint8_t* pixels, const uint8_t* p, const uint8_t* end);
    void byteRun(uint8_t* pixels, const uint8_t* p, const uint8_t* end);
    void fliCopy(uint8_t* pixels, const uint8_t* p, const uint8_t* end);
    short damaged(const char* what);

    FLX_HEADER* header_ = nullptr;
    File* file_ = nullptr;
    int16_t frames_ = 0;
    int16_t width_ = 0;
    int16_t height_ = 0;
    int16_t depth_ = 0;
    int16_t lineBytes_ = 0;
    int32_t workSize_ = 0;
    char* work_ = nullptr;
    int32_t bufferSize_ = 0;
    int16_t lastChunk_ = -1;
    uint32_t firstFrame_ = kFileHeader;  // where the animation starts again
    bool toldDamage_ = false;
    uint8_t ahead_[kFrameHeader] = {};  // the next frame's header, read with this frame
    int32_t aheadBytes_ = 0;
};
