// State of the emulated machine shared by the layer's own modules. Not for code outside pc/.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>

#include "pc/pc.h"

namespace pc {

struct DosBlock {
    uint32_t linear;  // start in the first megabyte
    uint32_t paragraphs;
};

struct Machine {
    Settings settings;
    Card card;
    ZeroedMemory conventional = ZeroedMemory(kConventionalSize);
    std::array<Handler, 256> vectors{};
    std::map<uint16_t, DosBlock> dosBlocks;  // by selector
    uint16_t nextSelector = 0x0100;

    // DAC port state.
    uint8_t dacWriteIndex = 0, dacWriteComponent = 0;
    uint8_t dacReadIndex = 0, dacReadComponent = 0;

    // Keyboard and mouse.
    std::deque<uint16_t> keys;
    Typematic typematic;
    int mouseX = 320, mouseY = 240;
    int mickeyX = 0, mickeyY = 0;
    unsigned buttons = 0;
    int cursorHidden = 1;

    uint32_t randState = 1;
    CriticalErrorHandler criticalHandler = nullptr;
    uint32_t vbeFailuresLeft = 0;
    WriteStep failStep = WriteStep::Any;          // safe file writing: step that fails ...
    int failStepsLeft = 0;                        // ... after this many more such steps (0: none)
    void (*watchWriteStep)(WriteStep) = nullptr;  // runs as each step is about to be taken
    bool unnamedTemps = true;                     // temporaries are made without a name first
    int (*hostRename)(const char*, const char*) = nullptr;  // the rename into place (tests)

    std::unique_ptr<Frontend> frontend;
};

Machine& machine();
void initCard(Machine& m);  // video memory, ROM font tables
void applyEnvironment(Settings& s);
// A numeric setting from the environment: false when it is not set, and false with a line on
// standard error when it is not a number from min to max (the setting keeps its default).
bool envNumber(const char* name, uint64_t min, uint64_t max, uint64_t& out);
bool isHeadlessDefault();

// The vertical retrace as port 3DAh shows it, on the front end's clock: about 70 a second,
// each a millisecond long.
constexpr uint64_t kRetracePeriodMs = 14;
inline bool inRetrace(uint64_t ms) { return ms % kRetracePeriodMs == 0; }
// The first millisecond after `ms` at which the retrace bit reads otherwise than at `ms`.
inline uint64_t nextRetraceEdge(uint64_t ms)
{
    return inRetrace(ms) ? ms + 1 : (ms / kRetracePeriodMs + 1) * kRetracePeriodMs;
}

// Modules of the layer, built beside it when the build has the window front end.
constexpr const char* kWindowModule = "hal_window.so";  // hal_window_frontend: FrontendFactory
constexpr const char* kTracksModule = "hal_tracks.so";  // hal_tracks_codec: const TrackCodec*()
// A symbol of a module (loaded once and kept); nullptr with the reason in `why`.
void* moduleSymbol(const char* module, const char* symbol, std::string& why);

// ROM area of the first megabyte where the font tables and VBE tables live.
constexpr uint32_t kFont8x8 = 0xFA000;    // 256 x 8 bytes
constexpr uint32_t kFont8x14 = 0xF8000;   // 256 x 14 bytes
constexpr uint32_t kFont8x16 = 0xF6000;   // 256 x 16 bytes
constexpr uint32_t kVbeTables = 0xF5000;  // OEM string and mode list
extern const uint8_t kFont8x8Glyphs[256 * 8];

}  // namespace pc
