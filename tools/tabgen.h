// What the two table generators (strategy/tables, story/tables) share: a row of numbers as a C++
// initialiser, a section of a fixed number of rows, and the program around the tables, which
// writes the generated file whole or not at all. Host code of the build.
#pragma once

#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tabfile.h"

namespace tabgen {

// "1, 2, 3".
inline std::string join(const std::vector<long>& v)
{
    std::string s;
    for (size_t i = 0; i < v.size(); ++i)
        s += (i ? ", " : "") + std::to_string(v[i]);
    return s;
}

// The rows of a section (by default the unnamed one), which must be `count` (else "expected
// <count> <what>").
inline const std::vector<tabfile::Row>& rows(const tabfile::File& f, size_t count,
                                             const std::string& what,
                                             const std::string& section = "")
{
    const auto& rows = f.section(section).rows;
    if (rows.size() != count)
        throw tabfile::Error(f.path() + ": expected " + std::to_string(count) + " " + what);
    return rows;
}

// Calls each(row, i) for each row of a section (the unnamed one: ""), which must hold `count`
// rows ("expected <count> <plural>") `width` fields wide, numbered 0, 1, ... in the first field
// ("<one> out of order").
template <class Each>
void eachNumbered(const tabfile::File& f, const std::string& section, int count, size_t width,
                  const std::string& plural, const std::string& one, Each each)
{
    const auto& all = rows(f, size_t(count), plural, section);
    for (int i = 0; i < count; ++i) {
        const tabfile::Row& r = all[size_t(i)];
        f.width(r, width);
        if (f.num(r, 0, 0, count - 1) != i)
            f.fail(r, one + " out of order");
        each(r, i);
    }
}

// The main of a generator `tool TABLE_DIR OUT_CPP`: `generate` gives the C++ text of the tables
// in the folder. A fault is said on standard error and gives 1; the file is not touched then.
inline int run(const char* tool, int argc, char** argv,
               const std::function<std::string(const std::string& dir)>& generate)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TABLE_DIR OUT_CPP\n", tool);
        return 2;
    }
    try {
        const std::string text = generate(argv[1]);
        const std::string tmp = std::string(argv[2]) + ".tmp";
        std::ofstream out(tmp, std::ios::trunc);
        out << text;
        out.close();
        if (!out || std::rename(tmp.c_str(), argv[2]) != 0)
            throw tabfile::Error(std::string(argv[2]) + ": cannot be written");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.what());
        return 1;
    }
    return 0;
}

}  // namespace tabgen
