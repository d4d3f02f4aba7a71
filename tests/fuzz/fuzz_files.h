// What the fuzz targets and their seed writer share: a data directory of their own, the small
// files a scene names, and the seed inputs of each target.
#pragma once

#include <cstdint>
#include <string>

namespace fuzz {

// Makes (once) a private data directory, points the machine layer at it, and silences the
// readers' messages on standard output.
void setUp();
// Writes a file under that directory ('/' between directories).
void put(const std::string& name, const std::string& bytes);

std::string le16(int v);
// A name in a field of n bytes, NUL-padded.
std::string field(const std::string& name, size_t n);

// The scene files besides the header, written by setUp: layers "a0" and "a1" of 64 x 32,
// points "m" and "e", bit maps "k", "q" and "s" of 12 x 12 cells, all under bin/map.
std::string sceneHeaderSeed();
std::string frameSeed();
std::string roleSeed();
std::string peopleSeed();
std::string bitMapSeed();

}  // namespace fuzz
