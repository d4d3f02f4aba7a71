// The VESA BIOS Extension calls the view port needs: detection, mode information and mode
// setting, bank (window) switching, logical scan-line width and display start. Every call is
// judged by vesaResult, which keeps the text of the last failure for the view port to print.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gvideo.h"
#include "pc/le.h"

// The first 260 bytes of the VBE controller information block.
struct VESAINFO {
    char signature[4];
    uint8_t versionMinor;  // byte 4
    uint8_t versionMajor;  // byte 5
    leu32 oemString;
    leu32 capabilities;
    leu32 videoModes;
    leu16 totalMemory;  // byte 18, in 64 KB units
    leu16 oemSoftwareRev;
    leu32 oemVendorName;
    leu32 oemProductName;
    leu32 oemProductRev;
    uint8_t reserved[222];
    uint8_t oemData[4];
};
static_assert(sizeof(VESAINFO) == 260 && offsetof(VESAINFO, totalMemory) == 18);

// The first 257 bytes of the VBE mode information block.
struct MODEINFO {
    leu16 modeAttributes;    // byte 0
    uint8_t winAAttributes;  // byte 2, bit 0: window usable
    uint8_t winBAttributes;  // byte 3
    leu16 winGranularity;    // byte 4, KB
    leu16 winSize;           // byte 6, KB
    leu16 winASegment;
    leu16 winBSegment;
    leu32 winFuncPtr;
    leu16 bytesPerScanLine;
    leu16 xResolution;
    leu16 yResolution;
    uint8_t xCharSize, yCharSize, numberOfPlanes, bitsPerPixel, numberOfBanks, memoryModel,
        bankSize, numberOfImagePages, reserved1;
    uint8_t redMaskSize, redFieldPosition, greenMaskSize, greenFieldPosition, blueMaskSize,
        blueFieldPosition, rsvdMaskSize, rsvdFieldPosition, directColorModeInfo;
    leu32 physBasePtr;
    leu32 offScreenMemOffset;
    leu16 offScreenMemSize;
    uint8_t reserved2[206];
    uint8_t extra;
};
static_assert(sizeof(MODEINFO) == 257 && offsetof(MODEINFO, bytesPerScanLine) == 16);
static_assert(offsetof(MODEINFO, physBasePtr) == 40 && offsetof(MODEINFO, offScreenMemSize) == 48);

class VesaApi : public GVIDEO {
public:
    short destroy() override;

    // 4F00h; 1 with vesaInfo, versionStr and isInstalled set, else 0.
    static short install();
    static char* getErrorMessage() { return vesaErrorMessage; }
    // Video memory in KB when installed, else 0.
    static int videoMemKB();
    // 4F01h then 4F02h (retried once). A mode whose window granularity does not divide 64 KB
    // cannot be banked and is refused (a granularity of 0 is taken as 64 KB).
    static short setMode(short mode);
    // 1 when AX says the call was supported and succeeded; else 0 with the message set.
    static short vesaResult(INT10_REGS* regs);
    static short getMode(short* mode);
    // Moves the 64 KB window to `bank`; returns the bank really in place.
    static short setBank(short bank);
    static short winSize();
    static short setScanWidth(short* width);
    static short getVirtualSize(short* w, short* h);
    static short setStartPoint(short x, short y);
    static short getStartPoint(short* x, short* y);
    static char* version() { return versionStr; }
    static short isLinearFrame() { return linearFrame; }
    static uint32_t linearFrameAddress() { return frameAddress; }

    static char vesaErrorMessage[256];
    static char versionStr[4];
    static VESAINFO vesaInfo;
    static MODEINFO modeInfo;
    static int16_t isInstalled;
    static int16_t linearFrame;
    static uint32_t frameAddress;
    static int16_t blockPerBank;
};
