// The replay guard: one accepted salt's cost in time, and its memory when the registry is full (the default
// capacity, 2,000,000 salts).

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "server/protocol/salt_registry.h"

namespace {

constexpr std::size_t CAPACITY = 2'000'000;
const std::string TOKEN(220, 't');  // about a session token's length

double ResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1e3;
    return 0;
}

void BM_AcceptSalt(benchmark::State& state) {
    zk::server::SaltRegistry registry(7 * 24 * 3600, CAPACITY);
    std::uint64_t salt = 0;
    for (auto _ : state) benchmark::DoNotOptimize(registry.Accept(TOKEN, std::to_string(++salt), 1000));
}
BENCHMARK(BM_AcceptSalt);

// Fills the registry past its capacity: the memory it keeps stays at its bound.
void BM_FullRegistryMemory(benchmark::State& state) {
    double keptMB = 0;
    std::size_t size = 0;
    for (auto _ : state) {
        double before = ResidentMB();
        zk::server::SaltRegistry registry(7 * 24 * 3600, CAPACITY);
        for (std::size_t i = 0; i < CAPACITY * 3 / 2; ++i) registry.Accept(TOKEN, std::to_string(i), 1000);
        keptMB = ResidentMB() - before;
        size = registry.Size();
    }
    state.counters["salts"] = static_cast<double>(size);
    state.counters["keptMB"] = keptMB;
    state.counters["bytesPerSalt"] = keptMB * 1e6 / static_cast<double>(size);
}
BENCHMARK(BM_FullRegistryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
