#include "fuzz_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "pc/pc.h"

namespace fuzz {

namespace {

std::string dir;

std::string layer()
{
    std::string s = le16(64) + le16(32);
    for (int i = 0; i < 64 * 32; ++i)
        s += char(i * 5);
    return s;
}

std::string points(const char* magic, int n)
{
    std::string s = std::string(magic, 4) + le16(n);
    for (int i = 0; i < n; ++i)
        s += le16(i % 3) + le16(i) + le16(11 - i);
    return s;
}

std::string bits(const char* magic, int bitsPerCell)
{
    return std::string(magic, 4) + le16(12) + le16(12) +
           std::string(size_t((144 * bitsPerCell + 7) / 8), char(0x5A));
}

}  // namespace

std::string le16(int v) { return std::string{char(v & 0xFF), char((unsigned(v) >> 8) & 0xFF)}; }

std::string field(const std::string& name, size_t n)
{
    std::string f = name.substr(0, n);
    f.resize(n, '\0');
    return f;
}

void put(const std::string& name, const std::string& bytes)
{
    const std::filesystem::path p = std::filesystem::path(dir) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

void setUp()
{
    if (!dir.empty())
        return;
    char tmpl[] = "/tmp/hal_fuzz_XXXXXX";
    if (!mkdtemp(tmpl))
        std::abort();
    dir = tmpl;
    pc::settings().dataDir = dir;
    std::atexit([] { std::filesystem::remove_all(dir); });
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0)
        dup2(null, 1);
    put("bin/map/a0", layer());
    put("bin/map/a1", layer());
    put("bin/map/m", points("mvp:", 5));
    put("bin/map/e", points("evt:", 2));
    put("bin/map/k", bits("mask", 1));
    put("bin/map/q", bits("seq2", 1));
    put("bin/map/s", bits("sseq", 2));
}

std::string sceneHeaderSeed()
{
    std::string s = "sce2" + le16(2) + le16(0) + le16(0) + le16(8) + le16(8);
    for (const char* n : {"a0", "a1", "", "m", "k", "q", "e", "s"})
        s += field(n, 40);
    return s + "$";
}

std::string frameSeed()
{
    std::string s = le16(4) + le16(3) + char(3) + field("x.sq2", 13) + le16(2);
    for (int i = 0; i < 80; ++i)
        s += le16(i) + field(i < 2 ? "movie" : "", 13);
    for (int i = 0; i < 3; ++i)
        s += le16(0) + le16(5) + le16(i == 2 ? 6 : 5) + le16(1) + le16(2) + field("a.frm", 13) +
             char(i) + char(i == 1) + char(0) + field("none", 13) + le16(0) + le16(0);
    return s;
}

std::string roleSeed()
{
    std::string s = le16(2);
    for (int r = 0; r < 2; ++r) {
        s += le16(r ? -1 : 3) + le16(4) + le16(r) + le16(r) + le16(r + 1) + char(r);
        for (int i = 0; i < 15; ++i)
            s += le16(i < 3 ? 0 : -1) + le16(i < 3 ? 100 + i : 0);
    }
    return s;
}

std::string peopleSeed()
{
    std::string s = "peo2" + le16(2) + le16(2) + le16(2) + le16(12);
    for (int p = 0; p < 12; ++p)
        for (int k = 0; k < 8; ++k)
            s += le16(2) + le16(2) + std::string(4, char(p * 8 + k));
    return s;
}

std::string bitMapSeed() { return std::string(1, '\0') + bits("mask", 1); }

}  // namespace fuzz
