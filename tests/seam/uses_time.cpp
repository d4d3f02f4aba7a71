// Calls the host clock directly; the archive check must find it.
#include <ctime>
long seamProbeTime() { return long(time(nullptr)); }
