// genstorytables TABLE_DIR OUT_CPP: checks the role-playing mode's text tables (items, skills,
// roles with their skill lists, hidden finds) and writes them as the program's built-in C++
// tables. A host tool of the build; any fault in a table stops the build with the file and line.
#include <sstream>
#include <string>
#include <vector>

#include "tabgen.h"  // tools/tabgen.h, shared with the strategy game's generator

namespace {

using tabfile::Error;
using tabfile::File;
using tabfile::Row;
using tabgen::join;

// kSpots bounds the number of finds, matching the 512 in the finds error below.
constexpr int kItems = 103, kSkills = 120, kRoles = 163, kSpots = 512;

// True only for exactly one of the five single bits 1, 2, 4, 8 and 16.
bool elementBit(long v) { return v == 1 || v == 2 || v == 4 || v == 8 || v == 16; }

struct Tables {
    // Filled by items() and read by roles() to check equipment slots, so items must run first.
    std::vector<long> itemKind = std::vector<long>(kItems);
    std::ostringstream out;
};

void items(const std::string& dir, Tables& t)
{
    File f(dir + "/items.txt");
    t.out << "const ITEM_RECORD itemTable[kItems] = {\n";
    tabgen::eachNumbered(f, "", kItems, 6, "items", "item", [&](const Row& r, int i) {
        const long kind = f.num(r, 1, 0, 10);
        // Kinds run from 0 to 10, except 8 and 9.
        if (kind == 8 || kind == 9)
            f.fail(r, "no such item kind");
        t.itemKind[size_t(i)] = kind;
        const long power = f.num(r, 2, 0, 1000), life = f.num(r, 3, 0, 30000);
        // A non-zero life is allowed only for kinds 4 and 10.
        if (life && kind != 4 && kind != 10)
            f.fail(r, "only healing and battle items give life");
        t.out << "    {" << join({kind, power, life, f.num(r, 4, 0, 65535), f.num(r, 5, 0, 1)})
              << "},\n";
    });
    t.out << "};\n\n";
}

void skills(const std::string& dir, Tables& t, std::vector<long>& skillLevel)
{
    File f(dir + "/skills.txt");
    t.out << "const SKILL_RECORD skillTable[kSkills] = {\n";
    tabgen::eachNumbered(f, "", kSkills, 6, "skills", "skill", [&](const Row& r, int) {
        const long target = f.num(r, 5, 1, 5);
        // The range check allows 1 to 5, but only the two ends are accepted.
        if (target != 1 && target != 5)
            f.fail(r, "target 1 (one fighter) or 5 (the whole side)");
        skillLevel.push_back(f.num(r, 2, 1, 60));
        t.out << "    {"
              << join({f.num(r, 1, 1, 4), skillLevel.back(), f.num(r, 3, 1, 100),
                       f.num(r, 4, 0, 100), target})
              << "},\n";
    });
    t.out << "};\n\n";
}

void roles(const std::string& dir, Tables& t)
{
    File f(dir + "/roles.txt");
    const auto& rows = tabgen::rows(f, kRoles, "roles");
    std::ostringstream stats, lists;
    for (int i = 0; i < kRoles; ++i) {
        const Row& r = rows[size_t(i)];
        // Fields 0 to 20 are fixed, and fields 21 to 28 hold up to eight skill ids.
        if (r.fields.size() < 21 || r.fields.size() > 29)
            f.fail(r, "expected 21 fields and at most 8 skills");
        // Each row's first field must equal its position, so the rows run 0, 1, 2 and so on, with
        // no gaps.
        if (f.num(r, 0, 0, kRoles - 1) != i)
            f.fail(r, "role out of order");
        std::vector<long> v;
        for (size_t k : {1, 2})  // the attributes
            v.push_back(f.num(r, k, 0, 100));
        v.push_back(f.num(r, 3, 0, 1000));   // attack base
        v.push_back(f.num(r, 4, 0, 1000));   // defence base
        v.push_back(f.num(r, 5, 0, 99999));  // life
        v.push_back(f.num(r, 6, 0, 100));    // speed
        v.push_back(f.num(r, 7, 0, 100));    // spirit
        v.push_back(f.num(r, 8, 0, 100));    // third attribute
        v.push_back(f.num(r, 9, 0, 255));    // abilities
        const long element = f.num(r, 10, 0, 16);
        v.push_back(element);
        v.push_back(f.num(r, 11, 0, 100));     // resistance
        v.push_back(f.num(r, 12, -1, 99999));  // maximum life
        v.push_back(f.num(r, 13, 0, 100));
        const long level = f.num(r, 14, 0, 60);
        v.push_back(level);
        // The range 0 to 0 makes every role start with no experience.
        v.push_back(f.num(r, 15, 0, 0));  // experience
        const long mask = f.num(r, 16, 0, 31);
        v.push_back(mask);
        v.push_back(f.num(r, 17, 0, 100));  // magic
        const bool empty = element == 0;
        // Element 0 and level 0 must come together; a row with only one of them fails.
        if (empty != (level == 0))
            f.fail(r, "only the empty row has neither element nor level");
        // For example, element 4 with mask 5 passes, but mask 3 fails because it lacks bit 4.
        if (!empty && (!elementBit(element) || !(mask & element)))
            f.fail(r, "the element is one bit, and the mask holds it");
        // Slot k takes only an item of kind k, and -1 leaves it empty.
        const long slotKind[3] = {0, 1, 2};
        for (int k = 0; k < 3; ++k) {
            const long item = f.num(r, 18 + size_t(k), -1, kItems - 1);
            if (item >= 0 && t.itemKind[size_t(item)] != slotKind[k])
                f.fail(r, "an item of the wrong kind in an equipment slot");
            v.push_back(item);
        }
        // The trailing {} value-initialises the record's remaining member.
        stats << "    {" << join(v) << ", {}},\n";
        std::vector<long> ids;
        for (size_t k = 21; k < r.fields.size(); ++k)
            ids.push_back(f.num(r, k, 0, kSkills - 1));
        // Each list is written as its count followed by the skill ids.
        lists << "    {" << ids.size() << ", {" << join(ids) << "}},\n";
    }
    // The live table starts as a copy of the built-in one.
    t.out << "const ROLE_STATS builtinRoleStats[kRoles] = {\n" << stats.str() << "};\n\n";
    t.out << "ROLE_STATS roleStats[kRoles] = {\n" << stats.str() << "};\n\n";
    t.out << "const ROLE_SKILLS roleSkillTable[kRoles] = {\n" << lists.str() << "};\n\n";
}

void finds(const std::string& dir, Tables& t)
{
    File f(dir + "/finds.txt");
    const auto& rows = f.section("").rows;
    // There is no row to point at here, so the file alone is named.
    if (rows.size() > kSpots)
        throw Error(f.path() + ": at most 512 finds");
    std::ostringstream s;
    for (const Row& r : rows) {
        f.width(r, 5);
        const long content = f.num(r, 3, -1, 1001);
        // Content may be -1 to 103, or 1001; values from 104 to 1000 are refused.
        if (content > 103 && content != 1001)
            f.fail(r, "content: an item id, 103 (money), 1001 (a bundle) or -1");
        s << "    {"
          << join({f.num(r, 0, 0, 9999), f.num(r, 1, 0, 32767), f.num(r, 2, 0, 32767), content,
                   f.num(r, 4, 0, 1)})
          << "},\n";
    }
    // Written twice, like the role stats, as a fixed table and a changeable copy.
    t.out << "const SEARCH_SPOT builtinSearchSpots[kSearchSpots] = {\n" << s.str() << "};\n\n";
    t.out << "SEARCH_SPOT searchSpots[kSearchSpots] = {\n" << s.str() << "};\n\n";
}

}  // namespace

int main(int argc, char** argv)
{
    return tabgen::run("genstorytables", argc, argv, [](const std::string& dir) {
        Tables t;
        t.out << "// Generated by genstorytables from story/tables; edit the tables, not this "
                 "file.\n#include \"story/pdata.h\"\n\nnamespace story {\n\n";
        std::vector<long> skillLevel;
        // Items must come before roles, whose slot check reads itemKind.
        items(dir, t);
        skills(dir, t, skillLevel);
        roles(dir, t);
        finds(dir, t);
        t.out << "}  // namespace story\n";
        return t.out.str();
    });
}
