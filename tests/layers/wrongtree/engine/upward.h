// The engine knows no game: the layer check must refuse this include.
#pragma once
#include "strategy/sdata.h"
