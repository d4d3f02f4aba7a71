// A stand-in for a program of the chain in tests: it records how it was started in chain.log
// and ends with the code the test left in "<name>.<first argument>.code" or "<name>.code"
// (0 when there is neither).
#include <fstream>
#include <string>

int main(int argc, char** argv) {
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
    if (first)
        first >> code;
    else if (plain)
        plain >> code;
    return code;
}
