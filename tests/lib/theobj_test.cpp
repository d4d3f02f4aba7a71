// Root object, callbacks to derived methods, sleep state, destroy, and the assertion routine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "lib/gdisplay.h"
#include "lib/theobj.h"

namespace {

struct Base : TheObj {
    int* destroyed = nullptr;
    ~Base() override
    {
        if (destroyed)
            ++*destroyed;
    }
    virtual short hit() { return 1; }
    short plain() { return 7; }
};

struct Derived : Base {
    short hit() override { return 2; }
    short own() { return short(-3); }
};

TEST(TheObj, StartsTaggedAndAwakeAndSleeps)
{
    TheObj o;
    EXPECT_STREQ(o.classTag(), "qov7Classlv0");
    EXPECT_EQ(o.sleep(), 0);
    EXPECT_EQ(o.sleep(1), 1);
    EXPECT_EQ(o.sleep(), 1);
    EXPECT_EQ(o.sleep(0), 0);
    EXPECT_EQ(o.sleep(), 0);
    GDisplay d;
    EXPECT_STREQ(d.classTag(), "qov7Classlv0");
}

TEST(TheObj, CallbacksReachDerivedAndVirtualMethods)
{
    Derived d;
    Base b;
    const TheObjMethod hit = objMethod(&Base::hit);
    EXPECT_EQ(d.perform(hit), 2);  // the override runs
    EXPECT_EQ(b.perform(hit), 1);
    EXPECT_EQ(d.perform(objMethod(&Derived::own)), -3);
    EXPECT_EQ(ObjCallback(&d, &Derived::own).run(), -3);
    EXPECT_EQ(ObjCallback(&d, objMethod(&Base::plain)).run(), 7);

    // Equal registrations compare equal; a different target or method does not.
    EXPECT_EQ(ObjCallback(&d, objMethod(&Derived::own)), ObjCallback(&d, &Derived::own));
    EXPECT_EQ(ObjCallback(&d, hit), ObjCallback(&d, objMethod(&Derived::hit)));
    EXPECT_NE(ObjCallback(&d, hit), ObjCallback(&b, hit));
    EXPECT_NE(ObjCallback(&d, hit), ObjCallback(&d, objMethod(&Base::plain)));

    // A callback missing either half is not set and is skipped.
    EXPECT_FALSE(ObjCallback().isSet());
    EXPECT_FALSE(ObjCallback(&d, nullptr).isSet());
    EXPECT_FALSE(ObjCallback(nullptr, hit).isSet());
    EXPECT_EQ(ObjCallback(nullptr, hit).run(), 0);
}

TEST(TheObj, DestroyRunsTheWholeDestructorChainAndTellsTheHook)
{
    static TheObj* released = nullptr;
    int destroyed = 0;
    auto* d = new Derived;
    d->destroyed = &destroyed;
    TheObj* asRoot = d;
    TheObj::releaseHook = [](TheObj* o) { released = o; };
    EXPECT_EQ(asRoot->destroy(), 1);
    TheObj::releaseHook = nullptr;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(released, asRoot);
}

TEST(Assert, PassingAssertionWritesZero)
{
    dummy_byte_for_debug = 5;
    GASSERT(1 + 1 == 2, "gwindow", 787);
    EXPECT_EQ(dummy_byte_for_debug, 0);
}

TEST(AssertDeathTest, FailingAssertionPrintsBellAndPlaceThenEndsWithCode3)
{
    // The report goes to standard output; send it to standard error to see it here.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            GASSERT(1 + 1 == 3, "gwindow", 787);
        },
        testing::ExitedWithCode(3), "\x07\n\n\\*\\*\\*Assertion failed: gwindow, line 787!\n");
}

}  // namespace
