#include "showdir.h"

#include <fcntl.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "pc/le.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kRecord = 4 + kW * kH;
// The caption line: 35 glyph cells of 16 x 15 pixels from (35, 395).
constexpr int kCaptionX = 35, kCaptionY = 395, kCells = 35, kCaptionColour = 66;

std::vector<uint8_t> readFile(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot read " + p.string());
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::vector<uint8_t>> records(const fs::path& p, int count)
{
    const std::vector<uint8_t> b = readFile(p);
    if (b.size() != size_t(count) * kRecord)
        throw std::runtime_error(p.string() + " is not " + std::to_string(count) +
                                 " whole screens");
    std::vector<std::vector<uint8_t>> out;
    for (int i = 0; i < count; ++i) {
        const uint8_t* r = b.data() + size_t(i) * kRecord;
        if (le::get16(r) != kW || le::get16(r + 2) != kH)
            throw std::runtime_error(p.string() + ": a record is not 640x480");
        out.emplace_back(r + 4, r + kRecord);
    }
    return out;
}

const char* const kLinked[] = {"chinese.len", "chinese.ndx",      "chinese.pat",
                               "no.pat",      "mirpal.dat",       "haltit.raw",
                               "halend.raw",  "sound/haltit.xmi", "sound/halend.xmi"};

}  // namespace

ShowData::ShowData()
    : opening_(records(fs::path(HAL_DATA_DIR) / "haltit.raw", 10)),
      ending_(records(fs::path(HAL_DATA_DIR) / "halend.raw", 18)),
      lengths_(readFile(fs::path(HAL_DATA_DIR) / "chinese.len")),
      palette_(readFile(fs::path(HAL_DATA_DIR) / "mirpal.dat"))
{
    if (palette_.size() != 768)
        throw std::runtime_error("mirpal.dat is not 768 bytes");
}

const ShowData& ShowData::get()
{
    static const ShowData data;
    return data;
}

std::array<uint8_t, 3> ShowData::rgb(int i) const
{
    std::array<uint8_t, 3> c{};
    for (int k = 0; k < 3; ++k) {
        const uint8_t v = palette_[size_t(i * 3 + k)];
        c[size_t(k)] = uint8_t(v << 2 | v >> 4);
    }
    return c;
}

Shot readShot(const fs::path& file, bool ending)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        throw std::runtime_error("cannot read " + file.string());
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) || image.width != kW ||
        image.height != kH)
        throw std::runtime_error(file.string() + " is not a 640x480 screen");

    Shot shot;
    bool black = true;
    for (uint8_t v : rgb)
        black = black && v == 0;
    if (black)
        return shot;

    const ShowData& data = ShowData::get();
    std::array<std::array<uint8_t, 3>, 256> lut;
    for (int i = 0; i < 256; ++i)
        lut[size_t(i)] = data.rgb(i);
    auto same = [&](size_t at, uint8_t index) {
        const std::array<uint8_t, 3>& c = lut[index];
        return rgb[at * 3] == c[0] && rgb[at * 3 + 1] == c[1] && rgb[at * 3 + 2] == c[2];
    };
    auto inCaption = [](int x, int y) {
        return y >= kCaptionY && y < kCaptionY + 15 && x >= kCaptionX &&
               x < kCaptionX + 16 * kCells;
    };

    shot.picture = -2;
    const auto& pictures = data.pictures(ending);
    for (size_t k = 0; k < pictures.size() && shot.picture == -2; ++k) {
        const std::vector<uint8_t>& px = pictures[k];
        bool match = true;  // a quick look at a sparse grid above the caption first
        for (size_t at = 0; at < size_t(kW * (kCaptionY - 10)) && match; at += 97)
            match = same(at, px[at]);
        if (!match)
            continue;
        shot.picture = int(k);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const size_t at = size_t(y * kW + x);
                if (same(at, px[at]))
                    continue;
                if (inCaption(x, y) && same(at, kCaptionColour))
                    shot.typed = std::max(shot.typed, (x - kCaptionX) / 16 + 1);
                else
                    shot.clean = false;
            }
    }
    return shot;
}

std::vector<int> picturesSeen(const std::vector<Shot>& shots)
{
    std::vector<int> seen;
    for (const Shot& s : shots)
        if (s.picture != -1 && (seen.empty() || seen.back() != s.picture))
            seen.push_back(s.picture);
    return seen;
}

ShowDir::ShowDir()
{
    std::string tmpl = (fs::temp_directory_path() / "haltit-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    dir_ = tmpl;
    fs::create_directories(dir_ / "sound");
    for (const char* name : kLinked)
        fs::create_symlink(fs::path(HAL_DATA_DIR) / name, dir_ / name);
}

ShowDir::~ShowDir()
{
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void ShowDir::remove(const std::string& name) const { fs::remove(dir_ / name); }

void ShowDir::restore(const std::string& name) const
{
    fs::remove(dir_ / name);
    fs::create_symlink(fs::path(HAL_DATA_DIR) / name, dir_ / name);
}

void ShowDir::write(const std::string& name, const std::string& bytes) const
{
    fs::remove(dir_ / name);
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
}

ShowRun ShowDir::run(const std::vector<std::string>& args, const std::string& script,
                     const std::map<std::string, std::string>& env) const
{
    const fs::path outFile = dir_ / ".stdout", errFile = dir_ / ".stderr",
                   scriptFile = dir_ / ".script";
    std::ofstream(scriptFile) << script;
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(dir_.c_str()) != 0 || o < 0 || e < 0)
            _exit(127);
        dup2(o, 1);
        dup2(e, 2);
        setenv("PC_FRONTEND", "headless", 1);
        setenv("PC_SCRIPT", scriptFile.c_str(), 1);
        setenv("PC_FREE_MEMORY", "8000000", 1);
        for (const auto& [k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        std::vector<std::string> all{fs::path(HAL_BIN_DIR) / "haltitw.xxx"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ShowRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    r.out = slurp(outFile);
    r.err = slurp(errFile);
    return r;
}

std::vector<Shot> ShowDir::shots(bool ending) const
{
    std::vector<Shot> out;
    for (int i = 0;; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "d%03d.png", i);
        if (!fs::exists(dir_ / name))
            return out;
        out.push_back(readShot(dir_ / name, ending));
    }
}

std::string sampling(int from, const std::string& key, int every, int count)
{
    std::string s;
    if (from > 0)
        s += "wait " + std::to_string(from) + "\n";
    if (!key.empty())
        s += "key " + key + "\n";
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "d%03d.png", i);
        s += "wait " + std::to_string(every) + "\ndump " + name + "\n";
    }
    return s;
}

int pictureMs(int glyphs) { return 152 * glyphs + 3000; }
