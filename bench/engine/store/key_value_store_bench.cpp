// Cost of one key-value store operation on a real file (WAL, one commit per set), as the game uses it:
// a few hundred keys, player-record-sized text values.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

// The process id in the directory name keeps two runs at once apart. Within a run the library may
// call a benchmark several times with the same name, so the database and its -wal and -shm
// companions are deleted first; removing a file that is not there is no error.
fs::path FreshFile(const char* name) {
    auto dir = fs::temp_directory_path() / ("zk-store-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    auto file = dir / name;
    // += appends to the file name without a separator (get.db becomes get.db-wal), and it works on
    // a copy, so file stays as it is.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fs::path(file) += suffix);
    return file;
}

void Fill(zk::KeyValueStore& store, int keys) {
    for (int i = 0; i < keys; ++i) store.SetString("key" + std::to_string(i), std::string(1500, 'v'));
}

void BM_GetString(benchmark::State& state) {
    zk::KeyValueStore store(FreshFile("get.db"));
    Fill(store, 300);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetString("key" + std::to_string(i)));
        // Wraps at the number of keys Fill wrote, so each read finds a key: key299 is followed by
        // key0.
        i = (i + 1) % 300;
    }
}
BENCHMARK(BM_GetString);

void BM_GetInt(benchmark::State& state) {
    zk::KeyValueStore store(FreshFile("getint.db"));
    store.SetInt("SessionCount", 12);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("SessionCount"));
}
BENCHMARK(BM_GetInt);

void BM_SetString(benchmark::State& state) {
    zk::KeyValueStore store(FreshFile("set.db"));
    Fill(store, 300);
    const std::string value(static_cast<std::size_t>(state.range(0)), 'w');
    int i = 0;
    for (auto _ : state) {
        // Overwrites existing keys, so the store stays at 300 keys however many iterations run.
        store.SetString("key" + std::to_string(i), value);
        i = (i + 1) % 300;
    }
}
BENCHMARK(BM_SetString)->Arg(64)->Arg(1500)->Arg(20000);

void BM_SetInt(benchmark::State& state) {
    zk::KeyValueStore store(FreshFile("setint.db"));
    int n = 0;
    // Counting up makes every write store a new value.
    for (auto _ : state) store.SetInt("counter", ++n);
}
BENCHMARK(BM_SetInt);

void BM_SetThenFlush(benchmark::State& state) {
    zk::KeyValueStore store(FreshFile("flush.db"));
    Fill(store, 50);
    int n = 0;
    for (auto _ : state) {
        store.SetInt("counter", ++n);
        store.Flush();
    }
}
BENCHMARK(BM_SetThenFlush);

}  // namespace

BENCHMARK_MAIN();
