#include "file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gmem.h"
#include "pc/le.h"
#include "pc/pc.h"

int16_t File::gFileHandle = -1;
GFILE_HANDLE File::gFileHdl[File::kSlots] = {};
int16_t File::gFileInstNum = 0;
int16_t File::gFileNum = 0;
uint32_t File::gFileBegin = 0;
GFILE_IDX* File::gFileIdx = nullptr;

namespace {

constexpr const char* kArchive = "gamefile.dat";
constexpr uint32_t kFailed = 0xFFFFFFFFu;
constexpr size_t kIdxBytes = 48;
constexpr size_t kNameBytes = 40;

char fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The name as open looks it up: at most its first 39 characters, a doubled backslash taken as
// one (both characters count toward the 39). A longer request is cut, so it finds the member
// that its first 39 characters name. Saying that a name longer than 39 characters never
// matches would hold only of names in the index: one that fills its 40 bytes equals no request
// (sameName), while a request is cut rather than refused.
std::string lookupName(const char* name)
{
    std::string out;
    for (size_t i = 0; i < size_t(File::kMaxMemberName) && name[i]; ++i) {
        out += name[i];
        if (name[i] == '\\' && name[i + 1] == '\\')
            ++i;
    }
    return out;
}

// An index name is compared without case within its 40 bytes. One that fills all 40 has no
// end inside its record and equals nothing, rather than being read on into the bytes after it.
bool sameName(const GFILE_IDX& e, const char* want)
{
    const size_t len = strnlen(e.name, kNameBytes);
    if (len == kNameBytes || len != std::strlen(want))
        return false;
    for (size_t i = 0; i < len; ++i)
        if (fold(e.name[i]) != fold(want[i]))
            return false;
    return true;
}

bool readExact(int handle, void* buf, uint32_t n)
{
    return pc::dosRead(handle, buf, n) == int32_t(n);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The archive.

void File::loadArchive()
{
    for (GFILE_HANDLE& s : gFileHdl)
        s = GFILE_HANDLE{};
    gFileNum = 0;
    gFileBegin = 0;
    gFileIdx = nullptr;
    gFileHandle = -1;

    const int h = pc::dosOpen(kArchive, pc::O_BINARY_);
    if (h < 0)
        return;  // no archive: loose files only
    gFileHandle = int16_t(h);

    uint8_t magic[4], count[2], begin[4];
    if (!readExact(h, magic, 4)) {
        std::printf("ERROR: Failed to read %s.\n", kArchive);
        return;
    }
    if (std::memcmp(magic, "fhdl", 4) != 0) {
        std::printf("ERROR: Invalid file %s.\n", kArchive);
        return;
    }
    if (!readExact(h, count, 2) || !readExact(h, begin, 4)) {
        std::printf("ERROR: Failed to read %s.\n", kArchive);
        return;
    }
    const int16_t num = le::get16(count);
    const uint32_t dataStart = le::getU32(begin);
    // A negative count would ask for a block of nearly 4 GB, which a large heap might give, and
    // the index read would then run on to the end of the file: it is taken as a damaged file.
    if (num < 0) {
        std::printf("ERROR: Invalid file %s.\n", kArchive);
        return;
    }
    // An empty index asks the allocator for nothing, which it reports, and no member opens.
    const uint32_t bytes = uint32_t(num) * kIdxBytes;
    auto* idx = static_cast<GFILE_IDX*>(GMEM::allocMem(bytes, "file", __LINE__));
    if (!idx) {
        std::printf("ERROR: Not enough memory for %s.\n", kArchive);
        return;
    }
    std::vector<uint8_t> raw(bytes);
    if (!readExact(h, raw.data(), bytes)) {
        std::printf("ERROR: Failed to read header -- %s.\n", kArchive);
        GMEM::freeMem(idx, "file", __LINE__);
        return;
    }
    // The entries are taken as they are: a member that runs past the end of the archive gives
    // the bytes the archive holds, then nothing. The count is kept only with its index, so that
    // no entry is asked of an index that was not read.
    for (int i = 0; i < num; ++i) {
        const uint8_t* r = raw.data() + size_t(i) * kIdxBytes;
        GFILE_IDX& e = idx[i];
        std::memcpy(e.name, r, kNameBytes);
        e.offset = le::getU32(r + 40);
        e.size = le::getU32(r + 44);
    }
    gFileIdx = idx;
    gFileNum = num;
    gFileBegin = dataStart;
}

void File::releaseArchive()
{
    if (gFileHandle >= 0)
        pc::dosClose(gFileHandle);
    gFileHandle = -1;
    if (gFileIdx)
        GMEM::freeMem(gFileIdx, "file", __LINE__);
    gFileIdx = nullptr;
    gFileNum = 0;
    gFileBegin = 0;
}

// The first index entry of this name, compared without case.
int File::findMember(const char* name)
{
    if (!gFileIdx || !name)
        return -1;
    for (int i = 0; i < gFileNum; ++i)
        if (sameName(gFileIdx[i], name))
            return i;
    return -1;
}

short File::openGFile(const char* name)
{
    if (!gFileIdx)
        return -1;
    int slot = -1;
    for (int i = 0; i < kSlots; ++i) {
        if (!gFileHdl[i].inUse) {
            slot = i;
            break;
        }
    }
    if (slot < 0)
        return -1;
    const int i = name ? findMember(lookupName(name).c_str()) : -1;
    if (i < 0)
        return -1;
    GFILE_HANDLE& s = gFileHdl[slot];
    s.inUse = 1;
    s.start = gFileBegin + gFileIdx[i].offset;
    s.size = gFileIdx[i].size;
    s.pos = 0;
    return short(kMemberBase + slot);
}

namespace {
GFILE_HANDLE* slotOf(short handle)
{
    if (!File::gFileIdx || handle < File::kMemberBase || handle >= File::kMemberBase + File::kSlots)
        return nullptr;
    GFILE_HANDLE* s = &File::gFileHdl[handle - File::kMemberBase];
    return s->inUse ? s : nullptr;
}
}  // namespace

void File::closeGFile(short handle)
{
    if (handle >= kMemberBase && handle < kMemberBase + kSlots)
        gFileHdl[handle - kMemberBase] = GFILE_HANDLE{};
}

// A member may be placed anywhere from 0 to its size, its end included, as a loose file may:
// a seek that failed at the end would make a caller that steps to the end of its data (the
// last frame of an animation), or that asks its place while its read buffer still holds the
// member's last bytes, take a sound member for a cut one. Beyond the end the seek fails, and
// reads there give nothing rather than a count worked out below zero.
uint32_t File::seekGFile(short handle, uint32_t offset, short whence)
{
    GFILE_HANDLE* s = slotOf(handle);
    if (!s)
        return kFailed;
    switch (whence) {
        case 0:
            s->pos = offset;
            break;
        case 1:
            s->pos += offset;
            break;
        case 2:
            s->pos = s->size - offset;
            break;
        default:
            break;
    }
    return s->pos <= s->size ? s->pos : kFailed;
}

// The size and the existence test take the name whole, as typed: a name that open finds only
// once it is cut or its doubled backslashes are folded is not found here.
uint32_t File::sizeGFile(const char* name)
{
    const int i = findMember(name);
    return i < 0 ? 0 : gFileIdx[i].size;
}

short File::accessGFile(const char* name) { return findMember(name) < 0 ? 0 : 1; }

int32_t File::readGFile(short handle, void* buf, uint32_t n)
{
    GFILE_HANDLE* s = slotOf(handle);
    if (!s)
        return -1;
    n = s->pos >= s->size ? 0 : std::min(n, s->size - s->pos);
    if (n == 0)
        return 0;
    if (pc::dosSeek(gFileHandle, int32_t(s->start + s->pos), 0) < 0)
        return -1;
    const int32_t got = pc::dosRead(gFileHandle, buf, n);
    if (got > 0)
        s->pos += uint32_t(got);
    return got;
}

GFILE_IDX* File::getFileIdx(short i)
{
    GASSERT(i >= 0 && i < gFileNum, "file", 506);
    return &gFileIdx[i];
}

// ---------------------------------------------------------------------------------------------
// A file.

File::File(const char* name) : name_(name ? name : ""), named_(name != nullptr)
{
    if (++gFileInstNum == 1)
        loadArchive();
}

File::File() : File(nullptr) {}

File::~File()
{
    File::close();
    if (--gFileInstNum == 0)
        releaseArchive();
}

short File::open(int mode)
{
    mode_ = int16_t(mode);
    if (isOpen_)
        return 0;
    int h = -1;
    if (named_) {
        if ((mode & 0x62) || pc::fileExists(name_, trusted_)) {
            h = pc::dosOpen(name_, mode, trusted_);
            if (h >= kMemberBase) {  // would be taken for a member
                pc::dosClose(h);
                h = -1;
            }
        } else {
            h = openGFile(name_.c_str());
        }
    }
    if (h < 0) {
        handle_ = -1;
        std::snprintf(globalErrorMsg, sizeof globalErrorMsg, "%s", "<can not open file>");
        return 0;
    }
    handle_ = int16_t(h);
    isOpen_ = 1;
    return 1;
}

void File::close()
{
    if (isOpen_) {
        if (isMember())
            closeGFile(handle_);
        else
            pc::dosClose(handle_);
        std::fflush(stdout);
        isOpen_ = 0;
    }
    if (readBuffer_)
        GMEM::freeMem(readBuffer_, "file", __LINE__);
    readBuffer_ = nullptr;
    bufSize_ = bufPos_ = bufLen_ = 0;
}

int32_t File::rawRead(void* buf, int32_t n)
{
    if (isMember())
        return readGFile(handle_, buf, uint32_t(n));
    return pc::dosRead(handle_, buf, uint32_t(n));
}

int32_t File::read(void* buf, int32_t n)
{
    if (!isOpen_ || n < 0)
        return 0;
    char* out = static_cast<char*>(buf);
    if (!readBuffer_) {
        const int32_t got = rawRead(out, n);
        bufPos_ = bufLen_ = 0;
        return got;
    }
    const int32_t k = bufLen_ - bufPos_;  // still unread in the buffer
    if (n > bufSize_) {
        if (k > 0)
            GMEM::orgMemCopy(out, readBuffer_ + bufPos_, uint32_t(k), "file", __LINE__);
        const int32_t kk = std::max(k, 0);
        const int32_t got = std::max(rawRead(out + kk, n - kk), 0);
        bufPos_ = bufLen_ = 0;
        return kk + got;
    }
    if (bufPos_ + n <= bufLen_) {
        GMEM::orgMemCopy(out, readBuffer_ + bufPos_, uint32_t(n), "file", __LINE__);
        bufPos_ += n;
        return n;
    }
    if (k > 0)
        GMEM::orgMemCopy(out, readBuffer_ + bufPos_, uint32_t(k), "file", __LINE__);
    const int32_t kk = std::max(k, 0);
    bufLen_ = std::max(rawRead(readBuffer_, bufSize_), 0);
    bufEnd_ = kFailed;
    bufPos_ = 0;
    const int32_t m = std::min(n - kk, bufLen_);
    if (m > 0)
        GMEM::orgMemCopy(out + kk, readBuffer_, uint32_t(m), "file", __LINE__);
    bufPos_ = std::max(m, 0);
    return kk + std::max(m, 0);
}

// Puts the file position back to the next byte a read would return, so a write or a change of
// buffer does not skip the bytes still waiting in the read buffer.
void File::unreadBuffered()
{
    const int32_t k = bufLen_ - bufPos_;
    if (isOpen_ && k > 0) {
        if (isMember())
            seekGFile(handle_, uint32_t(-k), 1);
        else
            pc::dosSeek(handle_, -k, 1);
    }
    bufPos_ = bufLen_ = 0;
}

int32_t File::write(const void* buf, int32_t n)
{
    if (!isOpen_ || isMember() || n < 0)
        return 0;
    unreadBuffered();
    return pc::dosWrite(handle_, buf, uint32_t(n));
}

int32_t File::write(char c) { return write(&c, 1); }

uint32_t File::rawAt()
{
    return isMember() ? seekGFile(handle_, 0, 1) : uint32_t(pc::dosSeek(handle_, 0, 1));
}

uint32_t File::at()
{
    if (!isOpen_)
        return 0;
    uint32_t p = rawAt();
    if (p != kFailed && readBuffer_)
        p -= uint32_t(bufLen_ - bufPos_);
    return p;
}

uint32_t File::at(uint32_t pos)
{
    if (!isOpen_)
        return 0;
    // A place inside what the buffer holds is read from the buffer, rather than the buffer
    // being dropped at every seek: an animation that goes back to its first frame at each
    // loop would read the same bytes from the disk again every time (a 64 x 64 animation's
    // frames took nearly twice as long, past their speed goal). Only a file changed on the
    // disk while it is read could tell.
    if (readBuffer_ && bufLen_ > 0) {
        if (bufEnd_ == kFailed)
            bufEnd_ = rawAt();  // asked of the host once a fill, not at every seek
        const uint32_t end = bufEnd_;
        if (end != kFailed && end >= uint32_t(bufLen_) && pos <= end &&
            pos >= end - uint32_t(bufLen_)) {
            bufPos_ = bufLen_ - int32_t(end - pos);
            return pos;
        }
    }
    bufPos_ = bufLen_ = 0;
    if (isMember())
        return seekGFile(handle_, pos, 0);
    if (pos > 0x7FFFFFFFu)
        return kFailed;
    return uint32_t(pc::dosSeek(handle_, int32_t(pos), 0));
}

int32_t File::size()
{
    if (!named_)
        return 0;
    if (pc::fileExists(name_, trusted_)) {
        const int h = pc::dosOpen(name_, pc::O_BINARY_, trusted_);
        if (h < 0)
            return -1;
        const int32_t len = pc::dosLength(h);
        pc::dosClose(h);
        return len;
    }
    return int32_t(sizeGFile(name_.c_str()));
}

short File::hasExisted()
{
    if (!named_)
        return 0;
    return (pc::fileExists(name_, trusted_) || accessGFile(name_.c_str())) ? 1 : 0;
}

short File::bufferMode(int32_t len)
{
    // The bytes still unread in the old buffer are read again rather than dropped: the
    // next read would skip them, and the position would jump past bytes nobody read.
    unreadBuffered();
    if (readBuffer_)
        GMEM::freeMem(readBuffer_, "file", __LINE__);
    readBuffer_ = nullptr;
    bufSize_ = bufPos_ = bufLen_ = 0;
    if (len <= 0)
        return 0;
    readBuffer_ = static_cast<char*>(GMEM::allocMem(uint32_t(len), "file", __LINE__));
    if (!readBuffer_)
        return 0;
    bufSize_ = len;
    return 1;
}
