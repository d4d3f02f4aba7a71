#include "gtimer.h"

#include "pc/pc.h"

int32_t GTimer::gCount = 0;
int16_t GTimer::installed = 0;
int16_t GTimer::clientNum = 0;
TheObj* GTimer::clients[kRows] = {};
TheObjMethod GTimer::methods[kRows] = {};
int32_t GTimer::counts[kRows] = {};
int32_t GTimer::clocks[kRows] = {};
int32_t GTimer::counts_bk[kRows] = {};
int16_t GTimer::critical[kRows] = {};

namespace {

TheObj::ReleaseHook chainedHook = nullptr;
bool hookSet = false;

// A row must never outlive its target: the method would run on a freed object.
void forgetObject(TheObj* obj)
{
    GTimer::removeAll(obj);
    if (chainedHook)
        chainedHook(obj);
}

void clearRow(int i)
{
    GTimer::clients[i] = nullptr;
    GTimer::methods[i] = nullptr;
    GTimer::critical[i] = 0;
}

void freeRow(int i)
{
    clearRow(i);
    if (--GTimer::clientNum <= 0) {
        GTimer::clientNum = 0;
        GTimer::installed = 0;
    }
}

}  // namespace

short GTimer::install()
{
    if (!hookSet) {
        hookSet = true;
        chainedHook = TheObj::releaseHook;
        TheObj::releaseHook = forgetObject;
    }
    if (!installed) {
        for (int i = 0; i < kRows; ++i)
            clearRow(i);
        clientNum = 0;
        gCount = pc::clock();
        installed = 1;
    }
    return 1;
}

short GTimer::add(TheObj* target, TheObjMethod method, short period)
{
    install();
    for (int i = 0; i < kRows; ++i) {
        if (clients[i])
            continue;
        clients[i] = target;
        methods[i] = method;
        counts[i] = counts_bk[i] = period;
        critical[i] = 0;
        clocks[i] = pc::clock();
        ++clientNum;
        return 1;
    }
    // A full table adds nothing and says so with 0: a 1 here would tell the caller its timer
    // runs when it never will.
    return 0;
}

void GTimer::remove(TheObj* target, TheObjMethod method)
{
    if (!installed)
        return;
    for (int i = 0; i < kRows; ++i) {
        if (clients[i] && clients[i] == target && methods[i] == method) {
            freeRow(i);
            return;
        }
    }
}

void GTimer::removeAll(TheObj* target)
{
    if (!installed || !target)
        return;
    for (int i = 0; i < kRows && installed; ++i)
        if (clients[i] == target)
            freeRow(i);
}

GTIMER_CLIENT GTimer::row(int i)
{
    if (i < 0 || i >= kRows)
        return {};
    return {clients[i], methods[i], counts[i], clocks[i], counts_bk[i], critical[i]};
}

short GTimer::setPeriod(TheObj* target, TheObjMethod method, short period)
{
    short found = 0;
    for (int i = 0; i < kRows; ++i) {
        if (clients[i] && clients[i] == target && methods[i] == method) {
            counts[i] = counts_bk[i] = period;
            found = 1;
        }
    }
    return found;
}

int32_t GTimer::nextDue()
{
    if (!installed)
        return -1;
    bool any = false;
    int32_t due = 0;
    for (int i = 0; i < kRows; ++i) {
        TheObj* target = clients[i];
        if (!target || !methods[i] || critical[i] || target->sleep())
            continue;
        // As the handler counts: a count out of range runs at the next service.
        const int32_t left = counts[i] > 0 && counts[i] <= 32767 ? counts[i] : 0;
        const int32_t at = clocks[i] + left;
        if (!any || at - due < 0)
            due = at;
        any = true;
    }
    if (!any)
        return -1;
    return due - (gCount + 1) < 0 ? gCount + 1 : due;
}

void GTimer::handler()
{
    if (!installed)
        return;
    int32_t now = pc::clock();
    if (now == gCount)
        return;
    gCount = now;
    for (int i = 0; i < kRows; ++i) {
        TheObj* target = clients[i];
        TheObjMethod method = methods[i];
        if (!target || !method || critical[i] || target->sleep())
            continue;
        critical[i] = 1;
        int32_t elapsed = now - clocks[i];
        bool ran = false;
        if (elapsed != 0) {
            if (elapsed < 0 || elapsed > 32767)
                counts[i] = 0;
            else
                counts[i] -= elapsed;
            if (counts[i] <= 0 || counts[i] > 32767) {
                counts[i] = counts_bk[i];
                ran = true;
                target->perform(method);
            }
        }
        // After a run the wait starts when the method ended. A row that did not run keeps the
        // tick it was checked at rather than the clock read again, which would not count
        // toward its wait the time other rows' methods took in this pass, so its period would
        // stretch by them (a 3-second time limit checked after a row that draws lasted over
        // 3.1 seconds). The method may have removed its row (or its object); a row refilled
        // meanwhile is someone else's and keeps its own state.
        if (!ran) {
            clocks[i] = now;
            critical[i] = 0;
        } else if (clients[i] == target && methods[i] == method) {
            clocks[i] = pc::clock();
            critical[i] = 0;
        }
    }
}
