// The program entry of every 32-bit program lives in the core library; each program supplies
// gmain, which the library's main runs after setting the fixed interface colours.
#pragma once

// The program's own entry; its result, as a 16-bit value, is the exit code.
int gmain(int argc, char* argv[]);
