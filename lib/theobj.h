// Root of the library's objects, and the callback pair (target object, member function) through
// which windows, controls and timers call back into program objects.
#pragma once

#include <cstdint>

#include "gassert.h"

class TheObj;

// A member function of TheObj taking nothing and returning a 16-bit result. Methods of derived
// classes are converted with objMethod(&Derived::method) (single, non-virtual inheritance only);
// virtual methods dispatch to the target's override. Equal registrations compare equal.
using TheObjMethod = short (TheObj::*)();

template <class T>
constexpr TheObjMethod objMethod(short (T::*method)())
{
    return static_cast<TheObjMethod>(method);
}

class TheObj {
public:
    TheObj();
    TheObj(const TheObj& other);
    TheObj& operator=(const TheObj& other);
    virtual ~TheObj();

    // Deletes the object (the destructor chain runs) and returns 1. Only for objects made
    // with new.
    virtual short destroy();

    // Runs `method` on this object; callers test that the callback is set first.
    short perform(TheObjMethod method) { return (this->*method)(); }

    // Sleep state: 0 awake, anything else asleep (the timers of a sleeping object are skipped).
    short sleep() const { return sleepState_; }
    short sleep(short state) { return sleepState_ = state; }

    const char* classTag() const { return classTag_; }

    // The last library error that has no other channel ("<can not open file>"). Never cleared.
    static char globalErrorMsg[256];

    // Called by every TheObj destructor with the dying object, so registries that keep plain
    // pointers to objects (the timer table) can forget them. Null when nobody listens.
    using ReleaseHook = void (*)(TheObj*);
    static ReleaseHook releaseHook;

private:
    char marker_;
    char classTag_[16];
    int16_t sleepState_;
};

// A callback: target object and method. Set when both are non-null; one that is not set is
// skipped. Never owns the target.
struct ObjCallback {
    TheObj* target = nullptr;
    TheObjMethod method = nullptr;

    ObjCallback() = default;
    ObjCallback(TheObj* t, TheObjMethod m) : target(t), method(m) {}
    template <class T>
    ObjCallback(T* t, short (T::*m)()) : target(t), method(objMethod(m))
    {
    }

    bool isSet() const { return target != nullptr && method != nullptr; }
    // Runs the callback when it is set; 0 otherwise.
    short run() const { return isSet() ? target->perform(method) : short(0); }
    bool operator==(const ObjCallback& o) const = default;
};
