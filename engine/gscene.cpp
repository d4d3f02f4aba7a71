/*
 * Holds one scene frame: its header fields (kind, city, music, scene file, named entries) and its
 * table of links, each tied to a cell. read parses a frame stream into locals and only then
 * replaces the scene's state, so a failed read leaves the scene unchanged. The link table is a
 * GMEM block the scene owns; setLink replaces it with a fresh block of at most one link. findLink
 * and nextLink walk the links at one cell, with linkIndex_ as the cursor between calls. Decoding
 * copies records byte for byte and forces each name to end in a null.
 */
#include "gscene.h"

#include <cstring>
#include <utility>
#include <vector>

#include "lib/gmem.h"
#include "names.h"

namespace {
// The size of the link block a scene starts with and a single link back gets.
constexpr unsigned kLinkBlock = 1067;
// setLink writes links_[0] into the fixed block, so it must hold at least one link.
static_assert(kLinkBlock >= sizeof(SCENE_LINK));
}  // namespace

void decodeSceneLink(const uint8_t* b, SCENE_LINK* l)
{
    std::memcpy(l, b, sizeof *l);
    // Forcing the last byte to null keeps a name that fills its field ended.
    l->frame[sizeof l->frame - 1] = '\0';
    l->roleFile[sizeof l->roleFile - 1] = '\0';
}

void encodeSceneLink(const SCENE_LINK& l, uint8_t* b)
{
    // Encoding works on a copy, so the caller's record is untouched.
    SCENE_LINK out = l;
    names::put(out.frame, l.frame, sizeof out.frame);
    names::put(out.roleFile, l.roleFile, sizeof out.roleFile);
    std::memcpy(b, &out, sizeof out);
}

void decodeFrameHeader(const uint8_t* b, FRAME_HEADER* h)
{
    std::memcpy(h, b, sizeof *h);
    h->sceneFile[sizeof h->sceneFile - 1] = '\0';
    for (FRAME_ENTRY& e : h->entries)
        e.name[sizeof e.name - 1] = '\0';
}

void encodeFrameHeader(const FRAME_HEADER& h, uint8_t* b)
{
    FRAME_HEADER out = h;
    names::put(out.sceneFile, h.sceneFile, sizeof out.sceneFile);
    for (int i = 0; i < kFrameEntries; ++i)
        names::put(out.entries[i].name, h.entries[i].name, sizeof out.entries[i].name);
    std::memcpy(b, &out, sizeof out);
}

GScene::GScene()
    : links_(static_cast<SCENE_LINK*>(GMEM::allocMem(kLinkBlock, "gscene", __LINE__))),
      entryNames_{},
      entryValues_{},
      linkCount_(0),
      sceneFile_{},
      music_(0),
      frameName_{},
      roleFile_{},
      kind_(0),
      city_(0),
      linkIndex_(-1)
{
}

GScene::~GScene() { freeLinks(); }

void GScene::freeLinks()
{
    if (links_)
        GMEM::freeMem(links_, "gscene", __LINE__);
    links_ = nullptr;
}

short GScene::read(File* file)
{
    if (!file)
        return 0;
    return read(*file, file->name());
}

short GScene::read(GStream& s, const char* name)
{
    // Reading starts from the stream's start; a nonzero result from at(0) ends the read with 0 and
    // nothing changed.
    if (s.at(0) != 0)
        return 0;
    uint8_t head[kFrameHeaderSize];
    if (s.read(head, kFrameHeaderSize) != kFrameHeaderSize)
        return 0;
    FRAME_HEADER h;
    decodeFrameHeader(head, &h);

    SCENE_LINK* links = nullptr;
    // The links are read raw first, then decoded one by one into a GMEM block; e.g. 3 links read 3
    // * kSceneLinkSize bytes. A count of 0 or below leaves links null, and the loops then read
    // none.
    if (h.linkCount > 0) {
        const int32_t n = int32_t(h.linkCount) * kSceneLinkSize;
        std::vector<uint8_t> raw(size_t(n), 0);
        if (s.read(raw.data(), n) != n)
            return 0;
        links = static_cast<SCENE_LINK*>(
            GMEM::allocMem(h.linkCount * unsigned(sizeof(SCENE_LINK)), "gscene", __LINE__));
        if (!links)
            return 0;
        for (int i = 0; i < h.linkCount; ++i)
            decodeSceneLink(raw.data() + i * kSceneLinkSize, &links[i]);
    }

    // Everything read: the scene takes it. Taken field by field as they are read, a read that
    // fails on the links would leave the header of the new frame over no links at all, a scene
    // that is neither the old one nor the new: a failed read leaves the scene as it was.
    freeLinks();
    links_ = links;
    linkCount_ = h.linkCount;
    // The link last found stays remembered: findLink starts every look-up afresh.
    kind_ = h.kind;
    city_ = h.city;
    music_ = h.music;
    std::memcpy(sceneFile_, h.sceneFile, sizeof sceneFile_);
    for (int i = 0; i < kFrameEntries; ++i) {
        entryValues_[i] = h.entries[i].value;
        // 13 bytes per entry name, copied with their forced null.
        std::memcpy(entryNames_[i], h.entries[i].name, 13);
    }
    // The frame name is the part after the last backslash, e.g. "maps\\town.frm" gives "town.frm";
    // a null name gives an empty one, and a long one is cut to fit with a null left at the end.
    const char* base = name ? name : "";
    for (const char* p = base; *p; ++p)
        if (*p == '\\')
            base = p + 1;
    std::memset(frameName_, 0, sizeof frameName_);
    std::strncpy(frameName_, base, sizeof frameName_ - 1);
    return 1;
}

// The role file and the link cursor are not exchanged; each stays with its own scene.
void GScene::swap(GScene& other)
{
    std::swap(links_, other.links_);
    std::swap(entryNames_, other.entryNames_);
    std::swap(entryValues_, other.entryValues_);
    std::swap(linkCount_, other.linkCount_);
    std::swap(sceneFile_, other.sceneFile_);
    std::swap(music_, other.music_);
    std::swap(frameName_, other.frameName_);
    std::swap(kind_, other.kind_);
    std::swap(city_, other.city_);
}

short GScene::setLink(const SCENE_LINK* link)
{
    // The copy is taken first because the record may point into the block freed below.
    SCENE_LINK copy{};  // the record may lie in the block about to be freed
    if (link)
        copy = *link;
    freeLinks();
    linkCount_ = 0;
    // A failed allocation leaves no links and a count of 0 and returns 0; setLink(nullptr) leaves
    // an empty block.
    links_ = static_cast<SCENE_LINK*>(GMEM::allocMem(kLinkBlock, "gscene", __LINE__));
    if (!links_)
        return 0;
    if (link) {
        links_[0] = copy;
        links_[0].frame[12] = '\0';
        links_[0].roleFile[12] = '\0';
        linkCount_ = 1;
    }
    return 1;
}

SCENE_LINK* GScene::findLink(short x, short y)
{
    // The cursor is reset first. E.g. with links at (3,4) in slots 1 and 5, findLink gives slot 1,
    // nextLink slot 5, then null.
    linkIndex_ = -1;
    for (int i = 0; i < linkCount_; ++i)
        if (links_[i].x == x && links_[i].y == y) {
            linkIndex_ = int16_t(i);
            return &links_[i];
        }
    return nullptr;
}

SCENE_LINK* GScene::nextLink(short x, short y)
{
    for (int i = linkIndex_ + 1; i < linkCount_; ++i)
        if (links_[i].x == x && links_[i].y == y) {
            linkIndex_ = int16_t(i);
            return &links_[i];
        }
    return nullptr;
}

void GScene::setRoleFile(const char* name)
{
    std::memset(roleFile_, 0, sizeof roleFile_);
    // A null name clears the role file; a longer name is cut to fit with a null at the end.
    if (name)
        std::strncpy(roleFile_, name, sizeof roleFile_ - 1);
}

short GScene::countEntries() const
{
    short n = 0;
    // Counts every entry with a non-empty name, wherever it lies, not only a leading run.
    for (const auto& name : entryNames_)
        if (name[0])
            ++n;
    return n;
}

const char* GScene::getEntryName(short i) const
{
    // The index must lie in 0..kFrameEntries-1; this is asserted, not clamped.
    GASSERT(i >= 0 && i < kFrameEntries, "gscene", __LINE__);
    return entryNames_[i];
}

short GScene::getEntryFlag(short i) const
{
    GASSERT(i >= 0 && i < kFrameEntries, "gscene", __LINE__);
    return entryValues_[i];
}
