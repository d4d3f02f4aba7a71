#include "chainrun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

ChainDir::ChainDir()
{
    std::string tmpl = (fs::temp_directory_path() / "chain-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    dir_ = tmpl;
}

ChainDir::~ChainDir()
{
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void ChainDir::addProgram(const std::string& name, const std::string& as)
{
    fs::copy_file(fs::path(HAL_BIN_DIR) / name, dir_ / (as.empty() ? name : as),
                  fs::copy_options::overwrite_existing);
}

void ChainDir::addTestProgram(const std::string& name, const std::string& as)
{
    fs::copy_file(fs::path(CHAIN_PROGS_DIR) / name, dir_ / as,
                  fs::copy_options::overwrite_existing);
}

void ChainDir::addDataFiles(const std::vector<std::string>& names)
{
    for (const auto& n : names)
        fs::copy_file(fs::path(HAL_DATA_DIR) / n, dir_ / n, fs::copy_options::overwrite_existing);
}

void ChainDir::write(const std::string& name, const std::string& text)
{
    std::ofstream(dir_ / name, std::ios::binary) << text;
}

std::string ChainDir::read(const std::string& name) const
{
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ChainDir::exists(const std::string& name) const { return fs::exists(dir_ / name); }

Outcome ChainDir::run(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env) const
{
    const fs::path outFile = dir_ / ".stdout", errFile = dir_ / ".stderr";
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (chdir(dir_.c_str()) != 0)
            _exit(127);
        int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0)
            _exit(127);
        dup2(o, 1);
        dup2(e, 2);
        setenv("PC_FRONTEND", "headless", 1);
        for (const auto& [k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        std::vector<std::string> all{"./" + program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = read(".stdout");
    r.err = read(".stderr");
    return r;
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
    write(arg.empty() ? name + ".code" : name + "." + arg + ".code", std::to_string(code));
}

const std::vector<std::string> kProbeFiles = {"chinese.len", "chinese.ndx", "chinese.pat", "no.pat",
                                              "mirpal.dat"};

const std::vector<std::string> kTitleFiles = {"haltit.raw", "halend.raw", "sound/haltit.xmi",
                                              "sound/halend.xmi"};

void ChainDir::linkDataFiles(const std::vector<std::string>& names)
{
    for (const auto& n : names) {
        fs::create_directories((dir_ / n).parent_path());
        fs::create_symlink(fs::path(HAL_DATA_DIR) / n, dir_ / n);
    }
}

void setUpChain(ChainDir& d)
{
    d.addProgram("launch");
    d.addProgram("halmemw.xxx");
    d.addDataFiles(kProbeFiles);
    d.linkDataFiles(kTitleFiles);
    for (const char* name : {"haltitw.xxx", "mir2w.xxx", "mir2vmm.xxx"})
        d.addTestProgram("standin", name);
    d.addProgram("haltitw.xxx", "haltitw.xxx.real");
}
