// CD-audio track files through libsndfile.
#include "pc/sdl/tracks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

#include <sndfile.h>

namespace pc::sdl {

namespace {

// Rates the mixer can resample from, and channels beyond which a file is not music.
constexpr int kMinRate = 1000, kMaxRate = 192000, kMaxChannels = 64;
constexpr sf_count_t kPieceFrames = 16384;

bool playable(const SF_INFO& info)
{
    return info.samplerate >= kMinRate && info.samplerate <= kMaxRate && info.channels >= 1 &&
           info.channels <= kMaxChannels;
}

sf_count_t maxFrames(const SF_INFO& info)
{
    return sf_count_t(kMaxTrackMinutes) * 60 * info.samplerate;
}

// libsndfile does not scale float samples read as 16-bit ones: a tone of amplitude 0.8 would
// read as 0 and +-1.
bool isFloat(const SF_INFO& info)
{
    const int sub = info.format & SF_FORMAT_SUBMASK;
    return sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;
}

int16_t fromFloat(float v)
{
    if (!(v == v))  // NaN
        return 0;
    return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

bool probeTrackFile(const std::string& path, uint32_t& ms)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f)
        return false;
    sf_close(f);
    if (!playable(info) || info.frames <= 0)
        return false;
    const sf_count_t frames = std::min(info.frames, maxFrames(info));
    ms = uint32_t(uint64_t(frames) * 1000 / uint64_t(info.samplerate));
    return true;
}

bool loadTrackFile(const std::string& path, pc::ail::Pcm& out)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f)
        return false;
    if (!playable(info)) {
        sf_close(f);
        return false;
    }
    // The frame count is the file's claim: the samples grow with what is actually read.
    const size_t chs = size_t(info.channels);
    const sf_count_t limit = maxFrames(info);
    const bool floats = isFloat(info);
    pc::ail::Pcm pcm;
    pcm.rate = info.samplerate;
    pcm.channels = chs >= 2 ? 2 : 1;
    std::vector<int16_t> shorts(size_t(kPieceFrames) * chs);
    std::vector<float> reals(floats ? shorts.size() : 0);
    sf_count_t total = 0;
    bool cut = false;
    while (total < limit) {
        const sf_count_t want = std::min(kPieceFrames, limit - total);
        const sf_count_t got =
            floats ? sf_readf_float(f, reals.data(), want) : sf_readf_short(f, shorts.data(), want);
        if (got <= 0)
            break;
        if (floats)
            for (size_t i = 0; i < size_t(got) * chs; ++i)
                shorts[i] = fromFloat(reals[i]);
        if (chs <= 2) {
            pcm.samples.insert(pcm.samples.end(), shorts.begin(),
                               shorts.begin() + std::ptrdiff_t(size_t(got) * chs));
        } else {  // the first two channels are left and right
            for (size_t k = 0; k < size_t(got); ++k)
                pcm.samples.insert(pcm.samples.end(), shorts.begin() + std::ptrdiff_t(k * chs),
                                   shorts.begin() + std::ptrdiff_t(k * chs + 2));
        }
        total += got;
        if (total >= limit) {
            float more[kMaxChannels];
            cut = sf_readf_float(f, more, 1) > 0;
        }
    }
    sf_close(f);
    if (total == 0)
        return false;
    if (cut)
        std::fprintf(stderr,
                     "sound: the CD-audio file %s is longer than %u minutes; the rest is "
                     "not played\n",
                     path.c_str(), unsigned(kMaxTrackMinutes));
    out = std::move(pcm);
    return true;
}

const pc::ail::TrackCodec& trackCodec()
{
    static const pc::ail::TrackCodec c{probeTrackFile, loadTrackFile};
    return c;
}

}  // namespace pc::sdl

// The entry of the tracks module, which the machine layer loads when a track is not WAV.
extern "C" __attribute__((visibility("default"))) const pc::ail::TrackCodec* hal_tracks_codec()
{
    return &pc::sdl::trackCodec();
}
