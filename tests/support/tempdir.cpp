/*
 * Makes a uniquely named folder under the system temporary folder, keeps its path, and deletes it
 * and everything in it when the object is destroyed. The other methods take names relative to that
 * folder. copyData gives a test sample files it may change. linkData gives it symlinks to the
 * sample data set, and write replaces such a link instead of writing through it.
 */
#include "tests/support/tempdir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix)
{
    std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp fills in the trailing XXXXXX of the writable string in place, so tmpl holds the real
    // name only once it succeeds.
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot make a temporary directory " + tmpl + ": " +
                                 std::strerror(errno));
    dir_ = tmpl;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind.
    fs::remove_all(dir_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const
{
    const fs::path p = dir_ / name;
    fs::create_directories(p.parent_path());
    // Removing first matters for a symlink made by linkData: the ofstream would otherwise write
    // through it into the sample data set.
    fs::remove(p);
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string TempDir::read(const std::string& name) const { return readFile(dir_ / name); }

bool TempDir::exists(const std::string& name) const { return fs::exists(dir_ / name); }

void TempDir::remove(const std::string& name) const { fs::remove(dir_ / name); }

void TempDir::copyData(const std::vector<std::string>& names) const
{
    for (const std::string& n : names) {
        fs::create_directories((dir_ / n).parent_path());
        fs::copy_file(fs::path(HAL_DATA_DIR) / n, dir_ / n, fs::copy_options::overwrite_existing);
    }
}

void TempDir::linkData(const std::vector<std::string>& names) const
{
    for (const std::string& n : names) {
        fs::create_directories((dir_ / n).parent_path());
        // create_symlink fails when the name already exists, so any earlier file or link is
        // removed first.
        fs::remove(dir_ / n);
        fs::create_symlink(fs::path(HAL_DATA_DIR) / n, dir_ / n);
    }
}

std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened gives a failed stream, whose iterator equals the end one, so
    // the result is "".
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
