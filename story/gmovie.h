// A movie of the role-playing mode: a small animated picture on the play window (a creature
// wandering in its area, one that turns toward the party, a one-shot effect). A ".mv" descriptor
// (the 79-byte header below, then the 40-byte name of its frame file) names a ".mg" frame file
// of sequences (directions) of frames: int16 kind, int16 dx, int16 dy, then width x height
// pixels when kind is 0 (another kind keeps the picture before). Five frame files are shared:
// every movie that names one reads through one open file.
//
// Each movie seeks to its own next frame before every read, so movies sharing a file never
// read each other's frames, and the sequences' starts are found by walking the records at open
// (frames of a kind other than 0 carry no pixels).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/file.h"
#include "lib/theobj.h"
#include "pc/le.h"

namespace story {

class GPlayWin;

struct MV_HEADER {
    char magic[4];  // "movc"
    le16 id;
    le16 touchEvent;  // taken up when the party comes near a movie of id 500 and up
    leu16 width, height;
    uint8_t bitsPerPixel;  // 8
    le16 frameCount;       // frames a scripted showing plays
    le16 unused15;
    le16 mode;     // 0 still (played once, a frame a drawing), 1 wanders, 2 and turns to the party
    le16 turning;  // 1: picks a random sequence now and then; not redrawn when nothing changed
    le16 word21;
    le16 sequenceCount;  // at most 8; none plays the frames from the file's start
    le16 framesPerSequence;
    le16 stepX[8], stepY[8];  // pixels a timer tick, by sequence
    le16 period;              // of the timer, in hundredths of a second
    le16 word61, word63;
    le16 firstSequence;
    le16 startX, startY;            // map pixels of the top-left corner
    le16 left, top, right, bottom;  // the area it may move in
};
static_assert(sizeof(MV_HEADER) == 79);
static_assert(offsetof(MV_HEADER, bitsPerPixel) == 12 && offsetof(MV_HEADER, frameCount) == 13);
static_assert(offsetof(MV_HEADER, sequenceCount) == 23 && offsetof(MV_HEADER, stepX) == 27);
static_assert(offsetof(MV_HEADER, stepY) == 43 && offsetof(MV_HEADER, period) == 59);
static_assert(offsetof(MV_HEADER, firstSequence) == 65 && offsetof(MV_HEADER, left) == 71);

class GMovie : public TheObj {
public:
    static constexpr int kNameSize = 40;
    static constexpr int kMaxSequences = 8;
    static constexpr int kFrameHeader = 6;
    static constexpr int kMaxSide = 32767;               // of a picture, in int16 words
    static constexpr int64_t kMaxFrameBytes = 4L << 20;  // a 2048 x 2048 picture of 8 bits
    static constexpr int kSharedKinds = 5;

    GMovie();
    explicit GMovie(long bufferSize);
    ~GMovie() override;
    GMovie(const GMovie&) = delete;
    GMovie& operator=(const GMovie&) = delete;
    short destroy() override;

    void setDir(const char* dir);
    // Opens dir\name and its frame file; 1, or 0 with the reason printed and the movie closed.
    // A descriptor this program cannot hold (more than eight sequences, a first sequence
    // outside them, a side past kMaxSide, a frame file name without its end) is refused as
    // "Invalid data format"; a picture of more than kMaxFrameBytes, its frame's bytes or its
    // pixels (the buffers hold a byte a pixel at least), as "Not enough memory!".
    short open(const char* name);
    void close();
    // The next frame into the picture: the picture, or null at the end of a still movie (which
    // then stops) or when the frame file holds no more.
    char* nextFrame();
    char* image() { return isOpen_ ? picture_.data() : nullptr; }
    // For 0 <= k < sequences: the sequence starts again from its first frame. The sequence.
    short setSequence(short k);
    // Picks the sequence whose next position lies nearest to (x, y) (the lower one of equal
    // ones); the sequence.
    short faceTowards(short x, short y);
    // The timer on (every `period` hundredths) and the window kept; 0 when not open or no window.
    short start(GPlayWin* window);
    short stop();
    // The timer: moves and animates a moving movie, never during a modal loop.
    short tick();
    // Draws the current frame (the next one of a still movie) on the window, repainting the
    // map under the old and new places unless `overlay`. 1 when it drew.
    short draw(GPlayWin* window, short overlay);
    void saveBackground(GPlayWin* window);
    void erase();
    void setPos(short x, short y)
    {
        posX_ = x;
        posY_ = y;
    }
    void setTarget(GPlayWin* window, short cellX, short cellY);
    short targetDistance() const;
    static short distance(short x1, short y1, short x2, short y2);
    void setBufferSize(long n) { bufferSize_ = int32_t(n); }

    short isOpen() const { return isOpen_; }
    short isStopped() const { return isOpen_ ? stopped_ : short(1); }
    short isErased() const { return erased_; }
    short width() const { return header_.width; }
    short high() const { return header_.height; }
    short bitsPerPixel() const { return header_.bitsPerPixel; }
    short frameCount() const { return header_.frameCount; }
    short mode() const { return header_.mode; }
    short sequenceCount() const { return header_.sequenceCount; }
    short framesPerSequence() const { return header_.framesPerSequence; }
    short period() const { return header_.period; }
    short id() const { return header_.id; }
    short touchEvent() const { return header_.touchEvent; }
    short currentFrame() const { return frameIndex_; }
    short currentSequence() const { return sequence_; }
    short frameDX() const { return frameDX_; }
    short frameDY() const { return frameDY_; }
    short seqStepX() const { return header_.stepX[sequence_]; }
    short seqStepY() const { return header_.stepY[sequence_]; }
    short getX() const { return posX_; }
    short getY() const { return posY_; }
    short lastX() const { return lastX_; }
    short lastY() const { return lastY_; }
    short word21() const { return header_.word21; }
    short word61() const { return header_.word61; }
    short word63() const { return header_.word63; }
    short isShared() const { return shared_; }

    // How many movies use the shared frame file of kind 1..5 (for inspection).
    static short sharedUsers(int kind);

private:
    void reset();
    bool validHeader(const char* frameName) const;
    // The start of each sequence, found by walking the frame records.
    void indexFrames();
    File* frameFile() const;
    void screenPos(GPlayWin* window, short* x, short* y) const;

    int16_t shared_ = 0;
    int16_t sharedKind_ = 0;
    char dir_[20] = {};
    int16_t busy_ = 0;
    GPlayWin* window_ = nullptr;
    MV_HEADER header_{};
    File* file_ = nullptr;  // own frame file (null when shared)
    int16_t frameIndex_ = 0;
    int16_t sequence_ = 0;
    int32_t frameBytes_ = 0;
    int32_t bufferSize_ = 0;
    std::vector<char> picture_, background_;
    int16_t isOpen_ = 0;
    int32_t recordSize_ = 0;
    int16_t frameDX_ = 0, frameDY_ = 0;
    int16_t posX_ = 0, posY_ = 0;
    int16_t lastX_ = 9999, lastY_ = 9999;
    int16_t lastStartX_ = -1, lastStartY_ = -1;
    int16_t lastFrame_ = -1, lastSequence_ = -1;
    int16_t targetX_ = -1, targetY_ = -1;
    int16_t stopped_ = 0;
    int16_t erased_ = 1;
    uint32_t nextRecord_ = 0;  // file position of the next frame record
    uint32_t sequenceStart_[kMaxSequences] = {};
};

}  // namespace story
