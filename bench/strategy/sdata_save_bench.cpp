// Saving and loading a whole game against a memcpy of the 68,388 bytes of a save file. Compare
// SaveImage (the file's bytes made from the game) and LoadImage (a file's bytes checked and
// taken) with Memcpy; SaveGame and LoadGame add the file itself, in a folder in memory when the
// machine has one (/dev/shm), so they show the cost of the writing and reading calls rather
// than of the disk: a save is flushed to the disk before it takes the slot's name.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "strategy/sdata.h"
#include "tests/strategy/city19_game.h"

namespace {

// A game of scenario 1 with a party and people in its scene, in a data folder of its own.
SData& game()
{
    static SData* sd = [] {
        namespace fs = std::filesystem;
        std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/sdata_bench_XXXXXX";
        if (!mkdtemp(tmpl.data()))
            std::abort();
        fs::create_directories(fs::path(tmpl) / "SAVE");
        static std::string dir = tmpl;
        std::atexit([] { std::filesystem::remove_all(dir); });
        pc::settings().dataDir = dir;

        SData& s = startInCity19();
        for (short g = 10; g < 40; ++g)
            s.addGoods(g);
        for (short i = 0; i < kPartyRoles; ++i) {
            ROLE_RECORD r = blankRoleRecord();
            r.id = r.person = i;
            r.kind = 1;
            partyRoles[i].setup(&r, s.rolePeople());
            partyRoles[i].setPos(10, short(10 + i));
        }
        for (short i = 0; i < 60; ++i) {
            ROLE_RECORD r = blankRoleRecord();
            r.id = r.person = short(100 + i);
            sceneRoles[i].setup(&r, s.rolePeople());
        }
        sdState.partyCount = kPartyRoles;
        sdState.sceneRoleCount = 60;
        if (s.saveGame(1) != 1)
            std::abort();
        return &s;
    }();
    return *sd;
}

void Memcpy(benchmark::State& state)
{
    game();
    std::vector<uint8_t> src(SData::kSaveSize, 9), dst(SData::kSaveSize);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SData::kSaveSize);
}

void SaveImage(benchmark::State& state)
{
    SData& sd = game();
    std::vector<uint8_t> out(SData::kSaveSize);
    for (auto _ : state) {
        sd.saveGameBytes(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * SData::kSaveSize);
}

void LoadImage(benchmark::State& state)
{
    SData& sd = game();
    std::vector<uint8_t> file(SData::kSaveSize);
    sd.saveGameBytes(file.data());
    for (auto _ : state)
        if (sd.loadGameBytes(file.data(), SData::kSaveSize) != 1)
            state.SkipWithError("the file was refused");
    state.SetBytesProcessed(int64_t(state.iterations()) * SData::kSaveSize);
}

void SaveGame(benchmark::State& state)
{
    SData& sd = game();
    for (auto _ : state)
        if (sd.saveGame(1) != 1)
            state.SkipWithError("the save failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * SData::kSaveSize);
}

void LoadGame(benchmark::State& state)
{
    SData& sd = game();
    for (auto _ : state)
        if (sd.loadGame(1) != 1)
            state.SkipWithError("the file was refused");
    state.SetBytesProcessed(int64_t(state.iterations()) * SData::kSaveSize);
}

BENCHMARK(Memcpy);
BENCHMARK(SaveImage);
BENCHMARK(LoadImage);
BENCHMARK(SaveGame);
BENCHMARK(LoadGame);

}  // namespace

BENCHMARK_MAIN();
