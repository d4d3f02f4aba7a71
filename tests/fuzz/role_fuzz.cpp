// Role definition files: any bytes through the role file reader, each record set up as a role
// drawn from a small people file and put through its turns, steps and keyed values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/memstream.h"
#include "fuzz_files.h"
#include "engine/grole.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    static GPeopleArray* people = [] {
        fuzz::put("tiny.peo", fuzz::peopleSeed());
        auto* p = new GPeopleArray;
        if (!p->load("tiny.peo"))
            std::abort();
        return p;
    }();
    MemStream s(std::string(reinterpret_cast<const char*>(data), size));
    for (const ROLE_RECORD& rec : readRoleFile(s, 249)) {
        uint8_t bytes[kRoleRecordSize], again[kRoleRecordSize];
        encodeRoleRecord(rec, bytes);
        ROLE_RECORD back;
        decodeRoleRecord(bytes, &back);
        encodeRoleRecord(back, again);
        if (std::memcmp(bytes, again, sizeof bytes) != 0)
            std::abort();
        GRole r;
        r.setup(&rec, people);
        if (r.getFacing() < 0 || r.getFacing() > 3)
            std::abort();
        for (int k = 0; k < 6; ++k) {
            if (const char* pic = r.image())
                (void)(volatile char)pic[4 + 3];
            r.nextFrame();
            r.setFacing(r.leftFacing());
            r.faceTo(rec.entries[k].key, rec.entries[k].value);
            r.setFacing(r.backFacing());
            r.step();
        }
        r.setKey(rec.entries[0].key);
        for (int k = 0; k < 16; ++k)
            r.nextValue();
        short* keys = nullptr;
        r.getKeys(&keys);
    }
    return 0;
}
