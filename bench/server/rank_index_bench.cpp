// Leaderboard rank and page queries on a board of 1,000,000 players.

#include <benchmark/benchmark.h>

#include <random>

#include "server/mirror/rank_index.h"

namespace {

constexpr int PLAYERS = 1'000'000;

// Trophy totals as a live game spreads them: most players low, a long tail up to a few thousand.
zk::server::RankIndex& Board() {
    static zk::server::RankIndex board = [] {
        zk::server::RankIndex index;
        std::mt19937 random(1);
        std::exponential_distribution<double> trophies(1.0 / 600.0);
        for (int i = 0; i < PLAYERS; ++i) index.Set(i, static_cast<int>(trophies(random)) % 6000);
        return index;
    }();
    return board;
}

void BM_RankOfPlayer(benchmark::State& state) {
    auto& board = Board();
    std::mt19937 random(2);
    for (auto _ : state) benchmark::DoNotOptimize(board.PositionOf(static_cast<std::int64_t>(random() % PLAYERS)));
}
BENCHMARK(BM_RankOfPlayer);

// A page of 100 rows at a depth given in the argument (positions from the top).
void BM_PageAtDepth(benchmark::State& state) {
    auto& board = Board();
    int first = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(board.Range(first, first + 99));
}
BENCHMARK(BM_PageAtDepth)->Arg(1)->Arg(10'000)->Arg(500'000)->Arg(999'900);

void BM_TrophyChange(benchmark::State& state) {
    auto& board = Board();
    std::mt19937 random(3);
    for (auto _ : state) board.Set(static_cast<std::int64_t>(random() % PLAYERS), static_cast<int>(random() % 3000));
}
BENCHMARK(BM_TrophyChange);

}  // namespace

BENCHMARK_MAIN();
