// The packed archive "gamefile.dat": "fhdl", member count, data start, 48-byte index entries
// (name[40], offset from the data start, size), then the members back to back.
#include <algorithm>
#include <cctype>
#include <set>

#include "mkdata.h"

namespace mkdata {

namespace {
constexpr size_t kHeaderBytes = 10;
constexpr size_t kEntryBytes = 48;
constexpr size_t kNameBytes = 40;
}  // namespace

void makeArchive(DataSet& set)
{
    const std::vector<Member>& members = set.members();
    if (members.size() > 32767)
        throw Error("too many archive members");
    std::set<std::string> seen;
    for (const Member& m : members) {
        // Lookups compare without regard to case and see at most 39 characters.
        std::string key = m.name;
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (m.name.empty() || m.name.size() >= kNameBytes || m.name.find('/') != std::string::npos)
            throw Error("bad archive member name \"" + m.name + "\"");
        if (!seen.insert(key).second)
            throw Error("archive member \"" + m.name + "\" given twice");
    }
    const uint64_t dataStart = kHeaderBytes + kEntryBytes * members.size();
    Bytes b;
    b.raw("fhdl", 4);
    b.i16(int(members.size()));
    b.u32(uint32_t(dataStart));
    uint64_t offset = 0;
    for (const Member& m : members) {
        b.text(m.name, kNameBytes);
        b.u32(uint32_t(offset));
        b.u32(uint32_t(m.bytes.size()));
        offset += m.bytes.size();
        if (dataStart + offset > 0xFFFFFFFFu)
            throw Error("the archive outgrows 4 GB");
    }
    for (const Member& m : members)
        b.raw(m.bytes);
    set.write("gamefile.dat", b.data());
}

}  // namespace mkdata
