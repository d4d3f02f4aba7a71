// What a long CD-audio track costs while it plays: a track of 40,000,000 bytes of 16-bit stereo
// sound at 44,100 Hz (3 min 47 s), as a WAV file and as a FLAC file of the same sound, each
// played whole through the sound library as the mixer hears it (headless, nothing sleeps). For
// each it prints the time the play call took (the track's start) and the peak memory the
// process used while playing above what it used before. Each form plays in a process of its
// own, so one's peak does not hide the other's.
//
//   bench_track_memory [FOLDER]    (the files are made in FOLDER, else in a temporary folder)
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/ail.h"
#include "pc/ail_engine.h"
#include "pc/headless.h"
#include "pc/pc.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr long kFrames = 10000000;  // 40,000,000 bytes of 16-bit stereo

// A field of /proc/self/status in KB.
long statusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::atol(line.c_str() + n + 1);
    return -1;
}

// Two tones and a little noise, so that FLAC has some work to do.
void sound(long from, long n, std::vector<short>& out)
{
    out.resize(size_t(n) * 2);
    uint32_t seed = uint32_t(from) * 2654435761u + 1;
    for (long i = 0; i < n; ++i) {
        const double t = double(from + i) / kRate;
        seed = seed * 1664525u + 1013904223u;
        const double noise = double(int(seed >> 20) - 2048) / 2048.0;
        out[size_t(i) * 2] = short(9000 * std::sin(2 * M_PI * 220 * t) + 500 * noise);
        out[size_t(i) * 2 + 1] = short(9000 * std::sin(2 * M_PI * 330 * t) - 500 * noise);
    }
}

bool writeTrack(const std::string& path, int format)
{
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "bench_track_memory: cannot write %s: %s\n", path.c_str(),
                     sf_strerror(nullptr));
        return false;
    }
    std::vector<short> piece;
    for (long at = 0; at < kFrames; at += kRate) {
        const long n = std::min<long>(kRate, kFrames - at);
        sound(at, n, piece);
        if (sf_writef_short(f, piece.data(), n) != n) {
            sf_close(f);
            return false;
        }
    }
    sf_close(f);
    return true;
}

// Plays track 2 of the CD folder `dir` whole; prints the start's time and the peak above the
// memory used before it.
int play(const std::string& dir, const char* form)
{
    pc::setFrontend(new pc::Headless);
    pc::resetMachine();
    pc::settings().dataDir = dir;
    pc::settings().cdDir = dir;
    pc::settings().cdLetter = 'D';
    AIL_startup();
    AilCd* cd = AIL_redbook_open(0);
    int32_t start = 0, end = 0;
    if (!cd || AIL_redbook_track_info(cd, 2, &start, &end) != 1) {
        std::fprintf(stderr, "bench_track_memory: no track 2 in %s\n", dir.c_str());
        return 1;
    }
    std::vector<int16_t> out(size_t(kRate) * 2);
    pc::ail::render(out.data(), kRate);  // the mixer's own buffers are there before
    const long before = statusKb("VmRSS");
    {
        std::ofstream reset("/proc/self/clear_refs");  // the peak starts again from here
        reset << "5";
    }
    const auto t0 = std::chrono::steady_clock::now();
    AIL_redbook_play(cd, start, end);
    const auto t1 = std::chrono::steady_clock::now();
    long loud = 0;
    for (int32_t ms = start; ms < end + 1000; ms += 1000) {
        pc::ail::render(out.data(), kRate);
        for (int16_t v : out)
            loud = std::max<long>(loud, std::labs(v));
    }
    const long peak = statusKb("VmHWM");
    const bool stopped = AIL_redbook_status(cd) == pc::ail::kCdStopped;
    AIL_shutdown();
    std::printf("%-5s %8.1f s  start %7.1f ms  peak above before %8.1f MB  loudest %5ld%s\n", form,
                (end - start) / 1000.0, std::chrono::duration<double, std::milli>(t1 - t0).count(),
                double(peak - before) / 1024.0, loud, stopped ? "" : "  (not stopped at its end)");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "play") == 0)
        return play(argv[2], argv[3]);
    fs::path base;
    bool own = argc < 2;
    if (own) {
        std::string tmpl = (fs::temp_directory_path() / "track_memory.XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            return 1;
        base = tmpl;
    } else {
        base = argv[1];
    }
    int code = 0;
    const struct {
        const char* form;
        int format;
    } forms[] = {{"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                 {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}};
    for (const auto& f : forms) {
        const fs::path dir = base / f.form;
        fs::create_directories(dir);
        const std::string path = (dir / (std::string("track02.") + f.form)).string();
        if (!fs::exists(path) && !writeTrack(path, f.format)) {
            code = 1;
            break;
        }
        std::fflush(stdout);
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const std::string cmd = "'" + self + "' play '" + dir.string() + "' " + f.form;
        if (std::system(cmd.c_str()) != 0)
            code = 1;
    }
    if (own)
        fs::remove_all(base);
    return code;
}
