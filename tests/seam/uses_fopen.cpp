// Must not compile as game code: files go through the machine layer.
#include <cstdio>
int f()
{
    FILE* fp = fopen("x", "rb");
    return fp != nullptr;
}
