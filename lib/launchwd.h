// The word the launcher puts last on every command line it makes. The memory probe and the
// title program refuse to run their part of the chain without it (compared without regard
// to case), so they are only started through the launcher.
#pragma once

inline constexpr char kLaunchWord[] = "pzkrvq";

static_assert(sizeof(kLaunchWord) == 7, "the launch word has six letters");
