// mkdata [--overwrite] OUT_DIR [STORY_DIR]: writes the sample data set into OUT_DIR and the
// role-playing mode's set into STORY_DIR. The same bytes on every run.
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
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <strings.h>
#include <unistd.h>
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

void DataSet::write(const std::string& name, const std::vector<uint8_t>& bytes)
{
    files_[name] = bytes;
}

void DataSet::makeDir(const std::string& name) { dirs_.insert(name); }

namespace {

uint64_t fnv1a(const std::vector<uint8_t>& b)
{
    uint64_t h = 1469598103934665603ull;
    for (uint8_t c : b)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

bool readAll(const fs::path& p, std::vector<uint8_t>& out)
{
    std::ifstream f(p, std::ios::binary);
    if (!f)
        return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

// Writes a new file (it must not exist yet): "" or the system's reason. A full disk shows in
// write or close; the files are not flushed one by one, since a lost set is made again in
// seconds and several hundred flushes would add a quarter to the time that takes.
std::string writeNew(const fs::path& p, const std::vector<uint8_t>& b)
{
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::strerror(errno);
    size_t done = 0;
    int err = 0;
    while (done < b.size() && !err) {
        const ssize_t n = ::write(fd, b.data() + done, b.size() - done);
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno != EINTR)
            err = errno;
    }
    if (::close(fd) != 0 && !err)
        err = errno;
    return err ? std::strerror(err) : "";
}

// The done list: one line per file this tool wrote, "SIZE FNV1A NAME".
using DoneList = std::map<std::string, std::pair<uintmax_t, uint64_t>>;

DoneList readDoneList(const fs::path& p)
{
    DoneList out;
    std::ifstream f(p);
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream in(line);
        uintmax_t size = 0;
        uint64_t hash = 0;
        std::string name;
        if (in >> size >> std::hex >> hash >> std::ws && std::getline(in, name) && !name.empty())
            out[name] = {size, hash};
    }
    return out;
}

// Is `name` of a done list one this tool may remove: a path below the folder ('/' between
// folders, no ".." or absolute part), outside the saves and not the list itself? The list is a
// file anyone can edit, so what it names is never trusted further than that.
bool removableName(const std::string& name)
{
    const fs::path p(name);
    if (name.empty() || p.is_absolute() || p.has_root_name() || name == DataSet::kDoneList)
        return false;
    bool first = true;
    for (const fs::path& part : p) {
        const std::string s = part.string();
        if (s.empty() || s == "." || s == "..")
            return false;
        if (first && strcasecmp(s.c_str(), "SAVE") == 0)
            return false;
        first = false;
    }
    return true;
}

// Does `name` below `out` pass through a linked folder? What lies behind one is not the set's.
bool throughLink(const fs::path& out, const std::string& name)
{
    const fs::path rel = fs::path(name).parent_path();
    fs::path at = out;
    for (const fs::path& part : rel) {
        at /= part;
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(at, ec)))
            return true;
    }
    return false;
}

// Removes the files an earlier run made (`old`, its done list) that this run does not make, so
// nothing of a former set stays behind, but only where a file still holds what that run wrote
// (a file changed since is the user's). Returns "" or the first file that could not go, with
// the system's reason.
std::string removeStale(const fs::path& out, const DoneList& old,
                        const std::map<std::string, std::vector<uint8_t>>& made)
{
    std::string kept;
    for (const auto& [name, sizeHash] : old) {
        if (made.count(name) || !removableName(name))
            continue;
        const fs::path p = out / name;
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(p, ec)) || throughLink(out, name))
            continue;
        std::vector<uint8_t> bytes;
        if (!readAll(p, bytes) || sizeHash != std::make_pair(uintmax_t(bytes.size()), fnv1a(bytes)))
            continue;
        if (::unlink(p.c_str()) != 0 && errno != ENOENT && kept.empty())
            kept = p.string() + " (" + std::strerror(errno) + ")";
    }
    return kept;
}

}  // namespace

void DataSet::check(bool overwrite) const
{
    const auto done = readDoneList(out_ / kDoneList);
    std::vector<std::string> foreign;
    for (const auto& [name, bytes] : files_) {
        const fs::path p = out_ / name;
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(p, ec);
        if (!fs::exists(st))
            continue;
        if (fs::is_directory(p, ec))
            throw Error("cannot write " + p.string() + ": it is a folder");
        std::vector<uint8_t> old;
        if (readAll(p, old)) {
            if (old == bytes)
                continue;
            const auto d = done.find(name);
            if (d != done.end() && d->second == std::make_pair(uintmax_t(old.size()), fnv1a(old)))
                continue;
        }
        foreign.push_back(name);
    }
    if (foreign.empty() || overwrite)
        return;
    std::string names;
    for (size_t i = 0; i < foreign.size() && i < 3; ++i)
        names += (i ? ", " : "") + foreign[i];
    if (foreign.size() > 3)
        names += " and " + std::to_string(foreign.size() - 3) + " more";
    throw Error(out_.string() + " holds files this tool did not make (" + names +
                "); nothing was written. Give --overwrite to replace them, or choose an empty "
                "folder.");
}

void DataSet::commit() const
{
    const DoneList old = readDoneList(out_ / kDoneList);
    std::set<fs::path> dirs;
    for (const std::string& d : dirs_)
        dirs.insert(out_ / d);
    for (const auto& f : files_)
        dirs.insert((out_ / f.first).parent_path());
    for (const fs::path& d : dirs) {
        std::error_code ec;
        fs::create_directories(d, ec);
        if (ec || !fs::is_directory(d))
            throw Error("cannot make the directory " + d.string() +
                        (ec ? ": " + ec.message() : std::string()));
    }

    std::string list;
    for (const auto& [name, bytes] : files_) {
        char line[64];
        std::snprintf(line, sizeof line, "%ju %016jx ", uintmax_t(bytes.size()),
                      uintmax_t(fnv1a(bytes)));
        list += line + name + "\n";
    }
    std::vector<std::pair<fs::path, const std::vector<uint8_t>*>> all;
    for (const auto& f : files_)
        all.push_back({out_ / f.first, &f.second});
    const std::vector<uint8_t> listBytes(list.begin(), list.end());
    all.push_back({out_ / kDoneList, &listBytes});  // last: it vouches for the others

    // Every file to a temporary beside it; only when all are written do they take their names.
    std::vector<std::pair<fs::path, fs::path>> temps;  // temporary, final
    auto removeTemps = [&temps](size_t from) {
        for (size_t i = from; i < temps.size(); ++i)
            ::unlink(temps[i].first.c_str());
    };
    const std::string tag = ".mkdata-" + std::to_string(::getpid()) + ".tmp";
    for (const auto& [path, bytes] : all) {
        const fs::path temp = path.parent_path() / ("." + path.filename().string() + tag);
        const std::string why = writeNew(temp, *bytes);
        if (!why.empty()) {
            ::unlink(temp.c_str());
            removeTemps(0);
            throw Error("cannot write " + path.string() + ": " + why +
                        "; no file of the folder was replaced");
        }
        temps.push_back({temp, path});
    }
    std::string kept;
    for (size_t i = 0; i < temps.size(); ++i) {
        if (i + 1 == temps.size())  // the new set in place, before the list that forgets the old
            kept = removeStale(out_, old, files_);
        if (std::rename(temps[i].first.c_str(), temps[i].second.c_str()) != 0) {
            const int err = errno;
            removeTemps(i);
            throw Error("cannot put " + temps[i].second.string() +
                        " in place: " + std::strerror(err));
        }
    }
    if (!kept.empty())
        throw Error("cannot remove " + kept + ", which an earlier run made; remove it by hand");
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

namespace {

void usage(FILE* to)
{
    std::fprintf(to,
                 "usage: mkdata [--overwrite] OUT_DIR [STORY_DIR]\n"
                 "Writes the sample data set into OUT_DIR (made when missing), and the\n"
                 "role-playing mode's own sample set into STORY_DIR when it is given.\n"
                 "A folder may already hold a set this tool made, which is replaced; files\n"
                 "of it this run no longer makes are removed. Other files it would replace\n"
                 "are refused unless --overwrite is given; the rest are never touched.\n"
                 "The two folders must differ.\n"
                 "MKDATA_UNIFONT overrides the Unifont file (default "
                 "/usr/share/unifont/unifont.hex).\n");
}

// Do the two names lead to one folder (either may not exist yet)?
bool sameFolder(const fs::path& a, const fs::path& b)
{
    auto folder = [](const fs::path& p, std::error_code& ec) {
        const fs::path full = fs::absolute(p, ec);
        const fs::path c = ec ? full : fs::weakly_canonical(full, ec);
        return c.has_filename() ? c : c.parent_path();  // "b/" is "b"
    };
    std::error_code ea, eb;
    const fs::path ca = folder(a, ea), cb = folder(b, eb);
    return !ea && !eb && ca == cb;
}

}  // namespace

int main(int argc, char** argv)
{
    bool overwrite = false;
    std::vector<std::string> dirs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        }
        if (a == "--overwrite") {
            overwrite = true;
        } else if (a.empty() || a[0] == '-') {
            std::fprintf(stderr, "mkdata: %s is not a setting\n", a.empty() ? "\"\"" : a.c_str());
            usage(stderr);
            return 2;
        } else {
            dirs.push_back(a);
        }
    }
    if (dirs.empty() || dirs.size() > 2) {
        usage(stderr);
        return 2;
    }
    // One folder for both sets: the second set's run would remove the first's files.
    if (dirs.size() == 2 && sameFolder(dirs[0], dirs[1])) {
        std::fprintf(stderr, "mkdata: OUT_DIR and STORY_DIR are the same folder\n");
        usage(stderr);
        return 2;
    }
    try {
        mkdata::DataSet set(dirs[0]);
        set.makeDir("");
        mkdata::makeFonts(set);
        mkdata::makePalettes(set);
        mkdata::makePictures(set);
        mkdata::makeScenes(set);
        mkdata::makePeople(set);
        mkdata::makeMusic(set);
        mkdata::makeCdTracks(set);
        mkdata::makeEffects(set);
        mkdata::makeMovies(set);
        mkdata::makeStrategyPictures(set);
        mkdata::makeStrategyInterface(set);
        mkdata::makeStrategyWorld(set);
        mkdata::makeTitlePictures(set);
        mkdata::makeBattlePictures(set);
        mkdata::makeBattleMovies(set);
        // Saves go here; the programs never make directories. Existing saves are kept.
        set.makeDir("SAVE");
        mkdata::makeArchive(set);
        std::vector<mkdata::DataSet> sets;
        sets.push_back(std::move(set));
        if (dirs.size() == 2) {
            mkdata::DataSet storySet(dirs[1]);
            mkdata::makeStorySet(storySet);
            sets.push_back(std::move(storySet));
        }
        // Nothing is written before both sets are made and neither folder refuses them.
        for (const mkdata::DataSet& s : sets)
            s.check(overwrite);
        for (const mkdata::DataSet& s : sets)
            s.commit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdata: %s\n", e.what());
        return 1;
    }
    return 0;
}
