// Seeds of the role-playing mode's targets: its save game (a game of one party member with the
// built-in tables) and its movies.
#pragma once

#include <string>

namespace fuzz {

std::string storySaveSeed();

// An action file with a record of every opcode, a talk record and nested calls.
std::string actionFileSeed();

// A movie's descriptor naming "f.mg" (mode 2, three sequences of four 6 x 5 frames), and the
// frame file "g.mg" a fixed descriptor "g.mv" names; setUpMovies writes "f.mg" and "g.mv" under
// mov/.
std::string movieDescriptorSeed();
std::string movieFramesSeed();
void setUpMovies();

}  // namespace fuzz
