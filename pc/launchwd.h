// The word the launcher puts last on every command line it makes. The memory probe and the
// title program refuse to run their part of the chain without it (compared without regard to
// case), so they are only started through the launcher. It lives in the machine layer because
// the launcher links nothing else; the word itself is written once, in pc/launchword.txt.
#pragma once

namespace pc {

const char* launchWord();
// True when `arg` is the launch word, whatever its case.
bool isLaunchWord(const char* arg);

}  // namespace pc
