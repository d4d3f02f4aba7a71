// Compiles as game code: the same services through the machine layer.
#include "pc/pc.h"
int f()
{
    FILE* fp = pc::dosFopen("x", "rb");
    if (fp)
        std::fclose(fp);
    pc::SafeFile save("x");
    return pc::spawn("x", {"x"}) + pc::clock() + pc::rand() + save.write("x", 1);
}
