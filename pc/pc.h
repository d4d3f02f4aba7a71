// The machine the programs were written for: BIOS, VBE card, VGA DAC and ports, DPMI host, DOS,
// MSCDEX, XMS and the C run time's clock, delay and random numbers, emulated in one process.
// Code outside pc/ reaches the host only through this header (see pc/forbidden.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pc {

// ---------------------------------------------------------------------------------------------
// Registers of a software interrupt. 16- and 8-bit views follow the x86 names.
struct Regs {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0, ebp = 0;
    uint16_t ds = 0, es = 0;
    bool carry = false;  // CF on return
    bool zero = false;   // ZF on return (int 16h 01h: set when no key is waiting)
    // A protected-mode far pointer argument (DPMI functions that take ES:EDI into the
    // caller's own memory, e.g. 0300h and 0500h). Real-mode buffers use es/ds and offsets.
    void* ptr = nullptr;

    uint16_t ax() const { return uint16_t(eax); }
    uint16_t bx() const { return uint16_t(ebx); }
    uint16_t cx() const { return uint16_t(ecx); }
    uint16_t dx() const { return uint16_t(edx); }
    uint16_t di() const { return uint16_t(edi); }
    uint16_t si() const { return uint16_t(esi); }
    uint16_t bp() const { return uint16_t(ebp); }
    uint8_t al() const { return uint8_t(eax); }
    uint8_t ah() const { return uint8_t(eax >> 8); }
    uint8_t bl() const { return uint8_t(ebx); }
    uint8_t bh() const { return uint8_t(ebx >> 8); }
    uint8_t cl() const { return uint8_t(ecx); }
    uint8_t ch() const { return uint8_t(ecx >> 8); }
    uint8_t dl() const { return uint8_t(edx); }
    uint8_t dh() const { return uint8_t(edx >> 8); }
    void setAx(uint16_t v) { eax = (eax & 0xFFFF0000u) | v; }
    void setBx(uint16_t v) { ebx = (ebx & 0xFFFF0000u) | v; }
    void setCx(uint16_t v) { ecx = (ecx & 0xFFFF0000u) | v; }
    void setDx(uint16_t v) { edx = (edx & 0xFFFF0000u) | v; }
    void setAl(uint8_t v) { eax = (eax & 0xFFFFFF00u) | v; }
    void setAh(uint8_t v) { eax = (eax & 0xFFFF00FFu) | uint32_t(v) << 8; }
    void setBl(uint8_t v) { ebx = (ebx & 0xFFFFFF00u) | v; }
    void setBh(uint8_t v) { ebx = (ebx & 0xFFFF00FFu) | uint32_t(v) << 8; }
    void setCl(uint8_t v) { ecx = (ecx & 0xFFFFFF00u) | v; }
    void setCh(uint8_t v) { ecx = (ecx & 0xFFFF00FFu) | uint32_t(v) << 8; }
    void setDl(uint8_t v) { edx = (edx & 0xFFFFFF00u) | v; }
    void setDh(uint8_t v) { edx = (edx & 0xFFFF00FFu) | uint32_t(v) << 8; }
};

using Handler = void (*)(Regs&);

// ---------------------------------------------------------------------------------------------
// Software interrupts. int10 goes through the interrupt vector table, so a handler installed
// with setVect (the video fix) sees every call; the others reach the emulated services directly.
void int10(Regs& r);  // video BIOS: 0003h, 1010h, 1015h, 1017h, 1130h, VBE 4F00h-4F03h, 4F05h-4F07h
void int16(Regs& r);  // keyboard: 00h read, 01h peek, 0305h typematic rate
void int33(Regs& r);  // mouse: 0, 2, 3, 4, 0Bh
void int31(Regs& r);  // DPMI: 0100h, 0101h, 0300h, 0500h
void int2f(Regs& r);  // multiplex: MSCDEX 1500h, 150Dh; XMS 4300h, 4310h
void int21(Regs& r);  // DOS: 25h set vector, 35h get vector (the handler travels in Regs::ptr)
void xmsDriver(Regs& r);  // the XMS driver entry returned by int 2Fh 4310h: 08h free memory

Handler getVect(uint8_t n);
void setVect(uint8_t n, Handler h);
void biosInt10(Regs& r);  // the card's own BIOS, the default vector 10h

// The video fix's resident handler: VBE set-mode calls keep video memory and the handler clears
// the first 640 KB itself; everything else goes through vector FCh. A parent that starts a
// program while this handler is on vector 10h passes it on through the environment.
void videoFixHandler(Regs& r);

// ---------------------------------------------------------------------------------------------
// Ports: 0x3C8 DAC write index, 0x3C9 DAC data (r, g, b, then the index advances),
// 0x3C7 DAC read index, 0x3DA input status (bit 3 vertical retrace, toggling with time).
uint8_t inp(uint16_t port);
void outp(uint16_t port, uint8_t value);

// ---------------------------------------------------------------------------------------------
// Memory. The first megabyte is an arena of its own: DOS blocks, the ROM font tables and the
// 64 KB video window at A000:0000, which points into video memory at the bank now in place
// (fetch the pointer again after each bank switch; nothing is copied on a switch).
uint8_t* realPtr(uint16_t segment, uint16_t offset);  // nullptr outside the first megabyte
uint8_t* linearPtr(uint32_t address);                 // same, for a linear address below 1 MB
uint8_t* selectorPtr(uint16_t selector);              // start of a DOS block by its selector
constexpr uint32_t kConventionalSize = 0x100000;

// ---------------------------------------------------------------------------------------------
// The run time.
int32_t clock();          // 1/100 s since the program started; monotonic
void delay(uint32_t ms);  // waits; in headless mode it moves virtual time instead
int rand();               // 0..32767
void srand(unsigned seed);
struct DosTime {
    uint8_t hour, minute, second, hundredths;
};
DosTime dosTime();
struct DosDate {
    uint16_t year;
    uint8_t month, day, weekday;
};
DosDate dosDate();
// The run time's time(): the date and time of day dosDate and dosTime give, in seconds since
// 1970 (the local date and time counted as if they were UTC), read once.
int64_t secondsSince1970();

[[noreturn]] void abortProgram();  // the run time's abort: exit code 3, nothing else runs
// Called once an event-loop pass found nothing to do: the window front end sleeps a little,
// the headless one moves virtual time and ends the program when its script is spent. A loop
// that knows it has nothing to do before clock() reads `until` (its next timer) says so, and
// the window then sleeps until that time unless input comes.
void idle(int32_t until = -1);

// Critical-error hook of the run time (DOS int 24h). The handler gets the device error word,
// the error code and the device header; its result is the action (0 ignore, 1 retry, 2 abort, 3
// fail).
using CriticalErrorHandler = int (*)(unsigned deviceError, unsigned errorCode,
                                     unsigned* deviceHeader);
void setCriticalErrorHandler(CriticalErrorHandler h);
CriticalErrorHandler criticalErrorHandler();
int raiseCriticalError(unsigned deviceError, unsigned errorCode);  // for tests; -1 with no handler

// ---------------------------------------------------------------------------------------------
// Programs. Starts `program` with `args` (args[0] is the program name itself) and waits.
// Looks in the current directory first, then along PATH. Returns the low byte of the exit
// code (so -1 arrives as 255), or -1 when the program cannot be started.
int spawn(const std::string& program, const std::vector<std::string>& args);

// ---------------------------------------------------------------------------------------------
// Files. DOS names ("bin\map\city0.sq2", "SAVE\DATA.3", "D:\bin\map\x") become host paths:
// '\' and '/' both separate, each component is matched without regard to case, a drive letter
// is the data directory (C:) or the configured CD directory. Names that are absolute host
// paths or contain ".." are refused unless `trusted` (a name the user typed on the command
// line). Nothing here ever creates a directory.
enum class Resolve { Existing, ForCreate };
// Host path, or "" when refused or (for Existing) not found.
std::string resolvePath(const std::string& dosName, Resolve how = Resolve::Existing,
                        bool trusted = false);
bool fileExists(const std::string& dosName, bool trusted = false);  // the run time's access test

// DOS-style handles. Flags as the run time's open: 0x0002 read-write, 0x0020 create,
// 0x0040 truncate, 0x0200 binary; 0 (or 0x0200 alone) reads. Results -1 on failure.
constexpr int O_RDWR_ = 0x0002, O_CREAT_ = 0x0020, O_TRUNC_ = 0x0040, O_BINARY_ = 0x0200;
int dosOpen(const std::string& dosName, int flags, bool trusted = false);
int32_t dosRead(int handle, void* buf, uint32_t n);
int32_t dosWrite(int handle, const void* buf, uint32_t n);
int32_t dosSeek(int handle, int32_t offset, int whence);  // new position or -1
int32_t dosLength(int handle);
int dosClose(int handle);
// The run time's stream files, on a resolved name ("rb", "wb", ...). nullptr on failure.
FILE* dosFopen(const std::string& dosName, const char* mode, bool trusted = false);
bool dosRename(const std::string& from, const std::string& to);  // replaces `to`
bool dosRemove(const std::string& dosName);

// The one safe way to write a file: the bytes go to a temporary file in the file's own folder,
// "<file>.<pid>-<n>.tmp", locked by the writer from before it has its name until it is in
// place; they are flushed to the disk, and the temporary then takes the file's name in one
// rename. A link is followed to the file it names. Only an ordinary file that opens for writing
// is ever replaced: a folder, a device, a pipe, or a file that refuses the write (read-only,
// another owner's) fails the writer before anything is made beside it. A failure at any step
// removes the temporary and leaves the old file whole; error() says what failed, and errno the
// number of the host's reason when it has one. The temporaries of the file that no writer holds
// any more (left by writers killed mid-write) are removed before the temporary is made and
// again once the file is in place.
// Without a commit (an early return, an exception) the old file stays as it was.
class SafeFile {
public:
    // How the file must open in place to be replaced.
    enum class Access { Write, ReadWrite };
    // failed() at once when the file cannot be written (see above): nothing was made then.
    explicit SafeFile(const std::string& dosName, bool trusted = false,
                      Access access = Access::Write);
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // All n bytes, or false; after a failure every later call fails too.
    bool write(const void* data, uint32_t n);
    // Flush, close and rename into place; true when the file now holds what was written.
    bool commit();
    bool failed() const { return !error_.empty(); }
    // The file opened: it may be replaced, and its temporary was made (false when the
    // constructor failed).
    bool opened() const { return opened_; }
    // What failed; it says too when another writer changed the file meanwhile.
    const std::string& error() const { return error_; }
    // After a failure: the file this writer found is there still, as it was (false when there
    // was none, or another writer changed it).
    bool oldKept() const { return oldKept_; }

private:
    // What the host says of a file: whether it is there, which it is, its size and times.
    struct Stamp {
        bool there = false;
        uint64_t device = 0, inode = 0, size = 0, modified = 0, changed = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const std::string& path);
    bool fail(const char* what, int err);
    void discard();

    std::string name_;    // as the caller gave it, for messages
    std::string target_;  // host path the file ends up at
    std::string temp_;    // host path of the temporary, "" when there is none
    std::string error_;
    int fd_ = -1;
    bool done_ = false;
    Stamp found_;            // the file when writing began
    bool watching_ = false;  // found_ was taken
    bool oldKept_ = false;
    bool opened_ = false;
};
// A whole file in one call; `why` gets the reason of a failure.
bool writeFileSafely(const std::string& dosName, const void* data, uint32_t n,
                     std::string* why = nullptr, bool trusted = false);

// Tests: the n-th step of safe writing from this call on (1 = the next one) fails the way the
// host would fail it: creating the temporary, a write (disk full), the flush, or the rename.
// WriteStep::Any counts every step. n = 0 fails nothing. Named is the moment the temporary gets
// its name: it is watched, never failed nor counted.
enum class WriteStep { Any, Create, Write, Flush, Rename, Named };
void failWriteStep(WriteStep step, int n);
// Tests: `watch` runs as each step is about to be taken (nullptr: none), to look at the files
// from outside the writer at that moment; at Named, right after the name appears.
void watchWriteSteps(void (*watch)(WriteStep step));
// Tests: false makes temporaries under their names at once, as where the file system has no
// unnamed files (true by default).
void useUnnamedTemporaries(bool on);
// Tests: the rename that puts a file in place goes through `rename` (nullptr: the host's), which
// sees the files at the very moment of the rename.
void renameSafeFilesThrough(int (*rename)(const char* from, const char* to));

// ---------------------------------------------------------------------------------------------
// Emulated memory: bytes that read as zero until written. The host hands out zero pages on first
// touch, so a large memory that a program barely uses costs nothing to make or to clear.
class ZeroedMemory {
public:
    ZeroedMemory() = default;
    explicit ZeroedMemory(size_t n) { assign(n); }
    ZeroedMemory(const ZeroedMemory& o);
    ZeroedMemory& operator=(const ZeroedMemory& o);
    ZeroedMemory(ZeroedMemory&& o) noexcept;
    ZeroedMemory& operator=(ZeroedMemory&& o) noexcept;
    ~ZeroedMemory();

    void assign(size_t n);           // n bytes, all zero
    void clear() { assign(size_); }  // every byte zero again, the size kept

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint8_t& operator[](size_t i) { return data_[i]; }
    const uint8_t& operator[](size_t i) const { return data_[i]; }
    uint8_t* begin() { return data_; }
    uint8_t* end() { return data_ + size_; }
    const uint8_t* begin() const { return data_; }
    const uint8_t* end() const { return data_ + size_; }

private:
    void release();
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Settings of the emulated machine. Read from the environment at first use (so a child
// process sees what its parent was given) and changeable by tests in the same process.
struct Settings {
    // Card.
    uint32_t vramKB = 4096;
    uint16_t vbeVersion = 0x0200;
    uint16_t granularityKB = 64;  // window granularity reported by 4F01h
    bool windowA = true;          // window usable (bit 0 of WinA/WinBAttributes)
    bool windowB = false;
    bool vbePresent = true;       // 4F00h answers
    uint32_t failVbe = 0;         // bit n set: VBE function 4F0nh reports failure (AX=014Fh)
    uint32_t failVbeCount = ~0u;  // how many times a failing function fails before it works
    // Memory.
    // 0500h: bytes; 0 = the host's available memory, clamped to 32 bits. The default is a 16 MB
    // PC's, above every threshold the programs check: on a host of more than 4 GB the clamped
    // figure, 4294967295, read like an overflow in the programs' memory line.
    uint32_t dpmiLargestFree = 15000000;
    bool xmsPresent = true;
    uint32_t xmsLargestKB = 65536;
    uint32_t xmsTotalKB = 65536;
    // Mouse and CD.
    bool mousePresent = true;
    char cdLetter = 'D';  // 0: no CD drive
    std::string cdDir;    // host directory standing for the CD; "" = the data directory
    std::string dataDir;  // host directory standing for C:\ (the current directory); "" = cwd
    // The widest set of vector instructions the pixel-row kernels may use ("avx512", "avx2",
    // "avx", "sse2"), so that each set can be measured on one machine; "" = the widest there.
    std::string rowKernels;
};
Settings& settings();

// ---------------------------------------------------------------------------------------------
// What a front end and the tests see of the card.
struct Card {
    ZeroedMemory vram;      // video memory (+64 KB of slack behind the end)
    uint8_t dac[768] = {};  // 6-bit values
    uint16_t mode = 3;      // current BIOS/VBE mode; 3 = 80x25 text
    bool graphics = false;  // a VBE graphics mode is set
    uint16_t width = 640, height = 480;
    uint16_t scanWidth = 640;  // logical scan-line width in pixels (= bytes in 8-bit modes)
    uint16_t startX = 0, startY = 0;
    uint32_t windowPos[2] = {0, 0};  // windows A and B, in granularity units
    uint32_t dacGeneration = 0;      // bumped on every DAC change, for presenting
    uint32_t vbeCalls = 0;           // count of VBE calls, for tests
    std::vector<uint32_t> bankLog;   // 4F05h set positions (window<<24 | units), when logging
    bool logBanks = false;
};
Card& card();
// The visible screen as 8-bit indices (width*height), from the display start.
std::vector<uint8_t> visibleIndices();
// The visible screen as RGB888 through the DAC (6-bit values widened as v<<2 | v>>4).
std::vector<uint8_t> visibleRgb();
// The visible screen (black in text mode) as a PNG file, through SafeFile: a failure leaves an
// older file of the name whole. `why` gets the reason of a failure.
bool dumpPng(const std::string& hostPath, std::string* why = nullptr);

// ---------------------------------------------------------------------------------------------
// Input, as the BIOS and the mouse driver hold it. Front ends feed these.
constexpr int kKeyBufferSize = 15;
bool pushKey(uint16_t word);  // false when the 15-word buffer is full (the key is dropped)
void clearKeys();
int keysWaiting();
void mouseMotion(int dx, int dy);     // mickeys, counted for 0Bh
void setMouseButtons(unsigned mask);  // bit 0 left, bit 1 right, bit 2 middle
struct Typematic {
    uint8_t rate = 0x0B, delay = 1;
};
Typematic typematic();

// ---------------------------------------------------------------------------------------------
// Front ends. One is chosen at the first use of the layer: PC_FRONTEND=headless or sdl; by
// default the window front end when a display is there and the program was built with it.
enum class Poll { KeyPeek, KeyRead, Mouse, Clock, Delay, Retrace, Palette, Idle };

class Frontend {
public:
    virtual ~Frontend() = default;
    virtual const char* name() const = 0;
    virtual uint64_t nowMs() = 0;  // monotonic milliseconds since start
    // Let time pass. Headless: virtual time. Window: sleeps while keeping the window alive.
    virtual void sleepMs(uint32_t ms) = 0;
    // Called from the layer's polls: take input, present the screen now and then.
    virtual void poll(Poll why) = 0;
    // The program blocks in int 16h 00h until a key is there.
    virtual void waitKey() = 0;
    // An event-loop pass found nothing to do before nowMs() reaches `dueMs`: by default an idle
    // poll like any other.
    virtual void idleUntil(uint64_t dueMs)
    {
        (void)dueMs;
        poll(Poll::Idle);
    }
    // True when nowMs() is the program's own time (pc/progtime.h): the day then is a fixed
    // one moved on by that time, so a seed taken from the time of day is the same every run.
    virtual bool programTime() const { return false; }
    virtual void textMode() {}  // the program went back to 80x25 text
    virtual void shutdown() {}  // at exit: restore what the front end changed
};
Frontend& frontend();
// Replace the front end (tests). The layer owns it from then on.
void setFrontend(Frontend* f);
using FrontendFactory = Frontend* (*)();
// A window front end registers its factory; registering from a static constructor is fine,
// since the front end is chosen at its first use, never by a static constructor of the layer.
void registerWindowFrontend(FrontendFactory make);

// BIOS key word (scan code << 8 | character) of a character typed on a US keyboard, Shift
// included ('A' is Shift+A); 0 for characters the keyboard cannot type.
uint16_t asciiKeyWord(char c);

// Puts the emulated machine back to power-on (tests). Settings are kept.
void resetMachine();

}  // namespace pc
