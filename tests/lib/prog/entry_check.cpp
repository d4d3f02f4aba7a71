// A tiny program on the library's main, for main_entry_test: "ret N" returns N from gmain,
// "dac" prints DAC entries 244..255 as gmain sees them, "assert" fails an assertion.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/gassert.h"
#include "lib/gvideo.h"
#include "lib/main_entry.h"

int gmain(int argc, char* argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "ret") == 0)
        return std::atoi(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "dac") == 0) {
        for (short i = 244; i <= 255; ++i) {
            uint8_t r, g, b;
            GVIDEO::getDAC(i, &r, &g, &b);
            std::printf("%d %d %d %d\n", i, r, g, b);
        }
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "assert") == 0) {
        std::printf("before\n");
        GASSERT(argc == 0, "gwindow", 787);
        std::printf("after\n");
    }
    return 5;
}
