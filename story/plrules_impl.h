// What the battle's rule files share and nobody else needs: the assertion, the colours of a
// message's inserts, and the element bonuses.
#pragma once

#include <cstdint>

namespace story {

[[noreturn]] void plAssertFailed(const char* expression, int line);

// The run time's assertion form: the failed expression, the module and the line.
#define PL_ASSERT(e) ((e) ? (void)0 : ::story::plAssertFailed(#e, __LINE__))

constexpr int16_t kNameColour = 184, kSkillColour = 216, kNumberColour = 33;

// Index 0..4 of the first matching bit of 16, 8, 4, 2, 1; -1 without element.
inline int elementIndex(int element)
{
    if (element & 16)
        return 0;
    if (element & 8)
        return 1;
    if (element & 4)
        return 2;
    if (element & 2)
        return 3;
    if (element & 1)
        return 4;
    return -1;
}

// Bonuses of an enemy's values by element, in the order of elementIndex.
inline int elementBonus(int element, const int (&bonus)[5])
{
    const int i = elementIndex(element);
    return i < 0 ? 0 : bonus[i];
}
constexpr int kMagicBonus[5] = {8, 6, 15, 10, 6};
constexpr int kResistBonus[5] = {12, 18, 12, 3, 6};
constexpr int kAttackBonus[5] = {12, 10, 6, 18, 6};
constexpr int kDefenceBonus[5] = {12, 10, 6, 6, 18};
constexpr int kSpeedBonus[5] = {4, 2, 5, 1, 3};

}  // namespace story
