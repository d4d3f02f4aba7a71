// A role object's slot in a save game.
#include "roleslot.h"

#include "pc/le.h"

// Writes the five int16 fields as little-endian words at bytes 0 to 9, then the record from byte
// 10 on.
void encodeRoleSlot(const RoleSlot& s, uint8_t* b)
{
    le::put16(b, uint16_t(s.x));
    le::put16(b + 2, uint16_t(s.y));
    le::put16(b + 4, uint16_t(s.facing));
    le::put16(b + 6, uint16_t(s.state));
    le::put16(b + 8, uint16_t(s.active));
    encodeRoleRecord(s.record, b + 10);
}

// The reverse of encodeRoleSlot, at the same byte offsets.
void decodeRoleSlot(const uint8_t* b, RoleSlot* s)
{
    s->x = le::get16(b);
    s->y = le::get16(b + 2);
    s->facing = le::get16(b + 4);
    s->state = le::get16(b + 6);
    s->active = le::get16(b + 8);
    decodeRoleRecord(b + 10, &s->record);
}
