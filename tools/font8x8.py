#!/usr/bin/env python3
"""Writes pc/font8x8.cpp: the machine layer's 8x8 ROM font, made from GNU Unifont's 8x16
ASCII glyphs by keeping one row of each pair (the one that changes the shape).
Usage: tools/font8x8.py /usr/share/unifont/unifont.hex > pc/font8x8.cpp"""
import sys

glyphs = {}
with open(sys.argv[1]) as f:
    for line in f:
        code, bits = line.strip().split(':')
        code = int(code, 16)
        if code < 0x100 and len(bits) == 32:
            glyphs[code] = [int(bits[i:i + 2], 16) for i in range(0, 32, 2)]

out = []
for c in range(256):
    rows = [0] * 8
    if 0x21 <= c <= 0x7E and c in glyphs:
        g = glyphs[c]
        rows, prev = [], -1
        for i in range(8):
            a = g[2 * i + 1]
            b = g[2 * i + 2] if 2 * i + 2 < 16 else 0
            # Keep the row that changes the shape, so bars and holes survive the halving.
            pick = b if (a == prev and b != prev) or a == 0 else a
            rows.append(pick)
            prev = pick
    out.append(rows)

print('// The 8x8 ROM font of the emulated video BIOS: 256 glyphs of 8 bytes, top row first,')
print('// most significant bit leftmost. Made by tools/font8x8.py from GNU Unifont; only the')
print('// printable ASCII characters have shapes.')
print('#include "pc/machine.h"')
print()
print('namespace pc {')
print()
print('const uint8_t kFont8x8Glyphs[256 * 8] = {')
for c, rows in enumerate(out):
    print('    ' + ', '.join('0x%02X' % r for r in rows) + ',' + ('  // %r' % chr(c) if 0x21 <= c <= 0x7E else ''))
print('};')
print()
print('}  // namespace pc')
