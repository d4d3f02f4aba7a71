// Formations: which one an officer is in, how it fits the terrain, the computer's choice, and
// the soldier picture it shows.
#include "warrules.h"

// Reads, rates and sets an officer's formation, kept as a word with one bit per formation.
// formationOf maps a single matching bit to its index, or -1 otherwise. terrainFit rates a
// formation 0, 1 or 2 for the terrain; the computer's choice uses this rating in mode 0, and the
// soldier record always does.
int16_t WarRules::formationOf(const OFFICER_RECORD& o)
{
    int16_t word = o.formation;
    for (int k = 0; k < kFormations; ++k)
        if (word == int16_t(1 << k))
            return int16_t(k);
    return -1;
}

int16_t WarRules::terrainFit(int16_t formation, int16_t terrain)
{
    const FORMATION_RECORD& f = formationTable[formation];
    int v0 = f.values[0], v1 = f.values[1], v2 = f.values[2];
    int v, o1, o2;
    // Terrain 0 to 1 reads values[0], 2 to 3 reads values[1], and anything higher reads values[2].
    // The result is 0 when that value beats both others and 2 when it trails both.
    if (terrain <= 1)
        v = v0, o1 = v1, o2 = v2;
    else if (terrain <= 3)
        v = v1, o1 = v0, o2 = v2;
    else
        v = v2, o1 = v0, o2 = v1;
    if (v > o1 && v > o2)
        return 0;
    if (v < o1 && v < o2)
        return 2;
    return 1;
}

bool WarRules::chooseFormation(OFFICER_RECORD& o, int16_t mode)
{
    int known = uint16_t(int16_t(o.formations));
    int special = terrain == 4 ? 10 : 12;
    if ((known & (1 << special)) && formationOf(o) != special) {
        o.formation = int16_t(1 << special);
        return true;
    }
    int t = draw() & 1;
    int best = -1, value = 0;
    for (int k = 0; k < kFormations; ++k) {
        if (!(known & (1 << k)))
            continue;
        int w = mode == 0 ? terrainFit(int16_t(k), terrain)
                          : int(formationTable[k].values[mode == 1 ? 3 : 4]);
        if ((t == 0 && w > value) || (t == 1 && w >= value)) {
            best = k;
            value = w;
        }
    }
    if (best < 0)
        return false;
    o.formation = int16_t(1 << best);
    return true;
}

int16_t WarRules::soldierRecord(const OFFICER_RECORD& o) const
{
    int16_t f = formationOf(o);
    if (f < 0)
        f = 0;
    // Example: formation 2, rank 1 and fit 0 give 36 + 6 = 42.
    return int16_t(f * 18 + o.rank * 6 + terrainFit(f, terrain) * 2);
}
