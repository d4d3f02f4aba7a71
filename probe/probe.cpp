// The memory probe: answers the launcher's two memory questions through its exit code.
//
// The program file also carries the role-playing mode, whose start-up objects are built before
// gmain runs: among them the data object that loads the game palette and creates the text
// renderer, which reads the font files, so a missing font file ends the probe (with 1) before
// any question is looked at. Nothing else of the mode is started.
#include <cctype>
#include <cstdint>

#include "lib/dpmi.h"
#include "lib/main_entry.h"
#include "pc/launchwd.h"
#include "story/pdata.h"

namespace {

// The role-playing mode's static objects are built with the program's other module objects,
// before gmain.
[[maybe_unused]] const bool storyObjectsBuilt = (story::objects(), true);

bool sameWord(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

constexpr uint32_t kBlock2MB = 2048000;    // enough to run at all
constexpr uint32_t kBlockNoVmm = 9500000;  // enough for the normal strategy program

}  // namespace

int gmain(int argc, char* argv[])
{
    if (argc != 3 || !pc::isLaunchWord(argv[2]))
        return 0;
    const uint32_t largest = sayLargestBlock();
    if (sameWord(argv[1], "2MB"))
        return largest >= kBlock2MB;
    if (sameWord(argv[1], "NOVMM"))
        return largest >= kBlockNoVmm;
    return 0;
}
