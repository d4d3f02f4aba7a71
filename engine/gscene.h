// The description of the scene the party is in, read from a frame file: the scene's kind, city
// and music, the name of its "sce2" scene file, 80 named values, and the scene links (one
// record per exit cell leading to another scene).
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/file.h"
#include "lib/gstream.h"
#include "lib/theobj.h"
#include "pc/le.h"

// One scene link (43 bytes in the frame file and in the strategy save game).
struct SCENE_LINK {
    le16 flag;          // the link counts only while this event flag is 1
    le16 x, y;          // the link's cell on this map
    le16 toX, toY;      // arrival cell in the target scene
    char frame[13];     // target frame file
    uint8_t facing;     // arrival facing 0..3; other values keep the facing
    uint8_t backLink;   // 1 = the target scene gets a link back to this one
    uint8_t isBack;     // 1 in a link back
    char roleFile[13];  // role definition file of the target scene ("none" = none)
    le16 spare1, spare2;
};
// One of the 80 named values of a frame file (15 bytes).
struct FRAME_ENTRY {
    le16 value;
    char name[13];
};
// The frame file header (1220 bytes); the links follow it.
struct FRAME_HEADER {
    le16 kind;
    le16 city;  // -1 = none
    uint8_t linkCount;
    char sceneFile[13];
    le16 music;
    FRAME_ENTRY entries[80];
};
static_assert(sizeof(SCENE_LINK) == 43);
static_assert(offsetof(SCENE_LINK, frame) == 10 && offsetof(SCENE_LINK, facing) == 23);
static_assert(offsetof(SCENE_LINK, roleFile) == 26 && offsetof(SCENE_LINK, spare1) == 39);
static_assert(sizeof(FRAME_ENTRY) == 15);
static_assert(sizeof(FRAME_HEADER) == 1220);
static_assert(offsetof(FRAME_HEADER, sceneFile) == 5 && offsetof(FRAME_HEADER, music) == 18);
static_assert(offsetof(FRAME_HEADER, entries) == 20);
constexpr int kSceneLinkSize = 43;
constexpr int kFrameHeaderSize = 1220;
constexpr int kFrameEntries = 80;

// From and into the file bytes: the names always end inside their fields, and are written
// padded with NULs.
void decodeSceneLink(const uint8_t* bytes, SCENE_LINK* link);
void encodeSceneLink(const SCENE_LINK& link, uint8_t* bytes);
void decodeFrameHeader(const uint8_t* bytes, FRAME_HEADER* header);
void encodeFrameHeader(const FRAME_HEADER& header, uint8_t* bytes);

class GScene : public TheObj {
public:
    GScene();
    ~GScene() override;
    GScene(const GScene&) = delete;
    GScene& operator=(const GScene&) = delete;

    // Reads a frame file from its start; 1 or 0. A failed read leaves the scene as it was.
    short read(File* file);
    // The same from any stream; `name` is the file's name for getName.
    short read(GStream& stream, const char* name);
    // Exchanges everything read from the frame files with another scene, so a frame read
    // aside takes the place of this one (and the old one can be dropped) only once the rest of
    // a scene change has worked. The role file and the link last found are no part of a frame
    // file: each scene keeps its own, as a read in place leaves them.
    void swap(GScene& other);
    // The scene's links become this one record; 1 (0 with no link when there is no memory).
    short setLink(const SCENE_LINK* link);
    // The first link on the cell (remembered as the current one), or null.
    SCENE_LINK* findLink(short x, short y);
    // The next link on the cell after the current one, or null (the current one then stays).
    SCENE_LINK* nextLink(short x, short y);

    SCENE_LINK* getLinks() { return links_; }
    short getLinkCount() const { return linkCount_; }
    short getLinkIndex() const { return linkIndex_; }
    short getKind() const { return kind_; }
    short getCity() const { return city_; }
    short getMusic() const { return music_; }
    const char* getSceneFile() const { return sceneFile_; }
    // The frame file's name without its directories.
    const char* getName() const { return frameName_; }
    const char* getRoleFile() const { return roleFile_; }
    void setRoleFile(const char* name);
    // Entries whose name is not empty.
    short countEntries() const;
    // Name and value of entry 0..79 (other numbers are a program error).
    const char* getEntryName(short i) const;
    short getEntryFlag(short i) const;

private:
    void freeLinks();

    SCENE_LINK* links_;
    char entryNames_[kFrameEntries][13];
    int16_t entryValues_[kFrameEntries];
    int16_t linkCount_;
    char sceneFile_[13];
    int16_t music_;
    char frameName_[80];
    char roleFile_[80];
    int16_t kind_;
    int16_t city_;
    int16_t linkIndex_;
};
