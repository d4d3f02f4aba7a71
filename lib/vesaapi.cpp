#include "vesaapi.h"

#include <cstring>

#include "dpmi.h"

char VesaApi::vesaErrorMessage[256] = "";
char VesaApi::versionStr[4] = "";
VESAINFO VesaApi::vesaInfo = {};
MODEINFO VesaApi::modeInfo = {};
int16_t VesaApi::isInstalled = 0;
int16_t VesaApi::linearFrame = 0;
uint32_t VesaApi::frameAddress = 0;
int16_t VesaApi::blockPerBank = 1;

short VesaApi::destroy()
{
    delete this;
    return 1;
}

namespace {

void clearMessage() { VesaApi::vesaErrorMessage[0] = '\0'; }

// A register block for a call with ES:DI pointing at a DOS block.
INT10_REGS withBlock(uint16_t ax, const RealPointer& rp)
{
    INT10_REGS r;
    r.eax = ax;
    r.es = rp.segment;
    r.ds = rp.segment;
    r.edi = 0;
    return r;
}

bool windowUsable(uint8_t attributes) { return attributes & 1; }

}  // namespace

short VesaApi::vesaResult(INT10_REGS* regs)
{
    if ((regs->eax & 0xFF) != 0x4F) {
        std::strcpy(vesaErrorMessage, "Unsupported VESA function!");
        return 0;
    }
    if ((regs->eax & 0xFF00) != 0) {
        std::strcpy(vesaErrorMessage, "VESA function failed!");
        return 0;
    }
    clearMessage();
    return 1;
}

short VesaApi::install()
{
    clearMessage();
    isInstalled = 0;
    RealPointer rp;
    uint8_t* block = allocate_dos_memory(&rp, sizeof(VESAINFO));
    if (!block)
        return 0;
    INT10_REGS r = withBlock(0x4F00, rp);
    int10(&r);
    if (!vesaResult(&r)) {
        free_dos_memory(&rp);
        return 0;
    }
    std::memcpy(&vesaInfo, block, sizeof vesaInfo);
    free_dos_memory(&rp);
    versionStr[0] = char('0' + vesaInfo.versionMajor);
    versionStr[1] = char('0' + vesaInfo.versionMinor);
    versionStr[2] = '\0';
    isInstalled = 1;
    return 1;
}

int VesaApi::videoMemKB() { return isInstalled ? int(vesaInfo.totalMemory) * 64 : 0; }

short VesaApi::setMode(short mode)
{
    RealPointer rp;
    uint8_t* block = allocate_dos_memory(&rp, sizeof(MODEINFO));
    if (!block)
        return 0;
    clearMessage();
    INT10_REGS r = withBlock(0x4F01, rp);
    r.ecx = uint16_t(mode);
    int10(&r);
    if (!vesaResult(&r)) {
        free_dos_memory(&rp);
        return 0;
    }
    MODEINFO info;
    std::memcpy(&info, block, sizeof info);
    free_dos_memory(&rp);
    // A granularity of 0 is taken as 64 KB. One above 64 KB cannot place a bank at all, and
    // one that does not divide 64 KB is refused too rather than banked by the whole quotient:
    // 24 KB would give 2 units a bank, banks 48 KB apart that draw over each other.
    const unsigned granularity = info.winGranularity ? unsigned(info.winGranularity) : 64u;
    if (granularity > 64 || 64 % granularity != 0) {
        std::strcpy(vesaErrorMessage, "Unsupported window granularity!");
        return 0;
    }
    linearFrame = 0;  // always the banked window at A000h

    for (int attempt = 0; attempt < 2; ++attempt) {
        INT10_REGS s;
        s.eax = 0x4F02;
        s.ebx = uint16_t(mode);
        int10(&s);
        if (vesaResult(&s)) {
            // The mode's information and banking are taken only once the card has set it, not
            // before: a refused mode would leave the banks of the mode still in force placed by
            // another mode's granularity and windows.
            modeInfo = info;
            blockPerBank = int16_t(64 / granularity);
            return 1;
        }
    }
    return 0;
}

short VesaApi::getMode(short* mode)
{
    clearMessage();
    INT10_REGS r;
    r.eax = 0x4F03;
    int10(&r);
    if (!vesaResult(&r))
        return 0;
    *mode = short(r.ebx & 0xFFFF);
    return 1;
}

short VesaApi::setBank(short bank)
{
    clearMessage();
    short result = 1;
    const bool a = windowUsable(modeInfo.winAAttributes);
    const bool b = windowUsable(modeInfo.winBAttributes);
    const uint16_t position = uint16_t(blockPerBank * bank);
    for (int window = 0; window < 2; ++window) {
        if (!(window == 0 ? a : b))
            continue;
        INT10_REGS r;
        r.eax = 0x4F05;
        r.ebx = uint32_t(window);  // BH = 0: set
        r.edx = position;
        int10(&r);
        if (!vesaResult(&r))
            result = 0;
    }
    if (result)
        return bank;
    INT10_REGS r;
    r.eax = 0x4F05;
    r.ebx = 0x0100u | (a ? 0u : 1u);  // BH = 1: get
    int10(&r);
    return short((r.edx & 0xFFFF) / uint16_t(blockPerBank));
}

short VesaApi::winSize() { return short(modeInfo.winSize); }

short VesaApi::setScanWidth(short* width)
{
    clearMessage();
    INT10_REGS r;
    r.eax = 0x4F06;
    r.ebx = 0x00;
    r.ecx = uint16_t(*width);
    int10(&r);
    if (!vesaResult(&r))
        return 0;
    *width = short(r.ecx & 0xFFFF);
    return 1;
}

short VesaApi::getVirtualSize(short* w, short* h)
{
    clearMessage();
    INT10_REGS r;
    r.eax = 0x4F06;
    r.ebx = 0x01;
    int10(&r);
    if (!vesaResult(&r))
        return 0;
    *w = short(r.ecx & 0xFFFF);
    *h = short(r.edx & 0xFFFF);
    return 1;
}

short VesaApi::setStartPoint(short x, short y)
{
    clearMessage();
    INT10_REGS r;
    r.eax = 0x4F07;
    r.ebx = 0x0000;
    r.ecx = uint16_t(x);
    r.edx = uint16_t(y);
    int10(&r);
    return vesaResult(&r);
}

short VesaApi::getStartPoint(short* x, short* y)
{
    clearMessage();
    INT10_REGS r;
    r.eax = 0x4F07;
    r.ebx = 0x0001;
    int10(&r);
    if (!vesaResult(&r))
        return 0;
    *x = short(r.ecx & 0xFFFF);
    *y = short(r.edx & 0xFFFF);
    return 1;
}
