// gentables TABLE_DIR OUT_CPP: checks the strategy game's text tables and writes them as the
// program's built-in C++ tables. A host tool of the build; any fault in a table stops the build
// with the file and line.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tabgen.h"  // tools/tabgen.h, shared with the role-playing mode's generator

namespace {

using tabfile::Error;
using tabfile::File;
using tabfile::Row;
using tabgen::join;

// Counts that fix the sizes of the generated tables and the row counts the checks below expect;
// officer and city ids in the ranges later on (0..248, 0..44) are these counts minus one.
constexpr int kOfficers = 249, kCities = 45, kScenarios = 6, kGoods = 86, kTreasures = 109;

// True when v is a single set bit below bit `below`; for example oneBit(4096, 13) holds, since
// 4096 < 8192 and 4096 & 4095 is 0, while 12 fails because 12 & 11 is 8.
bool oneBit(long v, int below) { return v > 0 && v < (1L << below) && (v & (v - 1)) == 0; }

// State that earlier table readers leave for later ones, plus the text of the whole output file;
// the readers must run in main's order for these fields to be filled before they are read.
struct Tables {
    // Kind of each goods id, filled by goods() and read by officers() and equipment() to check
    // that worn goods fit their slot.
    std::vector<long> goodsKind = std::vector<long>(kGoods);
    // Per scenario, the role ids listed as lords; filled by lords() and read by cities() and
    // officers().
    std::vector<std::set<long>> lords = std::vector<std::set<long>>(kScenarios);
    // Per scenario and city, the owning lord or -1; filled by cities() and read by officers() to
    // place officers and lords.
    std::vector<std::vector<long>> owner =
        std::vector<std::vector<long>>(kScenarios, std::vector<long>(kCities));
    // Each reader appends its C++ declarations here; main returns the whole text once every reader
    // has run.
    std::ostringstream out;
};

// Writes one {kind, value, value} entry per goods row and records each kind for later slot checks.
void goods(const std::string& dir, Tables& t)
{
    File f(dir + "/goods.txt");
    t.out << "const GOODS_RECORD goodsTable[kGoods] = {\n";
    tabgen::eachNumbered(f, "", kGoods, 4, "goods", "goods", [&](const Row& r, int i) {
        // Kinds run 1..10, but 8 and 9 are refused, so a recorded kind is one of eight values.
        long kind = f.num(r, 1, 1, 10);
        if (kind == 8 || kind == 9)
            f.fail(r, "no such goods kind");
        t.goodsKind[i] = kind;
        t.out << "    {" << kind << ", " << f.num(r, 2, 0, 255) << ", " << f.num(r, 3, 0, 30000)
              << "},\n";
    });
    t.out << "};\n\n";
}

// Reads one section per scenario and writes two arrays: the lord list padded to 20 entries and the
// relation list padded to 210 entries.
void lords(const std::string& dir, Tables& t)
{
    File f(dir + "/lords.txt");
    // Both arrays are built in separate streams so that all scenarios of the first come before the
    // second in the output.
    std::ostringstream kings, rels;
    kings << "const KING_LIST SCENARIO_LORDS[kScenarios] = {\n";
    rels << "const RELATION_RECORD SCENARIO_RELATIONS[kScenarios][kRelations] = {\n";
    for (int s = 0; s < kScenarios; ++s) {
        // Rows are handled in file order; each must start with "lord" or "rel".
        const auto& rows = f.section("scenario " + std::to_string(s)).rows;
        std::vector<long> order;
        std::set<std::pair<long, long>> pairs;
        std::vector<std::string> kingRows, relRows;
        for (const Row& r : rows) {
            if (r.fields[0] == "lord") {
                f.width(r, 5);
                long role = f.num(r, 1, 0, 248);
                // Adds the lord to the scenario's set; a second row for the same role is refused.
                if (!t.lords[s].insert(role).second)
                    f.fail(r, "lord listed twice");
                // Field 4 must equal the lord's position so far, so the first lord has 0, the
                // second 1, and so on; the emitted entry writes that position again.
                if (f.num(r, 4, 0, 19) != long(order.size()))
                    f.fail(r, "a lord's colour is his place in the list");
                order.push_back(role);
                kingRows.push_back("{" + std::to_string(role) + ", " +
                                   std::to_string(f.num(r, 2, 0, 999999)) + ", " +
                                   std::to_string(f.num(r, 3, 0, 999)) + ", " +
                                   std::to_string(order.size() - 1) + "}");
            } else if (r.fields[0] == "rel") {
                f.width(r, 5);
                long a = f.num(r, 1, 0, 248), b = f.num(r, 2, 0, 248);
                // Both ends must be lords already listed above this row, so every lord row must
                // come before the relations that name it.
                if (!t.lords[s].count(a) || !t.lords[s].count(b) || a == b)
                    f.fail(r, "a relation between lords of the list");
                // Pairs are stored with the smaller id first, so "rel 3 5" and "rel 5 3" count as
                // the same pair, though the emitted row keeps the order as written.
                if (!pairs.insert({std::min(a, b), std::max(a, b)}).second)
                    f.fail(r, "pair listed twice");
                relRows.push_back("{" + std::to_string(a) + ", " + std::to_string(b) + ", " +
                                  std::to_string(f.num(r, 3, 0, 255)) + ", " +
                                  std::to_string(f.num(r, 4, 0, 1)) + "}");
            } else {
                f.fail(r, "expected lord or rel");
            }
        }
        // Role 0 must be among the lords, per the message the player.
        if (order.empty() || order.size() > 20 || !t.lords[s].count(0))
            throw Error(f.path() + ": scenario " + std::to_string(s) +
                        " needs the player and at most 20 lords");
        size_t n = order.size();
        // Every pair of lords needs exactly one relation: with 4 lords that is 4*3/2 = 6 rows,
        // with 20 lords 190, which stays below the 210 slots written.
        if (pairs.size() != n * (n - 1) / 2)
            throw Error(f.path() + ": scenario " + std::to_string(s) +
                        " lacks the relation of a pair");
        kings << "    {" << n << ", {";
        // Unused lord slots get role -1.
        for (size_t i = 0; i < 20; ++i)
            kings << (i ? ", " : "") << (i < n ? kingRows[i] : "{-1, 0, 0, 0}");
        kings << "}},\n";
        rels << "    {";
        // Unused relation slots get -1 -1; a line break goes in before every sixth entry to keep
        // the output readable.
        for (size_t i = 0; i < 210; ++i)
            rels << (i ? ", " : "") << (i % 6 == 5 ? "\n     " : "")
                 << (i < relRows.size() ? relRows[i] : "{-1, -1, 0, 0}");
        rels << "},\n";
    }
    kings << "};\n\n";
    rels << "};\n\n";
    t.out << kings.str() << rels.str();
}

// Needs lords() to have run; writes 45 city rows per scenario and records each owner.
void cities(const std::string& dir, Tables& t)
{
    File f(dir + "/cities.txt");
    t.out << "const SCENARIO_CITY_TABLE SCENARIO_CITIES[kScenarios] = {\n";
    for (int s = 0; s < kScenarios; ++s) {
        const auto& rows = f.section("scenario " + std::to_string(s)).rows;
        // Rows are taken by position, and field 0 must repeat that position.
        if (rows.size() != kCities)
            throw Error(f.path() + ": scenario " + std::to_string(s) + " needs 45 cities");
        t.out << "    {{\n";
        for (int c = 0; c < kCities; ++c) {
            const Row& r = rows[c];
            f.width(r, 16);
            if (f.num(r, 0, 0, 44) != c)
                f.fail(r, "city out of order");
            // -1 means no owner; any other owner must be a lord of the same scenario.
            long owner = f.num(r, 1, -1, 248);
            if (owner >= 0 && !t.lords[s].count(owner))
                f.fail(r, "the owner is no lord of this scenario");
            t.owner[s][c] = owner;
            std::vector<long> v{owner, f.num(r, 2, 80000, 780000)};
            for (int k = 3; k <= 9; ++k)
                v.push_back(f.num(r, k, 0, 255));
            v.push_back(f.num(r, 10, 0, 5));
            v.push_back(f.num(r, 11, 1, 9));
            v.push_back(f.num(r, 12, 0, 4));
            for (int k = 13; k <= 15; ++k)
                v.push_back(f.num(r, k, 0, 999999));
            t.out << "        {" << join(v) << "},\n";
        }
        t.out << "    }, 0},\n";
    }
    t.out << "};\n\n";
    // After all scenarios are read, each lord, the player included, must own at least one city in
    // his scenario.
    for (int s = 0; s < kScenarios; ++s)
        for (long L : t.lords[s]) {
            bool owns = false;
            for (int c = 0; c < kCities; ++c)
                owns |= t.owner[s][c] == L;
            if (!owns)
                throw Error(f.path() + ": lord " + std::to_string(L) + " of scenario " +
                            std::to_string(s) + " owns no city");
        }
}

// Needs goods(), lords() and cities() to have run; each of the 249 rows carries 29 fields.
void officers(const std::string& dir, Tables& t)
{
    File f(dir + "/officers.txt");
    t.out << "const OFFICER_RECORD builtinOfficers[kOfficers] = {\n";
    tabgen::eachNumbered(f, "", kOfficers, 29, "officers", "officer", [&](const Row& r, int i) {
        long m = f.num(r, 1, 0, 255), in = f.num(r, 2, 0, 255), p = f.num(r, 3, 0, 255);
        long aff = f.num(r, 4, -1, 149);
        // Affinity is -1 exactly for the last 23 officers, 226..248, and 0..149 for all others.
        if ((aff == -1) != (i >= 226))
            f.fail(r, "affinity -1 is for officers 226..248 only");
        // The four equipment slots accept goods of kinds 1, 2, 4 and 3 in that order; -1 leaves a
        // slot empty.
        const long slotKind[4] = {1, 2, 4, 3};
        std::vector<long> gear;
        for (int k = 0; k < 4; ++k) {
            long g = f.num(r, 5 + k, -1, 85);
            if (g >= 0 && t.goodsKind[g] != slotKind[k])
                f.fail(r, "goods of the wrong kind in an equipment slot");
            gear.push_back(g);
        }
        // The current formation must be a single bit among bits 0..12 and also set in the
        // known-formations mask; for example form 4 with forms 5 passes, while form 2 with forms 5
        // fails.
        long form = f.num(r, 9, 1, 4096), forms = f.num(r, 10, 1, 8191);
        if (!oneBit(form, 13) || !(form & forms))
            f.fail(r, "the current formation is one known formation");
        long skA = f.num(r, 11, 0, 65535), skB = f.num(r, 12, 0, 65535);
        // Age may be negative; the troop type must be a single bit from 1 to 128.
        long age = f.num(r, 13, -35, 53), tt = f.num(r, 14, 1, 128);
        if (!oneBit(tt, 8))
            f.fail(r, "troop type is one bit");
        long exp = f.num(r, 15, 0, 1000);
        std::vector<long> starts;
        for (int s = 0; s < kScenarios; ++s) {
            long c = f.num(r, 16 + 2 * s, -1, 44), st = f.num(r, 17 + 2 * s, -1, 1);
            // Each scenario has a city and a status: a city with status 1 or -1, or -1 with -1;
            // status 0 and a missing city with status 1 are refused.
            if (st == 0 || (c < 0 && st != -1))
                f.fail(r, "a start is a city with status 1 or -1, or -1 -1");
            if (st == 1 && t.owner[s][c] < 0)
                f.fail(r, "an officer serves in a city without owner in scenario " +
                              std::to_string(s));
            // A lord of the scenario must start in a city he owns, with status 1.
            if (t.lords[s].count(i) && (c < 0 || t.owner[s][c] != i || st != 1))
                f.fail(r, "a lord stands in one of his cities in scenario " + std::to_string(s));
            starts.push_back(c);
            starts.push_back(st);
        }
        long value = f.num(r, 28, 280, 2180);
        // For example m 80, in 70 and exp 100 give 150*20 + 100*40 = 7000; the cap of 50000 is
        // only reached near the top, since the highest input gives 510*20 + 40000 = 50200.
        long maxTroops = std::min(50000L, (m + in) * 20 + exp * 40);
        std::vector<long> head{-1,      m,    in,    p,   aff, gear[0], gear[1], gear[2],
                               gear[3], form, forms, skA, skB, age,     tt,      exp};
        t.out << "    {" << join(head) << ", {";
        for (int s = 0; s < kScenarios; ++s)
            t.out << (s ? ", " : "") << "{" << starts[2 * s] << ", " << starts[2 * s + 1] << "}";
        // The fields after the six starts are written as fixed values, apart from the computed
        // troop limit and the value from field 28.
        t.out << "}, 255, 0, " << maxTroops << ", 0, 0, 0, -1, 0, " << value << "},\n";
    });
    t.out << "};\n\n";
}

// Accepts 0..44, 2001..2026 and 3000..3044; numbers between these ranges, such as 2000 or 2500,
// are refused.
bool validPlace(long place)
{
    return (place >= 0 && place < kCities) || (place > 2000 && place <= 2026) ||
           (place >= 3000 && place < 3000 + kCities);
}

// Takes 109 rows of five fields; the sixth output field is always 1.
void treasures(const std::string& dir, Tables& t)
{
    File f(dir + "/treasures.txt");
    const auto& rows = tabgen::rows(f, kTreasures, "treasures");
    t.out << "const TREASURE_RECORD builtinTreasures[kTreasures] = {\n";
    for (const Row& r : rows) {
        f.width(r, 5);
        long place = f.num(r, 0, 0, 3999);
        if (!validPlace(place))
            f.fail(r, "no such place");
        long content = f.num(r, 3, 0, 1001);
        // The content is either a goods id 0..85 or one of 1000 and 1001; values from 86 to 999
        // are refused.
        if (content >= kGoods && content < 1000)
            f.fail(r, "content is a goods id, 1000 or 1001");
        long amount = f.num(r, 4, 0, 999999);
        // The amount is nonzero exactly for contents 1000 and 1001; goods have amount 0.
        if ((content >= 1000) != (amount > 0))
            f.fail(r, "only gold and food have an amount");
        t.out << "    {"
              << join({place, f.num(r, 1, 0, 255), f.num(r, 2, 0, 255), content, amount, 1})
              << "},\n";
    }
    t.out << "};\n\n";
}

// Reads the many small tables of one file, each under a named section and checked for count and
// order before it is written.
void places(const std::string& dir, Tables& t)
{
    File f(dir + "/places.txt");
    // Runs emit on each of the 45 rows after checking that field 0 equals the row's position; a
    // width of 0 skips the width check for rows whose length varies.
    auto perCity = [&](const char* name, size_t width, auto emit) {
        const auto& rows = f.section(name).rows;
        if (rows.size() != kCities)
            throw Error(f.path() + ": [" + name + "] needs 45 rows");
        for (int c = 0; c < kCities; ++c) {
            if (width)
                f.width(rows[c], width);
            if (f.num(rows[c], 0, 0, 44) != c)
                f.fail(rows[c], "city out of order");
            emit(rows[c]);
        }
    };
    // Checks six rows of fixed width, numbered 0..5 in order, and hands them back for the caller
    // to emit.
    auto perScenario = [&](const char* name, size_t width) {
        const auto& rows = f.section(name).rows;
        if (rows.size() != kScenarios)
            throw Error(f.path() + ": [" + name + "] needs 6 rows");
        for (int s = 0; s < kScenarios; ++s) {
            f.width(rows[s], width);
            if (f.num(rows[s], 0, 0, 5) != s)
                f.fail(rows[s], "scenario out of order");
        }
        return rows;
    };

    t.out << "const SCENARIO_DATE_ROW SCENARIO_DATE[kScenarios] = {";
    // Each scenario's year 184..300, month and day; the day is not checked against the month.
    for (const Row& r : perScenario("dates", 4))
        t.out << "{" << join({f.num(r, 1, 184, 300), f.num(r, 2, 1, 12), f.num(r, 3, 1, 31)})
              << "}, ";
    t.out << "};\n\nconst MAP_CELL HERO_START[kScenarios] = {";
    for (const Row& r : perScenario("herostart", 3))
        t.out << "{" << f.num(r, 1, 0, 250) << ", " << f.num(r, 2, 0, 250) << "}, ";
    t.out << "};\n\nconst CITY_ENTRY_ROW CITY_ENTRY[kCities] = {\n";
    perCity("entry", 4, [&](const Row& r) {
        t.out << "    {" << join({f.num(r, 1, 1, 26), f.num(r, 2, 0, 250), f.num(r, 3, 0, 250)})
              << "},\n";
    });
    t.out << "};\n\nconst MAP_CELL CITY_RETURN[kCities] = {\n";
    perCity("return", 3, [&](const Row& r) {
        t.out << "    {" << f.num(r, 1, 0, 250) << ", " << f.num(r, 2, 0, 250) << "},\n";
    });
    t.out << "};\n\nconst OVERVIEW_LABEL_TABLE OVERVIEW_LABEL = {{\n";
    perCity("label", 4, [&](const Row& r) {
        t.out << "    {" << join({f.num(r, 1, 0, 639), f.num(r, 2, 0, 479), f.num(r, 3, 0, 255)})
              << "},\n";
    });
    {
        const auto& rows = f.section("labeltail").rows;
        if (rows.size() != 1)
            throw Error(f.path() + ": [labeltail] is one row");
        f.width(rows[0], 25);
        std::vector<long> v;
        for (int i = 0; i < 25; ++i)
            v.push_back(f.num(rows[0], i, -1, 85));
        t.out << "}, {" << join(v) << "}};\n\n";
    }
    t.out << "const WORLD_POSITION_TABLE WORLD_POSITION = {{\n";
    perCity("world", 3, [&](const Row& r) {
        t.out << "    {" << f.num(r, 1, 1, 255) << ", " << f.num(r, 2, 1, 255) << "},\n";
    });
    // A single value from the first row of [worldtail] closes the table; any further rows are
    // ignored.
    t.out << "}, " << f.num(f.section("worldtail").rows.at(0), 0, -32768, 32767) << "};\n\n";

    t.out << "const CITY_SHOP_ROW CITY_SHOP[kCities] = {\n";
    perCity("shop", 0, [&](const Row& r) {
        // A shop row is the city number and up to 10 goods ids; the count goes out first, followed
        // by the ids padded with zeros to 10.
        if (r.fields.size() > 11)
            f.fail(r, "a shop sells at most 10 goods");
        std::vector<long> v;
        for (size_t i = 1; i < r.fields.size(); ++i)
            v.push_back(f.num(r, i, 0, 85));
        std::vector<long> all = v;
        all.resize(10, 0);
        t.out << "    {" << v.size() << ", {" << join(all) << "}},\n";
    });
    t.out << "};\n\nconst CITY_ADJACENCY_ROW CITY_ADJACENCY[kCities] = {\n";
    std::vector<std::set<long>> adj(kCities);
    perCity("adjacency", 0, [&](const Row& r) {
        // Between 1 and 6 neighbours, padded with zeros to 6 after the count; a neighbour repeated
        // in one row, or the city naming itself, is refused.
        if (r.fields.size() < 2 || r.fields.size() > 7)
            f.fail(r, "a city has 1..6 neighbours");
        std::vector<long> v;
        long c = f.num(r, 0, 0, 44);
        for (size_t i = 1; i < r.fields.size(); ++i) {
            long n = f.num(r, i, 0, 44);
            if (n == c || !adj[c].insert(n).second)
                f.fail(r, "a neighbour listed twice or the city itself");
            v.push_back(n);
        }
        std::vector<long> all = v;
        all.resize(6, 0);
        t.out << "    {" << v.size() << ", {" << join(all) << "}},\n";
    });
    // Runs after all rows are read: if city 3 lists 7, city 7 must list 3.
    for (int c = 0; c < kCities; ++c)
        for (long n : adj[c])
            if (!adj[n].count(c))
                throw Error(f.path() + ": city " + std::to_string(n) +
                            " does not list its neighbour " + std::to_string(c));
    t.out << "};\n\nconst int16_t AREA_TERRAIN[kAreas] = {";
    {
        const auto& rows = f.section("areaterrain").rows;
        if (rows.size() != 26)
            throw Error(f.path() + ": [areaterrain] needs 26 areas");
        for (int a = 0; a < 26; ++a) {
            f.width(rows[a], 2);
            if (f.num(rows[a], 0, 1, 26) != a + 1)
                f.fail(rows[a], "area out of order");
            long v = f.num(rows[a], 1, 0, 104);
            // Each of the 26 areas, numbered 1..26, takes 0 or a value from 100 to 104.
            if (v != 0 && v < 100)
                f.fail(rows[a], "a battlefield is 100..104 or 0");
            t.out << (a ? ", " : "") << v;
        }
    }
    t.out << "};\n\nconst char MUSIC_NAME[kSongs][13] = {";
    {
        const auto& rows = f.section("music").rows;
        if (rows.size() != 19)
            throw Error(f.path() + ": [music] needs 19 songs");
        for (int s = 0; s < 19; ++s) {
            f.width(rows[s], 2);
            // The name may hold at most 12 characters so that it fits char[13] with its
            // terminator; it is written between quotes as it stands.
            if (f.num(rows[s], 0, 0, 18) != s || rows[s].fields[1].size() > 12)
                f.fail(rows[s], "songs in order, names of at most 12 characters");
            t.out << (s ? ", " : "") << "\"" << rows[s].fields[1] << "\"";
        }
    }
    t.out << "};\n\n";
}

// Needs goods() to have run; takes 88 rows of three fields.
void equipment(const std::string& dir, Tables& t)
{
    File f(dir + "/equipment.txt");
    const auto& rows = tabgen::rows(f, 88, "rows");
    t.out << "const START_EQUIPMENT_ROW START_EQUIPMENT[kStartEquipment] = {\n";
    for (const Row& r : rows) {
        f.width(r, 3);
        long g = f.num(r, 1, 0, 85);
        // Only goods of kinds 1..4, the kinds the officers' equipment slots use, may be listed.
        if (t.goodsKind[g] < 1 || t.goodsKind[g] > 4)
            f.fail(r, "only goods that can be worn");
        t.out << "    {" << join({f.num(r, 0, 1, 6), g, f.num(r, 2, 0, 248)}) << "},\n";
    }
    t.out << "};\n\n";
}

// Writes the formation table from 13 rows and the specials table from 44 rows of the same file.
void battle(const std::string& dir, Tables& t)
{
    File f(dir + "/battle.txt");
    t.out << "const FORMATION_RECORD formationTable[kFormations] = {\n";
    tabgen::eachNumbered(f, "formations", 13, 10, "formations", "formation",
                         [&](const Row& r, int) {
                             std::vector<long> v;
                             for (int i = 1; i < 10; ++i)
                                 v.push_back(f.num(r, i, 0, 255));
                             t.out << "    {{" << join(v) << "}},\n";
                         });
    t.out << "};\n\nconst GOFU_RECORD gofu_data[kSpecials] = {\n";
    tabgen::eachNumbered(f, "specials", 44, 6, "specials", "special", [&](const Row& r, int k) {
        long owner = f.num(r, 1, 0, 248), kind = f.num(r, 2, 1, 10);
        // Rows 0..19 must name an officer other than 0, and rows 20..43 must name officer 0.
        if ((k < 20) != (owner != 0))
            f.fail(r, "rows 0..19 have an owner other than officer 0, the others none");
        if (kind != 1 && kind != 3 && kind != 4 && kind != 9 && kind != 10)
            f.fail(r, "kind 1, 3, 4, 9 or 10");
        long reach = f.num(r, 5, 1, 5);
        if (reach != 1 && reach != 5)
            f.fail(r, "reach 1 or 5");
        // The row index k is written as the second field, so each entry carries its own number.
        t.out << "    {" << join({owner, k, kind, f.num(r, 3, 0, 255), f.num(r, 4, 0, 255), reach})
              << "},\n";
    });
    t.out << "};\n\n";
}

}  // namespace

// Hands tabgen::run a builder that reads every table from the given directory and returns the
// whole generated file as one string.
int main(int argc, char** argv)
{
    return tabgen::run("gentables", argc, argv, [](const std::string& dir) {
        Tables t;
        t.out << "// Generated by gentables from strategy/tables; edit the tables, not this file.\n"
                 "#include \"strategy/sdata.h\"\n\n";
        // The order matters: goods before officers and equipment, lords before cities, and cities
        // before officers, because each later step reads what the earlier one stored in t.
        goods(dir, t);
        lords(dir, t);
        cities(dir, t);
        officers(dir, t);
        treasures(dir, t);
        places(dir, t);
        equipment(dir, t);
        battle(dir, t);
        return t.out.str();
    });
}
