// The name of a save game's file.
#include "savename.h"

std::string saveFileName(short slot) { return "SAVE\\DATA." + std::to_string(slot); }
