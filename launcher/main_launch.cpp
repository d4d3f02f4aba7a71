// launch: the one command that plays the game.
#include "launch.h"

int main() { return launchMain(); }
