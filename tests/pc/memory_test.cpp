// DPMI DOS blocks, free-memory information, real-mode calls; XMS; MSCDEX; interrupt vectors;
// the numbers of the machine's settings; emulated memories that cost nothing until touched.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "pc/le.h"
#include "pc/machine.h"
#include "pc_fixture.h"
#include "tests/support/capture.h"

using MemoryTest = MachineTest;

namespace {

// Fills AX, BX, DX and the pointer of fresh registers, runs pc::int31 and returns the registers as
// it leaves them, so each test reads its results from AX, DX and the carry flag.
pc::Regs dpmi(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0, void* ptr = nullptr)
{
    pc::Regs r;
    r.setAx(ax);
    r.setBx(bx);
    r.setDx(dx);
    r.ptr = ptr;
    pc::int31(r);
    return r;
}

}  // namespace

TEST_F(MemoryTest, DosBlocksAreDistinctAndReusable)
{
    // BX asks for 49 and then 17 paragraphs; AX comes back as the block's real-mode segment and DX
    // as its selector, so a segment at least 49 above a's means the two blocks cannot overlap.
    pc::Regs a = dpmi(0x0100, 49);
    pc::Regs b = dpmi(0x0100, 17);
    ASSERT_FALSE(a.carry);
    ASSERT_FALSE(b.carry);
    EXPECT_NE(a.dx(), b.dx());
    EXPECT_GE(b.ax(), a.ax() + 49);  // b lies after a
    // The selector and the segment reach the same bytes.
    pc::selectorPtr(a.dx())[3] = 0x42;
    EXPECT_EQ(*pc::realPtr(a.ax(), 3), 0x42);
    // Function 0101h frees the block whose selector is in DX: afterwards the selector leads
    // nowhere, and freeing it again sets carry.
    EXPECT_FALSE(dpmi(0x0101, 0, a.dx()).carry);
    EXPECT_EQ(pc::selectorPtr(a.dx()), nullptr);
    EXPECT_TRUE(dpmi(0x0101, 0, a.dx()).carry);  // freed twice
    pc::Regs c = dpmi(0x0100, 49);
    // The same 49 paragraphs asked for again land on a's segment, so a freed block is handed out
    // again.
    EXPECT_EQ(c.ax(), a.ax());  // the hole is used again
}

TEST_F(MemoryTest, DosBlockRefusedWhenTooLarge)
{
    // Both FFFFh paragraphs and zero paragraphs are refused with carry set.
    pc::Regs r = dpmi(0x0100, 0xFFFF);
    EXPECT_TRUE(r.carry);
    EXPECT_TRUE(dpmi(0x0100, 0).carry);
}

TEST_F(MemoryTest, FreeMemoryInformation)
{
    // Function 0500h writes its figures into this 12-word buffer; the first word is the largest
    // free block in bytes, and the second is expected to be all ones.
    uint32_t info[12];
    std::memset(info, 0, sizeof info);
    pc::settings().dpmiLargestFree = 2048000;
    EXPECT_FALSE(dpmi(0x0500, 0, 0, info).carry);
    EXPECT_EQ(info[0], 2048000u);
    EXPECT_EQ(info[1], 0xFFFFFFFFu);
    // A setting of 0 leaves the figure to the host, which must report more than one megabyte.
    pc::settings().dpmiLargestFree = 0;  // the host's own figure
    dpmi(0x0500, 0, 0, info);
    EXPECT_GT(info[0], 1u << 20);
}

// Without PC_FREE_MEMORY the host reports a 16 MB PC's 15,000,000 bytes free; the setting
// still gives any other figure.
TEST_F(MemoryTest, FreeMemoryIsFifteenMillionBytesUnlessTheSettingSaysOtherwise)
{
    uint32_t info[12];
    ::unsetenv("PC_FREE_MEMORY");
    // Starts from default settings, so a figure left by an earlier test cannot stand in for the
    // default of 15,000,000.
    pc::settings() = pc::Settings{};
    pc::applyEnvironment(pc::settings());
    EXPECT_FALSE(dpmi(0x0500, 0, 0, info).carry);
    EXPECT_EQ(info[0], 15000000u);
    ::setenv("PC_FREE_MEMORY", "9499999", 1);
    // The variable is read only while applyEnvironment runs, so unsetting it on the next line
    // leaves 9499999 in the settings.
    pc::applyEnvironment(pc::settings());
    ::unsetenv("PC_FREE_MEMORY");
    dpmi(0x0500, 0, 0, info);
    EXPECT_EQ(info[0], 9499999u);
}

TEST_F(MemoryTest, RealModeInterruptReachesTheVideoBios)
{
    uint8_t s[50] = {};
    uint32_t eax = 0x1015, ebx = 7;
    pc::card().dac[21] = 11;
    pc::card().dac[22] = 22;
    pc::card().dac[23] = 33;
    // The structure holds 32-bit registers little-endian, with EBX at 16, EDX at 20, ECX at 24 and
    // EAX at 28; AX 1015h with BL 7 asks for DAC entry 7, whose three colours sit at dac[21..23]
    // (7 × 3 = 21).
    le::put32(s + 28, eax);
    le::put32(s + 16, ebx);
    // Function 0300h with BL 10h runs interrupt 10h on the structure's registers and writes the
    // results back into the same bytes.
    pc::Regs r = dpmi(0x0300, 0x0010, 0, s);
    EXPECT_FALSE(r.carry);
    const uint32_t ecx = le::getU32(s + 24), edx = le::getU32(s + 20);
    // Red returns in DH, green in CH and blue in CL, so in bits 8 to 15 of EDX and ECX and in the
    // low byte of ECX.
    EXPECT_EQ((edx >> 8) & 0xFF, 11u);
    EXPECT_EQ((ecx >> 8) & 0xFF, 22u);
    EXPECT_EQ(ecx & 0xFF, 33u);
}

TEST_F(MemoryTest, XmsDriver)
{
    struct Case {
        bool present;
        uint32_t largest;
        uint8_t al43;
        uint16_t ax08;
    } cases[] = {
        {false, 0, 0x00, 0},
        {true, 2047, 0x80, 2047},
        {true, 20000, 0x80, 20000},
        {true, 200000, 0x80, 0xFFFF},
    };
    // For each case, 4300h reports in AL whether the driver is there (80h or 0). When it is, 4310h
    // must give a non-zero ES for its entry, and function 08h gives the largest free block in AX:
    // 2047 and 20000 pass unchanged, while 200000 does not fit 16 bits and comes back as FFFFh.
    for (const auto& c : cases) {
        pc::settings().xmsPresent = c.present;
        pc::settings().xmsLargestKB = c.largest;
        pc::Regs r;
        r.setAx(0x4300);
        pc::int2f(r);
        EXPECT_EQ(r.al(), c.al43);
        if (!c.present)
            continue;
        pc::Regs e;
        e.setAx(0x4310);
        pc::int2f(e);
        EXPECT_NE(e.es, 0);
        pc::Regs q;
        q.setAh(0x08);
        pc::xmsDriver(q);
        EXPECT_EQ(q.ax(), c.ax08);
    }
}

TEST_F(MemoryTest, CdDriveLetter)
{
    pc::Regs r;
    r.setAx(0x1500);
    pc::int2f(r);
    // Function 1500h gives the number of CD drives in BX and the first drive's letter in CX,
    // counted from A, so the default D gives 3; a cdLetter of 0 gives no drives.
    EXPECT_EQ(r.bx(), 1);
    EXPECT_EQ(r.cx(), 'D' - 'A');
    pc::settings().cdLetter = 0;
    pc::Regs n;
    n.setAx(0x1500);
    pc::int2f(n);
    EXPECT_EQ(n.bx(), 0);
}

namespace {
int hookCalls = 0;
// Counts each call and then passes the registers on to whatever vector FCh holds, which the test
// sets to the BIOS video handler, so a call through vector 10h still reaches the BIOS.
void hook(pc::Regs& r)
{
    ++hookCalls;
    pc::Handler old = pc::getVect(0xFC);
    old(r);
}
}  // namespace

TEST_F(MemoryTest, VectorsThroughDos)
{
    pc::Regs get;
    get.setAx(0x3510);
    pc::int21(get);
    // Function 35h with AL 10h returns the vector in ptr, which must be the BIOS video handler
    // before any hook is set.
    EXPECT_EQ(reinterpret_cast<pc::Handler>(get.ptr), &pc::biosInt10);
    pc::Regs setFc;
    setFc.setAx(0x25FC);
    setFc.ptr = get.ptr;
    pc::int21(setFc);
    pc::Regs set10;
    set10.setAx(0x2510);
    set10.ptr = reinterpret_cast<void*>(&hook);
    pc::int21(set10);
    hookCalls = 0;
    // The VBE call goes through int 10h into the hook exactly once, and the hook passes it on
    // through FCh to the BIOS, which answers 004Fh.
    EXPECT_EQ(vbe(0x4F03).ax(), 0x004F);  // still reaches the BIOS
    EXPECT_EQ(hookCalls, 1);
}

// Numbers of the environment that do not fit their setting are refused with a line, never
// wrapped or saturated into another value.
TEST_F(MemoryTest, SettingsOutsideTheirRangeAreRefusedNotWrapped)
{
    const struct {
        const char* name;
        const char* value;
        bool taken;
        const char* why;  // when refused
    } cases[] = {
        {"PC_XMS_KB", "4294967295", true, ""},
        {"PC_XMS_KB", "4294967296", false, "not between 0 and 4294967295"},
        {"PC_XMS_KB", "-1", false, "not a number"},
        {"PC_XMS_KB", "99999999999999999999999", false, "not between 0 and 4294967295"},
        {"PC_FREE_MEMORY", "0x100000000", false, "not between 0 and 4294967295"},
        {"PC_FREE_MEMORY", "7e6", false, "not a number"},
        {"PC_VBE_VERSION", "0x10200", false, "not between 0 and 65535"},
        {"PC_VBE_GRANULARITY", "65540", false, "not between 1 and 64"},
        {"PC_VRAM_KB", "100", false, "not between 256 and 65536"},
        {"PC_VBE_FAIL", "0x1FFFFFFFF", false, "not between 0 and 4294967295"},
    };
    // Each variable is applied to default settings while stderr is captured. Only 4294967295, the
    // largest 32-bit value, is taken. The rest must leave one line of the form "pc: ignoring
    // NAME=VALUE (why)" and all six fields at their defaults: 4294967296 is refused, not wrapped
    // to 0; "-1" is not a number, not all ones; and 0x100000000 is read as hex but is past 32
    // bits.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        ::setenv(c.name, c.value, 1);
        pc::Settings s;
        const pc::Settings before = s;
        captureStderr();
        pc::applyEnvironment(s);
        const std::string err = capturedStderr();
        ::unsetenv(c.name);
        if (c.taken) {
            EXPECT_EQ(err, "");
            EXPECT_EQ(s.xmsLargestKB, 4294967295u);
        } else {
            EXPECT_EQ(err,
                      std::string("pc: ignoring ") + c.name + "=" + c.value + " (" + c.why + ")\n");
            EXPECT_EQ(s.xmsLargestKB, before.xmsLargestKB);
            EXPECT_EQ(s.dpmiLargestFree, before.dpmiLargestFree);
            EXPECT_EQ(s.vbeVersion, before.vbeVersion);
            EXPECT_EQ(s.granularityKB, before.granularityKB);
            EXPECT_EQ(s.vramKB, before.vramKB);
            EXPECT_EQ(s.failVbe, before.failVbe);
        }
    }
}

namespace {

// Pages of [p, p + n) the host holds in memory.
size_t residentPages(const uint8_t* p, size_t n)
{
    // mincore gives one byte per page of the range, its low bit set for a page held in memory; the
    // vector is rounded up to whole pages, so 10000 bytes with 4096-byte pages need 3 entries. A
    // failing call gives SIZE_MAX, which fails every bound checked against it.
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> in((n + page - 1) / page);
    if (mincore(const_cast<uint8_t*>(p), n, in.data()) != 0)
        return SIZE_MAX;
    size_t count = 0;
    for (unsigned char c : in)
        count += c & 1;
    return count;
}

}  // namespace

// The largest video memory a setting allows costs no host memory until the program draws, and
// powering the machine on again costs none either.
TEST_F(MemoryTest, EmulatedMemoriesCostNothingUntilTouched)
{
    pc::settings().vramKB = 65536;
    fresh();
    const pc::ZeroedMemory& vram = pc::card().vram;
    // 65536 KB plus 10000h bytes is 67,174,400 bytes, of which at most 16 pages may be in host
    // memory before anything is drawn.
    ASSERT_EQ(vram.size(), size_t(65536) * 1024 + 0x10000);
    EXPECT_LE(residentPages(vram.data(), vram.size()), 16u);
    pc::card().vram[5 << 20] = 7;
    EXPECT_EQ(pc::card().vram[5 << 20], 7);
    // Powering on again must read zero at the 5 MB byte written above, while no more than 16 pages
    // are in host memory afterwards.
    fresh();
    EXPECT_EQ(pc::card().vram[5 << 20], 0);
    EXPECT_LE(residentPages(pc::card().vram.data(), pc::card().vram.size()), 16u);
}

TEST(ZeroedMemory, ReadsZeroUntilWrittenAndAgainAfterClear)
{
    // A 3 MB block reads as all zeros. A copy owns its own bytes, clear zeroes the block but keeps
    // its size, a move empties its source, and assign resizes to zeros, down to empty for 0.
    pc::ZeroedMemory m(3 << 20);
    ASSERT_EQ(m.size(), size_t(3) << 20);
    EXPECT_TRUE(std::all_of(m.begin(), m.end(), [](uint8_t b) { return b == 0; }));
    m[0] = 1;
    m[m.size() - 1] = 2;
    pc::ZeroedMemory copy = m;
    EXPECT_EQ(copy[0], 1);
    EXPECT_EQ(copy[copy.size() - 1], 2);
    EXPECT_NE(copy.data(), m.data());
    m.clear();
    EXPECT_EQ(m.size(), size_t(3) << 20);
    EXPECT_TRUE(std::all_of(m.begin(), m.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(copy[0], 1);  // the copy is its own
    pc::ZeroedMemory moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved[moved.size() - 1], 2);
    moved.assign(100);
    EXPECT_EQ(moved.size(), 100u);
    EXPECT_EQ(moved[0], 0);
    moved.assign(0);
    EXPECT_TRUE(moved.empty());
}
