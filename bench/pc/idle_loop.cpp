// An event loop with nothing to do, as the programs' own loop runs between events: key peek,
// mouse, clock, then the layer's idle pass. For measuring what idling costs in a window
// (process CPU time over wall time); "cycle" turns the palette every 1/10 s instead.
// Esc ends it.
#include <cstdio>
#include <cstring>

#include "pc/pc.h"

int main(int argc, char** argv)
{
    bool cycle = argc > 1 && std::strcmp(argv[1], "cycle") == 0;
    pc::Regs r;
    r.setAx(0x4F02);
    r.setBx(0x101);
    pc::int10(r);
    // Four bands of 64 colours each, one band per bank of the window.
    for (int bank = 0; bank < 5; ++bank) {
        r = pc::Regs{};
        r.setAx(0x4F05);
        r.setDx(uint16_t(bank));
        pc::int10(r);
        uint8_t* w = pc::realPtr(0xA000, 0);
        for (uint32_t i = 0; i < 0x10000; ++i) {
            uint32_t at = uint32_t(bank) * 0x10000 + i;
            if (at >= 640 * 480)
                break;
            uint32_t x = at % 640, y = at / 640;
            w[i] = uint8_t((x / 10 + y / 120 * 64) & 255);
        }
    }
    uint8_t pal[768];
    for (int i = 0; i < 256; ++i) {
        int band = i / 64, v = i % 64;
        pal[i * 3] = uint8_t(band == 0 || band == 3 ? v : 0);
        pal[i * 3 + 1] = uint8_t(band == 1 || band == 3 ? v : 0);
        pal[i * 3 + 2] = uint8_t(band == 2 || band == 3 ? v : 0);
    }
    int32_t next = pc::clock();
    for (int shift = 0;;) {
        if (cycle && pc::clock() >= next) {
            next += 10;
            ++shift;
            pc::outp(0x3C8, 0);
            for (int i = 0; i < 768; ++i)
                pc::outp(0x3C9, pal[(i + shift * 3) % 768]);
        } else if (!cycle && shift == 0) {
            shift = 1;
            pc::outp(0x3C8, 0);
            for (int i = 0; i < 768; ++i)
                pc::outp(0x3C9, pal[i]);
        }
        r = pc::Regs{};
        r.setAx(0x0100);
        pc::int16(r);
        if (!r.zero) {
            r.setAx(0x0000);
            pc::int16(r);
            if (r.ax() == 0x011B)
                break;
            continue;
        }
        r = pc::Regs{};
        r.setAx(0x0003);
        pc::int33(r);
        pc::idle();
    }
    r = pc::Regs{};
    r.setAx(0x0003);
    pc::int10(r);
    return 0;
}
