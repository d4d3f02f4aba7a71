// The battle's tables: the story's battles, the enemies with pictures of their own, portraits,
// shadows, voices, and the skills that wait for a condition of the story.
#include <iterator>

#include "plrules.h"

namespace story {

// {count, code, {row, level, ability override} x 5, background}. Battles 3, 6 and 13 are the
// story's fixed ones; the others follow the sample story's order, growing in level, but for
// the trial's duels 39 and 41, which a new game's hero must be able to win alone.
const int16_t battleTable[kBattleTable][kBattleWords] = {
    {2, 0, 90, 2, 0, 91, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},                         // 0
    {1, 0, 67, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11},                         // 1
    {3, 0, 92, 5, 0, 93, 5, 0, 94, 5, 0, 0, 0, 0, 0, 0, 0, 1},                        // 2
    {1, 103, 49, 9, 204, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11},                     // 3
    {2, 0, 100, 8, 0, 101, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 13},                      // 4
    {1, 0, 21, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10},                        // 5
    {5, 0, 21, 12, 193, 154, 13, 193, 155, 12, 193, 156, 13, 193, 157, 12, 193, 10},  // 6
    {3, 0, 102, 12, 0, 103, 12, 0, 104, 12, 0, 0, 0, 0, 0, 0, 0, 22},                 // 7
    {3, 0, 115, 13, 0, 116, 13, 0, 117, 13, 0, 0, 0, 0, 0, 0, 0, 12},                 // 8
    {2, 0, 54, 14, 0, 55, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8},                       // 9
    {3, 0, 118, 15, 0, 119, 15, 0, 105, 15, 0, 0, 0, 0, 0, 0, 0, 16},                 // 10
    {3, 0, 106, 16, 0, 107, 16, 0, 108, 16, 0, 0, 0, 0, 0, 0, 0, 5},                  // 11
    {2, 0, 56, 17, 0, 57, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 17},                      // 12
    {5, 0, 71, 40, 49, 129, 40, 49, 130, 40, 49, 131, 40, 49, 132, 40, 49, 4},        // 13
    {4, 0, 109, 18, 0, 110, 18, 0, 111, 18, 0, 112, 18, 0, 0, 0, 0, 4},               // 14
    {2, 0, 15, 20, 0, 16, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 18},                      // 15
    {1, 0, 6, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21},                         // 16
    {4, 0, 113, 21, 0, 114, 21, 0, 120, 21, 0, 121, 21, 0, 0, 0, 0, 19},              // 17
    {1, 0, 27, 22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},                         // 18
    {3, 0, 31, 23, 0, 32, 23, 0, 33, 23, 0, 0, 0, 0, 0, 0, 0, 3},                     // 19
    {3, 0, 122, 24, 0, 123, 24, 0, 124, 24, 0, 0, 0, 0, 0, 0, 0, 7},                  // 20
    {4, 0, 95, 25, 0, 96, 25, 0, 97, 25, 0, 98, 25, 0, 0, 0, 0, 2},                   // 21
    {1, 0, 30, 26, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11},                        // 22
    {3, 0, 58, 27, 0, 59, 27, 0, 60, 27, 0, 0, 0, 0, 0, 0, 0, 13},                    // 23
    {4, 0, 61, 28, 0, 62, 28, 0, 63, 28, 0, 65, 28, 0, 0, 0, 0, 10},                  // 24
    {5, 0, 90, 29, 0, 91, 29, 0, 92, 29, 0, 93, 29, 0, 94, 29, 0, 22},                // 25
    {3, 0, 22, 30, 0, 23, 30, 0, 24, 30, 0, 0, 0, 0, 0, 0, 0, 12},                    // 26
    {4, 0, 43, 31, 0, 44, 31, 0, 45, 31, 0, 46, 31, 0, 0, 0, 0, 8},                   // 27
    {3, 0, 125, 32, 0, 126, 32, 0, 127, 32, 0, 0, 0, 0, 0, 0, 0, 16},                 // 28
    {4, 0, 137, 33, 0, 138, 33, 0, 139, 33, 0, 140, 33, 0, 0, 0, 0, 5},               // 29
    {1, 0, 34, 34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 17},                        // 30
    {4, 0, 141, 35, 0, 142, 35, 0, 143, 35, 0, 144, 35, 0, 0, 0, 0, 4},               // 31
    {1, 0, 8, 36, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 18},                         // 32
    {4, 0, 145, 37, 0, 146, 37, 0, 147, 37, 0, 148, 37, 0, 0, 0, 0, 21},              // 33
    {4, 0, 149, 38, 0, 150, 38, 0, 151, 38, 0, 152, 38, 0, 0, 0, 0, 19},              // 34
    {3, 0, 133, 40, 0, 134, 40, 0, 135, 40, 0, 0, 0, 0, 0, 0, 0, 0},                  // 35
    {1, 0, 64, 42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},                         // 36
    {1, 0, 153, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7},                        // 37
    {1, 0, 6, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},         // 38: the leader's level
    {1, 0, 54, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 13},       // 39: the trial's duels
    {3, 0, 73, 47, 0, 74, 47, 0, 75, 47, 0, 0, 0, 0, 0, 0, 0, 10},  // 40
    {1, 102, 57, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 22},     // 41: sleep never takes
    {1, 0, 47, 52, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12},      // 42
    {1, 0, 40, 54, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8},       // 43
    {1, 0, 8, 55, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16},       // 44
};

namespace {

constexpr int32_t kSharedPicture = 40 * 80 + 4;
constexpr int32_t kGroups = 95924;  // the first shared picture, after the three large ones

constexpr PL_ENEMY_PICTURE group(int16_t role, int n)
{
    return {role, 40, 80, kGroups + n * kSharedPicture};
}

}  // namespace

// The three large enemies, then seven groups of five that share one picture each; the
// pictures lie back to back in the order of their first appearance.
const PL_ENEMY_PICTURE enemyPictureTable[kEnemyPictures] = {
    {67, 148, 148, 0}, {64, 200, 200, 21908}, {153, 156, 218, 61912}, group(90, 0),  group(91, 0),
    group(92, 0),      group(93, 0),          group(94, 0),           group(100, 1), group(101, 1),
    group(102, 1),     group(103, 1),         group(104, 1),          group(115, 2), group(116, 2),
    group(117, 2),     group(118, 2),         group(119, 2),          group(105, 3), group(106, 3),
    group(107, 3),     group(108, 3),         group(109, 3),          group(110, 4), group(111, 4),
    group(112, 4),     group(113, 4),         group(114, 4),          group(120, 5), group(121, 5),
    group(122, 5),     group(123, 5),         group(124, 5),          group(95, 6),  group(96, 6),
    group(97, 6),      group(98, 6),          group(99, 6),
};

namespace {

struct Range {
    int16_t first, last, value;
};

short lookUp(const Range* begin, const Range* end, short role, short otherwise)
{
    for (const Range* r = begin; r != end; ++r)
        if (role >= r->first && role <= r->last)
            return r->value;
    return otherwise;
}

// Look-alike rows of the enemies without a picture of their own; 153 is drawn from its own
// picture.
constexpr Range kLookAlike[] = {{125, 128, 66}, {129, 132, 71}, {133, 136, 72},
                                {137, 140, 76}, {141, 144, 77}, {145, 148, 68},
                                {149, 152, 70}, {154, 157, 21}, {158, 161, 58}};
// Portraits, a table of its own: 133-136 show face 75 although they are drawn as 72, and 87
// and 88 show faces 1 and 8. The party's stand-ins fight as 1 (88) and 8 (89) but keep these
// faces: 89 has none.
constexpr Range kPortraits[] = {{125, 128, 66}, {129, 132, 71}, {133, 136, 75}, {137, 140, 76},
                                {141, 144, 77}, {145, 148, 68}, {149, 152, 70}, {153, 157, 21},
                                {87, 87, 1},    {88, 88, 8},    {158, 161, 58}};
constexpr Range kGroupShadows[] = {{90, 94, 78},   {100, 104, 79}, {115, 119, 80}, {105, 109, 81},
                                   {110, 114, 82}, {120, 124, 83}, {95, 99, 84}};

constexpr int16_t kLastPortrait = 77, kLastShadow = 84;

// (role, skill, condition flag): the skill waits for the flag.
struct SkillCondition {
    int16_t role, skill, flag;
};
constexpr SkillCondition kSkillConditions[] = {
    {6, 82, 581},   {1, 6, 582},   {1, 113, 583}, {1, 62, 80},   {3, 113, 584}, {6, 62, 314},
    {12, 114, 586}, {14, 14, 587}, {13, 17, 588}, {15, 25, 589}, {16, 28, 590}};

}  // namespace

short enemyPictureEntry(short role)
{
    for (int i = 0; i < kEnemyPictures; ++i)
        if (enemyPictureTable[i].role == role)
            return short(i);
    return -1;
}

short enemyPictureRow(short role)
{
    return lookUp(std::begin(kLookAlike), std::end(kLookAlike), role, role);
}

short partyPictureRow(short role) { return role == 88 ? short(1) : role == 89 ? short(8) : role; }

short portraitOf(short role)
{
    const short p = lookUp(std::begin(kPortraits), std::end(kPortraits), role, role);
    return p >= 0 && p <= kLastPortrait ? p : short(-1);
}

short shadowOf(short role)
{
    const short own = lookUp(std::begin(kPortraits), std::end(kPortraits), role, role);
    const short s = lookUp(std::begin(kGroupShadows), std::end(kGroupShadows), role, own);
    return s >= 0 && s <= kLastShadow ? s : short(-1);
}

bool drawnUnmirrored(short portraitOrShadow)
{
    return portraitOrShadow == 6 || portraitOrShadow == 12;
}

short voiceRow(short role)
{
    if (role > 152)
        return 21;
    if (role == 64)
        return 48;
    return partyPictureRow(role);
}

bool skillAllowed(short role, short skill)
{
    for (const SkillCondition& c : kSkillConditions)
        if (c.role == role && c.skill == skill)
            return c.flag >= 0 && c.flag < kFlags && pdState.flags[c.flag] != 0;
    return true;
}

}  // namespace story
