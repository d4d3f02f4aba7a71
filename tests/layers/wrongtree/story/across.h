// The role-playing mode does not include the strategy game, not even by climbing out of its folder.
#pragma once
#include "../strategy/sdata.h"
