// Must not compile as game code: programs start through pc::spawn.
#include <cstdlib>
int f() { return system("true"); }
