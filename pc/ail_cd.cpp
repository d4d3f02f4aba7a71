// The sound library's CD audio: the track files that stand for the disc, and the calls.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "pc/ail_library.h"
#include "pc/machine.h"
#include "pc/pc.h"

using namespace pc::ail;

namespace pc::ail {

namespace {

// The first that is set wins: a non-empty PC_CD_AUDIO_DIR, then the settings' CD directory, then
// the data directory, then the current directory. An empty variable counts as unset.
std::string cdAudioDir()
{
    const char* e = std::getenv("PC_CD_AUDIO_DIR");
    if (e && *e)
        return e;
    const Settings& s = settings();
    if (!s.cdDir.empty())
        return s.cdDir;
    if (!s.dataDir.empty())
        return s.dataDir;
    return ".";
}

// Runs once until AIL_startup clears `scanned`, so files added later are not seen. A directory
// that cannot be read leaves no files, and every track is then silent. Names are sorted first so
// that when two files give one track number, the earlier path keeps it and later ones are skipped.
void scanTracks(CdPlayer& cd)
{
    if (cd.scanned)
        return;
    cd.scanned = true;
    std::error_code ec;
    std::vector<std::filesystem::path> names;
    for (const auto& de : std::filesystem::directory_iterator(cdAudioDir(), ec))
        if (de.is_regular_file(ec))
            names.push_back(de.path());
    std::sort(names.begin(), names.end());
    for (const auto& p : names) {
        int t = trackNumberOf(p.filename().string());
        if (t >= 1 && t <= 99 && !cd.files.count(t))
            cd.files[t] = p.string();
    }
}

// The codec given to setTrackCodec; nullptr until then.
const TrackCodec*& codecRef()
{
    static const TrackCodec* c = nullptr;
    return c;
}

// The readers of other forms than WAV, from the tracks module, the first time a file needs
// them (a run whose tracks are all WAV never loads the audio library).
const TrackCodec* otherForms()
{
    // The static lambda runs once, so a module that cannot be found is reported once and not
    // looked up again.
    static const TrackCodec* loaded = [] {
        std::string why;
        using Get = const TrackCodec* (*)();
        auto get = reinterpret_cast<Get>(moduleSymbol(kTracksModule, "hal_tracks_codec", why));
        if (!get)
            std::fprintf(stderr, "sound: only WAV tracks can be read here (%s)\n", why.c_str());
        return get ? get() : nullptr;
    }();
    return loaded;
}

// Tries the set codec first, then the WAV reader, and only when no codec was set, the forms loaded
// on demand. On success `ms` holds the length.
bool probeTrack(const std::string& path, uint32_t& ms)
{
    const TrackCodec* codec = codecRef();
    if (codec && codec->probe && codec->probe(path, ms))
        return true;
    if (probeWavFile(path, ms))
        return true;
    if (!codec && (codec = otherForms()) && codec->probe)
        return codec->probe(path, ms);
    return false;
}

// The same order as probeTrack: the set codec, then WAV, then the forms loaded on demand when no
// codec was set.
std::unique_ptr<TrackReader> openTrack(const std::string& path)
{
    const TrackCodec* codec = codecRef();
    std::unique_ptr<TrackReader> r;
    if (codec && codec->open && (r = codec->open(path)))
        return r;
    if ((r = openWavFile(path)))
        return r;
    if (!codec && (codec = otherForms()) && codec->open)
        return codec->open(path);
    return nullptr;
}

// Lengths are cached per track, the fixed silent length included. A file that cannot be probed, or
// probes as 0 ms, is dropped from `files`, so the track becomes silent from then on and play never
// tries to open it.
uint32_t trackLength(Library& L, int t)
{
    CdPlayer& cd = L.cdPlayer;
    auto known = cd.lengths.find(t);
    if (known != cd.lengths.end())
        return known->second;
    uint32_t ms = configRef().silentTrackMs;
    auto f = cd.files.find(t);
    if (f != cd.files.end()) {
        uint32_t got = 0;
        if (probeTrack(f->second, got) && got > 0) {
            ms = got;
        } else {
            std::fprintf(stderr, "sound: cannot read the CD-audio file %s; the track is silent\n",
                         f->second.c_str());
            cd.files.erase(f);
        }
    }
    cd.lengths[t] = ms;
    return ms;
}

// Sums the lengths of tracks 1 to t-1, probing each on first use: tracks of 60000 and 45000 ms put
// track 3 at 105000. The sum is clamped so it fits an int32_t.
int32_t trackStartMs(Library& L, int t)
{
    int64_t at = 0;
    for (int k = 1; k < t; ++k)
        at += trackLength(L, k);
    return int32_t(std::min<int64_t>(at, INT32_MAX / 2));
}

}  // namespace

void setTrackCodec(const TrackCodec* c) { codecRef() = c; }

}  // namespace pc::ail

// ---------------------------------------------------------------------------------------------
AilCd* AIL_redbook_open(uint32_t which)
{
    // Only drive 0 opens, and only after AIL_startup with a settings letter from A to Z. The drive
    // number is the letter's distance from 'A', so 'D' gives 3. Every open returns the one shared
    // handle.
    Call c;
    char letter = pc::settings().cdLetter;
    if (!c.L.started || which != 0 || letter < 'A' || letter > 'Z') {
        record("AIL_redbook_open(%u) = 0", which);
        return nullptr;
    }
    c.L.cdOpen = true;
    c.L.cd.drive = letter - 'A';
    c.L.cdPlayer.status = kCdStopped;
    record("AIL_redbook_open(%u) = cd", which);
    return &c.L.cd;
}

// Once cdOpen is false, cdOk rejects the handle in every other call.
void AIL_redbook_close(AilCd* cd)
{
    Call c;
    record("AIL_redbook_close(cd)");
    if (!cdOk(cd))
        return;
    c.L.cdOpen = false;
    c.L.cdPlayer.stop();
}

// A track outside 1..99 returns 0 and leaves `start` and `end` untouched. Otherwise end is start
// plus the track's length.
int32_t AIL_redbook_track_info(AilCd* cd, uint32_t track, int32_t* start, int32_t* end)
{
    Call c;
    record("AIL_redbook_track_info(cd,%u)", track);
    if (!cdOk(cd) || track < 1 || track > 99)
        return 0;
    scanTracks(c.L.cdPlayer);
    int32_t s = trackStartMs(c.L, int(track));
    int32_t e = s + int32_t(trackLength(c.L, int(track)));
    if (start)
        *start = s;
    if (end)
        *end = e;
    return 1;
}

// The first locked step finds the track holding `start` (the first t whose end lies past it) and
// stops what was playing. A start beyond the end of track 99 does nothing. Play is bounded by that
// track's end, so a range spanning several tracks plays only the first of them.
void AIL_redbook_play(AilCd* cd, int32_t start, int32_t end)
{
    Library& L = lib();
    std::string path;
    int32_t trackStart = 0, trackEnd = 0;
    {
        Call c;
        record("AIL_redbook_play(cd,%d,%d)", start, end);
        if (!cdOk(cd) || start < 0 || end <= start)
            return;
        scanTracks(L.cdPlayer);
        // The track holding `start`; play within it.
        int t = 1;
        for (; t <= 99; ++t) {
            trackStart = trackStartMs(L, t);
            trackEnd = trackStart + int32_t(trackLength(L, t));
            if (start < trackEnd)
                break;
        }
        if (t > 99)
            return;
        auto f = L.cdPlayer.files.find(t);
        if (f != L.cdPlayer.files.end())
            path = f->second;
        L.cdPlayer.stop();
    }
    // The file is opened, and the piece where the play starts decoded, without holding up the
    // audio thread; the rest is decoded as the mixer reaches it.
    std::unique_ptr<TrackReader> track;
    // A reader that reports no rate is treated as one that could not be opened. Such a track then
    // plays silence for its length.
    if (!path.empty()) {
        track = openTrack(path);
        if (track && track->rate <= 0)
            track.reset();
    }
    const bool unreadable = !path.empty() && !track;
    CdPlayer next;
    if (track) {
        next.track = std::move(track);
        // The offset into the track in source frames: a start 1500 ms past the track's start at
        // 22050 Hz gives 33075.
        next.srcPos = double(start - trackStart) * next.track->rate / 1000.0;
        fillPiece(next, uint64_t(next.srcPos));
    }
    // The new state goes into the player in one locked step, so the mixer never sees a player only
    // half set.
    Call c;
    // Said once a file: a song is started again each time it ends.
    if (unreadable && c.L.toldDamaged.insert(path).second)
        std::fprintf(stderr, "sound: cannot read the CD-audio file %s\n", path.c_str());
    CdPlayer& p = L.cdPlayer;
    // The length is counted in mixer frames: a stop 2000 ms after the start gives 88200 frames at
    // 44100 Hz.
    int32_t stop = std::min(end, trackEnd);
    p.track = std::move(next.track);
    p.piece = std::move(next.piece);
    p.pieceAt = next.pieceAt;
    p.pieceFrames = next.pieceFrames;
    p.readAt = next.readAt;
    p.exhausted = next.exhausted;
    p.startMs = start;
    p.srcPos = next.srcPos;
    p.played = 0;
    p.length = uint64_t(stop - start) * kMixRate / 1000;
    p.status = p.length ? kCdPlaying : kCdStopped;
    if (!p.length)
        p.stop();
}

void AIL_redbook_pause(AilCd* cd)
{
    Call c;
    record("AIL_redbook_pause(cd)");
    if (cdOk(cd))
        shift(&c.L.cdPlayer, kCdPlaying, kCdPaused);
}

void AIL_redbook_resume(AilCd* cd)
{
    Call c;
    record("AIL_redbook_resume(cd)");
    if (cdOk(cd))
        shift(&c.L.cdPlayer, kCdPaused, kCdPlaying);
}

void AIL_redbook_stop(AilCd* cd)
{
    Call c;
    record("AIL_redbook_stop(cd)");
    if (!cdOk(cd))
        return;
    c.L.cdPlayer.stop();
}

// `played` is reset by AIL_redbook_play and counted at kMixRate. 88200 frames played after a start
// at 5000 ms gives 7000.
int32_t AIL_redbook_position(AilCd* cd)
{
    Call c;
    record("AIL_redbook_position(cd)");
    if (!cdOk(cd))
        return 0;
    const CdPlayer& p = c.L.cdPlayer;
    return p.startMs + int32_t(p.played * 1000 / kMixRate);
}

// A handle that is not open gives status 0.
int32_t AIL_redbook_status(AilCd* cd)
{
    Call c;
    int32_t st = cdOk(cd) ? c.L.cdPlayer.status : 0;
    record("AIL_redbook_status(cd) = %d", st);
    return st;
}
