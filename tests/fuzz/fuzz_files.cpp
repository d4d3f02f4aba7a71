#include "fuzz_files.h"

#include <fcntl.h>
#include <unistd.h>

#include "pc/pc.h"
#include "tests/support/bytes.h"
#include "tests/support/tempdir.h"

namespace fuzz {

namespace {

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

std::string le16(int v) { return Bytes().i16(v).s; }

std::string field(const std::string& name, size_t n) { return Bytes().name(name, n).s; }

namespace {
const TempDir& dataDir()
{
    static const TempDir dir("hal_fuzz");
    return dir;
}
}  // namespace

void put(const std::string& name, const std::string& bytes) { dataDir().write(name, bytes); }

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    pc::settings().dataDir = dataDir().path().string();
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
