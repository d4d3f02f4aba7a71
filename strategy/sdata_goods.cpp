// The party's goods store, the officers' four equipment slots, the trinkets that add to
// intellect or politics, and the development steps a city's officers give it each month.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lib/gassert.h"
#include "sdata.h"

// GASSERT is given the module name and the line of the failed check.
#define SD_ASSERT(cond) GASSERT(cond, "sdata", __LINE__)

// Live entries, those with a goods id and at least one piece, are moved to the front in their old
// order, and every slot after them is cleared to {-1, 0}; count becomes their number. [A×3, empty,
// B×0, C×1] becomes [A×3, C×1, empty…] with count 2.
short SData::compactGoods()
{
    GOODS_STORE& store = sdState.store;
    STORE_ENTRY old[kStoreSlots];
    std::memcpy(old, store.entries, sizeof old);
    short n = 0;
    for (STORE_ENTRY& e : store.entries)
        e = {-1, 0};
    for (const STORE_ENTRY& e : old)
        if (e.goods != -1 && e.pieces > 0)
            store.entries[n++] = e;
    store.count = n;
    return n;
}

// Only the first count entries are searched, and a match with no pieces is passed over; the index
// holds only until the next compaction.
short SData::findGoods(short goods)
{
    const GOODS_STORE& store = sdState.store;
    for (short i = 0; i < store.count; ++i) {
        SD_ASSERT(i < kStoreSlots);
        if (store.entries[i].goods == goods && store.entries[i].pieces > 0)
            return i;
    }
    return -1;
}

short SData::addGoods(short goods)
{
    // Goods come from battles, treasures and events; an id from outside the table is refused.
    if (goods < 0 || goods >= kGoods) {
        std::printf("No goods %d: nothing added to the store.\n", goods);
        return 0;
    }
    // Compacting first makes count the number of live entries: a kind already listed gains one
    // piece, and a new kind is appended with one piece.
    compactGoods();
    GOODS_STORE& store = sdState.store;
    // With every slot in use nothing is added and 0 is returned.
    if (store.count >= kStoreSlots)
        return 0;
    for (short i = 0; i < store.count; ++i)
        if (store.entries[i].goods == goods) {
            ++store.entries[i].pieces;
            return 1;
        }
    store.entries[store.count++] = {goods, 1};
    return 1;
}

short SData::removeGoods(short goods)
{
    // The returned index is where the piece was before compaction; when the last piece goes, the
    // entry is emptied and the entries after it move up one.
    short i = findGoods(goods);
    if (i < 0)
        return -1;
    STORE_ENTRY& e = sdState.store.entries[i];
    if (e.pieces <= 1)
        e = {-1, 0};
    else
        --e.pieces;
    compactGoods();
    return i;
}

short SData::equip(short officer, short goods, short returnOld)
{
    SD_ASSERT(officer >= 0 && officer < kOfficers);
    SD_ASSERT(goods >= 0 && goods < kGoods);
    OFFICER_RECORD& o = officerTable[officer];
    le16* slot = nullptr;
    // The goods kind chooses the slot; any other kind leaves the officer as he was and still
    // returns 1. With returnOld 1, the replaced piece goes back to the store through addGoods.
    switch (goodsTable[goods].kind) {
        case kWeapon:
            slot = &o.weapon;
            break;
        case kArmour:
            slot = &o.armour;
            break;
        case kMount:
            slot = &o.mount;
            break;
        case kTrinket:
            slot = &o.trinket;
            break;
        default:
            return 1;
    }
    if (returnOld == 1 && *slot != -1)
        addGoods(*slot);
    *slot = goods;
    return 1;
}

short SData::intellectWithBonus(short officer)
{
    SD_ASSERT(officer >= 0 && officer < kOfficers);
    const OFFICER_RECORD& o = officerTable[officer];
    SD_ASSERT(o.trinket >= -1 && o.trinket < kGoods);
    // Only the listed trinkets add their power; no trinket (-1) or any other leaves intellect
    // bare, so goodsTable is indexed only for listed ids.
    switch (o.trinket) {
        case 52:
        case 54:
        case 56:
        case 57:
        case 58:
            return short(o.intellect + goodsTable[o.trinket].power);
        default:
            return o.intellect;
    }
}

short SData::politicsWithBonus(short officer)
{
    SD_ASSERT(officer >= 0 && officer < kOfficers);
    const OFFICER_RECORD& o = officerTable[officer];
    SD_ASSERT(o.trinket >= -1 && o.trinket < kGoods);
    // As for intellect, only these three trinkets add their power to politics.
    switch (o.trinket) {
        case 50:
        case 53:
        case 59:
            return short(o.politics + goodsTable[o.trinket].power);
        default:
            return o.politics;
    }
}

void SData::developmentSteps(short city, short* p, short* q)
{
    *p = *q = 0;
    short list[kOfficers];
    short n = cityOfficers(city, list);
    if (n == 0)
        return;
    int pol = 0, in = 0;
    for (short k = 0; k < n; ++k) {
        pol += politicsWithBonus(list[k]);
        in += intellectWithBonus(list[k]);
    }
    *p = short(std::min(5, std::max(1, pol / 150)));
    *q = short(std::min(4, std::max(1, in / 180)));
}
