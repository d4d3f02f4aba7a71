#include "chainrun.h"

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

void ChainDir::addProgram(const std::string& name, const std::string& as)
{
    // An empty `as` keeps the program's own name; overwriting lets a later copy replace an earlier
    // one.
    fs::copy_file(binProgram(name), path() / (as.empty() ? name : as),
                  fs::copy_options::overwrite_existing);
}

void ChainDir::addTestProgram(const std::string& name, const std::string& as)
{
    fs::copy_file(fs::path(CHAIN_PROGS_DIR) / name, path() / as,
                  fs::copy_options::overwrite_existing);
}

Outcome ChainDir::run(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env) const
{
    Program p;
    p.path = "./" + program;
    p.args = args;
    p.dir = path().string();
    p.env = env;
    return ::run(p);
}

std::vector<std::string> ChainDir::log() const
{
    std::vector<std::string> lines;
    std::istringstream in(read("chain.log"));
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

void ChainDir::setCode(const std::string& name, int code, const std::string& arg)
{
    // For example, setCode("haltitw.xxx", 0, "0") writes "0" to haltitw.xxx.0.code.
    write(arg.empty() ? name + ".code" : name + "." + arg + ".code", std::to_string(code));
}

const std::vector<std::string> kProbeFiles = {"chinese.len", "chinese.ndx", "chinese.pat", "no.pat",
                                              "mirpal.dat"};

const std::vector<std::string> kTitleFiles = {"haltit.raw", "halend.raw", "sound/haltit.xmi",
                                              "sound/halend.xmi"};

void setUpChain(ChainDir& d)
{
    d.addProgram("launch");
    d.addProgram("halmemw.xxx");
    d.copyData(kProbeFiles);
    d.linkData(kTitleFiles);
    for (const char* name : {"haltitw.xxx", "mir2w.xxx", "mir2vmm.xxx"})
        d.addTestProgram("standin", name);
    d.addProgram("haltitw.xxx", "haltitw.xxx.real");
}
