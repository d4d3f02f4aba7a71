/*
 * Opens a movie descriptor and its frame file, then plays the movie on the play window. open reads
 * and checks the header, then either joins a shared frame file that is already open (counted per
 * kind in the file-scope tables) or opens a file of its own. It then sizes the picture and
 * background buffers, walks the frame records to find where each sequence starts, and selects the
 * first sequence. nextFrame seeks to this movie's own record before every read; tick moves a
 * wandering movie on its timer and steps its frame; draw repaints the map and puts the picture.
 * close gives up the hold on the frame file and resets every field except the directory and buffer
 * size.
 */
#include "gmovie.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "lib/gnotifir.h"
#include "lib/gtimer.h"
#include "lib/gviewprt.h"
#include "pc/pc.h"
#include "gplaywin.h"

namespace story {

namespace {

// The frame files several movies share, by kind 1..5, with the movies using each.
const char* const kSharedNames[GMovie::kSharedKinds] = {"shae.mg", "sn.mg", "ban.mg", "wou.mg",
                                                        "gigu.mg"};
// The open file of each shared kind, held jointly by the movies counted in sharedCounts; close
// deletes it when the last of them lets go.
File* sharedFiles[GMovie::kSharedKinds] = {};
// Number of open movies reading each shared file; open joins an existing file only while this is
// above zero.
int16_t sharedCounts[GMovie::kSharedKinds] = {};

// Compares letter by letter without case, then requires both strings to end together, so "SN.MG"
// matches "sn.mg" but "sn.mgx" does not.
bool sameName(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// Kind 1..5 of a shared frame-file name; 0 means the movie opens a frame file of its own, which is
// why the index is returned plus one.
int sharedKindOf(const char* name)
{
    for (int k = 0; k < GMovie::kSharedKinds; ++k)
        if (sameName(name, kSharedNames[k]))
            return k + 1;
    return 0;
}

// Prints a message of the opening and flushes the console, as every failure of it does.
__attribute__((format(printf, 1, 2))) short fail(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
    // Always 0, the failure value of open, so open can write return fail(...).
    return 0;
}

}  // namespace

// Both constructors go through reset, so a new movie has the same field values as a closed one.
GMovie::GMovie() { reset(); }

// reset leaves bufferSize_ alone, so this size is applied to every frame file a later open
// creates.
GMovie::GMovie(long bufferSize) : bufferSize_(int32_t(bufferSize)) { reset(); }

GMovie::~GMovie() { close(); }

short GMovie::destroy()
{
    // The object is gone after this, so the caller must not touch it again.
    delete this;
    return 1;
}

short GMovie::sharedUsers(int kind)
{
    // A kind outside 1..5 gives 0 instead of indexing past the tables.
    return kind >= 1 && kind <= kSharedKinds ? sharedCounts[kind - 1] : short(0);
}

// The name is cut to 19 characters plus its terminator; null clears the directory, so names are
// then used as given.
void GMovie::setDir(const char* dir) { std::snprintf(dir_, sizeof dir_, "%s", dir ? dir : ""); }

void GMovie::reset()
{
    shared_ = sharedKind_ = 0;
    busy_ = 0;
    window_ = nullptr;
    header_ = MV_HEADER{};
    file_ = nullptr;
    frameIndex_ = sequence_ = 0;
    frameBytes_ = recordSize_ = 0;
    picture_.clear();
    background_.clear();
    isOpen_ = 0;
    frameDX_ = frameDY_ = 0;
    posX_ = posY_ = 0;
    // lastX_ of 9999 and lastFrame_ of -1 make the first draw's unchanged test fail, and erased_
    // of 1 keeps that draw from widening to an old place.
    lastX_ = lastY_ = 9999;
    lastStartX_ = lastStartY_ = -1;
    lastFrame_ = lastSequence_ = -1;
    targetX_ = targetY_ = -1;
    stopped_ = 0;
    erased_ = 1;
    nextRecord_ = 0;
    std::fill(std::begin(sequenceStart_), std::end(sequenceStart_), 0u);
}

bool GMovie::validHeader(const char* frameName) const
{
    const MV_HEADER& h = header_;
    // The step tables and the sequence starts hold eight sequences; the first one must be one
    // the movie has (0 for a movie without sequences, which plays its frames from the file's
    // start). A picture keeps its size in int16 words, so a side past 32767 has no picture. The
    // frame-file name must end inside its 40 bytes. Anything else (no sequences, no frames, any
    // size or depth) plays as the descriptor says, or fails where its frame file is read.
    const int sequences = std::max<int>(h.sequenceCount, 1);
    // For example, a sequenceCount of 0 gives sequences 1, so firstSequence must be 0.
    return h.sequenceCount <= kMaxSequences && h.firstSequence >= 0 &&
           h.firstSequence < sequences && h.width <= kMaxSide && h.height <= kMaxSide &&
           std::memchr(frameName, 0, kNameSize) != nullptr;
}

// sharedKind_ counts from 1, so the table index is one less.
File* GMovie::frameFile() const { return shared_ ? sharedFiles[sharedKind_ - 1] : file_; }

short GMovie::open(const char* name)
{
    // Releases any earlier frame file and state first, so one object can be reopened.
    close();
    sharedKind_ = 0;
    // The backslash is added only when a directory was set; the frame file below is looked up in
    // the same directory.
    const std::string path = dir_[0] ? std::string(dir_) + "\\" + name : std::string(name);
    char frameName[kNameSize];
    {
        File d(path.c_str());
        if (!d.open(File::kRead))
            return fail("Failed to open %s, errno=%d \n", path.c_str(), errno);
        if (d.read(&header_, sizeof header_) != int32_t(sizeof header_))
            return fail("Failed to read %s\n", path.c_str());
        if (std::memcmp(header_.magic, "movc", 4) != 0)
            return fail("Invalid data format\n");
        if (d.read(frameName, kNameSize) != kNameSize)
            return fail("Failed to read %s\n", path.c_str());
        if (!validHeader(frameName)) {
            // The rejected header is cleared, so nothing from it stays in the movie.
            header_ = MV_HEADER{};
            return fail("Invalid data format\n");
        }
    }
    const std::string framePath =
        dir_[0] ? std::string(dir_) + "\\" + frameName : std::string(frameName);
    const int kind = sharedKindOf(frameName);
    // Joins a shared file only while another movie holds it; no new File is made and bufferSize_
    // is not applied.
    if (kind && sharedCounts[kind - 1] > 0) {
        shared_ = 1;
        sharedKind_ = int16_t(kind);
        ++sharedCounts[kind - 1];
    } else {
        // A fresh file is needed for a movie of its own or for the first user of a shared kind.
        auto* f = new File(framePath.c_str());
        if (!f->open(File::kRead)) {
            delete f;
            reset();
            return fail("Failed to open %s\n", framePath.c_str());
        }
        if (bufferSize_ > 0)
            f->bufferMode(bufferSize_);
        // The first user registers the file under its kind with a count of one.
        if (kind) {
            shared_ = 1;
            sharedKind_ = int16_t(kind);
            sharedFiles[kind - 1] = f;
            sharedCounts[kind - 1] = 1;
        } else {
            file_ = f;
        }
    }
    // For example, 100 x 80 at 8 bits gives 8000 pixel bytes, so frameBytes_ is 8004, recordSize_
    // is 8006 and each buffer is 8004; at 4 bits the frame shrinks to 4004 but the buffers stay at
    // 8004.
    const int64_t pixels = int64_t(header_.width) * header_.height;
    const int64_t pixelBytes = pixels * header_.bitsPerPixel / 8;
    // The buffers hold at least one byte a pixel: the blitters and the screen grab take width x
    // height bytes, whatever the depth the descriptor gives.
    const int64_t bufferBytes = std::max(pixelBytes, pixels);
    // A picture is at most kMaxFrameBytes, in its frame and in its buffers alike: a larger one is
    // refused as memory short, rather than letting a damaged size or depth take all the memory
    // there is (a depth of 0 under sides of 30000 would ask for two buffers of 1 GB).
    if (bufferBytes > kMaxFrameBytes) {
        // close gives up the frame-file hold taken just above.
        close();
        return fail("Not enough memory!\n");
    }
    // frameBytes_ includes the 4-byte size header in front of the pixels; recordSize_ is a whole
    // kind-0 record with its 6-byte head.
    frameBytes_ = int32_t(pixelBytes + 4);
    recordSize_ = int32_t(pixelBytes + kFrameHeader);
    frameIndex_ = 0;
    posX_ = header_.startX;
    posY_ = header_.startY;
    const size_t bytes = size_t(bufferBytes + 4);
    try {
        picture_.assign(bytes, 0);
        background_.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        close();
        return fail("Not enough memory!\n");
    }
    // Both buffers begin with the width and height header that the blitters and getImage work
    // with.
    putImageSize(picture_.data(), header_.width, header_.height);
    putImageSize(background_.data(), header_.width, header_.height);
    // indexFrames needs frameBytes_ to skip pixel records, and setSequence needs the starts it
    // finds, so the order is fixed.
    indexFrames();
    setSequence(header_.firstSequence);
    isOpen_ = 1;
    // A moving movie loads its first frame now; a still one gets its frames from draw.
    if (header_.mode != 0)
        nextFrame();
    erased_ = 1;
    return 1;
}

void GMovie::indexFrames()
{
    File* f = frameFile();
    // The walk starts at file position 0. For example, two sequences of three kind-0 frames of
    // 8000 pixels start at 0 and 3 x 8006 = 24018. Once a read fails, every later sequence gets
    // the position where the walk stopped.
    uint32_t pos = 0;
    bool ended = false;
    for (int q = 0; q < header_.sequenceCount; ++q) {
        sequenceStart_[q] = pos;
        for (int k = 0; k < header_.framesPerSequence && !ended; ++k) {
            uint8_t head[kFrameHeader];
            // A seek that does not land on pos, or a short head, ends the walk.
            if (f->at(pos) != pos || f->read(head, kFrameHeader) != kFrameHeader) {
                ended = true;
                break;
            }
            pos += kFrameHeader + (le::get16(head) == 0 ? uint32_t(frameBytes_ - 4) : 0);
        }
    }
}

void GMovie::close()
{
    if (isOpen_ || file_ || shared_) {
        if (shared_) {
            const int k = sharedKind_ - 1;
            // Only the last user deletes the shared file; the others just drop the count, which
            // never goes below 0.
            if (sharedCounts[k] == 1) {
                delete sharedFiles[k];
                sharedFiles[k] = nullptr;
            }
            sharedCounts[k] = int16_t(std::max(sharedCounts[k] - 1, 0));
        } else {
            delete file_;
        }
        file_ = nullptr;
    }
    // stop runs even for a movie never opened, so no timer of this object survives close.
    stop();
    reset();
}

short GMovie::setSequence(short k)
{
    // Any k out of range, including every k when there are no sequences, changes nothing and
    // returns the current sequence.
    if (k >= 0 && k < header_.sequenceCount) {
        nextRecord_ = sequenceStart_[k];
        sequence_ = k;
        frameIndex_ = 0;
    }
    return sequence_;
}

char* GMovie::nextFrame()
{
    if (!isOpen_)
        return nullptr;
    // At index 0 or past the sequence's last frame, a moving movie starts the sequence again. A
    // still movie restarts only at index 0; past its end it stops and returns null.
    if (frameIndex_ == 0 || frameIndex_ >= header_.framesPerSequence) {
        if (header_.mode != 0 || frameIndex_ == 0) {
            setSequence(sequence_);
        } else {
            stop();
            return nullptr;
        }
    }
    File* f = frameFile();
    uint8_t head[kFrameHeader];
    // Seeks before every read, because another movie sharing the file may have moved its position.
    if (f->at(nextRecord_) != nextRecord_ || f->read(head, kFrameHeader) != kFrameHeader)
        return nullptr;
    const int16_t kind = le::get16(head);
    frameDX_ = le::get16(head + 2);
    frameDY_ = le::get16(head + 4);
    // The position moves by the record's dx and dy whatever its kind.
    posX_ = int16_t(posX_ + frameDX_);
    posY_ = int16_t(posY_ + frameDY_);
    nextRecord_ += kFrameHeader;
    // Only kind 0 carries pixels; any other kind keeps the previous picture in picture_. The +4
    // leaves the size header in place.
    if (kind == 0) {
        const int32_t n = frameBytes_ - 4;
        if (f->read(picture_.data() + 4, n) != n)
            std::printf("Failed to read movie data!\n");
        nextRecord_ += uint32_t(n);
    }
    ++frameIndex_;
    return picture_.data();
}

short GMovie::faceTowards(short x, short y)
{
    // Each sequence's centre after one step is compared; the strict < keeps the lowest index on a
    // tie, and if every candidate is 10000 or more away the sequence stays.
    int best = 10000;
    short which = sequence_;
    for (short k = 0; k < header_.sequenceCount; ++k) {
        const int d = distance(short(posX_ + header_.stepX[k] + header_.width / 2),
                               short(posY_ + header_.stepY[k] + header_.height / 2), x, y);
        if (d < best) {
            best = d;
            which = k;
        }
    }
    // setSequence is called only on a change, so the current sequence's frame index is not
    // restarted.
    if (which != sequence_)
        setSequence(which);
    return sequence_;
}

short GMovie::start(GPlayWin* window)
{
    if (!isOpen_ || !window)
        return 0;
    window_ = window;
    // Removing first keeps a repeated start from registering a second timer.
    GTimer::remove(this, objMethod(&GMovie::tick));
    GTimer::add(this, objMethod(&GMovie::tick), header_.period);
    stopped_ = 0;
    return 1;
}

short GMovie::stop()
{
    GTimer::remove(this, objMethod(&GMovie::tick));
    stopped_ = 1;
    return 1;
}

short GMovie::tick()
{
    // Returns 1 without moving while a modal loop runs, for a still movie, or when closed.
    if (notifier().modal() || header_.mode == 0 || !isOpen_)
        return 1;
    const int n = header_.sequenceCount;
    const short nx = short(posX_ + header_.stepX[sequence_]);
    const short ny = short(posY_ + header_.stepY[sequence_]);
    // Inside its area the movie steps; a mode-2 movie then faces a target that is in the area and
    // at most 480 pixels from its centre.
    if (nx >= header_.left && nx <= header_.right && ny >= header_.top && ny <= header_.bottom) {
        posX_ = nx;
        posY_ = ny;
        const short cx = short(posX_ + header_.width / 2), cy = short(posY_ + header_.height / 2);
        bool turned = false;
        if (header_.mode == 2 && targetX_ >= header_.left && targetX_ <= header_.right &&
            targetY_ >= header_.top && targetY_ <= header_.bottom &&
            distance(cx, cy, targetX_, targetY_) <= 480) {
            faceTowards(targetX_, targetY_);
            turned = true;
        }
        // Otherwise a turning movie has a one-in-ten chance each tick to take a random sequence.
        if (header_.turning == 1 && !turned && pc::rand() % 10 == 0 && n >= 1)
            setSequence(short(pc::rand() % n));
    } else if (header_.turning == 1) {
        if (n >= 1)
            setSequence(short(pc::rand() % n));
    } else {
        // A movie that does not turn steps past its area's edge unchecked.
        posX_ = nx;
        posY_ = ny;
    }
    nextFrame();
    return 1;
}

void GMovie::screenPos(GPlayWin* window, short* x, short* y) const
{
    short x1, y1, x2, y2, cw, ch, sx, sy;
    window->absBoundry(&x1, &y1, &x2, &y2);
    window->getCellSize(&cw, &ch);
    window->getStartPoint(&sx, &sy);
    *x = short(posX_ - sx * cw + x1);
    *y = short(posY_ - sy * ch + y1);
}

short GMovie::draw(GPlayWin* window, short overlay)
{
    if (!window || isStopped())
        return 0;
    // A still movie advances on every draw; a moving one draws the frame tick last read.
    const char* picture = header_.mode == 0 ? nextFrame() : image();
    // busy_ makes a draw that is reached again while this one repaints the window return at once.
    if (!picture || busy_)
        return 0;
    busy_ = 1;
    window_ = window;
    short wx1, wy1, wx2, wy2, cw, ch, sx, sy;
    window->absBoundry(&wx1, &wy1, &wx2, &wy2);
    window->getCellSize(&cw, &ch);
    window->getStartPoint(&sx, &sy);
    short X, Y;
    screenPos(window, &X, &Y);
    const int w = header_.width, h = header_.height;
    // Shifts the last place by how far the window has scrolled since, so it names the same map
    // spot on the current screen; scrolling one 32-pixel cell right lowers lastX_ by 32.
    lastX_ = short(lastX_ + (lastStartX_ - sx) * cw);
    lastY_ = short(lastY_ + (lastStartY_ - sy) * ch);
    const bool unchanged = sx == lastStartX_ && sy == lastStartY_ && X == lastX_ && Y == lastY_ &&
                           frameIndex_ == lastFrame_ && sequence_ == lastSequence_;
    // A turning movie skips a drawing when nothing changed; every other movie always redraws.
    if (overlay || header_.turning != 1 || !unchanged) {
        // The old place needs repainting only while a drawing of the movie stands there.
        int left = X, top = Y, right = X + w - 1, bottom = Y + h - 1;
        if (!erased_) {
            left = std::min<int>(left, lastX_);
            top = std::min<int>(top, lastY_);
            right = std::max<int>(right, lastX_ + w - 1);
            bottom = std::max<int>(bottom, lastY_ + h - 1);
        }
        // The union of the old and new places is clipped to the window's bounds.
        left = std::max<int>(left, wx1);
        top = std::max<int>(top, wy1);
        right = std::min<int>(right, wx2);
        bottom = std::min<int>(bottom, wy2);
        if (left <= right && top <= bottom) {
            if (overlay) {
                // Overlay puts the picture straight on without repainting the map, then tells the
                // window which rectangle it covered.
                GViewPort::putImage1(X, Y, picture, 639, 479, 0, 0);
                window->drewOver(X, Y, short(X + w - 1), short(Y + h - 1));
            } else {
                short k1, k2, k3, k4;
                // The clip is narrowed to the rectangle so the window's full draw repaints only
                // the map there, with the window's own buffering off for that draw; the previous
                // clip and buffering are restored afterwards.
                GViewPort::getValidArea(&k1, &k2, &k3, &k4);
                GViewPort::setValidArea(short(left), short(top), short(right), short(bottom));
                GViewPort::setBufferMode(1, 0, 0);
                const short buffered = window->isBuffered();
                window->setBuffered(0);
                window->draw();
                window->setBuffered(buffered);
                GViewPort::putImage1(X, Y, picture, 639, 479, 0, 0);
                GViewPort::setValidArea(k1, k2, k3, k4);
                GViewPort::setBufferMode(0, 0, 0);
                // To the screen where it was drawn, as the window's own draw puts its picture.
                GViewPort::buffer2Video(short(left), short(top), short(right), short(bottom),
                                        short(left), short(top));
            }
        }
        // The place is recorded even when the clipped rectangle was empty.
        lastX_ = X;
        lastY_ = Y;
        lastStartX_ = sx;
        lastStartY_ = sy;
        lastFrame_ = frameIndex_;
        lastSequence_ = sequence_;
        erased_ = 0;
    }
    busy_ = 0;
    return 1;
}

void GMovie::saveBackground(GPlayWin* window)
{
    if (!window || stopped_ || !isOpen_)
        return;
    window_ = window;
    short X, Y;
    screenPos(window, &X, &Y);
    // Grabs width x height of the screen under the current place, so that erase can put it back.
    GViewPort::getImage(X, Y, short(X + header_.width - 1), short(Y + header_.height - 1),
                        background_.data());
    short sx, sy;
    window->getStartPoint(&sx, &sy);
    lastX_ = X;
    lastY_ = Y;
    lastStartX_ = sx;
    lastStartY_ = sy;
}

void GMovie::erase()
{
    if (erased_ || !isOpen_)
        return;
    const short ox = window_ ? window_->getOffsetX() : 0, oy = window_ ? window_->getOffsetY() : 0;
    // Puts the saved background at the last place shifted by the window's offset; erased_ makes a
    // second erase do nothing.
    GViewPort::putImage0(short(lastX_ + ox), short(lastY_ + oy), background_.data(), 639, 479, 0,
                         0);
    erased_ = 1;
}

void GMovie::setTarget(GPlayWin* window, short cellX, short cellY)
{
    short cw = 0, ch = 0;
    if (window)
        window->getCellSize(&cw, &ch);
    // Cell to map pixels: the cell's centre column and top row, so cell (3, 2) with 32 x 32 cells
    // gives (112, 64); without a window the target is (0, 0).
    targetX_ = short(cellX * cw + cw / 2);
    targetY_ = short(cellY * ch);
}

short GMovie::targetDistance() const
{
    const short cx = short(posX_ + header_.width / 2), cy = short(posY_ + header_.height / 2);
    // The nearer of two points 30 pixels above and below the target.
    return std::min(distance(cx, cy, targetX_, short(targetY_ - 30)),
                    distance(cx, cy, targetX_, short(targetY_ + 30)));
}

short GMovie::distance(short x1, short y1, short x2, short y2)
{
    const double dx = double(x1) - x2, dy = double(y1) - y2;
    // The result is capped at 32767 and cut to a whole number, so (0, 0) to (3, 4) gives 5.
    return short(std::min(std::sqrt(dx * dx + dy * dy), 32767.0));
}

}  // namespace story
