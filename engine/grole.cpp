/*
 * Keeps one map role's cell, facing, frame, record copy and keyed-value cursor, with helpers that
 * copy role records to and from file bytes. setup binds a role to a record and a people array;
 * image then turns person, facing and frame into a picture number of that array. step and other
 * moves go through setPos, which runs the move callback; reset puts the role at 0, 0 without it.
 * Turns come from a fixed table, and setFacing and setFrame refuse values out of range.
 */
#include "grole.h"

#include <cstdlib>
#include <cstring>

namespace {

// Left, right and back turn of each facing.
constexpr int16_t kTurns[4][3] = {{2, 3, 1}, {3, 2, 0}, {1, 0, 3}, {0, 1, 2}};

bool validFacing(int f) { return f >= 0 && f <= 3; }

}  // namespace

void decodeRoleRecord(const uint8_t* b, ROLE_RECORD* r) { std::memcpy(r, b, sizeof *r); }

void encodeRoleRecord(const ROLE_RECORD& r, uint8_t* b) { std::memcpy(b, &r, sizeof r); }

ROLE_RECORD blankRoleRecord()
{
    ROLE_RECORD r;
    std::memset(&r, 0, sizeof r);
    for (ROLE_ENTRY& e : r.entries)
        e.key = -1;
    return r;
}

// The count is a 16-bit word; a negative one fails the loop test at once. E.g. count 5 and limit 3
// give three records, with the stream left after the third.
std::vector<ROLE_RECORD> readRoleFile(GStream& stream, int limit)
{
    std::vector<ROLE_RECORD> out;
    uint8_t b[kRoleRecordSize];
    if (stream.read(b, 2) != 2)
        return out;
    const int count = le::get16(b);
    for (int i = 0; i < count && i < limit; ++i) {
        if (stream.read(b, kRoleRecordSize) != kRoleRecordSize)
            break;
        ROLE_RECORD r;
        decodeRoleRecord(b, &r);
        out.push_back(r);
    }
    return out;
}

GRole::GRole()
    : state_(1),
      frame_(0),
      facing_(1),
      framesPerFacing_(1),
      people_(nullptr),
      y_(0),
      x_(0),
      extra_(0),
      moveTarget_(nullptr),
      moveMethod_(nullptr),
      active_(0),
      lastHit_(0),
      key_(0),
      keys_{},
      anim_{-1, 0, 0, 0, 0}
{
    std::memset(&record_, 0, sizeof record_);
}

short GRole::setup(const ROLE_RECORD* record, GPeopleArray* people)
{
    if (!record || !people) {
        active_ = 0;
        return 0;
    }
    people_ = people;
    // Frame counts below 1 are taken as 1, so every role has at least frame 0.
    framesPerFacing_ = people->getFrames() >= 1 ? people->getFrames() : int16_t(1);
    record_ = *record;
    // A facing outside 0..3 would pick another person's pictures and stop the turns: the role
    // faces 1 instead. The record copy keeps what the file held, as the games save it.
    facing_ = validFacing(record_.facing) ? int16_t(record_.facing) : int16_t(1);
    // A frame kept from earlier use stays unless it is out of range for the new array.
    if (frame_ >= framesPerFacing_)
        frame_ = 0;
    // When x or y is -1 the role keeps its previous cell and no callback runs.
    if (record_.x != -1 && record_.y != -1)
        setPos(record_.x, record_.y);
    anim_[0] = -1;
    anim_[1] = anim_[2] = anim_[3] = 0;
    active_ = 1;
    state_ = 1;
    return 1;
}

void GRole::reset()
{
    x_ = y_ = 0;
    facing_ = 1;
    framesPerFacing_ = 1;
    frame_ = 0;
    extra_ = 0;
    people_ = nullptr;
    active_ = 0;
    moveTarget_ = nullptr;
    moveMethod_ = nullptr;
    record_.id = 0;
    record_.person = 0;
    key_ = 0;
    lastHit_ = 0;
}

void GRole::setPos(short x, short y)
{
    x_ = x;
    y_ = y;
    // The callback runs after the new cell is stored, and only when both a target and a method are
    // set.
    if (moveTarget_ && moveMethod_)
        moveTarget_->perform(moveMethod_);
}

void GRole::step() { setPos(aheadX(), aheadY()); }

short GRole::setFacing(short f)
{
    if (validFacing(f))
        facing_ = f;
    return facing_;
}

short GRole::faceTo(short x, short y)
{
    // The longer axis wins and a tie goes to x: from (5,5) toward (7,4) dx 2, dy -1 gives facing
    // 3; toward (4,6) the tie gives facing 2.
    const int dx = x - x_, dy = y - y_;
    if (dx == 0 && dy == 0)
        return facing_;
    if (std::abs(dx) < std::abs(dy))
        facing_ = dy > 0 ? 1 : 0;
    else
        facing_ = dx < 0 ? 2 : 3;
    return facing_;
}

short GRole::leftFacing() const
{
    GASSERT(validFacing(facing_), "grole", __LINE__);
    // E.g. facing 0 (toward y - 1) turns left to 2, right to 3 and back to 1.
    return kTurns[facing_][0];
}

short GRole::rightFacing() const
{
    GASSERT(validFacing(facing_), "grole", __LINE__);
    return kTurns[facing_][1];
}

short GRole::backFacing() const
{
    GASSERT(validFacing(facing_), "grole", __LINE__);
    return kTurns[facing_][2];
}

short GRole::aheadXBy(short n) const
{
    // An invalid facing gives the role's own cell.
    return validFacing(facing_) ? short(x_ + kStepX[facing_] * n) : x_;
}
short GRole::aheadYBy(short n) const
{
    return validFacing(facing_) ? short(y_ + kStepY[facing_] * n) : y_;
}

short GRole::nextFrame()
{
    // Wraps, e.g. with 4 frames frame 3 goes to 0.
    if (++frame_ >= framesPerFacing_)
        frame_ = 0;
    return 1;
}

short GRole::setFrame(short f)
{
    if (f >= 0 && f < framesPerFacing_)
        frame_ = f;
    return frame_;
}

char* GRole::image() const
{
    if (!people_ || !validFacing(facing_) || frame_ < 0 || frame_ >= framesPerFacing_)
        return nullptr;
    // Each person holds 4 facings of framesPerFacing pictures; e.g. person 2, 4 frames, facing 3,
    // frame 1 gives 2*16 + 3*4 + 1 = 45. A number past 0x7FFF cannot be a short picture number, so
    // it returns null.
    const int32_t n =
        int32_t(record_.person) * framesPerFacing_ * 4 + facing_ * framesPerFacing_ + frame_;
    if (record_.person < 0 || n > 0x7FFF)
        return nullptr;
    return people_->image(short(n));
}

void GRole::setOnMove(TheObjMethod method, TheObj* target)
{
    moveMethod_ = method;
    moveTarget_ = target;
}

short GRole::nextValue()
{
    for (int k = 1; k <= kRoleEntries; ++k) {
        // The search starts just after lastHit_ and wraps, checking lastHit_ itself last; e.g.
        // lastHit_ 14 checks 0, 1, ... 14. Empty entries (key -1) never match, even when the
        // current key is -1.
        const int i = (lastHit_ + k) % kRoleEntries;
        const ROLE_ENTRY& e = record_.entries[i];
        if (e.key != -1 && e.key == key_ && e.value != 0) {
            lastHit_ = int16_t(i);
            return e.value;
        }
    }
    return 0;
}

short GRole::getKeys(short** out)
{
    // keys_ is rewritten on each call; the pointer handed out points into this role.
    for (int i = 0; i < kRoleEntries; ++i)
        keys_[i] = record_.entries[i].key;
    *out = keys_;
    return kRoleEntries;
}
