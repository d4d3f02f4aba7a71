// The sound library's music player and mixer: where time moves for the sequences, samples and
// CD track that play.
#include <algorithm>

#include "pc/ail_library.h"
#include "pc/pc.h"

namespace pc::ail {

// ---------------------------------------------------------------------------------------------
// The music player.
void allOff(Library& L, AilSequence& s)
{
    for (int ch = 0; ch < 16; ++ch)
        for (int k = 0; k < 128; ++k)
            if (s.sounding[ch][k]) {
                s.sounding[ch][k] = 0;
                if (L.synth)
                    L.synth->send(uint8_t(0x80 | ch), uint8_t(k), 0);
            }
}

void rewind(AilSequence& s)
{
    s.next = 0;
    s.tick = 0;
    s.loopStack.clear();
}

namespace {

void dispatch(Library& L, AilSequence& s, const MidiEvent& e)
{
    uint8_t type = e.status & 0xF0, ch = e.status & 0x0F;
    if (type == 0xB0 && e.a >= 110 && e.a <= 120)
        return;  // the player's own controllers
    if (type == 0x90)
        s.sounding[ch][e.a] = 1;
    if (type == 0x80)
        s.sounding[ch][e.a] = 0;
    if (L.synth)
        L.synth->send(e.status, e.a, e.b);
}

void advanceSequence(Library& L, AilSequence& s, double ticks)
{
    double target = s.tick + ticks;
    const auto& ev = s.song.events;
    for (;;) {
        bool jumped = false;
        while (s.next < ev.size() && ev[s.next].tick <= target) {
            const MidiEvent& e = ev[s.next++];
            if ((e.status & 0xF0) == 0xB0 && e.a == kCcLoopStart) {
                if (s.loopStack.size() == 4)
                    s.loopStack.pop_back();
                s.loopStack.push_back({s.next, e.tick, e.b});
            } else if ((e.status & 0xF0) == 0xB0 && e.a == kCcLoopEnd) {
                if (s.loopStack.empty())
                    continue;
                AilSequence::Loop& top = s.loopStack.back();
                // A loop of no length would never let time pass; it is left at once.
                if (e.b < 64 || top.tick == e.tick) {
                    s.loopStack.pop_back();
                } else if (top.left == 0 || --top.left > 0) {
                    allOff(L, s);
                    target = top.tick + (target - e.tick);
                    s.next = top.index;
                    jumped = true;
                    break;
                } else {
                    s.loopStack.pop_back();
                }
            } else {
                dispatch(L, s, e);
            }
        }
        if (jumped)
            continue;
        if (s.next >= ev.size() && target >= s.song.endTick) {
            allOff(L, s);
            if (s.loops == 1 || s.song.endTick == 0) {
                s.status = kSeqDone;
                rewind(s);
                return;
            }
            if (s.loops > 1)
                --s.loops;
            target -= s.song.endTick;
            rewind(s);
            continue;
        }
        break;
    }
    s.tick = target;
}

// ---------------------------------------------------------------------------------------------
// The mixer.

// Brings a sample that ran past the end of its `len` frames back into them, once for each play
// left; false when it has ended: then it is done, at its start.
inline bool wrapSample(AilSample& c, size_t len)
{
    while (c.pos >= double(len)) {
        if (c.loops == 1 || len == 0) {
            c.status = kSmpDone;
            c.pos = 0;
            return false;
        }
        if (c.loops > 1)
            --c.loops;
        c.pos -= double(len);
    }
    return true;
}

void advanceSample(AilSample& c, uint64_t frames)
{
    c.pos += double(frames) * c.pcm.rate / kMixRate;
    wrapSample(c, c.pcm.frames());
}

void mixSample(AilSample& c, float* out, int frames)
{
    size_t len = c.pcm.frames();
    double step = double(c.pcm.rate) / kMixRate;
    float vol = float(c.volume) / float(kMaxVolume) / 32768.0f;
    const int16_t* p = c.pcm.samples.data();
    int chs = c.pcm.channels;
    for (int i = 0; i < frames; ++i) {
        // A sound shorter than one step wraps more than once.
        if (!wrapSample(c, len))
            return;
        size_t at = size_t(c.pos);
        float frac = float(c.pos - double(at));
        size_t nx = at + 1 < len ? at + 1 : (c.loops == 1 ? at : 0);
        float l0 = p[at * chs], l1 = p[nx * chs];
        float r0 = p[at * chs + chs - 1], r1 = p[nx * chs + chs - 1];
        out[2 * i] += (l0 + (l1 - l0) * frac) * vol;
        out[2 * i + 1] += (r0 + (r1 - r0) * frac) * vol;
        c.pos += step;
    }
}

}  // namespace

// Decodes the piece of the track that holds frame `at`; false at the track's end (or where its
// file is damaged), from where it is silent.
bool fillPiece(CdPlayer& cd, uint64_t at)
{
    if (cd.exhausted)
        return false;
    TrackReader& t = *cd.track;
    if (at != cd.readAt) {
        if (!t.seek(at)) {
            cd.exhausted = true;
            return false;
        }
        cd.readAt = at;
    }
    cd.piece.resize(kTrackPieceFrames * size_t(t.channels));
    const size_t got = t.read(cd.piece.data(), kTrackPieceFrames);
    if (got == 0) {
        cd.exhausted = true;
        return false;
    }
    cd.pieceAt = at;
    cd.pieceFrames = got;
    cd.readAt = at + got;
    return true;
}

namespace {

void runCd(CdPlayer& cd, float* out, int frames)
{
    uint64_t n = std::min<uint64_t>(uint64_t(frames), cd.length - cd.played);
    if (out && cd.track) {
        const double step = double(cd.track->rate) / kMixRate;
        const size_t chs = size_t(cd.track->channels);
        for (uint64_t i = 0; i < n; ++i) {
            const uint64_t at = uint64_t(cd.srcPos);
            if ((at < cd.pieceAt || at >= cd.pieceAt + cd.pieceFrames) && !fillPiece(cd, at))
                break;
            const int16_t* s = &cd.piece[size_t(at - cd.pieceAt) * chs];
            out[2 * i] += s[0] / 32768.0f;
            out[2 * i + 1] += s[chs - 1] / 32768.0f;
            cd.srcPos += step;
        }
    } else if (cd.track) {
        cd.srcPos += double(n) * cd.track->rate / kMixRate;
    }
    cd.played += n;
    if (cd.played >= cd.length)
        cd.stop();
}

}  // namespace

void process(Library& L, float* out, int frames)
{
    const double framesPerTick = double(kMixRate) / kXmidiHz;
    int done = 0;
    while (done < frames) {
        // With sound going out, music events land within 64 frames of their time.
        int n = out ? std::min(64, frames - done) : frames - done;
        bool music = false;
        for (auto& s : L.seqs)
            if (s->allocated && s->status == kSeqPlaying) {
                advanceSequence(L, *s, n / framesPerTick);
                music = true;
            }
        float* o = out ? out + 2 * done : nullptr;
        if (L.synth && o) {
            // The synthesizer idles two seconds after the music, so its tails ring out.
            if (music)
                L.synthQuietFrames = 0;
            if (L.synthQuietFrames < uint64_t(2 * kMixRate))
                L.synth->render(o, n);
            L.synthQuietFrames += uint64_t(n);
        }
        for (auto& c : L.samples)
            if (c->allocated && c->status == kSmpPlaying) {
                if (o)
                    mixSample(*c, o, n);
                else
                    advanceSample(*c, uint64_t(n));
            }
        if (L.cdOpen && L.cdPlayer.status == kCdPlaying)
            runCd(L.cdPlayer, o, n);
        done += n;
    }
}

void sync(Library& L)
{
    if (!L.started || L.device)
        return;
    uint64_t now = frontend().nowMs();
    if (now <= L.syncMs)
        return;
    uint64_t total = (now - L.syncMs) * uint64_t(kMixRate) + L.syncFrac;
    L.syncMs = now;
    L.syncFrac = total % 1000;
    uint64_t frames = total / 1000;
    while (frames > 0) {
        int n = int(std::min<uint64_t>(frames, 1u << 30));
        process(L, nullptr, n);
        frames -= uint64_t(n);
    }
}

}  // namespace pc::ail
