#include "gvideo.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "dpmi.h"
#include "pc/le.h"
#include "pc/pc.h"

Font* GVIDEO::sysFont = nullptr;

short GVIDEO::destroy()
{
    delete this;
    return 1;
}

namespace {

// The DPMI real-mode call structure (function 0300h): 50 bytes.
constexpr int kRmEdi = 0x00, kRmEsi = 0x04, kRmEbp = 0x08, kRmEbx = 0x10, kRmEdx = 0x14,
              kRmEcx = 0x18, kRmEax = 0x1C, kRmEs = 0x22, kRmDs = 0x24, kRmSize = 0x32;

// Start of the next vertical retrace: the status bit clears, then sets.
void waitRetrace()
{
    while (pc::inp(0x3DA) & 0x08) {
    }
    while (!(pc::inp(0x3DA) & 0x08)) {
    }
}

}  // namespace

void GVIDEO::int10(INT10_REGS* regs)
{
    // The registers cross into the structure and back one at a time, through volatile reads:
    // each side writes them field by field, and reads merged into one vector load would each
    // wait for several pending stores to reach the cache. A bank switch passes here, and
    // spent most of its time so waiting.
    const volatile INT10_REGS& in = *regs;
    uint8_t rm[kRmSize] = {};
    le::put32(rm + kRmEdi, in.edi);
    le::put32(rm + kRmEsi, in.esi);
    le::put32(rm + kRmEbp, in.ebp);
    le::put32(rm + kRmEbx, in.ebx);
    le::put32(rm + kRmEdx, in.edx);
    le::put32(rm + kRmEcx, in.ecx);
    le::put32(rm + kRmEax, in.eax);
    le::put16(rm + kRmEs, uint16_t(in.es));
    le::put16(rm + kRmDs, uint16_t(in.ds));

    pc::Regs r;
    r.setAx(0x0300);
    r.setBx(0x0010);  // BL = interrupt 10h, BH = 0
    r.setCx(0);       // no stack words
    r.ptr = rm;
    pc::int31(r);

    const volatile uint8_t* out = rm;
    auto get = [&](int at, int bytes) {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = v << 8 | out[at + i];
        return v;
    };
    regs->eax = get(kRmEax, 4);
    regs->ebx = get(kRmEbx, 4);
    regs->ecx = get(kRmEcx, 4);
    regs->edx = get(kRmEdx, 4);
    regs->esi = get(kRmEsi, 4);
    regs->edi = get(kRmEdi, 4);
    regs->ebp = get(kRmEbp, 4);
    regs->ds = get(kRmDs, 2);
    regs->es = get(kRmEs, 2);
}

void GVIDEO::getDAC(short index, uint8_t* r, uint8_t* g, uint8_t* b)
{
    pc::Regs regs;
    regs.setAx(0x1015);
    regs.setBl(uint8_t(index));
    pc::int10(regs);
    *r = regs.dh();
    *g = regs.ch();
    *b = regs.cl();
}

void GVIDEO::setDAC(short index, uint8_t r, uint8_t g, uint8_t b)
{
    pc::Regs regs;
    regs.setAx(0x1010);
    regs.setBx(uint16_t(index));
    regs.setDh(r);
    regs.setCh(g);
    regs.setCl(b);
    pc::int10(regs);
}

void GVIDEO::getPalette(char* pal)
{
    RealPointer rp;
    uint8_t* block = allocate_dos_memory(&rp, 768);
    if (!block)
        return;
    INT10_REGS regs;
    regs.eax = 0x1017;
    regs.ebx = 0;
    regs.ecx = 256;
    regs.edx = 0;
    regs.es = rp.segment;
    int10(&regs);
    std::memcpy(pal, block, 768);
    free_dos_memory(&rp);
}

void GVIDEO::setPalette(const char* pal, short start, short count)
{
    GASSERT(count <= 256, "gvideo", __LINE__);
    pc::outp(0x3C8, uint8_t(start));
    for (int i = 0; i < count * 3; ++i)
        pc::outp(0x3C9, uint8_t(pal[i]));
}

void GVIDEO::setPalette(const char* pal)
{
    waitRetrace();
    setPalette(pal, 0, 85);
    waitRetrace();
    setPalette(pal + 255, 85, 85);
    waitRetrace();
    setPalette(pal + 510, 170, 86);
}

void GVIDEO::initBiosFont(uint8_t type)
{
    int16_t height;
    switch (type) {
        case 2:
            height = 14;
            break;
        case 6:
            height = 16;
            break;
        default:
            type = 3;
            height = 8;
            break;
    }
    Font* font = static_cast<Font*>(std::malloc(sizeof(Font)));
    char* buffer = static_cast<char*>(std::malloc(size_t(height)));
    if (!font || !buffer) {  // keep the font we have
        std::free(font);
        std::free(buffer);
        return;
    }
    new (font) Font;
    font->kind = 'm';
    font->width = 8;
    font->height = height;
    font->buffer = buffer;
    font->bytesPerGlyph = height;
    font->getGlyph = getBiosFont;

    INT10_REGS regs;
    regs.eax = 0x1130;
    regs.ebx = uint32_t(type) << 8;
    int10(&regs);
    font->address = (regs.es & 0xFFFF) * 16u + (regs.ebp & 0xFFFF);

    if (sysFont) {
        std::free(sysFont->buffer);
        std::free(sysFont);
    }
    sysFont = font;
}

short getBiosFont(Font* font, short code)
{
    const int n = font->bytesPerGlyph;
    const uint8_t* table = pc::linearPtr(font->address);
    const uint32_t at = font->address + uint32_t(code) * uint32_t(n);
    if (code < 0 || code > 255 || !table || at + uint32_t(n) > pc::kConventionalSize)
        std::memset(font->buffer, 0, size_t(n));
    else
        std::memcpy(font->buffer, pc::linearPtr(at), size_t(n));
    return font->width;
}
