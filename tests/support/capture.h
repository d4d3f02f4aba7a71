// Standard output or error caught for a test to read, through GoogleTest's capture. A test that
// stops in the middle of one (its key script is spent while the program waits for input) has it
// ended first, by endCaptures(): otherwise the failure would go into the capture's file, the log
// would show the test start and nothing after it, and the file would stay behind.
#pragma once

#include <string>

void captureStdout();
std::string capturedStdout();  // ends the capture: what it caught
void captureStderr();
std::string capturedStderr();

// Ends the captures this process started, dropping what they caught; nothing when none runs.
void endCaptures();
