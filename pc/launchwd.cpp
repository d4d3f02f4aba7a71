/*
 * Keeps the build's launch word and matches an argument against it, ignoring case; a null argument
 * never matches.
 */
#include "pc/launchwd.h"

#include <strings.h>

namespace pc {

namespace {
constexpr char kWord[] = HAL_LAUNCH_WORD;  // from pc/launchword.txt
static_assert(sizeof kWord > 1, "the launch word is not empty");
}  // namespace

const char* launchWord() { return kWord; }

bool isLaunchWord(const char* arg) { return arg && ::strcasecmp(arg, kWord) == 0; }

}  // namespace pc
