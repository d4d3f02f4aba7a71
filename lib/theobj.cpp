#include "theobj.h"

#include <cstring>

char TheObj::globalErrorMsg[256] = {};
TheObj::ReleaseHook TheObj::releaseHook = nullptr;

namespace {
constexpr char kClassTag[16] = "qov7Classlv0";
}

TheObj::TheObj() : marker_(0), sleepState_(0)
{
    std::memcpy(classTag_, kClassTag, sizeof classTag_);
}

// A copy is a new object: fresh tag and awake, whatever the source was.
TheObj::TheObj(const TheObj&) : TheObj() {}

TheObj& TheObj::operator=(const TheObj&) { return *this; }

TheObj::~TheObj()
{
    if (releaseHook)
        releaseHook(this);
}

short TheObj::destroy()
{
    delete this;
    return 1;
}
