// A role object as the save games of both games hold it: int16 x, y, facing, state and active,
// then its 71-byte record.
#pragma once

#include <cstdint>

#include "grole.h"

struct RoleSlot {
    int16_t x, y, facing, state, active;
    ROLE_RECORD record;
};
constexpr int kRoleSlotSize = 10 + kRoleRecordSize;

// The slot into / from its kRoleSlotSize bytes of the file.
void encodeRoleSlot(const RoleSlot& slot, uint8_t* bytes);
void decodeRoleSlot(const uint8_t* bytes, RoleSlot* slot);
