// The strategy program's start: the seed of its random numbers, and the critical-error handler.
#pragma once

// Seeds the game's random numbers with the date and time of day (in seconds since 1970), so
// that every new game is another one. On the program's own time the day is fixed, and a run
// on it draws the same numbers every time.
void seedRandomFromTime();

// A drive failed under a read. It names the drive on the console and, over the map view when
// one is up, on the screen; waits for a key; and ends the program with 1.
int criticalError(unsigned deviceError, unsigned errorCode, unsigned* deviceHeader);

// The emergency exits no rule of the game calls: "brk" and n on the console, exit code 1; the
// text on the console, exit code 255.
void fatal(int n);
void fatal2(const char* text);
