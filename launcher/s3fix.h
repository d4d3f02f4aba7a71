// The video fix: runs one program with a handler on the video BIOS interrupt that keeps VBE
// mode sets from clearing video memory on the card and clears it itself, bank by bank.
#pragma once

// argv[1] is the program to run, argv[2] the one word handed to it. The result is the exit code.
int s3fixMain(int argc, char** argv);
