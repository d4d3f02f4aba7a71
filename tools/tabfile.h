// Reader of the games' text tables: lines of whitespace-separated fields, "#" starts a
// comment, "[name]" starts a section. Shared by the table generators of both games and the sample
// data maker, which read the same files. Host code (not part of the game).
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tabfile {

// line holds the 1-based line of the text file, used by fail() in its messages.
struct Row {
    int line = 0;
    std::vector<std::string> fields;
};

struct Section {
    std::string name;
    std::vector<Row> rows;
};

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class File {
public:
    explicit File(const std::string& path) : path_(path)
    {
        std::ifstream in(path);
        if (!in)
            throw Error(path + ": cannot be read");
        // The unnamed section comes first, so rows before any "[name]" have a place and
        // sections_.back() is always valid.
        sections_.push_back({"", {}});
        std::string text;
        int line = 0;
        while (std::getline(in, text)) {
            ++line;
            // The comment is cut off before the section test, so "# [x]" is not a section and a
            // field can never contain '#'.
            if (auto hash = text.find('#'); hash != std::string::npos)
                text.erase(hash);
            // Only the text between '[' and the first ']' becomes the name; anything after it on
            // the line is ignored. For example, "  [items] 3" starts section "items".
            if (auto open = text.find_first_not_of(" \t");
                open != std::string::npos && text[open] == '[') {
                auto close = text.find(']', open);
                if (close == std::string::npos)
                    throw Error(path + ":" + std::to_string(line) +
                                ": a section name lacks its ']'");
                sections_.push_back({text.substr(open + 1, close - open - 1), {}});
                continue;
            }
            std::istringstream words(text);
            Row row{line, {}};
            for (std::string w; words >> w;)
                row.fields.push_back(w);
            // Blank and comment-only lines are dropped, but they still advance the line count, so
            // error messages point at the real line.
            if (row.fields.empty())
                continue;
            sections_.back().rows.push_back(row);
        }
    }

    const std::string& path() const { return path_; }
    const std::vector<Section>& sections() const { return sections_; }
    const Section& section(const std::string& name) const
    {
        // Searches in file order, so when a name appears twice the first section wins.
        for (const Section& s : sections_)
            if (s.name == name)
                return s;
        throw Error(path_ + ": no section [" + name + "]");
    }
    // Builds messages in the form "path:line: what".
    [[noreturn]] void fail(const Row& row, const std::string& what) const
    {
        throw Error(path_ + ":" + std::to_string(row.line) + ": " + what);
    }
    // Field i of a row as a number in lo..hi.
    long num(const Row& row, size_t i, long lo, long hi) const
    {
        if (i >= row.fields.size())
            fail(row, "field " + std::to_string(i + 1) + " is missing");
        char* end = nullptr;
        const std::string& f = row.fields[i];
        // A value like "12x" fails the *end test. strtol clamps an overflowing value to LONG_MIN
        // or LONG_MAX, which the range check then rejects for any narrower range. For example,
        // num(row, 1, 0, 255) on "300" fails with "field 2 (300) lies outside 0..255".
        long v = std::strtol(f.c_str(), &end, 10);
        if (f.empty() || *end)
            fail(row, "field " + std::to_string(i + 1) + " (" + f + ") is not a number");
        if (v < lo || v > hi)
            fail(row, "field " + std::to_string(i + 1) + " (" + f + ") lies outside " +
                          std::to_string(lo) + ".." + std::to_string(hi));
        return v;
    }
    // The row must have exactly n fields; extra fields are an error as well as missing ones.
    void width(const Row& row, size_t n) const
    {
        if (row.fields.size() != n)
            fail(row, "expected " + std::to_string(n) + " fields, found " +
                          std::to_string(row.fields.size()));
    }

private:
    std::string path_;
    std::vector<Section> sections_;
};

}  // namespace tabfile
