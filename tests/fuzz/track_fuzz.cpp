// CD-audio track files: any bytes as a track file through the machine layer's WAV probe and
// reader (the headless front end's), and, when built with HAL_FUZZ_SDL_TRACKS, through the
// window front end's libsndfile reader. A track taken holds whole frames at a rate above 0 and
// never more than the longest track the reader allows; a reader sent to a frame the bytes
// choose gives no more frames than asked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_files.h"
#include "pc/ail_engine.h"
#include "pc/pc.h"
#ifdef HAL_FUZZ_SDL_TRACKS
#include "pc/sdl/tracks.h"
#endif

namespace {

void check(const pc::ail::Pcm& pcm, uint64_t maxFrames)
{
    if (pcm.rate <= 0 || (pcm.channels != 1 && pcm.channels != 2) ||
        pcm.samples.size() % size_t(pcm.channels) != 0 || pcm.frames() > maxFrames)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    fuzz::put("track02.wav", std::string(reinterpret_cast<const char*>(data), size));
    const std::string path = pc::resolvePath("track02.wav");
    uint32_t ms = 0;
    pc::ail::Pcm pcm;
#ifdef HAL_FUZZ_SDL_TRACKS
    if (pc::sdl::probeTrackFile(path, ms) && ms > pc::sdl::kMaxTrackMinutes * 60000u)
        std::abort();
    if (pc::sdl::loadTrackFile(path, pcm))
        check(pcm, uint64_t(pc::sdl::kMaxTrackMinutes) * 60 * uint64_t(pcm.rate));
    std::unique_ptr<pc::ail::TrackReader> reader = pc::sdl::openTrackFile(path);
#else
    const bool probed = pc::ail::probeWavFile(path, ms);
    const bool loaded = pc::ail::loadWavFile(path, pcm);
    if (probed != loaded)
        std::abort();
    if (loaded)
        check(pcm, size);  // a frame takes at least a byte of the file
    std::unique_ptr<pc::ail::TrackReader> reader = pc::ail::openWavFile(path);
#endif
    if (reader) {
        if (reader->rate <= 0 || (reader->channels != 1 && reader->channels != 2))
            std::abort();
        int16_t piece[2 * 600];
        reader->seek(size % 1009);
        if (reader->read(piece, 600) > 600)
            std::abort();
    }
    return 0;
}
