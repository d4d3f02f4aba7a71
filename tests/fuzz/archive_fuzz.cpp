// The packed archive: any bytes as "gamefile.dat"; every member its index names is opened, read
// whole in pieces and sought in, and must give no more than the size the index says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "lib/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    fuzz::put("gamefile.dat", std::string(reinterpret_cast<const char*>(data), size));
    // The index is read when the first File lives and dropped with the last one.
    File holder;
    std::vector<std::string> names;
    for (int i = 0; i < File::gFileNum; ++i) {
        const GFILE_IDX* e = File::getFileIdx(short(i));
        if (!e)
            std::abort();
        names.emplace_back(e->name, strnlen(e->name, sizeof e->name));
    }
    names.push_back("not\\there");
    std::vector<char> buf(4096);
    for (size_t i = 0; i < names.size() && i < 64; ++i) {
        File f(names[i]);
        const int32_t expected = f.size();
        if (!f.open(File::kRead))
            continue;
        f.bufferMode(i % 2 ? 0 : 500);
        int64_t total = 0;
        for (int32_t got; (got = f.read(buf.data(), int32_t(buf.size()))) > 0;)
            total += got;
        // A loose file of the name may win over the member; the archive itself is loose. A
        // member gives at most the size its entry names (less where the archive ends first),
        // and open may find another entry than size does (it cuts and folds the name).
        const bool sameLookup = names[i].size() < 40 && names[i].find("\\\\") == std::string::npos;
        if (expected >= 0 && sameLookup && total > expected)
            std::abort();
        if (f.at(uint32_t(total / 2)) == 0xFFFFFFFFu && total > 0)
            std::abort();
        f.read(buf.data(), 7);
        f.close();
    }
    return 0;
}
