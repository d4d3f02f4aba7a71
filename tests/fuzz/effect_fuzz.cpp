// Sound effects: any bytes as a WAV or Creative Voice file through each decoder. What one takes
// must be whole frames at a rate above 0, with a reason whenever it refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pc/ail_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pc::ail;
    bool (*const decoders[])(const uint8_t*, size_t, Pcm&, std::string*) = {decodeWav, decodeVoc,
                                                                            decodeEffect};
    for (auto decode : decoders) {
        Pcm pcm;
        std::string error;
        if (decode(data, size, pcm, &error)) {
            if (pcm.rate <= 0 || (pcm.channels != 1 && pcm.channels != 2) ||
                pcm.samples.size() % size_t(pcm.channels) != 0)
                std::abort();
        } else if (error.empty()) {
            std::abort();
        }
    }
    return 0;
}
