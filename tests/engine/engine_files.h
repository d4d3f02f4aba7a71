// Shared pieces of the engine tests: byte strings built field by field, a stream over bytes in
// memory (memstream.h), and a fixture with its own data directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "memstream.h"
#include "pc/pc.h"

// A little-endian byte string.
struct Bytes {
    std::string s;
    Bytes& i16(int v)
    {
        s += char(v & 0xFF);
        s += char((unsigned(v) >> 8) & 0xFF);
        return *this;
    }
    Bytes& u8(int v)
    {
        s += char(v & 0xFF);
        return *this;
    }
    Bytes& raw(const std::string& t)
    {
        s += t;
        return *this;
    }
    // A name in a field of n bytes, NUL-padded (a name of n characters fills it with no NUL).
    Bytes& name(const std::string& t, size_t n)
    {
        std::string f = t.substr(0, n);
        f.resize(n, '\0');
        s += f;
        return *this;
    }
};

// Each test gets an empty data directory of its own (the current directory of the programs).
class DataDirTest : public testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/engine_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        saved_ = pc::settings().dataDir;
        pc::settings().dataDir = dir_;
    }
    void TearDown() override
    {
        pc::settings().dataDir = saved_;
        std::filesystem::remove_all(dir_);
    }
    // Writes a file under the data directory; `name` uses '/'.
    void put(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path p = std::filesystem::path(dir_) / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string dir_;
    std::string saved_;
};

// The sample data set made by the maker for this build.
inline void useSampleData() { pc::settings().dataDir = HAL_DATA_DIR; }
