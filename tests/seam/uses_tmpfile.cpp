// Makes a host temporary file directly; the archive check must find it.
#include <cstdio>
bool seamProbeTmpfile() { return std::tmpfile() != nullptr; }
