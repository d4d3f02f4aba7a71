// mkdata OUT_DIR [STORY_DIR]: writes the sample data set into OUT_DIR and the role-playing
// mode's set into STORY_DIR. The same bytes on every run.
#include "mkdata.h"
#include "battle_pictures.h"
#include "media.h"
#include "story.h"
#include "strategy_world.h"
#include "title_pictures.h"
#include "world.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace mkdata {

void Bytes::raw(const void* p, size_t n)
{
    const uint8_t* s = static_cast<const uint8_t*>(p);
    b_.insert(b_.end(), s, s + n);
}

void Bytes::text(const std::string& s, size_t n)
{
    if (s.size() >= n)
        throw Error("text \"" + s + "\" does not fit a field of " + std::to_string(n) + " bytes");
    raw(s.data(), s.size());
    zeros(n - s.size());
}

void DataSet::write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    fs::path p = out_ / name;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    if (ec)
        throw Error("cannot make the directory " + p.parent_path().string() + ": " + ec.message());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    f.close();
    if (!f)
        throw Error("cannot write " + p.string());
}

void DataSet::makeDir(const std::string& name) const
{
    std::error_code ec;
    fs::create_directories(out_ / name, ec);
    if (ec || !fs::is_directory(out_ / name))
        throw Error("cannot make the directory " + (out_ / name).string());
}

void DataSet::archive(std::string name, std::vector<uint8_t> bytes)
{
    members_.push_back({std::move(name), std::move(bytes)});
}

fs::path sourceDir()
{
    if (const char* s = std::getenv("MKDATA_SOURCE_DIR"); s && *s)
        return s;
    return fs::path(HAL_SOURCE_DIR) / "tools" / "mkdata";
}

fs::path unifontPath()
{
    if (const char* s = std::getenv("MKDATA_UNIFONT"); s && *s)
        return s;
    return "/usr/share/unifont/unifont.hex";
}

}  // namespace mkdata

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || !*argv[1] || (argc == 3 && !*argv[2])) {
        std::fprintf(stderr,
                     "usage: mkdata OUT_DIR [STORY_DIR]\n"
                     "Writes the sample data set into OUT_DIR (made when missing), and the\n"
                     "role-playing mode's own sample set into STORY_DIR when it is given.\n"
                     "MKDATA_UNIFONT overrides the Unifont file (default "
                     "/usr/share/unifont/unifont.hex).\n");
        return 2;
    }
    try {
        mkdata::DataSet set(argv[1]);
        set.makeDir("");
        mkdata::makeFonts(set);
        mkdata::makePalettes(set);
        mkdata::makePictures(set);
        mkdata::makeScenes(set);
        mkdata::makePeople(set);
        mkdata::makeMusic(set);
        mkdata::makeEffects(set);
        mkdata::makeMovies(set);
        mkdata::makeStrategyPictures(set);
        mkdata::makeStrategyInterface(set);
        mkdata::makeStrategyWorld(set);
        mkdata::makeTitlePictures(set);
        mkdata::makeBattlePictures(set);
        // Saves go here; the programs never make directories. Existing saves are kept.
        set.makeDir("SAVE");
        mkdata::makeArchive(set);
        if (argc == 3) {
            mkdata::DataSet storySet(argv[2]);
            mkdata::makeStorySet(storySet);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdata: %s\n", e.what());
        return 1;
    }
    return 0;
}
