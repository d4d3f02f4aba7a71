// A role's record as the tests of roles and of the windows that show them write it: a blank
// record with its place, id, person, facing and kind.
#pragma once

#include <cstdint>

#include "engine/grole.h"

inline ROLE_RECORD roleRecord(int x, int y, int id, int person, int facing, int kind = 0)
{
    ROLE_RECORD r = blankRoleRecord();
    r.x = int16_t(x);
    r.y = int16_t(y);
    r.id = int16_t(id);
    r.person = int16_t(person);
    r.facing = int16_t(facing);
    r.kind = uint8_t(kind);
    return r;
}
