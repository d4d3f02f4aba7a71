// Golden files: screens and files that matter, kept under tests/<folder>/golden/ and compared
// exactly.
//
// The one switch: HAL_RERECORD=1 in the environment makes every comparison write what the test
// got as the new golden file instead (and pass), e.g.
//     HAL_RERECORD=1 ctest --test-dir build/release -R Golden
// then look at the changed pictures and commit them. On a mismatch a picture's actual screen
// and a difference picture (unchanged pixels dimmed, changed ones red) are written beside the
// golden one as NAME.actual.png and NAME.diff.png (ignored by git); a file's actual bytes as
// NAME.actual.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/picture.h"

// `golden` is the path below tests/, e.g. "title/golden/opening.png".
::testing::AssertionResult matchesGoldenPicture(const std::string& golden, const Picture& actual);
::testing::AssertionResult matchesGoldenFile(const std::string& golden, const std::string& actual);

// True when HAL_RERECORD asks for re-recording.
bool rerecording();
