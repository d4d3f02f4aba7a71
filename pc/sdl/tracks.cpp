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

// A track decoded as the mixer reads it, up to the longest track: the frame count in the
// file's header is only its claim, what is there is read.
class SndReader : public pc::ail::TrackReader {
public:
    SndReader(SNDFILE* f, const SF_INFO& info, const std::string& path)
        : f_(f),
          chs_(size_t(info.channels)),
          floats_(isFloat(info)),
          limit_(maxFrames(info)),
          path_(path)
    {
        rate = info.samplerate;
        channels = chs_ >= 2 ? 2 : 1;
    }
    ~SndReader() override { sf_close(f_); }

    size_t read(int16_t* out, size_t frames) override
    {
        size_t done = 0;
        while (done < frames && at_ < limit_) {
            const sf_count_t want =
                std::min<sf_count_t>({sf_count_t(frames - done), limit_ - at_, kPieceFrames});
            shorts_.resize(size_t(want) * chs_);
            if (floats_)
                reals_.resize(shorts_.size());
            const sf_count_t got = floats_ ? sf_readf_float(f_, reals_.data(), want)
                                           : sf_readf_short(f_, shorts_.data(), want);
            if (got <= 0)
                break;
            if (floats_)
                for (size_t i = 0; i < size_t(got) * chs_; ++i)
                    shorts_[i] = fromFloat(reals_[i]);
            // The first two channels are left and right.
            for (size_t k = 0; k < size_t(got); ++k)
                for (size_t c = 0; c < size_t(channels); ++c)
                    out[(done + k) * size_t(channels) + c] = shorts_[k * chs_ + c];
            done += size_t(got);
            at_ += got;
        }
        if (at_ >= limit_ && !told_) {
            float more[kMaxChannels];
            told_ = true;
            if (sf_readf_float(f_, more, 1) > 0)
                std::fprintf(stderr,
                             "sound: the CD-audio file %s is longer than %u minutes; the rest "
                             "is not played\n",
                             path_.c_str(), unsigned(kMaxTrackMinutes));
        }
        return done;
    }
    bool seek(uint64_t frame) override
    {
        if (frame > uint64_t(limit_) || sf_seek(f_, sf_count_t(frame), SEEK_SET) < 0)
            return false;
        at_ = sf_count_t(frame);
        told_ = false;
        return true;
    }

private:
    static constexpr sf_count_t kPieceFrames = 16384;
    SNDFILE* f_;
    size_t chs_;  // the file's channels
    bool floats_;
    sf_count_t limit_;
    sf_count_t at_ = 0;
    bool told_ = false;  // the track's cut was said
    std::string path_;
    std::vector<int16_t> shorts_;
    std::vector<float> reals_;
};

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

std::unique_ptr<pc::ail::TrackReader> openTrackFile(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f)
        return nullptr;
    if (!playable(info)) {
        sf_close(f);
        return nullptr;
    }
    return std::make_unique<SndReader>(f, info, path);
}

bool loadTrackFile(const std::string& path, pc::ail::Pcm& out)
{
    std::unique_ptr<pc::ail::TrackReader> r = openTrackFile(path);
    if (!r)
        return false;
    pc::ail::Pcm pcm;
    pc::ail::readAll(*r, pcm);
    if (pcm.samples.empty())
        return false;
    out = std::move(pcm);
    return true;
}

const pc::ail::TrackCodec& trackCodec()
{
    static const pc::ail::TrackCodec c{probeTrackFile, openTrackFile};
    return c;
}

}  // namespace pc::sdl

// The entry of the tracks module, which the machine layer loads when a track is not WAV.
extern "C" __attribute__((visibility("default"))) const pc::ail::TrackCodec* hal_tracks_codec()
{
    return &pc::sdl::trackCodec();
}
