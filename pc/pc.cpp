// The emulated machine: settings, interrupt vectors, the first megabyte, DPMI, XMS, MSCDEX.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

#include <dlfcn.h>
#include <sys/mman.h>

#include "pc/headless.h"
#include "pc/le.h"
#include "pc/machine.h"

namespace pc {

// ------------------------------------------------------------------------------------------
// Anonymous private pages read as zero until written; giving them back makes them zero again.
void ZeroedMemory::assign(size_t n)
{
    // When the size stays the same, the mapping is kept and MADV_DONTNEED gives its pages back, so
    // on private anonymous memory the next read of any byte sees zero; clear() relies on this. If
    // madvise fails, the code falls through to unmapping and mapping afresh.
    if (n == size_ && data_) {
        if (madvise(data_, size_, MADV_DONTNEED) == 0)
            return;
    }
    // Any other size, or a failed madvise, drops the old mapping first; n == 0 then leaves the
    // object empty with a null data_.
    release();
    if (n == 0)
        return;
    // A fresh private anonymous mapping reads as zero and takes host pages only on first touch. On
    // failure bad_alloc is thrown after release() has already emptied the object, so it is left
    // empty rather than half-built.
    void* p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(p);
    size_ = n;
}

// Resetting both fields makes a second call, or the destructor after an explicit release, do
// nothing.
void ZeroedMemory::release()
{
    if (data_)
        munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

ZeroedMemory::~ZeroedMemory() { release(); }

// Members start at their defaults (null, 0), so the copy assignment below maps o's size and copies
// every byte into fresh zeroed pages.
ZeroedMemory::ZeroedMemory(const ZeroedMemory& o) { *this = o; }

ZeroedMemory& ZeroedMemory::operator=(const ZeroedMemory& o)
{
    if (this != &o) {
        // For an equal size this reuses and zeroes the existing mapping; memcpy is skipped for an
        // empty source, whose data_ is null.
        assign(o.size_);
        if (size_)
            std::memcpy(data_, o.data_, size_);
    }
    return *this;
}

// The mapping changes owner; the source is emptied so its destructor does not unmap it.
ZeroedMemory::ZeroedMemory(ZeroedMemory&& o) noexcept : data_(o.data_), size_(o.size_)
{
    o.data_ = nullptr;
    o.size_ = 0;
}

ZeroedMemory& ZeroedMemory::operator=(ZeroedMemory&& o) noexcept
{
    if (this != &o) {
        // This object's own mapping is unmapped first, or it would be lost when the fields are
        // overwritten.
        release();
        data_ = o.data_;
        size_ = o.size_;
        o.data_ = nullptr;
        o.size_ = 0;
    }
    return *this;
}

namespace {

FrontendFactory& windowFactory()
{
    // registerWindowFrontend stores into this slot and windowMaker reads it; null means nothing
    // was registered.
    static FrontendFactory f = nullptr;
    return f;
}

// An unset variable and one set to the empty string both give "", so every caller treats them
// alike.
std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Reads "Key: value kB" triples; MemAvailable in kB times 1024, clamped to 32 bits (e.g. 8,000,000
// kB gives 8,192,000,000 bytes, reported as 4294967295). With no readable file or no such key, 64
// MB is returned.
uint32_t hostAvailableMemory()
{
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t kb = 0;
    std::string unit;
    while (in >> key >> kb >> unit) {
        if (key == "MemAvailable:") {
            uint64_t bytes = kb * 1024;
            return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(bytes);
        }
    }
    return 64u << 20;
}

// DOS memory blocks: first fit between 1000:0 and 9FFF:F.
constexpr uint32_t kDosLow = 0x10000, kDosHigh = 0xA0000;

// First fit: zero paragraphs and more than 0x9000 (576 KB) are refused. The candidate range [at,
// at+size) jumps past the end of any block it overlaps, and passes repeat until one moves nothing,
// because the map is ordered by selector, not by address.
bool allocDos(Machine& m, uint32_t paragraphs, uint16_t& segment, uint16_t& selector)
{
    if (paragraphs == 0 || paragraphs > (kDosHigh - kDosLow) / 16)
        return false;
    uint32_t size = paragraphs * 16;
    uint32_t at = kDosLow;
    for (bool moved = true; moved;) {
        moved = false;
        for (auto& [sel, b] : m.dosBlocks) {
            uint32_t end = b.linear + b.paragraphs * 16;
            if (at < end && b.linear < at + size) {
                at = end;
                moved = true;
            }
        }
    }
    // E.g. 0x100 paragraphs when the last block ends at 0x9F800 gives 0x9F800 + 0x1000 > 0xA0000:
    // refused.
    if (at + size > kDosHigh)
        return false;
    segment = uint16_t(at >> 4);
    // Selectors go up by 8 from 0x0100; past 0xFFF8 the counter wraps and is put back to 0x0100.
    selector = m.nextSelector;
    m.nextSelector = uint16_t(m.nextSelector + 8);
    if (m.nextSelector < 0x0100)
        m.nextSelector = 0x0100;
    m.dosBlocks[selector] = DosBlock{at, paragraphs};
    // Every new block reads as zero; freeing a block does not clear it, so this is where old
    // contents go.
    std::memset(&m.conventional[at], 0, size);
    return true;
}

// r.ptr holds the 50-byte real-mode call structure and BL the interrupt number. Its registers are
// copied into a fresh Regs; 10h goes through int10 and so the vector table, 16h, 33h and 2Fh go
// straight to the services, and any other number runs its vector if one is set.
void dpmiRealModeInterrupt(Regs& r)
{
    uint8_t* s = static_cast<uint8_t*>(r.ptr);
    if (!s) {
        r.carry = true;
        return;
    }
    // The DPMI real-mode call structure: EDI ESI EBP reserved EBX EDX ECX EAX, flags, ES DS ...
    Regs in;
    in.edi = le::getU32(s + 0);
    in.esi = le::getU32(s + 4);
    in.ebp = le::getU32(s + 8);
    in.ebx = le::getU32(s + 16);
    in.edx = le::getU32(s + 20);
    in.ecx = le::getU32(s + 24);
    in.eax = le::getU32(s + 28);
    in.es = le::getU16(s + 34);
    in.ds = le::getU16(s + 36);
    switch (r.bl()) {
        case 0x10:
            int10(in);
            break;
        case 0x16:
            int16(in);
            break;
        case 0x33:
            int33(in);
            break;
        case 0x2F:
            int2f(in);
            break;
        default: {
            Handler h = machine().vectors[r.bl()];
            if (h)
                h(in);
        }
    }
    le::put32(s + 0, in.edi);
    le::put32(s + 4, in.esi);
    le::put32(s + 8, in.ebp);
    le::put32(s + 16, in.ebx);
    le::put32(s + 20, in.edx);
    le::put32(s + 24, in.ecx);
    le::put32(s + 28, in.eax);
    // Only CF (bit 0) and ZF (bit 6) are written back; every other flag bit comes back zero.
    le::put16(s + 32, uint16_t((in.carry ? 1 : 0) | (in.zero ? 0x40 : 0)));
    le::put16(s + 34, in.es);
    le::put16(s + 36, in.ds);
    // The DPMI call itself always succeeds here; the interrupt's own carry is in the flags word
    // above.
    r.carry = false;
}

}  // namespace

// strtoull with base 0 also takes "0x100" as 256 and "010" as 8; leading blanks pass, but any
// trailing character, a trailing space included, makes the value not a number.
bool envNumber(const char* name, uint64_t min, uint64_t max, uint64_t& out)
{
    std::string v = env(name);
    if (v.empty())
        return false;
    // strtoull takes "-1" as the largest number and saturates on overflow: neither may pass
    // for a setting.
    const size_t first = v.find_first_not_of(" \t");
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(v.c_str(), &end, 0);
    if (first == std::string::npos || v[first] == '-' || v[first] == '+' || end == v.c_str() ||
        *end != '\0') {
        std::fprintf(stderr, "pc: ignoring %s=%s (not a number)\n", name, v.c_str());
        return false;
    }
    if (errno == ERANGE || n < min || n > max) {
        std::fprintf(stderr, "pc: ignoring %s=%s (not between %llu and %llu)\n", name, v.c_str(),
                     static_cast<unsigned long long>(min), static_cast<unsigned long long>(max));
        return false;
    }
    out = n;
    return true;
}

bool isHeadlessDefault() { return env("DISPLAY").empty() && env("WAYLAND_DISPLAY").empty(); }

// Each setting changes only when its variable is valid; otherwise the caller's value stays.
void applyEnvironment(Settings& s)
{
    uint64_t n;
    if (envNumber("PC_VRAM_KB", 256, 65536, n))
        s.vramKB = uint32_t(n);
    if (envNumber("PC_VBE_VERSION", 0, 0xFFFF, n))
        s.vbeVersion = uint16_t(n);
    if (envNumber("PC_VBE_GRANULARITY", 1, 64, n))
        s.granularityKB = uint16_t(n);
    std::string w = env("PC_VBE_WINDOWS");
    if (!w.empty()) {
        // Any non-empty value decides both windows: "b" makes only B usable, and "x" leaves
        // neither usable.
        s.windowA = w.find_first_of("Aa") != std::string::npos;
        s.windowB = w.find_first_of("Bb") != std::string::npos;
    }
    if (env("PC_VBE") == "none")
        s.vbePresent = false;
    if (envNumber("PC_VBE_FAIL", 0, 0xFFFFFFFFu, n))
        s.failVbe = uint32_t(n);
    if (envNumber("PC_FREE_MEMORY", 0, 0xFFFFFFFFu, n))
        s.dpmiLargestFree = uint32_t(n);
    // "none" hides XMS. Otherwise a number sets the largest block and raises the total to at least
    // that (100000 gives both 100000); a smaller number leaves the total at its default.
    std::string x = env("PC_XMS_KB");
    if (x == "none") {
        s.xmsPresent = false;
    } else if (envNumber("PC_XMS_KB", 0, 0xFFFFFFFFu, n)) {
        s.xmsLargestKB = uint32_t(n);
        if (s.xmsTotalKB < s.xmsLargestKB)
            s.xmsTotalKB = s.xmsLargestKB;
    }
    if (env("PC_MOUSE") == "none")
        s.mousePresent = false;
    // "none" removes the CD drive; one letter is taken in upper case ("e" gives 'E'); any other
    // value is ignored without a message.
    std::string cd = env("PC_CD_LETTER");
    if (cd == "none")
        s.cdLetter = 0;
    else if (cd.size() == 1 && std::isalpha(static_cast<unsigned char>(cd[0])))
        s.cdLetter = char(std::toupper(static_cast<unsigned char>(cd[0])));
    if (!env("PC_CD_DIR").empty())
        s.cdDir = env("PC_CD_DIR");
    if (!env("PC_DATA_DIR").empty())
        s.dataDir = env("PC_DATA_DIR");
    const std::string k = env("PC_ROW_KERNELS");
    if (k == "avx512" || k == "avx2" || k == "avx" || k == "sse2")
        s.rowKernels = k;
    else if (!k.empty())
        std::fprintf(stderr,
                     "pc: PC_ROW_KERNELS=%s is not one of avx512, avx2, avx, sse2: the widest "
                     "set the processor has is used\n",
                     k.c_str());
}

Machine& machine()
{
    // Built on first use and never destroyed: program objects built before main reach it,
    // and objects destroyed after main can still call it.
    static Machine* m = [] {
        // A write past the file-size limit (ulimit -f) would kill the program mid-save; ignored,
        // the write fails with its reason and the old file is kept, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        // The environment is applied before initCard runs. Every vector except 10h starts empty.
        auto* mm = new Machine;
        applyEnvironment(mm->settings);
        for (auto& v : mm->vectors)
            v = nullptr;
        mm->vectors[0x10] = biosInt10;
        initCard(*mm);
        // With PC_VIDEOFIX set, the card's BIOS moves to vector FCh and the video fix takes 10h,
        // passing other calls on to FCh.
        if (!env("PC_VIDEOFIX").empty()) {
            mm->vectors[0xFC] = mm->vectors[0x10];
            mm->vectors[0x10] = videoFixHandler;
        }
        return mm;
    }();
    return *m;
}

Settings& settings() { return machine().settings; }
Card& card() { return machine().card; }

// The settings are kept as they are, not read again from the environment, so PC_VIDEOFIX is not
// applied again and vector 10h is the card's BIOS once more. The front end is moved out and put
// back, so it survives the reset.
void resetMachine()
{
    Machine& m = machine();
    Settings keep = m.settings;
    std::unique_ptr<Frontend> fe = std::move(m.frontend);
    m.card = Card{};
    m.settings = keep;
    // Same size, so this goes through madvise and keeps the mapping.
    m.conventional.clear();
    for (auto& v : m.vectors)
        v = nullptr;
    m.vectors[0x10] = biosInt10;
    m.dosBlocks.clear();
    m.nextSelector = 0x0100;
    m.dacWriteIndex = m.dacWriteComponent = m.dacReadIndex = m.dacReadComponent = 0;
    m.keys.clear();
    m.typematic = Typematic{};
    m.mouseX = 320;
    m.mouseY = 240;
    m.mickeyX = m.mickeyY = 0;
    m.buttons = 0;
    m.cursorHidden = 1;
    m.randState = 1;
    m.criticalHandler = nullptr;
    m.vbeFailuresLeft = 0;
    m.failStepsLeft = 0;
    m.watchWriteStep = nullptr;
    m.unnamedTemps = true;
    m.hostRename = nullptr;
    initCard(m);
    m.frontend = std::move(fe);
}

// This only matters until frontend() first makes a window front end; later registrations are never
// read.
void registerWindowFrontend(FrontendFactory make) { windowFactory() = make; }

void setFrontend(Frontend* f) { machine().frontend.reset(f); }

// The window front end and the sound readers live in modules beside this library, so that a
// program without a window never loads the window, synthesizer and audio libraries.
void* moduleSymbol(const char* module, const char* symbol, std::string& why)
{
    // dladdr on this function names the file holding this code, so a module is looked for in that
    // file's directory. If dladdr fails or the name has no slash, the bare module name goes to
    // dlopen and its usual search.
    Dl_info self;
    std::string path = module;
    if (dladdr(reinterpret_cast<void*>(&moduleSymbol), &self) && self.dli_fname) {
        const std::string own = self.dli_fname;
        const size_t slash = own.rfind('/');
        if (slash != std::string::npos)
            path = own.substr(0, slash + 1) + module;
    }
    // RTLD_NOW makes a module with unresolved symbols fail here instead of at a later call. The
    // handle is never closed; a repeated dlopen of the same path returns the same loaded module.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* e = dlerror();
        why = e ? e : path + ": cannot be loaded";
        return nullptr;
    }
    // On success `why` is left untouched.
    void* sym = dlsym(lib, symbol);
    if (!sym)
        why = path + " has no " + symbol;
    return sym;
}

namespace {

// The registered factory, else the window module's; nullptr with the reason in `why`.
FrontendFactory windowMaker(std::string& why)
{
    // A registered factory wins over the module.
    if (FrontendFactory make = windowFactory())
        return make;
    return reinterpret_cast<FrontendFactory>(
        moduleSymbol(kWindowModule, "hal_window_frontend", why));
}

}  // namespace

// Chosen once. "sdl" or "window" demands the window and exits with 1 without it. With no
// PC_FRONTEND and a display, the window is tried, and its absence silently gives headless (the
// reason in `why` is not printed). Anything else is headless, with a message unless it was
// "headless".
Frontend& frontend()
{
    Machine& m = machine();
    if (!m.frontend) {
        std::string want = env("PC_FRONTEND");
        std::string why;
        if (want == "sdl" || want == "window") {
            FrontendFactory make = windowMaker(why);
            if (!make) {
                std::fprintf(stderr,
                             "pc: the window front end is not there (%s); "
                             "run it with PC_FRONTEND=headless\n",
                             why.c_str());
                std::exit(1);
            }
            m.frontend.reset(make());
        } else if (FrontendFactory make =
                       want.empty() && !isHeadlessDefault() ? windowMaker(why) : nullptr) {
            m.frontend.reset(make());
        } else {
            if (!want.empty() && want != "headless")
                std::fprintf(stderr, "pc: unknown PC_FRONTEND=%s; running headless\n",
                             want.c_str());
            m.frontend.reset(new Headless);
        }
        // Registered only when this call makes the front end. At exit the lambda fetches machine()
        // again, so it shuts down whichever front end is in place then.
        std::atexit([] {
            Machine& mm = machine();
            if (mm.frontend)
                mm.frontend->shutdown();
        });
    }
    return *m.frontend;
}

// Forces the choice of a front end; nullptr when the one chosen is not headless.
Headless* headless() { return dynamic_cast<Headless*>(&frontend()); }

// ------------------------------------------------------------------------------------------
Handler getVect(uint8_t n) { return machine().vectors[n]; }
void setVect(uint8_t n, Handler h) { machine().vectors[n] = h; }

// An empty vector leaves the registers as they came.
void int10(Regs& r)
{
    Handler h = machine().vectors[0x10];
    if (h)
        h(r);
}

// 25h and 35h leave carry as the caller set it; only unknown functions set it, with AX = 1.
void int21(Regs& r)
{
    Machine& m = machine();
    switch (r.ah()) {
        case 0x25:
            m.vectors[r.al()] = reinterpret_cast<Handler>(r.ptr);
            break;
        case 0x35:
            r.ptr = reinterpret_cast<void*>(m.vectors[r.al()]);
            break;
        default:
            r.carry = true;
            r.setAx(1);
            break;  // invalid function
    }
}

// Carry is cleared first, and each failing path sets it again.
void int31(Regs& r)
{
    Machine& m = machine();
    r.carry = false;
    switch (r.ax()) {
        case 0x0100: {
            uint16_t seg = 0, sel = 0;
            if (allocDos(m, r.bx(), seg, sel)) {
                r.setAx(seg);
                r.setDx(sel);
            } else {
                r.carry = true;
                r.setAx(0x0008);  // insufficient memory
                r.setBx(0);
            }
            break;
        }
        case 0x0101:
            // erase returns the count removed, so 0 means the selector named no block.
            if (!m.dosBlocks.erase(r.dx())) {
                r.carry = true;
                r.setAx(0x8022);  // invalid selector
            }
            break;
        case 0x0300:
            dpmiRealModeInterrupt(r);
            break;
        case 0x0500: {
            auto* p = static_cast<uint8_t*>(r.ptr);
            if (!p) {
                r.carry = true;
                break;
            }
            // A setting of 0 asks the host each time this is called.
            uint32_t largest =
                m.settings.dpmiLargestFree ? m.settings.dpmiLargestFree : hostAvailableMemory();
            le::put32(p, largest);
            // The other eleven dwords of the 48-byte buffer read as 0FFFFFFFFh.
            for (int i = 1; i < 12; ++i)
                le::put32(p + 4 * i, 0xFFFFFFFFu);
            break;
        }
        default:
            r.carry = true;
            r.setAx(0x8001);
            break;  // unsupported function
    }
}

// The letter is counted from A: the default 'D' gives CX = 3. Functions this does not know leave
// the registers unchanged.
void int2f(Regs& r)
{
    const Settings& s = machine().settings;
    switch (r.ax()) {
        case 0x1500:  // MSCDEX: number of CD drives, first drive letter (0 = A)
            if (s.cdLetter) {
                r.setBx(1);
                r.setCx(uint16_t(s.cdLetter - 'A'));
            } else {
                r.setBx(0);
            }
            break;
        case 0x150D:  // MSCDEX: drive letters into ES:BX
            if (s.cdLetter) {
                // A null pointer from realPtr means nothing is written.
                if (uint8_t* p = realPtr(r.es, r.bx()))
                    *p = uint8_t(s.cdLetter - 'A');
            }
            break;
        case 0x4300:
            if (s.xmsPresent)
                r.setAl(0x80);
            break;
        case 0x4310:
            if (s.xmsPresent) {
                r.es = 0xFFFF;  // a far address only the layer's xmsDriver answers to
                r.setBx(0x0010);
            }
            break;
        default:
            break;
    }
}

void xmsDriver(Regs& r)
{
    const Settings& s = machine().settings;
    if (!s.xmsPresent) {
        r.setAx(0);
        r.setBl(0x80);  // not implemented
        return;
    }
    // Function 08h clamps both KB figures to 16 bits (100000 reads as 0FFFFh); BL is 0 when there
    // is a largest block and A0h when it is 0.
    switch (r.ah()) {
        case 0x00:
            r.setAx(0x0300);
            r.setBx(0x0300);
            r.setDx(1);
            break;  // version 3.00, HMA
        case 0x08:
            r.setAx(uint16_t(s.xmsLargestKB > 0xFFFF ? 0xFFFF : s.xmsLargestKB));
            r.setDx(uint16_t(s.xmsTotalKB > 0xFFFF ? 0xFFFF : s.xmsTotalKB));
            r.setBl(s.xmsLargestKB ? 0 : 0xA0);
            break;
        default:
            r.setAx(0);
            r.setBl(0x80);
            break;
    }
}

// ------------------------------------------------------------------------------------------
uint8_t* linearPtr(uint32_t address)
{
    Machine& m = machine();
    if (address >= kConventionalSize)
        return nullptr;
    // Window A is used when it is usable, else B, else A. start = position x granularity KB x
    // 1024, with a granularity of 0 counted as 64: granularity 4 and windowPos 3 give 12288, so
    // A000:0010 is vram + 12304.
    if (address >= 0xA0000 && address < 0xB0000) {
        // The 64 KB window shows video memory at the position of the usable window.
        const Settings& s = m.settings;
        int w = s.windowA ? 0 : (s.windowB ? 1 : 0);
        uint64_t start =
            uint64_t(m.card.windowPos[w]) * uint64_t(s.granularityKB ? s.granularityKB : 64) * 1024;
        // Clamped so the 64 KB window never reaches past the slack at the end of vram.
        uint64_t limit = m.card.vram.size() - 0x10000;  // the slack behind the end
        if (start > limit)
            start = limit;
        return m.card.vram.data() + start + (address - 0xA0000);
    }
    // Everything else, the ROM tables and B0000h upward included, lies in the conventional arena
    // at its own address.
    return m.conventional.data() + address;
}

uint8_t* realPtr(uint16_t segment, uint16_t offset)
{
    // Segment x 16 + offset can reach 10FFEFh; addresses from 1 MB up give nullptr instead of
    // wrapping to 0.
    return linearPtr(uint32_t(segment) * 16 + offset);
}

uint8_t* selectorPtr(uint16_t selector)
{
    Machine& m = machine();
    auto it = m.dosBlocks.find(selector);
    if (it == m.dosBlocks.end())
        return nullptr;
    // Only the start is given; nothing here bounds an offset by the block's paragraph count.
    return m.conventional.data() + it->second.linear;
}

}  // namespace pc
