// The name of a save game's file, as both games call their slots.
#pragma once

#include <string>

// "SAVE\DATA." and the slot's number: slot 1 is "SAVE\DATA.1", slot 10 "SAVE\DATA.10".
std::string saveFileName(short slot);
