// The launcher: checks the extended memory, asks the memory probe, then runs the opening show,
// the strategy program and, after a won game, the ending show, each as a waited-for child.
#pragma once

#include <cstdint>

// int 2Fh 4300h: is an XMS driver loaded? When it is, its entry (4310h, ES:BX) is kept.
bool xmsDetect();
// Calls the kept driver entry with AH=08h: the largest free block and all free extended
// memory, both in KB. Only valid after xmsDetect() said yes.
struct XmsFree {
    uint16_t largestKB, totalKB;
};
XmsFree xmsFreeMemory();

// The whole launch sequence; the result is the launcher's exit code.
int launchMain();
