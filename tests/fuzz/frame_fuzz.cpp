// Frame files: any bytes through the frame reader, then every link looked up and the single
// link back; a failed read must leave the scene as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/memstream.h"
#include "fuzz_files.h"
#include "engine/gscene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    // Static, so it keeps the links an earlier input left, and a failed read is checked against
    // them.
    static GScene scene;
    MemStream s(std::string(reinterpret_cast<const char*>(data), size));
    const short before = scene.getLinkCount();
    // A refused read must leave the link count as it was.
    if (!scene.read(s, "frame\\sub\\x.frm") && scene.getLinkCount() != before)
        std::abort();
    const short n = scene.getLinkCount();
    for (short i = 0; i < n; ++i) {
        const SCENE_LINK l = scene.getLinks()[i];
        if (strnlen(l.frame, 13) > 12 || strnlen(l.roleFile, 13) > 12)
            std::abort();
        int found = 0;
        // Follows every link at the link's cell; more hits than there are links means the lookup
        // never ends.
        for (SCENE_LINK* k = scene.findLink(l.x, l.y); k; k = scene.nextLink(l.x, l.y))
            if (++found > n)
                std::abort();
        uint8_t bytes[43];
        // A link encoded to its 43 bytes and decoded back must keep its x, toY and frame name.
        encodeSceneLink(l, bytes);
        SCENE_LINK back;
        decodeSceneLink(bytes, &back);
        if (back.x != l.x || back.toY != l.toY || std::strcmp(back.frame, l.frame) != 0)
            std::abort();
    }
    for (short i = 0; i < 80; ++i)
        if (strnlen(scene.getEntryName(i), 13) > 12)
            std::abort();
    if (strnlen(scene.getSceneFile(), 13) > 12)
        std::abort();
    if (n > 0) {
        // Setting one link replaces the list with exactly that link.
        scene.setLink(&scene.getLinks()[n - 1]);
        if (scene.getLinkCount() != 1)
            std::abort();
    }
    return 0;
}
