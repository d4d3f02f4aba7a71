// A temporary directory of a test's own, removed with the object: a program's current directory
// or a data directory, with files written into it or taken from the sample data set.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class TempDir {
public:
    // TMPDIR/PREFIX-XXXXXX: in a test program, in the program's own temporary folder (main.cpp)
    explicit TempDir(const std::string& prefix = "haltest");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

    // Writes a file (replacing a file or link of that name); folders are made as needed.
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;  // "" when missing
    bool exists(const std::string& name) const;
    void remove(const std::string& name) const;
    // Files of the sample data set, copied in or linked (when nothing will change them).
    void copyData(const std::vector<std::string>& names) const;
    void linkData(const std::vector<std::string>& names) const;

private:
    std::filesystem::path dir_;
};

// The whole content of a file, "" when it cannot be read.
std::string readFile(const std::filesystem::path& p);
