// The game state object and its look-ups: officers of a city or a lord, lords, relations,
// shops, garrisons, the party roles, and the stable sorts every officer list goes through.
#include "sdata.h"

#include <cstring>

#include "lib/gassert.h"
#include "pc/pc.h"
#include "lib/text.h"

#define SD_ASSERT(cond) GASSERT(cond, "sdata", __LINE__)

OFFICER_RECORD officerTable[kOfficers];
CITY_RECORD cityTable[kCities];
KING_LIST kingList;
RELATION_RECORD relationTable[kRelations];
TREASURE_RECORD treasureTable[kTreasures];
SDATA_STATE sdState;
int16_t AMBUSH_COUNT[kCities];
WAR_PARAMS warParams;

GRole partyRoles[kPartyRoles];
GRole sceneRoles[kSceneRoles];

// Built on first call, so other static objects can use it whatever order their files are
// initialised in.
GameData& gameData()
{
    static GameData data;
    return data;
}

GScene& gameScene()
{
    static GScene scene;
    return scene;
}

// The constructor calls gameData(), so that object is complete before this one and, as function
// statics end in reverse order, is destroyed after it.
SData& sdata()
{
    static SData object;
    return object;
}

// n must be positive, since 0 divides by zero; for example sdRandom(6) gives 0..5.
int sdRandom(int n) { return pc::rand() % n; }

// -1 marks that no portrait is cached yet; rolePeople_ starts as the current scene data's people
// set.
SData::SData()
    : cachedPortrait_(-1),
      emptyImage_{},
      cdDrive_(GameData::getCDDrive()),
      boatPeople_(new GPeopleArray),
      rolePeople_(gameData().getPeople())
{
    sdState.scenario = 0;
}

SData::~SData()
{
    delete textObj;
    textObj = nullptr;
    boatPeople_->destroy();
}

// ---------------------------------------------------------------------------------------------
// Roles.

short SData::findSceneRole(short officer)
{
    // The first active role carrying the officer's id wins; -1 when none does.
    for (short i = 0; i < kSceneRoles; ++i)
        if (sceneRoles[i].isActive() && sceneRoles[i].getId() == officer)
            return i;
    return -1;
}

short SData::findPartyRole(short officer)
{
    for (short i = 0; i < kPartyRoles; ++i)
        if (partyRoles[i].isActive() && partyRoles[i].getId() == officer)
            return i;
    return -1;
}

short SData::isInParty(short officer) { return findPartyRole(officer) >= 0 ? 1 : 0; }

// ---------------------------------------------------------------------------------------------
// Officer lists.

void SData::sortOfficers(short* list, short count)
{
    // Exchanging neighbours in the wrong order keeps equal keys in their order, as this
    // insertion on keys read once does; it is quicker on the crowded cities of a long game.
    SD_ASSERT(count >= 0 && count <= kOfficers);
    // Keys are read once into a local array; the inner loop shifts only over strictly smaller
    // keys. For example, a(150), b(170), c(150) gives b, a, c: c stops behind a because 150 is not
    // below 150.
    int keys[kOfficers];
    for (short i = 0; i < count; ++i) {
        const short o = list[i];
        const int key = officerTable[o].martial + officerTable[o].intellect;
        short j = i;
        for (; j > 0 && keys[j - 1] < key; --j) {
            keys[j] = keys[j - 1];
            list[j] = list[j - 1];
        }
        keys[j] = key;
        list[j] = o;
    }
}

void SData::sortValues(short* values, short count, bool ascending)
{
    // Each pass settles one more element at the end, so it stops one earlier; the strict
    // comparison leaves equal values in order, and a count of 0 or 1 does nothing.
    for (short pass = 1; pass < count; ++pass)
        for (short i = 0; i + pass < count; ++i)
            if (ascending ? values[i] > values[i + 1] : values[i] < values[i + 1]) {
                short t = values[i];
                values[i] = values[i + 1];
                values[i + 1] = t;
            }
}

void SData::sortByStrength(short* officers, int* strengths, short count)
{
    // Strengths move with their officers so the two arrays stay paired; the caller's strengths
    // array ends up sorted as well.
    for (short pass = 1; pass < count; ++pass)
        for (short i = 0; i + pass < count; ++i)
            if (strengths[i] < strengths[i + 1]) {
                int s = strengths[i];
                strengths[i] = strengths[i + 1];
                strengths[i + 1] = s;
                short t = officers[i];
                officers[i] = officers[i + 1];
                officers[i + 1] = t;
            }
}

short SData::listOfficers(short* list, bool (*keep)(const OFFICER_RECORD&, short), short arg)
{
    short n = 0;
    // The scan goes in id order, so officers with equal keys end up ordered by id; the list needs
    // room for every kept officer.
    for (short i = 0; i < kOfficers; ++i)
        if (keep(officerTable[i], arg))
            list[n++] = i;
    sortOfficers(list, n);
    return n;
}

short SData::cityOfficers(short city, short* list)
{
    SD_ASSERT(city >= 0 && city < kCities);
    // The party is rebuilt before the scan, and the officers are gathered into a local buffer; a
    // count of 0 copies nothing.
    refreshParty();
    short found[kOfficers];
    short n = 0;
    for (short i = 0; i < kOfficers; ++i)
        if (officerTable[i].city == city && officerTable[i].status > 0)
            found[n++] = i;
    sortOfficers(found, n);
    std::memcpy(list, found, sizeof(short) * n);
    return n;
}

short SData::cityMemberCount(short city)
{
    SD_ASSERT(city >= 0 && city < kCities);
    short n = 0;
    for (const OFFICER_RECORD& o : officerTable)
        n += o.city == city && o.status > 0;
    return n;
}

short SData::lordOfficers(short lord, short* list)
{
    SD_ASSERT(lord >= 0 && lord < kOfficers);
    // The lambda captures nothing, so it converts to the function pointer; the lord travels as its
    // argument. Officers off the map (city -1 or -2) are rejected before cityTable is indexed.
    return listOfficers(
        list,
        [](const OFFICER_RECORD& o, short L) {
            return o.status > 0 && o.city >= 0 && o.city < kCities && cityTable[o.city].owner == L;
        },
        lord);
}

short SData::allOfficers(short* list)
{
    return listOfficers(
        list,
        [](const OFFICER_RECORD& o, short) {
            return o.status > 0 && o.city >= 0 && o.city < kCities;
        },
        0);
}

short SData::cityShop(short city, short* list)
{
    SD_ASSERT(city >= 0 && city < kCities);
    const CITY_SHOP_ROW& row = CITY_SHOP[city];
    // The list needs room for up to 10 goods.
    SD_ASSERT(row.count >= 0 && row.count <= 10);
    for (short i = 0; i < row.count; ++i)
        list[i] = row.goods[i];
    return row.count;
}

short SData::kingIndex(short officer)
{
    // Bounded by kMaxLords as well, so a count above 20 read from a save cannot run past kings.
    for (short i = 0; i < kingList.count && i < kMaxLords; ++i)
        if (kingList.kings[i].role == officer)
            return i;
    return -1;
}

namespace {

// A value summed over the officers who serve in a city.
template <class Value>
int32_t servingSum(short city, Value value)
{
    SD_ASSERT(city >= 0 && city < kCities);
    int32_t sum = 0;
    for (const OFFICER_RECORD& o : officerTable)
        if (o.city == city && o.status > 0)
            sum += value(o);
    return sum;
}

}  // namespace

short SData::cityPolitics(short city)
{
    return short(servingSum(city, [](const OFFICER_RECORD& o) { return int32_t(o.politics); }));
}

int32_t SData::sumGarrison(short city)
{
    // The sum is also stored as the city's garrison, so the record and the result agree.
    const int32_t sum = servingSum(city, [](const OFFICER_RECORD& o) { return int32_t(o.troops); });
    cityTable[city].garrison = sum;
    return sum;
}

short SData::isLordsOfficer(short lord, short officer)
{
    SD_ASSERT(officer >= 0 && officer < kOfficers);
    const OFFICER_RECORD& o = officerTable[officer];
    // Only a negative status rejects here; status 0 still goes on to the owner check.
    if (o.status < 0)
        return 0;
    // For the player (lord 0), a party member counts even when his city is not the player's or is
    // -1.
    if (lord == 0 && isInParty(officer))
        return 1;
    return o.city >= 0 && o.city < kCities && cityTable[o.city].owner == lord ? 1 : 0;
}

short SData::isCaptured(short officer)
{
    // Also bounded by 5, the size of captured.
    for (short i = 0; i < warParams.capturedCount && i < 5; ++i)
        if (warParams.captured[i] == officer)
            return 1;
    return 0;
}

RELATION_RECORD* SData::findRelation(short a, short b)
{
    // Free relation records hold -1 as lordA, so without this a query for -1 would return one of
    // them.
    if (a < 0 || b < 0)
        return nullptr;
    for (RELATION_RECORD& r : relationTable)
        if ((r.lordA == a && r.lordB == b) || (r.lordA == b && r.lordB == a))
            return &r;
    return nullptr;
}
