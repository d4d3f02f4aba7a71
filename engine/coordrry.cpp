/*
 * Keeps a heap table of COORD_ENTRY points and a sorted index over it that is built only when
 * needed. Each method that writes entries calls changed(), which marks the index stale. at
 * rebuilds the index on the next cell lookup, and idAt and contains search it by binary search
 * instead of scanning. find, findNth and set scan the table in order. A table that already exists
 * must be released before alloc can make a new one.
 */
#include "coordrry.h"

#include <algorithm>
#include <utility>

#include "lib/gmem.h"

GCoordArray::~GCoordArray() { release(); }

short GCoordArray::alloc(short n)
{
    if (n < 0)
        return 0;
    // This sets the count to 0 without freeing or allocating, even over an existing table, and it
    // succeeds.
    if (n == 0) {
        count_ = 0;
        changed();
        return 1;
    }
    if (entries_)
        return 0;
    entries_ = static_cast<COORD_ENTRY*>(
        GMEM::allocMem(unsigned(n) * sizeof(COORD_ENTRY), "coordrry", __LINE__));
    if (!entries_)
        return 0;
    allocated_ = 1;
    count_ = n;
    // New entries start free, with id -1 at cell (-1, -1).
    fill(-1, -1, -1);
    return 1;
}

void GCoordArray::release()
{
    if (entries_)
        GMEM::freeMem(entries_, "coordrry", __LINE__);
    entries_ = nullptr;
    allocated_ = 0;
    count_ = 0;
    changed();
}

void GCoordArray::fill(short id, short x, short y)
{
    for (int i = 0; i < count_; ++i)
        entries_[i] = COORD_ENTRY{id, x, y};
    changed();
}

short GCoordArray::set(short x, short y, short id)
{
    // The index is marked stale before the search because either loop may write.
    changed();
    for (int i = 0; i < count_; ++i)
        if (entries_[i].x == x && entries_[i].y == y) {
            entries_[i].id = id;
            return 1;
        }
    // This loop is reached only when no entry holds the cell, so set never gives a point a second
    // entry.
    for (int i = 0; i < count_; ++i)
        if (entries_[i].id == -1) {
            entries_[i] = COORD_ENTRY{id, x, y};
            return 1;
        }
    return 0;
}

std::pair<const GCoordArray::ByCell*, const GCoordArray::ByCell*> GCoordArray::at(short x,
                                                                                  short y) const
{
    if (!indexed_) {
        index_.resize(size_t(std::max<int16_t>(count_, 0)));
        for (int i = 0; i < count_; ++i)
            index_[size_t(i)] = ByCell{cellKey(entries_[i].x, entries_[i].y), i};
        // Ties on the cell sort by entry index, so each range keeps table order and its first
        // element is the first table entry at that cell.
        std::sort(index_.begin(), index_.end());
        indexed_ = true;
    }
    const uint32_t key = cellKey(x, y);
    const ByCell* first =
        std::lower_bound(index_.data(), index_.data() + index_.size(), ByCell{key, -1});
    const ByCell* last = first;
    while (last != index_.data() + index_.size() && last->cell == key)
        ++last;
    return {first, last};
}

short GCoordArray::idAt(short x, short y) const
{
    const auto [first, last] = at(x, y);
    return first != last ? entries_[first->entry].id : short(-1);
}

short GCoordArray::find(short id, short* x, short* y) const
{
    for (int i = 0; i < count_; ++i)
        if (entries_[i].id == id) {
            *x = entries_[i].x;
            *y = entries_[i].y;
            return 1;
        }
    return 0;
}

short GCoordArray::findNth(short id, short n, short* x, short* y) const
{
    int seen = 0;
    for (int i = 0; i < count_; ++i)
        if (entries_[i].id == id) {
            *x = entries_[i].x;
            *y = entries_[i].y;
            // seen counts matches from 0, so n = 1 returns the second match. A negative n never
            // matches, and the outputs then end at the last match.
            if (seen++ == n)
                return 1;
        }
    return 0;
}

short GCoordArray::contains(short id, short x, short y) const
{
    const auto [first, last] = at(x, y);
    for (const ByCell* p = first; p != last; ++p)
        if (entries_[p->entry].id == id)
            return 1;
    return 0;
}

short GCoordArray::getX(short i) const
{
    return (i >= 0 && i < count_) ? entries_[i].x : short(-1);
}
short GCoordArray::getY(short i) const
{
    return (i >= 0 && i < count_) ? entries_[i].y : short(-1);
}
short GCoordArray::getId(short i) const
{
    return (i >= 0 && i < count_) ? entries_[i].id : short(-1);
}

void GCoordArray::swapEntries(GCoordArray& other)
{
    // Only the tables move. Each side's index is marked stale instead of being swapped, and it is
    // rebuilt on its next lookup.
    std::swap(allocated_, other.allocated_);
    std::swap(count_, other.count_);
    std::swap(entries_, other.entries_);
    changed();
    other.changed();
}
