// The seed of the save game target: the file of a small game that loads.
#pragma once

#include <string>

namespace fuzz {

std::string saveSeed();

}  // namespace fuzz
