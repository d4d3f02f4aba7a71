// A fixed-size table of cell points, each a cell (x, y) with an id: the scene's move points
// (which cells the roles of an id may walk) and event points (an event id at a cell).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "lib/theobj.h"

// One point; also the record of the "mvp:" and "evt:" files (6 bytes).
struct COORD_ENTRY {
    int16_t id;  // -1 = free entry
    int16_t x;
    int16_t y;
};
static_assert(sizeof(COORD_ENTRY) == 6);

class GCoordArray : public TheObj {
public:
    GCoordArray() = default;
    ~GCoordArray() override;
    GCoordArray(const GCoordArray&) = delete;
    GCoordArray& operator=(const GCoordArray&) = delete;

    // n free entries; 0 entries is fine and allocates nothing. 0 when entries exist already
    // (nothing changes), n is negative or there is no memory.
    short alloc(short n);
    void release();
    // The first entry at (x, y) takes the id; else the first free entry becomes {id, x, y}.
    // 0 when the point is new and no entry is free.
    short set(short x, short y, short id);
    // Id of the first entry at (x, y); -1 when none.
    short idAt(short x, short y) const;
    // Cell of the first entry with the id; 0 when none.
    short find(short id, short* x, short* y) const;
    // Cell of the n-th entry (from 0) with the id. The outputs follow every match on the way,
    // so after a 0 they hold the last match (untouched when there was none).
    short findNth(short id, short n, short* x, short* y) const;
    short contains(short id, short x, short y) const;
    // Fields of entry i; -1 outside 0..count-1.
    short getX(short i) const;
    short getY(short i) const;
    short getId(short i) const;
    short count() const { return count_; }
    short isAllocated() const { return allocated_; }
    // Every entry becomes {id, x, y}.
    void fill(short id, short x, short y);
    // Exchanges the entries of two tables (a table read aside takes the place of the old one
    // without changing the object others point at).
    void swapEntries(GCoordArray& other);

private:
    // The entries ordered by cell, then by place in the table: the walk and wander tests ask
    // about cells many times a second, so a lookup need not read the whole table. Built on
    // the first lookup after a change.
    struct ByCell {
        uint32_t cell;  // x in the high half, y in the low
        int32_t entry;
        bool operator<(const ByCell& o) const
        {
            return cell != o.cell ? cell < o.cell : entry < o.entry;
        }
    };
    static uint32_t cellKey(short x, short y) { return uint32_t(uint16_t(x)) << 16 | uint16_t(y); }
    // The indexed entries at (x, y), in table order.
    std::pair<const ByCell*, const ByCell*> at(short x, short y) const;
    void changed() { indexed_ = false; }

    int16_t allocated_ = 0;
    int16_t count_ = 0;
    COORD_ENTRY* entries_ = nullptr;
    mutable std::vector<ByCell> index_;
    mutable bool indexed_ = false;
};
