// A DOS file with an optional read buffer, which can also open a read-only member of the packed
// archive "gamefile.dat" as if it were a file. A loose file on disk always wins over a member of
// the same name. The archive's index lives while at least one File object lives.
#pragma once

#include <cstdint>
#include <string>

#include "gstream.h"

// One entry of the archive's index (48 bytes in the file).
struct GFILE_IDX {
    char name[40];    // member path, NUL-terminated when shorter than 40; compared without case
    uint32_t offset;  // from the data start
    uint32_t size;
};
static_assert(sizeof(GFILE_IDX) == 48);

// An open archive member.
struct GFILE_HANDLE {
    int16_t inUse;
    uint32_t start;  // absolute offset of the member's first byte in the archive
    uint32_t size;
    uint32_t pos;  // position within the member
};

class File : public GStream {
public:
    // Open modes as the run time's flags: read an untranslated file, and create or truncate one
    // for reading and writing. Any of the bits 0x62 opens the loose file, never a member.
    static constexpr int16_t kRead = 512;
    static constexpr int16_t kCreate = 610;
    static constexpr int kMemberBase = 1000;  // member handles are 1000 + slot
    static constexpr int kSlots = 256;
    static constexpr int kMaxMemberName = 39;

    explicit File(const char* name);
    explicit File(const std::string& name) : File(name.c_str()) {}
    File();  // no name: every open, size and existence test fails
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // 1 when opened; 0 when already open (mode is still kept) or on failure, which leaves
    // "<can not open file>" in TheObj::globalErrorMsg.
    short open(int mode = kRead);
    void close() override;
    int32_t read(void* buf, int32_t n) override;
    int32_t write(const void* buf, int32_t n) override;
    int32_t write(char c);
    // Position of the next byte read will return; 0 when closed, 0xFFFFFFFF when it fails.
    uint32_t at() override;
    // Seeks from the start (a member may be placed at 0..size); 0 when closed, 0xFFFFFFFF on
    // failure. A place among the bytes the read buffer holds keeps the buffer.
    uint32_t at(uint32_t pos) override;
    // Size of the loose file of this name (opened and closed for it; -1 when it cannot be
    // opened), else of the archive member (0 when there is none). Open or not.
    int32_t size();
    // 1 when a loose file or an archive member of this name exists.
    short hasExisted();
    const char* name() const { return name_.c_str(); }
    // Reads through a buffer of len bytes (len <= 0: unbuffered, returns 0). 1 when set up.
    short bufferMode(int32_t len);

    // A name the user typed on the command line may be an absolute host path.
    void trustName(bool trusted) { trusted_ = trusted; }

    short isOpen() const { return isOpen_; }
    short handle() const { return handle_; }
    short mode() const { return mode_; }

    // The archive, shared by all objects.
    static short openGFile(const char* name);
    static void closeGFile(short handle);
    static uint32_t seekGFile(short handle, uint32_t offset, short whence);
    static uint32_t sizeGFile(const char* name);
    static short accessGFile(const char* name);
    static int32_t readGFile(short handle, void* buf, uint32_t n);
    static GFILE_IDX* getFileIdx(short i);

    static int16_t gFileHandle;
    static GFILE_HANDLE gFileHdl[kSlots];
    static int16_t gFileInstNum;
    static int16_t gFileNum;
    static uint32_t gFileBegin;
    static GFILE_IDX* gFileIdx;

private:
    static void loadArchive();
    static void releaseArchive();
    static int findMember(const char* name);
    bool isMember() const { return handle_ >= kMemberBase; }
    int32_t rawRead(void* buf, int32_t n);
    uint32_t rawAt();  // the handle's own place, past what the buffer holds
    void unreadBuffered();

    int16_t isOpen_ = 0;
    int16_t handle_ = -1;
    std::string name_;
    bool named_ = false;
    bool trusted_ = false;
    int16_t mode_ = kRead;
    char* readBuffer_ = nullptr;
    int32_t bufSize_ = 0;
    int32_t bufPos_ = 0;
    int32_t bufLen_ = 0;
    uint32_t bufEnd_ = 0xFFFFFFFFu;  // the handle's place after the buffer's bytes, once asked
};
