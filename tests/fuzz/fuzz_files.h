// What the fuzz targets and their seed writer share: a data directory of their own, the small
// files a scene names, and the seed inputs of each target.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>

class GPeopleArray;

namespace fuzz {

// Loads `data` as the people file `name` into `people` and asks for every picture in an order
// that misses the cache; aborts when a failed load changed what was loaded or a picture is not
// what the header says.
int exercisePeople(GPeopleArray& people, const uint8_t* data, size_t size, const char* name);

// Makes (once) a private data directory, points the machine layer at it, and silences the
// readers' messages on standard output.
void setUp();
// Writes a file under that directory ('/' between directories).
void put(const std::string& name, const std::string& bytes);
// A file of the sample data set the build made ('/' between directories); "" when it has none.
std::string sampleFile(const std::string& name);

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

// The role-playing mode's files, written by setUp too: under map/ a cell file "c.cel" (6 tiles
// of 4 x 4), layers "a0".."a2" of 6 x 5 cells, seq layers "q1" and "q2", points "m" and "e", the
// mask "k"; and empty font files with a black palette, so the mode's objects can be built.
std::string storySceneSeed();
std::string cellSeed();
std::string storyPeopleSeed();

}  // namespace fuzz
