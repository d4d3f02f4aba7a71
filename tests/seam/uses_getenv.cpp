// Must not compile as game code: settings come from the machine layer.
#include <cstdlib>
const char* f() { return getenv("HOME"); }
