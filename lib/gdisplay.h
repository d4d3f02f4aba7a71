// Empty base of windows and images.
#pragma once

#include "theobj.h"

class GDisplay : public TheObj {
public:
    GDisplay() = default;
};
