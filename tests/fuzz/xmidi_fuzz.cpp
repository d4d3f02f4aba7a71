// XMIDI songs: any bytes, the first four sequences converted. A song taken holds its events in
// tick order with MIDI channel messages only, none past its end; a refusal gives its reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pc/ail_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pc::ail;
    for (int number = 0; number < 4; ++number) {
        Song song;
        std::string error;
        if (!convertXmidi(data, size, number, song, &error)) {
            if (error.empty())
                std::abort();
            continue;
        }
        uint32_t last = 0;
        for (const MidiEvent& e : song.events) {
            if (e.tick < last || e.tick > song.endTick || e.status < 0x80 || e.status >= 0xF0 ||
                e.a > 127 || e.b > 127)
                std::abort();
            last = e.tick;
        }
    }
    return 0;
}
