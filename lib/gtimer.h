// The table of periodic callbacks served by the event loop: up to 128 (object, method, period)
// rows, periods in clock ticks of 1/100 s. Nothing is interrupt driven; rows run only while a
// dispatcher loop calls the handler.
#pragma once

#include <cstdint>

#include "theobj.h"

// One row of the timer table, gathered from the parallel arrays below.
struct GTIMER_CLIENT {
    TheObj* client;       // target; null = free row
    TheObjMethod method;  // method run on it
    int32_t count;        // ticks left until the next run
    int32_t clock;        // clock at the row's last check
    int32_t count_bk;     // the period
    int16_t critical;     // 1 while the method runs
};

class GTimer : public TheObj {
public:
    static constexpr int kRows = 128;

    // Row i (0..127) of the table; an empty row for any other i.
    static GTIMER_CLIENT row(int i);

    // Clears the table and starts the clock when not yet installed. 1.
    static short install();
    // Fills the first free row: `method` runs on `target` every `period` ticks, counted from
    // the end of its previous run. 1, or 0 when every row is in use (nothing is added).
    static short add(TheObj* target, TheObjMethod method, short period);
    // Frees the first row holding this target and method; nothing when there is none.
    static void remove(TheObj* target, TheObjMethod method);
    // Frees every row of `target` (run for every object that goes away).
    static void removeAll(TheObj* target);
    // New period for every row of this target and method; 1 when one matched, else 0.
    static short setPeriod(TheObj* target, TheObjMethod method, short period);
    // Serves the table, at most once per clock tick.
    static void handler();
    // The clock at which the handler will next run a row (never before the next tick); -1 when
    // no row is waiting to run. An event loop with nothing to do sleeps until then.
    static int32_t nextDue();

    static int32_t gCount;     // clock at the last service
    static int16_t installed;  // 1 while rows are in use
    static int16_t clientNum;  // rows in use

    // The rows, one element each; a null target is a free row.
    static TheObj* clients[kRows];
    static TheObjMethod methods[kRows];
    static int32_t counts[kRows];     // ticks left until the next run
    static int32_t clocks[kRows];     // clock at the row's last check
    static int32_t counts_bk[kRows];  // the period
    static int16_t critical[kRows];   // 1 while the row's method runs
};
