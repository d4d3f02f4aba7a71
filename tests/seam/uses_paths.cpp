// Must not compile as game code: the current directory is the machine layer's setting and a file
// that replaces another is written through pc::SafeFile. CALL picks the host call to try.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
int f()
{
    char buf[64] = "/tmp/xXXXXXX";
#if CALL == 1
    return chdir("/");
#elif CALL == 2
    return getcwd(buf, sizeof buf) != nullptr;
#elif CALL == 3
    return tmpfile() != nullptr;
#elif CALL == 4
    return tmpnam(buf) != nullptr;
#elif CALL == 5
    return mkstemp(buf);
#else
    return buf[0];  // no call: compiles
#endif
}
