/*
 * Compares what a test produced, a picture or a byte string, against a golden file under the
 * source tree's tests folder, or stores it as the new golden file when rerecording() is true. On a
 * picture mismatch it counts the differing pixels, writes the actual picture and a difference
 * picture beside the golden one, and fails naming both. On a file mismatch it writes the actual
 * bytes to NAME.actual and reports the first byte that differs. Re-recording removes those
 * leftovers.
 */
#include "tests/support/golden.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/support/tempdir.h"

namespace fs = std::filesystem;

namespace {

fs::path goldenPath(const std::string& golden)
{
    return fs::path(HAL_SOURCE_DIR) / "tests" / golden;
}

// NAME.png -> NAME.<what>.png beside it.
fs::path beside(const fs::path& golden, const std::string& what)
{
    // With "diff", "title/golden/opening.png" becomes "title/golden/opening.diff.png" in the same
    // folder.
    return golden.parent_path() /
           (golden.stem().string() + "." + what + golden.extension().string());
}

// Unchanged pixels dimmed to a quarter of their grey, changed ones pure red.
Picture difference(const Picture& want, const Picture& got)
{
    Picture d = got;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            uint8_t* o = &d.rgb[(size_t(y) * got.width + x) * 3];
            // The loop runs over the new picture. Its pixels beyond the golden picture's size
            // count as changed, and golden pixels beyond the new size are not shown.
            const bool inside = x < want.width && y < want.height;
            if (inside && std::memcmp(want.at(x, y), got.at(x, y), 3) == 0) {
                // The sum of the three bytes over 12 is a quarter of their mean. For example
                // 200,200,200 gives 600/12 = 50.
                const uint8_t grey = uint8_t((o[0] + o[1] + o[2]) / 12);
                o[0] = o[1] = o[2] = grey;
            } else {
                o[0] = 255;
                o[1] = o[2] = 0;
            }
        }
    return d;
}

}  // namespace

bool rerecording()
{
    const char* v = std::getenv("HAL_RERECORD");
    // Unset, empty or "0" means compare; any other value re-records.
    return v && *v && std::strcmp(v, "0") != 0;
}

::testing::AssertionResult matchesGoldenPicture(const std::string& golden, const Picture& actual)
{
    const fs::path path = goldenPath(golden);
    if (rerecording()) {
        fs::create_directories(path.parent_path());
        if (!writePng(path, actual))
            return ::testing::AssertionFailure() << "cannot re-record " << path;
        fs::remove(beside(path, "actual"));
        fs::remove(beside(path, "diff"));
        return ::testing::AssertionSuccess() << "re-recorded " << path;
    }
    Picture want;
    try {
        want = readPng(path);
    } catch (const std::exception& e) {
        fs::create_directories(path.parent_path());
        writePng(beside(path, "actual"), actual);
        return ::testing::AssertionFailure()
               << e.what() << " (HAL_RERECORD=1 records it; the screen is in "
               << beside(path, "actual") << ")";
    }
    // The defaulted == compares width, height and every RGB byte.
    if (want == actual)
        return ::testing::AssertionSuccess();
    size_t changed = 0;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            changed += x >= want.width || y >= want.height ||
                       std::memcmp(want.at(x, y), actual.at(x, y), 3) != 0;
    writePng(beside(path, "actual"), actual);
    writePng(beside(path, "diff"), difference(want, actual));
    return ::testing::AssertionFailure()
           << golden << ": " << changed << " pixels differ (" << actual.width << "x"
           << actual.height << " against " << want.width << "x" << want.height << "); see "
           << beside(path, "actual") << " and " << beside(path, "diff")
           << " (HAL_RERECORD=1 re-records it)";
}

::testing::AssertionResult matchesGoldenFile(const std::string& golden, const std::string& actual)
{
    const fs::path path = goldenPath(golden);
    const fs::path actualPath = path.string() + ".actual";
    if (rerecording()) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << actual;
        fs::remove(actualPath);
        return ::testing::AssertionSuccess() << "re-recorded " << path;
    }
    const bool there = fs::exists(path);
    // Existence is checked apart from the contents, so a missing golden file fails even if the
    // bytes would compare equal.
    const std::string want = readFile(path);
    if (there && want == actual)
        return ::testing::AssertionSuccess();
    fs::create_directories(path.parent_path());
    std::ofstream(actualPath, std::ios::binary | std::ios::trunc) << actual;
    // This stops at the first differing index or at the shorter length. "abc" against "abd" gives
    // 2, and "ab" against "abc" also gives 2.
    size_t at = 0;
    while (at < want.size() && at < actual.size() && want[at] == actual[at])
        ++at;
    auto failure = ::testing::AssertionFailure();
    if (!there)
        return failure << path << " is missing (HAL_RERECORD=1 records it); the bytes are in "
                       << actualPath;
    return failure << golden << ": " << actual.size() << " bytes against " << want.size()
                   << ", the first difference at byte " << at << "; see " << actualPath
                   << " (HAL_RERECORD=1 re-records it)";
}
