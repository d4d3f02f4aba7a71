// Test program: opens 640x480x256 through VBE calls only, sets a palette through the DAC
// ports, draws colour bars and a frame across bank boundaries, then waits for a key.
#include <cstring>

#include "pc/pc.h"

namespace {

void setBank(int bank)
{
    pc::Regs r;
    r.setAx(0x4F05);
    r.setBx(0);
    r.setDx(uint16_t(bank));  // 64 KB granularity: one unit per bank
    pc::int10(r);
}

void putPixel(int x, int y, uint8_t c)
{
    uint32_t at = uint32_t(y) * 640 + uint32_t(x);
    setBank(int(at >> 16));
    pc::realPtr(0xA000, 0)[at & 0xFFFF] = c;
}

}  // namespace

int main()
{
    pc::Regs r;
    r.setAx(0x4F02);
    r.setBx(0x101);
    pc::int10(r);
    if (r.ax() != 0x004F)
        return 2;
    pc::outp(0x3C8, 0);
    for (int i = 0; i < 256; ++i) {
        pc::outp(0x3C9, uint8_t(i < 64 ? i : 0));                     // red ramp on 0..63
        pc::outp(0x3C9, uint8_t(i >= 64 && i < 128 ? i - 64 : 0));    // green on 64..127
        pc::outp(0x3C9, uint8_t(i >= 128 && i < 192 ? i - 128 : 0));  // blue on 128..191
    }
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            putPixel(x, y, uint8_t(x / 160 * 64 + y * 63 / 479));
    for (int x = 0; x < 640; ++x) {
        putPixel(x, 0, 63);
        putPixel(x, 479, 63);
    }
    pc::Regs k;
    k.setAh(0x00);
    pc::int16(k);  // wait for a key
    return k.ax() == 0x011B ? 0 : 1;
}
