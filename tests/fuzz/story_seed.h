// The role-playing mode's save game seed: a game of one party member with the built-in tables.
#pragma once

#include <string>

namespace fuzz {

std::string storySaveSeed();

}  // namespace fuzz
