// The library's assertion: a failed condition rings the bell, names the module and line on
// standard output, and ends the program at once (exit code 3, nothing cleaned up).
#pragma once

// Written 0 by every passing assertion; a debugger can watch it.
extern char dummy_byte_for_debug;

// Reports the failed assertion in `file` (the module's name) at `line` and ends the program.
[[noreturn]] void _Assert(const char* file, unsigned line);

// The assertion form: GASSERT(index < count, "file", 506). The module name and the line are
// given explicitly so the message names the place as the module documents it.
#define GASSERT(cond, module, line) \
    ((cond) ? (void)(dummy_byte_for_debug = 0) : _Assert((module), (line)))
