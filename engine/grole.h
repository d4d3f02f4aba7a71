// A role: one figure on a map (a party member or a person of the scene) with its cell, facing
// and animation frame, its picture from a people-picture array, and a copy of its ROLE_RECORD,
// the 71-byte record of the role definition files and of the save games.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gpeplrry.h"
#include "lib/dirtygrid.h"
#include "lib/pixrows.h"
#include "lib/gstream.h"
#include "lib/theobj.h"
#include "pc/le.h"

// Facings: 0 toward y - 1, 1 toward y + 1, 2 toward x - 1, 3 toward x + 1.
struct ROLE_ENTRY {
    le16 key;  // -1 = empty entry
    le16 value;
};
struct ROLE_RECORD {
    le16 x;  // -1 (x or y) = to be placed by the game
    le16 y;
    le16 id;      // role number; also the move-point id of the cells it may walk
    le16 person;  // picture block in the people-picture file
    le16 facing;
    uint8_t kind;  // 1 = the role wanders
    ROLE_ENTRY entries[15];
};
static_assert(sizeof(ROLE_ENTRY) == 4);
static_assert(sizeof(ROLE_RECORD) == 71);
static_assert(offsetof(ROLE_RECORD, kind) == 10 && offsetof(ROLE_RECORD, entries) == 11);
constexpr int kRoleRecordSize = 71;
constexpr int kRoleEntries = 15;

// The record from / into its 71 file bytes (the record is its own byte image).
void decodeRoleRecord(const uint8_t* bytes, ROLE_RECORD* record);
void encodeRoleRecord(const ROLE_RECORD& record, uint8_t* bytes);
// A record with every field 0 and every keyed entry empty.
ROLE_RECORD blankRoleRecord();
// A role definition file at the stream's position: int16 count, then count records. A short
// count reads as no records, a negative count as 0, a short record ends the list, and at most
// `limit` records are taken. Returns the records read.
std::vector<ROLE_RECORD> readRoleFile(GStream& stream, int limit);

class GRole : public TheObj {
public:
    // The step of one cell in each facing.
    static constexpr int16_t kStepX[4] = {0, 0, -1, 1};
    static constexpr int16_t kStepY[4] = {-1, 1, 0, 0};

    GRole();

    // Takes the record and draws from `people`; either null makes the role inactive (0).
    // A record facing outside 0..3 makes the role face 1 (the record copy keeps it). The
    // position is taken (with the move callback) unless the record's x or y is -1.
    short setup(const ROLE_RECORD* record, GPeopleArray* people);
    // Back to an unused role at 0, 0; the state and the anim words stay.
    void reset();
    // Sets the cell, then runs the move callback when set.
    void setPos(short x, short y);
    // One cell in the facing direction.
    void step();
    // Only 0..3 are taken; the facing in force.
    short setFacing(short f);
    // Turns toward a cell (the own cell changes nothing); the facing.
    short faceTo(short x, short y);
    // The facing after a turn (the role does not turn).
    short leftFacing() const;
    short rightFacing() const;
    short backFacing() const;
    short aheadX() const { return aheadXBy(1); }
    short aheadY() const { return aheadYBy(1); }
    short aheadXBy(short n) const;
    short aheadYBy(short n) const;
    // Next animation frame of the facing, wrapping; 1.
    short nextFrame();
    // Only 0..framesPerFacing-1 are taken; the frame in force.
    short setFrame(short f);
    // The current picture; null when the role has no people array or its person, facing or
    // frame lies outside the array (such a role is not drawn).
    char* image() const;
    void setOnMove(TheObjMethod method, TheObj* target);

    // Keyed values: nextValue cycles through the record's entries whose key is the current
    // key and whose value is not 0, starting after the one returned last; 0 when none.
    void setKey(short k) { key_ = k; }
    short getKey() const { return key_; }
    short nextValue();
    // Copies the 15 keys out; *out points at the copy; 15.
    short getKeys(short** out);

    short getX() const { return x_; }
    short getY() const { return y_; }
    short getFacing() const { return facing_; }
    short getFrame() const { return frame_; }
    short getFramesPerFacing() const { return framesPerFacing_; }
    short isActive() const { return active_; }
    ROLE_RECORD* getRecord() { return &record_; }
    const ROLE_RECORD* getRecord() const { return &record_; }
    short getId() const { return record_.id; }
    short getPerson() const { return record_.person; }
    void setPerson(short p) { record_.person = p; }
    short getKind() const { return record_.kind; }
    // 1 when the record's kind is 0: the role stands and does not wander.
    short isStanding() const { return record_.kind == 0 ? 1 : 0; }
    void setState(short s) { state_ = s; }
    short getState() const { return state_; }
    short getExtra() const { return extra_; }
    void setExtra(short e) { extra_ = e; }
    GPeopleArray* getPeople() const { return people_; }
    short getLastHit() const { return lastHit_; }
    // Five words kept for the window that draws the role (i = 0..4 for A..E).
    short getAnim(int i) const { return (i >= 0 && i < 5) ? anim_[i] : short(0); }
    void setAnim(int i, short v)
    {
        if (i >= 0 && i < 5)
            anim_[i] = v;
    }

private:
    int16_t state_;
    int16_t frame_;
    int16_t facing_;
    int16_t framesPerFacing_;
    GPeopleArray* people_;
    int16_t y_, x_;
    int16_t extra_;
    TheObj* moveTarget_;
    TheObjMethod moveMethod_;
    int16_t active_;
    int16_t lastHit_;
    int16_t key_;
    ROLE_RECORD record_;
    int16_t keys_[kRoleEntries];
    int16_t anim_[5];
};

// A role's picture (w x h pixels behind its 4-byte size header) placed at (x, y) of a picture
// `stride` pixels wide, drawn into it with colour 0 transparent where it lies inside `clip`.
// Inline: the composition calls it for every role of every box it composes again.
inline void blitRolePicture(uint8_t* out, int stride, const PixelBox& clip, const char* img, int x,
                            int y, int w, int h)
{
    const int x0 = std::max(x, clip.x0), y0 = std::max(y, clip.y0);
    const int x1 = std::min(x + w, clip.x1), y1 = std::min(y + h, clip.y1);
    if (x1 <= x0 || y1 <= y0)
        return;
    pixrows::copyTransparent(
        out + size_t(y0) * stride + x0, stride,
        reinterpret_cast<const uint8_t*>(img) + 4 + size_t(y0 - y) * w + (x0 - x), w,
        uint32_t(x1 - x0), uint32_t(y1 - y0));
}

// A map window's table of role slots. putRole puts `role` into slot i: 1, or 0 (nothing
// changes) for a slot outside the table, or for no role where `needed`. roleAt: the role in
// slot i, null outside the table.
template <size_t N>
short putRole(GRole* (&slots)[N], GRole* role, short i, bool needed)
{
    if (i < 0 || i >= short(N) || (needed && !role))
        return 0;
    slots[i] = role;
    return 1;
}
template <size_t N>
GRole* roleAt(GRole* const (&slots)[N], short i)
{
    return i >= 0 && i < short(N) ? slots[i] : nullptr;
}
