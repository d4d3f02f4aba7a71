// The sample data maker: shared pieces of its modules (one module per data format).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/le.h"

namespace mkdata {

// Any failure of the maker: a clear message, the program ends with exit code 1.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A growing byte string written little-endian, field by field.
class Bytes {
public:
    void u8(uint32_t v) { b_.push_back(uint8_t(v)); }
    void u16(uint32_t v)
    {
        b_.resize(b_.size() + 2);
        le::put16(&b_[b_.size() - 2], v);
    }
    void u32(uint32_t v)
    {
        b_.resize(b_.size() + 4);
        le::put32(&b_[b_.size() - 4], v);
    }
    void i16(int v) { u16(uint16_t(int16_t(v))); }
    void raw(const void* p, size_t n);
    void raw(const std::vector<uint8_t>& v) { b_.insert(b_.end(), v.begin(), v.end()); }
    void zeros(size_t n) { b_.resize(b_.size() + n, 0); }
    // A text in a fixed field of n bytes, NUL-padded; it must leave room for the NUL.
    void text(const std::string& s, size_t n);
    size_t size() const { return b_.size(); }
    const std::vector<uint8_t>& data() const { return b_; }

private:
    std::vector<uint8_t> b_;
};

// One member of the packed archive.
struct Member {
    std::string name;  // as the programs name it, DOS style ("pic\\swatch.seq")
    std::vector<uint8_t> bytes;
};

// The data set being made: loose files under the output directory and the archive's members.
// Nothing reaches the disk before commit, so a run that fails leaves the folder as it was.
class DataSet {
public:
    explicit DataSet(std::filesystem::path out) : out_(std::move(out)) {}
    const std::filesystem::path& out() const { return out_; }
    // A loose file; `name` uses '/' between directories, which are made as needed.
    void write(const std::string& name, const std::vector<uint8_t>& bytes);
    void makeDir(const std::string& name);
    // Adds a member to the archive, which is written last.
    void archive(std::string name, std::vector<uint8_t> bytes);
    const std::vector<Member>& members() const { return members_; }

    // Refuses (Error, naming them) files already in the folder that would be replaced though
    // this tool did not make them, unless `overwrite`. A file is the tool's when the list
    // kDoneList holds it as the tool last wrote it, or when it already holds the new bytes.
    void check(bool overwrite) const;
    // Writes the set: every file goes to a temporary name first, and only when all of them are
    // written do they take their names, so a failure (a full disk) replaces nothing and leaves
    // no temporaries behind. The message of a failure carries the system's reason. Then the
    // files the former run made (kDoneList) that this one does not are removed where they still
    // hold what it wrote; nothing else of the folder is touched, saves never.
    void commit() const;
    static constexpr const char* kDoneList = ".mkdata";

private:
    std::filesystem::path out_;
    std::map<std::string, std::vector<uint8_t>> files_;
    std::set<std::string> dirs_;
    std::vector<Member> members_;
};

// Where the sources of the set live (the repository's tools/mkdata, the Unifont file).
std::filesystem::path sourceDir();
std::filesystem::path unifontPath();

// The modules, in the order the maker runs them.
// chinese.len, chinese.ndx, chinese.pat, no.pat with the texts of a sentence file of sourceDir().
void makeFonts(DataSet& set, const std::string& sentenceFile = "sentences.txt");
void makePalettes(DataSet& set);  // mirpal.dat, mirel2.pal
void makePictures(DataSet& set);  // picture-sequence files
void makeArchive(DataSet& set);   // gamefile.dat from the members gathered so far

}  // namespace mkdata
