/*
 * Runs a Program in a forked child whose standard output and error go to temporary files, waits
 * for it, and returns its exit code, whether the alarm ended it, and both outputs. Before exec the
 * child changes directory, drops every inherited PC_ setting, sets the headless front end, key
 * script and the test's variables, then applies the file-size limit and the alarm. Any failure in
 * the child before exec ends it with 127.
 */
#include "tests/support/run.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

std::string slurp(FILE* f)
{
    std::string s;
    // The child wrote through a shared descriptor, which leaves the position at the end, so
    // reading starts from the beginning.
    std::rewind(f);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        s.append(buf, n);
    std::fclose(f);
    return s;
}

}  // namespace

Outcome run(const Program& p)
{
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    if (!out || !err)
        throw std::runtime_error("cannot capture the output of " + p.path);
    // Flushing first keeps the child from writing a second copy of output still buffered in this
    // process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("cannot start " + p.path);
    if (pid == 0) {
        if (!p.dir.empty() && chdir(p.dir.c_str()) != 0)
            _exit(127);
        dup2(fileno(out), 1);
        dup2(fileno(err), 2);
        std::vector<std::string> drop;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "PC_", 3) == 0)
                drop.emplace_back(*e, std::strcspn(*e, "="));
        for (const std::string& name : drop)
            unsetenv(name.c_str());
        // The test's own variables are set after this, so p.env can choose another front end.
        setenv("PC_FRONTEND", "headless", 1);
        if (!p.script.empty())
            setenv("PC_KEYS", p.script.c_str(), 1);
        for (const auto& [k, v] : p.env)
            setenv(k.c_str(), v.c_str(), 1);
        std::vector<std::string> all{p.argv0.empty() ? p.path : p.argv0};
        all.insert(all.end(), p.args.begin(), p.args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (p.fileSizeLimit > 0) {
            const rlimit limit{rlim_t(p.fileSizeLimit), rlim_t(p.fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(127);
            signal(SIGXFSZ, SIG_DFL);  // the test process may ignore it
        }
        alarm(unsigned(p.seconds));  // kept across exec: the default action ends the program
        execv(p.path.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    // A wait cut short by a signal is retried, so status always comes from the child's end.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Outcome r;
    // A program killed by the alarm gets code -1 and timedOut true; other signals give -1 alone.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.timedOut = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
    r.out = slurp(out);
    r.err = slurp(err);
    if (r.timedOut)
        r.err += "\n[killed after " + std::to_string(p.seconds) + " s]\n";
    return r;
}

std::string binProgram(const std::string& name) { return std::string(HAL_BIN_DIR) + "/" + name; }

std::string testProgram(const std::string& name)
{
    return std::string(HAL_BIN_DIR) + "/../testbin/" + name;
}
