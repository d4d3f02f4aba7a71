#include "s3fix.h"

#include <cstdio>
#include <string>
#include <vector>

#include "pc/pc.h"

namespace {

pc::Handler getVector(uint8_t n)
{
    pc::Regs r;
    r.setAh(0x35);
    r.setAl(n);
    pc::int21(r);
    return reinterpret_cast<pc::Handler>(r.ptr);
}

void setVector(uint8_t n, pc::Handler h)
{
    pc::Regs r;
    r.setAh(0x25);
    r.setAl(n);
    r.ptr = reinterpret_cast<void*>(h);
    pc::int21(r);
}

}  // namespace

int s3fixMain(int argc, char** argv)
{
    if (argc < 2)
        return 0;
    std::printf("Fix S3Trio64V+ !\n");
    std::printf("Video memory is cleared by this program, not by the card, on each mode set.\n");

    // The old handler stays reachable through FCh, where the new one sends every call on.
    pc::Handler old = getVector(0x10);
    setVector(0xFC, old);
    setVector(0x10, pc::videoFixHandler);

    // Only the first word of the tail goes to the program.
    std::vector<std::string> args{argv[1]};
    if (argc > 2)
        args.emplace_back(argv[2]);
    std::fflush(stdout);
    int code = pc::spawn(argv[1], args);

    setVector(0x10, old);
    // Ending with 0 whatever the child did would report a child that failed, or one that
    // could not be started, as a success: the child's result is passed on instead (so a chain
    // started under the fix still tells a won game from a quit), and a program that could not
    // be started is told and ends the fix with 255.
    if (code < 0) {
        std::printf("Failed to run %s.\n", argv[1]);
        return 255;
    }
    return code;
}
