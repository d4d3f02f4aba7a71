// A program's start to its first headless screen (the picture viewer on the sample data set,
// ended by its script at the first wait for a key), against the start of a program whose main
// returns 0 at once, built with the same flags, measured side by side in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// Runs `path` with `args` in `dir` and waits; aborts when it does not end with `code`.
void runOnce(const std::string& path, const std::vector<std::string>& args, int code)
{
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        std::abort();
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != code)
        std::abort();
}

void StartMinimal(benchmark::State& state)
{
    for (auto _ : state)
        runOnce(HAL_MINIMAL, {}, 0);
}

void StartToFirstScreen(benchmark::State& state)
{
    // The layer reads these at its first use, in the child.
    setenv("PC_FRONTEND", "headless", 1);
    setenv("PC_KEYS", "end 0", 1);
    setenv("PC_DATA_DIR", HAL_DATA_DIR, 1);
    for (auto _ : state)
        runOnce(HAL_BIN_DIR "/picview", {"sample.seq"}, 0);
}

BENCHMARK(StartMinimal)->Unit(benchmark::kMillisecond);
BENCHMARK(StartToFirstScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
