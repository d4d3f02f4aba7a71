// The VGA/VBE card: video BIOS (int 10h), DAC ports, retrace, and what the screen shows.
#include <cstring>

#include "pc/le.h"
#include "pc/machine.h"

namespace pc {

namespace {

struct ModeDef {
    uint16_t number, width, height;
    uint8_t bytesPerPixel;
};
// Each table entry is looked up by findMode and copied, in this order, into the ROM mode list by
// initCard.
constexpr ModeDef kModes[] = {
    {0x100, 640, 400, 1}, {0x101, 640, 480, 1}, {0x103, 800, 600, 1}, {0x105, 1024, 768, 1},
    {0x110, 640, 480, 2}, {0x111, 640, 480, 2}, {0x112, 640, 480, 4},
};

// Only the low nine bits of `number` are compared, so flag bits are ignored: 0x8101 and 0x4101
// both find mode 0x101.
const ModeDef* findMode(uint16_t number)
{
    for (const auto& m : kModes)
        if (m.number == (number & 0x01FF))
            return &m;
    return nullptr;
}

// Modes missing from the table, such as text mode 3, count as one byte per pixel.
uint8_t bytesPerPixel(const Card& c)
{
    const ModeDef* m = findMode(c.mode);
    return m ? m->bytesPerPixel : 1;
}

// AL 4Fh means the function exists; AH 01h means the call failed.
void vbeFail(Regs& r) { r.setAx(0x014F); }

// A function the tests asked to fail: true (and AX set) while failures are left.
bool injectedFailure(Machine& m, Regs& r, unsigned function)
{
    // failVbe is a mask with one bit per function number, and failVbeCount is the number of
    // failures left. A count of ~0u never runs down, and 0 means none are left.
    if (!(m.settings.failVbe & (1u << function)))
        return false;
    if (m.settings.failVbeCount == 0)
        return false;
    if (m.settings.failVbeCount != ~0u)
        --m.settings.failVbeCount;
    vbeFail(r);
    return true;
}

// Each DAC change bumps the generation, so a reader can tell the palette changed by comparing
// counts.
void dacChanged(Machine& m) { ++m.card.dacGeneration; }

void vbe(Machine& m, Regs& r)
{
    Card& c = m.card;
    const Settings& s = m.settings;
    ++c.vbeCalls;
    unsigned fn = r.al();
    // The range check also keeps the shift in injectedFailure within 16 bits.
    if (!s.vbePresent || fn > 0x0F)
        return;  // no VBE BIOS: AX comes back unchanged (AL != 4Fh)
    if (injectedFailure(m, r, fn))
        return;
    switch (fn) {
        case 0x00: {  // controller information
            uint8_t* p = realPtr(r.es, r.di());
            if (!p)
                return vbeFail(r);
            // The controller block is 256 bytes; fields not set here stay zero.
            std::memset(p, 0, 256);
            std::memcpy(p, "VESA", 4);
            le::put16(p + 4, s.vbeVersion);
            // The far pointers lead to the tables that initCard wrote at segment F000: the OEM
            // string, and the mode list 0x40 bytes after it.
            le::put16(p + 6, uint16_t(kVbeTables & 0xFFFF));  // OEM string far pointer F000:xxxx
            le::put16(p + 8, 0xF000);
            le::put32(p + 10, 0);
            le::put16(p + 14, uint16_t((kVbeTables + 0x40) & 0xFFFF));  // mode list
            le::put16(p + 16, 0xF000);
            // Total memory is given in 64 KB blocks, so vramKB 1024 reports 16.
            le::put16(p + 18, uint16_t(s.vramKB / 64));
            r.setAx(0x004F);
            return;
        }
        case 0x01: {  // mode information
            const ModeDef* md = findMode(r.cx());
            uint8_t* p = realPtr(r.es, r.di());
            if (!md || !p)
                return vbeFail(r);
            std::memset(p, 0, 256);
            le::put16(p + 0, 0x001B);  // supported, colour, graphics, BIOS output
            // 0x07 marks a window as present, readable and writable; a window turned off in
            // settings reports 0.
            p[2] = s.windowA ? 0x07 : 0;
            p[3] = s.windowB ? 0x07 : 0;
            le::put16(p + 4, s.granularityKB);
            // The window size is 64 KB.
            le::put16(p + 6, 64);
            le::put16(p + 8, s.windowA ? 0xA000 : 0);
            le::put16(p + 10, s.windowB ? 0xA000 : 0);
            // Bytes per scan line; 640 pixels at 2 bytes give 1280.
            le::put16(p + 16, uint16_t(md->width * md->bytesPerPixel));
            le::put16(p + 18, md->width);
            le::put16(p + 20, md->height);
            p[22] = 8;
            p[23] = 16;
            p[24] = 1;
            p[25] = uint8_t(md->bytesPerPixel == 1 ? 8 : md->bytesPerPixel == 2 ? 16 : 32);
            p[26] = 1;
            p[27] = md->bytesPerPixel == 1 ? 4 : 6;  // packed pixel / direct colour
            // This is the number of image pages minus one. For 1024 KB at 640x480x1, 1048576 /
            // 307200 is 3, giving 2.
            p[29] = uint8_t(
                s.vramKB * 1024 / (uint32_t(md->width) * md->height * md->bytesPerPixel) - 1);
            p[30] = 1;
            r.setAx(0x004F);
            return;
        }
        case 0x02: {  // set mode
            uint16_t bx = r.bx();
            const ModeDef* md = findMode(bx);
            // Bit 14 asks for a linear frame buffer, which is refused.
            if (!md || (bx & 0x4000))
                return vbeFail(r);  // no linear frame buffer here
            c.mode = bx & 0x01FF;
            c.graphics = true;
            c.width = md->width;
            c.height = md->height;
            c.scanWidth = md->width;
            c.startX = c.startY = 0;
            c.windowPos[0] = c.windowPos[1] = 0;
            // Bit 15 set keeps memory as it is; clear, the whole buffer is emptied.
            if (!(bx & 0x8000))
                c.vram.clear();  // fresh zero pages: no cost for memory the mode never shows
            r.setAx(0x004F);
            return;
        }
        case 0x03:
            r.setBx(c.mode);
            r.setAx(0x004F);
            return;
        case 0x05: {  // window control
            int w = r.bl();
            bool usable = (w == 0 && s.windowA) || (w == 1 && s.windowB);
            if (w > 1 || !usable)
                return vbeFail(r);
            if (r.bh() == 0) {
                uint32_t units = r.dx();
                // The start is computed in 64 bits. With 64 KB granularity, DX=16 starts at 1 MB,
                // which fails on a 1024 KB card.
                uint64_t start = uint64_t(units) * s.granularityKB * 1024;
                if (start >= uint64_t(s.vramKB) * 1024)
                    return vbeFail(r);
                c.windowPos[w] = units;
                // Each log entry packs the window number into the top byte and the position into
                // the low bits.
                if (c.logBanks)
                    c.bankLog.push_back(uint32_t(w) << 24 | units);
            } else if (r.bh() == 1) {
                r.setDx(uint16_t(c.windowPos[w]));
            } else {
                return vbeFail(r);
            }
            r.setAx(0x004F);
            return;
        }
        case 0x06: {  // logical scan line length
            uint8_t bpp = bytesPerPixel(c);
            // BL selects the subfunction: 0 sets the line length in pixels, 2 sets it in bytes,
            // and 1 and 3 only read back.
            switch (r.bl()) {
                case 0x00:
                    c.scanWidth = r.cx();
                    break;
                case 0x01:
                    break;
                case 0x02:
                    c.scanWidth = uint16_t(r.cx() / bpp);
                    break;
                case 0x03:
                    break;
                default:
                    return vbeFail(r);
            }
            if (r.bl() == 0x03) {
                r.setBx(uint16_t(0xFFFF));
                // For BL=3, the largest values are reported: BX 0xFFFF bytes and CX 0x7FFF / bpp
                // pixels.
                r.setCx(uint16_t(0x7FFF / bpp));
            } else {
                r.setBx(uint16_t(c.scanWidth * bpp));
                r.setCx(c.scanWidth);
            }
            // A zero scanWidth counts as 1 to avoid a division by zero. With 1024 KB at 640 bytes
            // a line, 1638 lines; larger counts are capped at 0xFFFF.
            uint32_t lines =
                uint32_t(s.vramKB) * 1024 / (uint32_t(c.scanWidth ? c.scanWidth : 1) * bpp);
            r.setDx(uint16_t(lines > 0xFFFF ? 0xFFFF : lines));
            r.setAx(0x004F);
            return;
        }
        case 0x07:  // display start
            // BL 80h, set during retrace, is handled the same as BL 00h.
            if (r.bl() == 0x00 || r.bl() == 0x80) {
                c.startX = r.cx();
                c.startY = r.dx();
            } else if (r.bl() == 0x01) {
                r.setBh(0);
                r.setCx(c.startX);
                r.setDx(c.startY);
            } else {
                return vbeFail(r);
            }
            r.setAx(0x004F);
            return;
        default:
            return vbeFail(r);
    }
}

}  // namespace

void initCard(Machine& m)
{
    Card& c = m.card;
    // The buffer is 64 KB larger than vramKB. visibleIndices and visibleRgb take size minus
    // 0x10000 as the end of video memory, so only vramKB of it is ever shown.
    c.vram.assign(size_t(m.settings.vramKB) * 1024 + 0x10000);
    // ROM tables: the 8x8 font, and the taller ones made by doubling its rows.
    std::memcpy(&m.conventional[kFont8x8], kFont8x8Glyphs, sizeof kFont8x8Glyphs);
    // The 16-row font repeats each 8x8 row twice. The 14-row font leaves rows 0 and 13 blank and
    // maps the 12 middle rows through (y-1)*8/12: y=1 and y=2 take row 0, y=3 takes row 1, and
    // y=12 takes row 7.
    for (int g = 0; g < 256; ++g) {
        for (int y = 0; y < 16; ++y)
            m.conventional[kFont8x16 + g * 16 + y] = kFont8x8Glyphs[g * 8 + y / 2];
        for (int y = 0; y < 14; ++y)
            m.conventional[kFont8x14 + g * 14 + y] =
                y == 0 || y == 13 ? 0 : kFont8x8Glyphs[g * 8 + (y - 1) * 8 / 12];
    }
    // The OEM string, including its terminating zero, goes where function 00h's OEM pointer leads.
    const char oem[] = "PC machine layer VGA";
    std::memcpy(&m.conventional[kVbeTables], oem, sizeof oem);
    uint8_t* list = &m.conventional[kVbeTables + 0x40];
    int i = 0;
    for (const auto& md : kModes)
        le::put16(list + 2 * i++, md.number);
    // A 0xFFFF entry ends the mode list.
    le::put16(list + 2 * i, 0xFFFF);
}

void biosInt10(Regs& r)
{
    Machine& m = machine();
    Card& c = m.card;
    if (r.ah() == 0x4F)
        return vbe(m, r);
    switch (r.ah()) {
        // Every other mode number is ignored, leaving the card as it was.
        case 0x00:  // set mode: only text mode 3 is of use
            if ((r.al() & 0x7F) == 0x03) {
                c.mode = 3;
                c.graphics = false;
                c.startX = c.startY = 0;
                frontend().textMode();
            }
            return;
        case 0x10:
            switch (r.al()) {
                case 0x10: {
                    // The index is the low byte of BX, and each component is masked to 6 bits.
                    // Every palette write also bumps the generation and polls the front end.
                    uint8_t* e = &c.dac[(r.bx() & 0xFF) * 3];
                    e[0] = r.dh() & 63;
                    e[1] = r.ch() & 63;
                    e[2] = r.cl() & 63;
                    dacChanged(m);
                    frontend().poll(Poll::Palette);
                    return;
                }
                case 0x12: {  // set a block from ES:DX
                    const uint8_t* p = realPtr(r.es, r.dx());
                    if (!p)
                        return;
                    // At most 256 entries are set, and the index wraps through &0xFF: BX=250 with
                    // CX=10 writes entries 250 to 255, then 0 to 3.
                    for (unsigned i = 0; i < r.cx() && i < 256; ++i)
                        for (int k = 0; k < 3; ++k)
                            c.dac[((r.bx() + i) & 0xFF) * 3 + k] = p[i * 3 + k] & 63;
                    dacChanged(m);
                    frontend().poll(Poll::Palette);
                    return;
                }
                case 0x15: {
                    const uint8_t* e = &c.dac[r.bl() * 3];
                    r.setDh(e[0]);
                    r.setCh(e[1]);
                    r.setCl(e[2]);
                    return;
                }
                case 0x17: {
                    uint8_t* p = realPtr(r.es, r.dx());
                    if (!p)
                        return;
                    // This read uses the same cap and wrap as the block write.
                    for (unsigned i = 0; i < r.cx() && i < 256; ++i)
                        for (int k = 0; k < 3; ++k)
                            p[i * 3 + k] = c.dac[((r.bx() + i) & 0xFF) * 3 + k];
                    return;
                }
                default:
                    return;
            }
        case 0x11:
            // The font's address is returned as a segment and offset pair in ES:BP. DL=24 reports
            // 25 text rows.
            if (r.al() == 0x30) {
                uint32_t addr = 0;
                uint16_t height = 0;
                switch (r.bh()) {
                    case 2:
                        addr = kFont8x14;
                        height = 14;
                        break;
                    case 3:
                        addr = kFont8x8;
                        height = 8;
                        break;
                    case 6:
                        addr = kFont8x16;
                        height = 16;
                        break;
                    default:
                        return;
                }
                r.es = uint16_t(addr >> 4);
                r.ebp = addr & 0xF;
                r.setCx(height);
                r.setDl(24);
            }
            return;
        default:
            return;
    }
}

// Calls go on to the handler stored in vector 0xFC, and nothing happens if that vector is empty.
// Only 4F02h is changed: the mode is set with bit 15, so the handler keeps memory as it is, and
// then memory is cleared here through window A.
void videoFixHandler(Regs& r)
{
    Machine& m = machine();
    Handler bios = m.vectors[0xFC];
    if (!bios)
        return;
    if (r.ax() != 0x4F02) {
        bios(r);
        return;
    }
    // The window calls below use their own registers. Restoring `saved` gives the caller back its
    // registers, with only AX changed to the mode set's status.
    Regs saved = r;
    r.setBx(uint16_t(r.bx() | 0x8000));
    bios(r);
    uint16_t status = r.ax();
    // Clear the first 640 KB bank by bank through window A, then put the window back.
    for (uint16_t bank = 0; bank < 10; ++bank) {
        Regs w;
        w.setAx(0x4F05);
        w.setBx(0);
        w.setDx(bank);
        bios(w);
        // Each pass moves window A to position `bank` with 4F05h and zeroes 64 KB at A000:0000.
        std::memset(realPtr(0xA000, 0), 0, 0x10000);
    }
    Regs w;
    w.setAx(0x4F05);
    w.setBx(0);
    w.setDx(0);
    bios(w);
    r = saved;
    r.setAx(status);
}

// ------------------------------------------------------------------------------------------
uint8_t inp(uint16_t port)
{
    Machine& m = machine();
    switch (port) {
        // Bit 3 (0x08) is the vertical retrace flag. The front end is polled first, then asked for
        // the time that decides the flag.
        case 0x3DA: {
            Frontend& f = frontend();
            f.poll(Poll::Retrace);
            return inRetrace(f.nowMs()) ? 0x08 : 0x00;
        }
        case 0x3C9: {
            // After the third component of an entry is read, the read index moves to the next
            // entry.
            uint8_t v = m.card.dac[m.dacReadIndex * 3 + m.dacReadComponent];
            if (++m.dacReadComponent == 3) {
                m.dacReadComponent = 0;
                ++m.dacReadIndex;
            }
            return v;
        }
        case 0x3C8:
            return m.dacWriteIndex;
        default:
            // Ports not handled here read as 0xFF.
            return 0xFF;
    }
}

void outp(uint16_t port, uint8_t value)
{
    Machine& m = machine();
    switch (port) {
        case 0x3C8:
            m.dacWriteIndex = value;
            m.dacWriteComponent = 0;
            break;
        case 0x3C7:
            m.dacReadIndex = value;
            m.dacReadComponent = 0;
            break;
        case 0x3C9:
            // The generation is bumped only after an entry's third component, so each full entry
            // written counts as one change.
            m.card.dac[m.dacWriteIndex * 3 + m.dacWriteComponent] = value & 63;
            if (++m.dacWriteComponent == 3) {
                m.dacWriteComponent = 0;
                ++m.dacWriteIndex;  // wraps at 256
                dacChanged(m);
            }
            break;
        default:
            break;
    }
}

// ------------------------------------------------------------------------------------------
std::vector<uint8_t> visibleIndices()
{
    // The result is always width x height bytes; in text mode or a mode wider than 8 bits it is
    // all zeros. Row y starts at (startY + y) * scanWidth + startX. A row starting past the end
    // stops the copy, a row crossing the end is cut short, and everything not copied stays 0.
    const Card& c = card();
    std::vector<uint8_t> out(size_t(c.width) * c.height, 0);
    if (!c.graphics || bytesPerPixel(c) != 1)
        return out;
    size_t limit = c.vram.size() - 0x10000;
    for (int y = 0; y < c.height; ++y) {
        size_t row = (size_t(c.startY) + y) * c.scanWidth + c.startX;
        if (row >= limit)
            break;
        size_t n = std::min<size_t>(c.width, limit - row);
        std::memcpy(&out[size_t(y) * c.width], &c.vram[row], n);
    }
    return out;
}

std::vector<uint8_t> visibleRgb()
{
    const Card& c = card();
    std::vector<uint8_t> out(size_t(c.width) * c.height * 3, 0);
    if (!c.graphics)
        return out;
    uint8_t bpp = bytesPerPixel(c);
    // Each 6-bit DAC value is widened to 8 bits: 63 becomes 252|3 = 255, and 32 becomes 130.
    if (bpp == 1) {
        uint8_t rgb[768];
        for (int i = 0; i < 768; ++i)
            rgb[i] = uint8_t(c.dac[i] << 2 | c.dac[i] >> 4);
        std::vector<uint8_t> idx = visibleIndices();
        for (size_t i = 0; i < idx.size(); ++i)
            std::memcpy(&out[i * 3], &rgb[idx[i] * 3], 3);
        return out;
    }
    size_t limit = c.vram.size() - 0x10000;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            size_t at = ((size_t(c.startY) + y) * c.scanWidth + c.startX + x) * bpp;
            // Pixels past the end of video memory stay black.
            if (at + bpp > limit)
                continue;
            uint8_t* o = &out[(size_t(y) * c.width + x) * 3];
            if (bpp == 2) {
                const uint16_t v = le::getU16(&c.vram[at]);
                // In 5:6:5 pixels the top bits are repeated into the low bits, so red 31 becomes
                // 255.
                int r5 = v >> 11, g6 = (v >> 5) & 63, b5 = v & 31;
                o[0] = uint8_t(r5 << 3 | r5 >> 2);
                o[1] = uint8_t(g6 << 2 | g6 >> 4);
                o[2] = uint8_t(b5 << 3 | b5 >> 2);
            } else {
                // 32-bit pixels are stored blue, green, red in memory, so they are swapped to RGB
                // here.
                o[0] = c.vram[at + 2];
                o[1] = c.vram[at + 1];
                o[2] = c.vram[at + 0];
            }
        }
    }
    return out;
}

}  // namespace pc
