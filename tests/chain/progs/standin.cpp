// A stand-in for a program of the chain in tests: it records how it was started in chain.log
// and ends with the code the test left in "<name>.<first argument>.code" or "<name>.code"
// (0 when there is neither). Without a code file, a real program "<name>.real" beside it runs
// in its place, under its name and with its arguments.
#include <unistd.h>

#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    std::string name = argv[0];
    if (auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    {
        std::ofstream log("chain.log", std::ios::app);
        log << name;
        for (int i = 1; i < argc; ++i)
            log << ' ' << argv[i];
        log << '\n';
    }
    int code = 0;
    std::ifstream first(argc > 1 ? name + "." + argv[1] + ".code" : std::string());
    std::ifstream plain(name + ".code");
    if (first) {
        first >> code;
    } else if (plain) {
        plain >> code;
    } else {
        const std::string real = "./" + name + ".real";
        if (access(real.c_str(), X_OK) == 0) {
            execv(real.c_str(), argv);
            return 127;
        }
    }
    return code;
}
