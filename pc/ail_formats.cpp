// File forms of the sound library: XMIDI sequences, WAV and Creative Voice effects.
// Every reader works on a byte range and checks each length against it.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "pc/ail_engine.h"
#include "pc/le.h"

namespace pc::ail {

namespace {

// A bounds-checked view of a byte range. has() tests `at` first and then compares `len` with `n -
// at`, so `at + len` is never formed and cannot overflow. The readers do no checks of their own;
// callers call has, tag or chunkAt before reading.
struct Bytes {
    const uint8_t* p;
    size_t n;
    bool has(size_t at, size_t len) const { return at <= n && len <= n - at; }
    uint32_t be32(size_t at) const
    {
        return uint32_t(p[at]) << 24 | uint32_t(p[at + 1]) << 16 | uint32_t(p[at + 2]) << 8 |
               p[at + 3];
    }
    uint32_t le32(size_t at) const { return le::getU32(p + at); }
    uint16_t le16(size_t at) const { return le::getU16(p + at); }
    // Creative Voice block lengths are three little-endian bytes.
    uint32_t le24(size_t at) const { return le::getU16(p + at) | uint32_t(p[at + 2]) << 16; }
    bool tag(size_t at, const char* t) const
    {
        return has(at, 4) && std::memcmp(p + at, t, 4) == 0;
    }
};

// Always false, so a caller can fail with `return fail(...)`.
bool fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return false;
}

// An IFF chunk: id at `at`, big-endian length, data after; chunks are padded to even lengths.
struct Chunk {
    size_t data, size, next;
};
// Checks that the 8-byte header and then the stated length fit before `end`. `next` adds the pad
// byte for odd lengths, so it may pass `end` by one, which callers' `< end` loops accept. Example:
// a chunk at 0 of length 5 has data at 8 and next at 14.
bool chunkAt(const Bytes& b, size_t at, size_t end, Chunk& c)
{
    if (at > end || end - at < 8)
        return false;
    size_t len = b.be32(at + 4);
    if (len > end - at - 8)
        return false;
    c.data = at + 8;
    c.size = len;
    c.next = at + 8 + len + (len & 1);
    return true;
}

// Seven bits a byte, most significant first; a set high bit means more follow. At most four bytes
// (28 bits): a fifth continuation, or running out of bytes, fails. Example: 0x81 0x00 gives 128.
bool readVlq(const Bytes& b, size_t& at, size_t end, uint32_t& v)
{
    v = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end)
            return false;
        uint8_t c = b.p[at++];
        v = v << 7 | (c & 0x7F);
        if (!(c & 0x80))
            return true;
    }
    return false;
}

// The event stream of one sequence.
bool convertEvents(const Bytes& b, size_t at, size_t end, Song& out, std::string* error)
{
    // The key the events are sorted by: tick, then priority, then the order they were added.
    struct Keyed {
        MidiEvent e;
        int priority;  // note-offs (0) before the file's own events (1) at one tick
        size_t order;
    };
    std::vector<Keyed> ev;
    uint32_t tick = 0, endTick = 0;
    bool ended = false;
    // Data bytes are masked to seven bits. endTick follows the latest event, note-offs included.
    auto add = [&](uint32_t t, uint8_t s, uint8_t a, uint8_t c, int prio) {
        ev.push_back(Keyed{MidiEvent{t, s, uint8_t(a & 0x7F), uint8_t(c & 0x7F)}, prio, ev.size()});
        endTick = std::max(endTick, t);
    };
    // Reading stops at the end of the range or at the end-of-track meta event.
    while (at < end && !ended) {
        uint8_t s = b.p[at];
        // Delays add up: bytes 0x7F 0x7F 0x02 move 256 ticks on.
        if (s < 0x80) {  // delays: every byte below 0x80 adds its value
            tick += s;
            ++at;
            continue;
        }
        ++at;
        switch (s & 0xF0) {
            // A note is key, velocity and a duration. One of velocity 0 is read past but adds no
            // events.
            case 0x90: {
                if (end - at < 2)
                    return fail(error, "a note runs past the end");
                uint8_t key = b.p[at], vel = b.p[at + 1];
                at += 2;
                uint32_t dur;
                if (!readVlq(b, at, end, dur))
                    return fail(error, "a note's duration runs past the end");
                if (vel == 0)
                    break;
                add(tick, s, key, vel, 1);
                // A note of no length would be cut before it starts; it lasts one tick.
                add(tick + std::max<uint32_t>(dur, 1), uint8_t(0x80 | (s & 0x0F)), key, 0, 0);
                break;
            }
            // Each event carries its own status byte. A data byte where a status is expected is
            // read as a delay.
            case 0x80:
            case 0xA0:
            case 0xB0:
            case 0xE0:
                if (end - at < 2)
                    return fail(error, "an event runs past the end");
                add(tick, s, b.p[at], b.p[at + 1], 1);
                at += 2;
                break;
            case 0xC0:
            case 0xD0:
                if (end - at < 1)
                    return fail(error, "an event runs past the end");
                add(tick, s, b.p[at], 0, 1);
                at += 1;
                break;
            // Meta and system-exclusive events are skipped by their lengths. Only end-of-track has
            // an effect.
            default: {
                uint32_t len = 0;
                if (s == 0xFF) {
                    if (at >= end)
                        return fail(error, "a meta event runs past the end");
                    uint8_t type = b.p[at++];
                    if (!readVlq(b, at, end, len) || len > end - at)
                        return fail(error, "a meta event runs past the end");
                    at += len;
                    if (type == 0x2F)
                        ended = true;  // tempo and the rest: XMIDI time is fixed
                } else if (s == 0xF0 || s == 0xF7) {
                    if (!readVlq(b, at, end, len) || len > end - at)
                        return fail(error, "a system-exclusive event runs past the end");
                    at += len;
                } else {
                    return fail(error, "an unknown status byte");
                }
                break;
            }
        }
    }
    // At one tick the note-offs come first, then the rest in file order. A note ending at tick 10
    // thus never cuts a note on the same key starting at 10.
    std::stable_sort(ev.begin(), ev.end(), [](const Keyed& x, const Keyed& y) {
        if (x.e.tick != y.e.tick)
            return x.e.tick < y.e.tick;
        if (x.priority != y.priority)
            return x.priority < y.priority;
        return x.order < y.order;
    });
    out.events.clear();
    out.events.reserve(ev.size());
    for (const auto& k : ev)
        out.events.push_back(k.e);
    // Delays after the last event still count, so a song can end after its last event.
    out.endTick = std::max(endTick, tick);
    return true;
}

// A "FORM" "XMID" chunk's body: optional TIMB/RBRN, then EVNT.
bool convertForm(const Bytes& b, const Chunk& form, Song& out, std::string* error)
{
    // Skips the 4-byte form type. The first EVNT chunk is the one used; a chunk running past the
    // form fails.
    size_t end = form.data + form.size;
    for (size_t at = form.data + 4; at < end;) {
        Chunk c;
        if (!chunkAt(b, at, end, c))
            return fail(error, "a chunk runs past the end");
        if (b.tag(at, "EVNT"))
            return convertEvents(b, c.data, c.data + c.size, out, error);
        at = c.next;
    }
    return fail(error, "no EVNT chunk");
}

}  // namespace

// Null data counts as empty. A lone XMID form holds only sequence 0. With a directory, top-level
// chunks are walked to the first "CAT " of XMID forms, whose forms are counted from 0. A damaged
// chunk ends the walk, and only that first CAT is searched.
bool convertXmidi(const uint8_t* data, size_t size, int number, Song& out, std::string* error)
{
    Bytes b{data, data ? size : 0};
    Chunk c;
    if (!b.tag(0, "FORM") || !chunkAt(b, 0, b.n, c) || c.size < 4)
        return fail(error, "not an XMIDI file");
    if (b.tag(c.data, "XMID")) {
        if (number != 0)
            return fail(error, "no such sequence");
        return convertForm(b, c, out, error);
    }
    if (!b.tag(c.data, "XDIR"))
        return fail(error, "not an XMIDI file");
    // After the directory: "CAT " holding one "FORM" "XMID" per sequence.
    for (size_t at = c.next; at < b.n;) {
        Chunk cat;
        if (!chunkAt(b, at, b.n, cat))
            break;
        if (b.tag(at, "CAT ") && cat.size >= 4 && b.tag(cat.data, "XMID")) {
            int i = 0;
            for (size_t f = cat.data + 4; f < cat.data + cat.size;) {
                Chunk form;
                if (!chunkAt(b, f, cat.data + cat.size, form))
                    break;
                if (b.tag(f, "FORM") && form.size >= 4 && b.tag(form.data, "XMID")) {
                    if (i++ == number)
                        return convertForm(b, form, out, error);
                }
                f = form.next;
            }
            return fail(error, "no such sequence");
        }
        at = cat.next;
    }
    return fail(error, "no sequences in the file");
}

// ---------------------------------------------------------------------------------------------
namespace {

// Unsigned 8-bit to signed 16-bit: 0x80 gives 0, 0xFF gives 32512, 0x00 gives -32768.
void append8(Pcm& out, const uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out.samples.push_back(int16_t((int(p[i]) - 128) << 8));
}
// An odd trailing byte is dropped.
void append16(Pcm& out, const uint8_t* p, size_t bytes)
{
    for (size_t i = 0; i + 1 < bytes; i += 2)
        out.samples.push_back(le::get16(p + i));
}

}  // namespace

// The walk is bounded by the buffer or the RIFF size plus 8, whichever is less. The first fmt sets
// the form; the first data chunk is decoded and returned at once, so any chunks after it are
// ignored.
bool decodeWav(const uint8_t* data, size_t size, Pcm& out, std::string* error)
{
    Bytes b{data, data ? size : 0};
    if (!b.tag(0, "RIFF") || !b.tag(8, "WAVE"))
        return fail(error, "not a WAV file");
    size_t end = std::min<size_t>(b.n, size_t(b.le32(4)) + 8);
    int bits = 0;
    bool haveFmt = false;
    Pcm pcm;
    for (size_t at = 12; at + 8 <= end;) {
        size_t len = b.le32(at + 4);
        size_t body = at + 8;
        size_t avail = std::min(len, end - body);  // a data chunk cut short plays what is there
        if (b.tag(at, "fmt ")) {
            if (avail < 16)
                return fail(error, "a cut format chunk");
            uint16_t format = b.le16(body);
            pcm.channels = b.le16(body + 2);
            pcm.rate = int(b.le32(body + 4));
            bits = b.le16(body + 14);
            if (format != 1 || (pcm.channels != 1 && pcm.channels != 2) || pcm.rate < 1000 ||
                pcm.rate > 192000 || (bits != 8 && bits != 16))
                return fail(error, "not 8- or 16-bit PCM, mono or stereo, at 1000 to 192000 Hz");
            haveFmt = true;
        } else if (b.tag(at, "data")) {
            if (!haveFmt)
                return fail(error, "sound data before its format");
            // Trims to whole frames: with 16-bit stereo (4 bytes a frame), 1027 bytes become 1024.
            size_t unit = size_t(bits / 8) * size_t(pcm.channels);
            avail -= avail % unit;
            if (bits == 8)
                append8(pcm, b.p + body, avail);
            else
                append16(pcm, b.p + body, avail);
            out = std::move(pcm);
            return true;
        }
        // A chunk longer than what remains ends the walk after its own handling.
        if (len > end - body)
            break;
        at = body + len + (len & 1);
    }
    return fail(error, haveFmt ? "no sound data" : "no format chunk");
}

// About three minutes at the mixer's rate; no effect comes near it.
constexpr size_t kMaxVocFrames = size_t(1) << 23;

// The 26-byte header is checked by its 20-byte magic, and the little-endian word at 20 gives the
// first block. Each block is a type byte and a 3-byte length; type 0 ends the file.
bool decodeVoc(const uint8_t* data, size_t size, Pcm& out, std::string* error)
{
    static const char kMagic[] = "Creative Voice File\x1A";
    Bytes b{data, data ? size : 0};
    if (!b.has(0, 26) || std::memcmp(b.p, kMagic, 20) != 0)
        return fail(error, "not a Creative Voice file");
    size_t at = b.le16(20);
    Pcm pcm;
    int bits = 8;                              // of the blocks that continue with type 2
    int pendingRate = 0, pendingChannels = 0;  // from an extended block, for the next type 1
    // The first block fixes the rate and channel count. Later blocks must match the channel count;
    // their rate is only range-checked.
    auto setFormat = [&](int rate, int channels) {
        if (rate < 1000 || rate > 192000)
            return false;
        if (pcm.rate == 0) {
            pcm.rate = rate;
            pcm.channels = channels;
        }
        // One buffer plays at one rate; later blocks that differ are taken as they come.
        return channels == pcm.channels;
    };
    while (b.has(at, 1)) {
        uint8_t type = b.p[at];
        if (type == 0)
            break;
        if (!b.has(at + 1, 3))
            break;
        size_t len = b.le24(at + 1);
        size_t body = at + 4;
        size_t avail = std::min(len, b.n - body);
        switch (type) {
            case 1: {  // sound data: rate divisor, codec, samples
                if (avail < 2)
                    return fail(error, "a cut sound block");
                // The rate from its divisor: 156 gives 1000000 / 100 = 10000 Hz. Divisors of 251
                // and up pass 192000 Hz and fail in setFormat.
                int rate = 1000000 / (256 - b.p[body]);
                int channels = 1;
                // A preceding extended block (type 8) sets this block's rate and channels, once.
                if (pendingRate) {
                    rate = pendingRate;
                    channels = pendingChannels;
                    pendingRate = 0;
                }
                if (b.p[body + 1] != 0)
                    return fail(error, "packed sound, which is not played");
                if (!setFormat(rate, channels))
                    return fail(error, "a rate or channel count that cannot be played");
                bits = 8;
                append8(pcm, b.p + body + 2, avail - 2);
                break;
            }
            // Continues in the sample size of the last sound block, which can be 16-bit after a
            // type 9.
            case 2:  // continuation of the last sound data
                if (pcm.rate == 0)
                    return fail(error, "more sound before any sound block");
                if (bits == 8)
                    append8(pcm, b.p + body, avail);
                else
                    append16(pcm, b.p + body, avail - avail % 2);
                break;
            // Silence of length + 1 frames: a word of 0x00FF gives 256 zero frames in each
            // channel.
            case 3: {  // silence: length - 1, rate divisor
                if (avail < 3)
                    return fail(error, "a cut silence block");
                int rate = 1000000 / (256 - b.p[body + 2]);
                if (!setFormat(rate, pcm.channels ? pcm.channels : 1))
                    return fail(error, "a rate or channel count that cannot be played");
                // Seven bytes say "65536 frames of silence": a small file must not be
                // able to ask for gigabytes.
                if (pcm.frames() + b.le16(body) + 1 > kMaxVocFrames)
                    return fail(error, "more than three minutes of sound");
                size_t n = size_t(b.le16(body) + 1) * size_t(pcm.channels);
                pcm.samples.insert(pcm.samples.end(), n, 0);
                break;
            }
            // rate = 256000000 / (channels × (65536 − tc)): a mono block with tc 40536 gives 10240
            // Hz. tc is at most 65535, so the divisor is never zero; a rate too high fails later
            // in setFormat.
            case 8: {  // extended: time constant, packing, mode; applies to the next type 1
                if (avail < 4)
                    return fail(error, "a cut extended block");
                int channels = b.p[body + 3] ? 2 : 1;
                uint32_t tc = b.le16(body);
                pendingRate = int(256000000u / (uint32_t(channels) * (65536u - tc)));
                pendingChannels = channels;
                if (b.p[body + 2] != 0)
                    return fail(error, "packed sound, which is not played");
                break;
            }
            // A 12-byte header: rate (4 bytes), bits, channels, then the codec word. Codec 0 is
            // taken as 8-bit and 4 as 16-bit PCM.
            case 9: {  // new sound data: rate, bits, channels, codec
                if (avail < 12)
                    return fail(error, "a cut sound block");
                int rate = int(b.le32(body));
                int nbits = b.p[body + 4];
                int channels = b.p[body + 5];
                uint16_t codec = b.le16(body + 6);
                if ((channels != 1 && channels != 2) || !setFormat(rate, channels))
                    return fail(error, "a rate or channel count that cannot be played");
                if (codec == 0 && nbits == 8) {
                    bits = 8;
                    append8(pcm, b.p + body + 12, avail - 12);
                } else if (codec == 4 && nbits == 16) {
                    bits = 16;
                    size_t n = avail - 12;
                    append16(pcm, b.p + body + 12, n - n % 2);
                } else {
                    return fail(error, "a sound form other than 8- or 16-bit PCM");
                }
                break;
            }
            default:
                // Unknown block types are skipped by their length.
                break;  // markers, text, repeats
        }
        // A block longer than the file ends the walk after what it held is decoded.
        if (len > b.n - body)
            break;
        at = body + len;
    }
    if (pcm.rate == 0)
        return fail(error, "no sound data");
    // Drops a trailing partial frame: stereo data with an odd number of samples loses one.
    pcm.samples.resize(pcm.frames() * size_t(pcm.channels));
    out = std::move(pcm);
    return true;
}

// Chosen by the first four bytes; decodeVoc then checks the whole magic.
bool decodeEffect(const uint8_t* data, size_t size, Pcm& out, std::string* error)
{
    if (data && size >= 4 && std::memcmp(data, "RIFF", 4) == 0)
        return decodeWav(data, size, out, error);
    if (data && size >= 4 && std::memcmp(data, "Crea", 4) == 0)
        return decodeVoc(data, size, out, error);
    return fail(error, "neither a WAV nor a Creative Voice file");
}

// ---------------------------------------------------------------------------------------------
// WAV track files, read without holding the whole file for a probe.
namespace {

// dataAt is the file offset of the sound data and dataSize its length in bytes.
struct WavLayout {
    int rate = 0, channels = 0, bits = 0;
    long dataAt = 0;
    uint32_t dataSize = 0;
};

// Reads one chunk header at a time and seeks past bodies; of fmt only 16 bytes are read and the
// rest is skipped with its pad. On success the file is left at the start of the data. Reaching the
// end of the file before a data chunk fails.
bool wavLayout(std::FILE* f, WavLayout& w)
{
    uint8_t h[12];
    if (std::fread(h, 1, 12, f) != 12)
        return false;
    Bytes hb{h, 12};
    if (!hb.tag(0, "RIFF") || !hb.tag(8, "WAVE"))
        return false;
    bool fmt = false;
    for (;;) {
        uint8_t c[8];
        if (std::fread(c, 1, 8, f) != 8)
            return false;
        Bytes cb{c, 8};
        uint32_t len = cb.le32(4);
        if (cb.tag(0, "fmt ")) {
            uint8_t d[16];
            if (len < 16 || std::fread(d, 1, 16, f) != 16)
                return false;
            Bytes db{d, 16};
            w.channels = db.le16(2);
            w.rate = int(db.le32(4));
            w.bits = db.le16(14);
            if (db.le16(0) != 1 || (w.channels != 1 && w.channels != 2) || w.rate < 1000 ||
                w.rate > 192000 || (w.bits != 8 && w.bits != 16))
                return false;
            fmt = true;
            if (std::fseek(f, long(len - 16 + (len & 1)), SEEK_CUR) != 0)
                return false;
        } else if (cb.tag(0, "data")) {
            if (!fmt)
                return false;
            // Files written as a stream say 0 or FFFFFFFFh here: what the file holds counts.
            w.dataAt = std::ftell(f);
            if (w.dataAt < 0 || std::fseek(f, 0, SEEK_END) != 0)
                return false;
            long fileEnd = std::ftell(f);
            if (fileEnd < w.dataAt || std::fseek(f, w.dataAt, SEEK_SET) != 0)
                return false;
            uint64_t held = uint64_t(fileEnd - w.dataAt);
            // A length of 0 takes the data to the end of the file, capped to 32 bits; any other
            // length is cut to what the file holds: 1,000,000 declared with 600,000 held gives
            // 600,000.
            w.dataSize = uint32_t(len == 0 ? std::min<uint64_t>(held, 0xFFFFFFFFu)
                                           : std::min<uint64_t>(len, held));
            return true;
        } else if (std::fseek(f, long(len + (len & 1)), SEEK_CUR) != 0) {
            return false;
        }
    }
}

}  // namespace

// Whole frames times 1000 over the rate: 17,640,000 bytes of 16-bit stereo at 44100 Hz is
// 4,410,000 frames, or 100000 ms.
bool probeWavFile(const std::string& path, uint32_t& ms)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    WavLayout w;
    bool ok = wavLayout(f, w);
    std::fclose(f);
    if (!ok)
        return false;
    uint64_t frames = w.dataSize / (uint32_t(w.bits / 8) * uint32_t(w.channels));
    ms = uint32_t(frames * 1000 / uint64_t(w.rate));
    return true;
}

namespace {

// The sound data of a WAV file, read where the mixer is; a short file plays what it has.
class WavReader : public TrackReader {
public:
    // Takes ownership of `f`, which the destructor closes. frames_ counts only whole frames of the
    // data.
    WavReader(std::FILE* f, const WavLayout& w)
        : f_(f),
          dataAt_(w.dataAt),
          bytes_(w.bits / 8),
          frames_(w.dataSize / (uint32_t(w.bits / 8) * uint32_t(w.channels)))
    {
        rate = w.rate;
        channels = w.channels;
    }
    ~WavReader() override { std::fclose(f_); }

    size_t read(int16_t* out, size_t frames) override
    {
        // Clamped to the frames left; at_ past the end gives 0.
        frames = size_t(std::min<uint64_t>(frames, frames_ - std::min(at_, frames_)));
        const size_t unit = size_t(bytes_) * size_t(channels);
        raw_.resize(frames * unit);
        // fread counts whole frames, so a short read still leaves at_ on a frame boundary.
        const size_t got = std::fread(raw_.data(), unit, frames, f_);
        const size_t samples = got * size_t(channels);
        for (size_t i = 0; i < samples; ++i)
            out[i] = bytes_ == 1 ? int16_t((int(raw_[i]) - 128) << 8) : le::get16(&raw_[2 * i]);
        at_ += got;
        return got;
    }
    // The end itself (frame == frames_) is a valid place. Offsets beyond what fseek's long can
    // hold fail.
    bool seek(uint64_t frame) override
    {
        const uint64_t to = uint64_t(dataAt_) + frame * uint64_t(bytes_) * uint64_t(channels);
        if (frame > frames_ || to > uint64_t(LONG_MAX) || std::fseek(f_, long(to), SEEK_SET) != 0)
            return false;
        at_ = frame;
        return true;
    }

private:
    std::FILE* f_;
    long dataAt_;
    int bytes_;        // of a sample: 1 or 2
    uint64_t frames_;  // the data chunk's whole frames
    uint64_t at_ = 0;  // the next frame read
    std::vector<uint8_t> raw_;
};

}  // namespace

// On failure the file is closed here; on success the reader owns it.
std::unique_ptr<TrackReader> openWavFile(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return nullptr;
    WavLayout w;
    if (!wavLayout(f, w)) {
        std::fclose(f);
        return nullptr;
    }
    return std::make_unique<WavReader>(f, w);
}

// Reads 16384 frames at a time from the reader's current place until read returns 0.
void readAll(TrackReader& reader, Pcm& out)
{
    constexpr size_t kPiece = 16384;
    out.rate = reader.rate;
    out.channels = reader.channels;
    out.samples.clear();
    std::vector<int16_t> piece(kPiece * size_t(reader.channels));
    for (size_t got; (got = reader.read(piece.data(), kPiece)) > 0;)
        out.samples.insert(out.samples.end(), piece.begin(),
                           piece.begin() + std::ptrdiff_t(got * size_t(reader.channels)));
}

bool loadWavFile(const std::string& path, Pcm& out)
{
    std::unique_ptr<TrackReader> r = openWavFile(path);
    if (!r)
        return false;
    readAll(*r, out);
    return true;
}

// The last group of digits in the name before its extension, up to three digits long:
// "track02.wav" gives 2, "rip2001.wav" gives 0. "song100.wav" gives 100, which scanTracks then
// skips as above 99.
int trackNumberOf(const std::string& fileName)
{
    // Only audio files count: the CD directory may be the data directory, full of numbered
    // data files ("mirel2.pal") that are not tracks.
    size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos)
        return 0;
    std::string ext = fileName.substr(dot + 1);
    for (auto& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    static const char* const kAudio[] = {"wav", "flac", "ogg", "oga", "aif", "aiff", "au", "mp3"};
    if (std::none_of(std::begin(kAudio), std::end(kAudio), [&](const char* a) { return ext == a; }))
        return 0;
    std::string stem = fileName.substr(0, dot);
    size_t end = stem.find_last_of("0123456789");
    if (end == std::string::npos)
        return 0;
    size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(stem[begin - 1])))
        --begin;
    if (end - begin >= 3)
        return 0;
    return std::stoi(stem.substr(begin, end - begin + 1));
}

}  // namespace pc::ail
