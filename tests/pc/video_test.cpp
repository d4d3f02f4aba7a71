// The emulated card: VBE functions, bank window, DAC through BIOS and ports, ROM font, retrace.
#include <cstring>

#include "pc/le.h"
#include "pc/machine.h"
#include "pc_fixture.h"

using VideoTest = MachineTest;

TEST_F(VideoTest, ControllerAndModeInformation)
{
    // Version 0102h must come back as minor 2 and major 1 in bytes 4 and 5, and 2048 KB as 32
    // units of 64 KB at byte 18.
    pc::settings().vbeVersion = 0x0102;
    pc::settings().vramKB = 2048;
    fresh();
    pc::Regs r;
    r.setAx(0x4F00);
    r.es = 0x2000;
    pc::int10(r);
    EXPECT_EQ(r.ax(), 0x004F);
    const uint8_t* info = pc::realPtr(0x2000, 0);
    EXPECT_EQ(0, std::memcmp(info, "VESA", 4));
    EXPECT_EQ(info[4], 2);                 // minor
    EXPECT_EQ(info[5], 1);                 // major
    EXPECT_EQ(le::getU16(info + 18), 32);  // 2 MB in 64 KB units

    pc::Regs m;
    m.setAx(0x4F01);
    m.setCx(0x101);
    m.es = 0x2000;
    pc::int10(m);
    EXPECT_EQ(m.ax(), 0x004F);
    // Function 4F01h writes mode 101h's information over the same buffer: window attributes at
    // bytes 2 and 3, a 64 KB granularity at 4, width at 18 and height at 20.
    EXPECT_EQ(info[2] & 1, 1);  // window A usable
    EXPECT_EQ(info[3] & 1, 0);  // window B not
    EXPECT_EQ(le::getU16(info + 4), 64);
    EXPECT_EQ(le::getU16(info + 18), 640);
    EXPECT_EQ(le::getU16(info + 20), 480);

    // 014Fh means the function is supported (AL 4Fh) but failed (AH 01h).
    EXPECT_EQ(vbe(0x4F01, 0, 0x177).ax(), 0x014F);  // unknown mode
}

TEST_F(VideoTest, NoVbeBiosLeavesAxAsItWas)
{
    pc::settings().vbePresent = false;
    fresh();
    // With no VBE BIOS the call leaves AX exactly as it was set.
    EXPECT_EQ(vbe(0x4F00).ax(), 0x4F00);
}

TEST_F(VideoTest, SetModeClearsVideoMemoryUnlessBit15)
{
    struct Case {
        uint16_t bx;
        uint8_t expect;
    } cases[] = {{0x101, 0}, {0x8101, 0x5A}};
    for (const auto& c : cases) {
        fresh();
        // Fills 700000 bytes with 5Ah: mode 101h must clear them, at least through byte 655359,
        // while 8101h must leave them as they are.
        std::fill(pc::card().vram.begin(), pc::card().vram.begin() + 700000, 0x5A);
        EXPECT_EQ(vbe(0x4F02, c.bx).ax(), 0x004F);
        EXPECT_EQ(pc::card().vram[0], c.expect) << std::hex << c.bx;
        EXPECT_EQ(pc::card().vram[655359], c.expect) << std::hex << c.bx;
        EXPECT_TRUE(pc::card().graphics);
        // Function 4F03h reports the mode as 101h, without bit 15, in both cases.
        EXPECT_EQ(vbe(0x4F03).bx(), 0x101);
    }
}

TEST_F(VideoTest, BankWindowPointsIntoVideoMemory)
{
    struct Case {
        uint16_t granKB;
        bool a, b;
        uint8_t window;
        uint16_t units;
        uint32_t offset;
        uint16_t ax;
    } cases[] = {
        {64, true, false, 0, 3, 3 * 65536, 0x004F},
        {4, true, false, 0, 48, 3 * 65536, 0x004F},  // 48 units of 4 KB are bank 3
        {64, false, true, 1, 2, 2 * 65536, 0x004F},  // window B only
        {64, false, true, 0, 2, 0, 0x014F},          // window A is not there
        {64, true, false, 0, 4096, 0, 0x014F},       // past the end of video memory
    };
    // The bank in DX counts granularity units, so 48 units of 4 KB are 192 KB, that is 3 × 65536.
    // Window B is addressed with BL 1, and asking for a window that is not there fails with 014Fh.
    for (const auto& c : cases) {
        pc::settings().granularityKB = c.granKB;
        pc::settings().windowA = c.a;
        pc::settings().windowB = c.b;
        fresh();
        vbe(0x4F02, 0x101);
        pc::card().vram[c.offset + 7] = 0x77;
        pc::Regs r = vbe(0x4F05, c.window, 0, c.units);
        EXPECT_EQ(r.ax(), c.ax) << c.granKB << " " << c.units;
        if (c.ax == 0x004F) {
            // Segment A000h must point straight into video memory at the bank's offset, and 4F05h
            // with BH 1 reads the bank position back in DX.
            EXPECT_EQ(pc::realPtr(0xA000, 7), &pc::card().vram[c.offset + 7]);
            EXPECT_EQ(*pc::realPtr(0xA000, 7), 0x77);
            EXPECT_EQ(vbe(0x4F05, uint16_t(0x0100 | c.window)).dx(), c.units);
        }
    }
}

TEST_F(VideoTest, FailedSetModeCanBeRetried)
{
    // The failure set through failVbe, with a count of 1, fails only the first set-mode call, and
    // that call must leave the card out of graphics mode.
    pc::settings().failVbe = 1u << 2;
    pc::settings().failVbeCount = 1;
    fresh();
    EXPECT_EQ(vbe(0x4F02, 0x101).ax(), 0x014F);
    EXPECT_FALSE(pc::card().graphics);
    EXPECT_EQ(vbe(0x4F02, 0x101).ax(), 0x004F);
    EXPECT_TRUE(pc::card().graphics);
}

TEST_F(VideoTest, ScanWidthAndDisplayStart)
{
    vbe(0x4F02, 0x101);
    // 4F06h with BL 0 sets a scan line of 800 pixels, and BL 1 reads it back; 4F07h with BL 0
    // takes the first column in CX and the first line in DX.
    pc::Regs s = vbe(0x4F06, 0x00, 800);
    EXPECT_EQ(s.ax(), 0x004F);
    EXPECT_EQ(s.cx(), 800);
    EXPECT_EQ(vbe(0x4F06, 0x01).cx(), 800);
    EXPECT_EQ(vbe(0x4F07, 0x00, 0, 100).ax(), 0x004F);
    pc::Regs g = vbe(0x4F07, 0x01);
    EXPECT_EQ(g.cx(), 0);
    EXPECT_EQ(g.dx(), 100);
    // The visible screen starts at line 100 of an 800-pixel-wide memory.
    pc::card().vram[100 * 800 + 5] = 9;
    // The sixth visible pixel of the first line is byte 100 × 800 + 5 = 80005 of video memory.
    EXPECT_EQ(pc::visibleIndices()[5], 9);
}

TEST_F(VideoTest, DacRoundTripsAndMasksToSixBits)
{
    // BIOS 1010h / 1015h.
    pc::Regs w;
    w.setAx(0x1010);
    w.setBx(252);
    w.setDh(56);
    w.setCh(0xFF);
    w.setCl(64 + 7);
    // 1010h sets entry 252 from DH, CH and CL, keeping 6 bits of each: FFh gives 63 and 71 gives
    // 7.
    pc::int10(w);
    pc::Regs r;
    r.setAx(0x1015);
    r.setBl(252);
    pc::int10(r);
    EXPECT_EQ(r.dh(), 56);
    EXPECT_EQ(r.ch(), 63);
    EXPECT_EQ(r.cl(), 7);

    // Ports: the index advances after blue and wraps at 256; only 6 bits of a value are kept,
    // as through the BIOS.
    pc::outp(0x3C8, 255);
    for (uint8_t v : {1, 2, 3, 4, 5, 6})
        pc::outp(0x3C9, v);
    // Entry 255 takes 1, 2 and 3 at bytes 765 to 767, then the index wraps to entry 0, which takes
    // 4, 5 and 6.
    EXPECT_EQ(pc::card().dac[765], 1);
    EXPECT_EQ(pc::card().dac[767], 3);
    EXPECT_EQ(pc::card().dac[0], 4);
    EXPECT_EQ(pc::card().dac[2], 6);
    pc::outp(0x3C8, 9);
    for (uint8_t v : {0xFF, 64 + 7, 0x80})
        pc::outp(0x3C9, v);
    EXPECT_EQ(pc::card().dac[27], 63);
    EXPECT_EQ(pc::card().dac[28], 7);
    EXPECT_EQ(pc::card().dac[29], 0);
    // Port 3C7h sets the read index to 9, so 3C9h gives entry 9's red, stored as 63.
    pc::outp(0x3C7, 9);
    EXPECT_EQ(pc::inp(0x3C9), 63);

    // 1017h reads the whole table into a real-mode buffer exactly as written.
    pc::Regs b;
    b.setAx(0x1017);
    b.setBx(0);
    b.setCx(256);
    b.es = 0x3000;
    // 1017h with BX 0 and CX 256 copies 256 entries of 3 bytes to ES:DX, here 3000h:0.
    pc::int10(b);
    EXPECT_EQ(0, std::memcmp(pc::realPtr(0x3000, 0), pc::card().dac, 768));
}

TEST_F(VideoTest, RomFontTables)
{
    struct Case {
        uint8_t type;
        uint16_t height;
    } cases[] = {{2, 14}, {3, 8}, {6, 16}};
    for (const auto& c : cases) {
        pc::Regs r;
        r.setAx(0x1130);
        r.setBh(c.type);
        pc::int10(r);
        EXPECT_EQ(r.cx(), c.height);
        // 1130h returns the table at ES:BP and the bytes per character in CX; each character takes
        // that many bytes, so 'A' starts at 65 × height.
        const uint8_t* font = pc::linearPtr(uint32_t(r.es) * 16 + r.bp());
        ASSERT_NE(font, nullptr);
        int lit = 0, blank = 0;
        for (int i = 0; i < c.height; ++i) {
            lit += __builtin_popcount(font['A' * c.height + i]);
            blank += __builtin_popcount(font[' ' * c.height + i]);
        }
        EXPECT_GT(lit, 6) << int(c.type);
        EXPECT_EQ(blank, 0) << int(c.type);
    }
}

TEST_F(VideoTest, RetraceBitComesAndGoes)
{
    bool seenSet = false, seenClear = false;
    for (int i = 0; i < 100 && !(seenSet && seenClear); ++i) {
        // The retrace bit is bit 3 of port 3DAh, and 100 reads must see it both set and clear.
        uint8_t v = pc::inp(0x3DA);
        (v & 8 ? seenSet : seenClear) = true;
    }
    EXPECT_TRUE(seenSet);
    EXPECT_TRUE(seenClear);
}

TEST(Retrace, ComesEveryFourteenMillisecondsForOneMillisecond)
{
    // A retrace starts at each multiple of 14 ms (1400 = 100 × 14) and lasts 1 ms, so 1 to 13 fall
    // between retraces.
    for (uint64_t ms : {0, 14, 28, 1400})
        EXPECT_TRUE(pc::inRetrace(ms)) << ms;
    for (uint64_t ms : {1, 13, 15, 27, 1401})
        EXPECT_FALSE(pc::inRetrace(ms)) << ms;
    // In a retrace the next change is its end; outside one, the next retrace's start.
    struct Case {
        uint64_t at, edge;
    };
    for (Case c : {Case{0, 1}, Case{1, 14}, Case{13, 14}, Case{14, 15}, Case{15, 28}, Case{27, 28},
                   Case{1399, 1400}, Case{1400, 1401}})
        EXPECT_EQ(pc::nextRetraceEdge(c.at), c.edge) << c.at;
}

TEST_F(VideoTest, TextModeShowsBlack)
{
    vbe(0x4F02, 0x101);
    pc::card().vram[0] = 5;
    // Pixel 0 holds index 5, whose red is at dac[15]; a 6-bit 63 shows as 255 in graphics mode and
    // as 0 once mode 3 has turned graphics off.
    pc::card().dac[15] = 63;
    EXPECT_EQ(pc::visibleRgb()[0], 255);
    pc::Regs r;
    r.setAx(0x0003);
    pc::int10(r);
    EXPECT_FALSE(pc::card().graphics);
    EXPECT_EQ(pc::visibleRgb()[0], 0);
}
