// The least a C++ program does: the yardstick of the start-up benchmark.
int main() { return 0; }
