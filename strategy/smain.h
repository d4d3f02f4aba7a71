// The strategy program's critical-error handler: a drive failed under a read. It names the
// drive on the console and, over the map view when one is up, on the screen; waits for a key;
// and ends the program with 1.
#pragma once

int criticalError(unsigned deviceError, unsigned errorCode, unsigned* deviceHeader);
