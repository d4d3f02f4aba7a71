// s3fix: runs a program with the video fix in place.
#include "s3fix.h"

int main(int argc, char** argv) { return s3fixMain(argc, argv); }
