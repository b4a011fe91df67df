// One trophy change on a board of 1,000,000 players, with 0 %, 10 %, 50 % and 90 % of them at 0 trophies
// (every new player starts there): the time of each change, its p50, p99 and mean. The leaderboard index
// alone, beside the sorted arrays it had before (the reference), and the whole change the server makes
// (Leaderboards::SetTrophy: the global board and the player's country board, under the boards' lock).
// Each change moves a random player to a total drawn from the same spread, so the spread stays as set.
// The figures include one steady_clock reading per change (some 20 ns).
// Usage: zk_server_trophy_change_bench [players] [changes]

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/server/sorted_bucket_rank_index.h"
#include "server/mirror/leaderboards.h"
#include "server/mirror/rank_index.h"

namespace {

struct Spread {
    double atZero;
    std::mt19937_64 random{42};
    std::exponential_distribution<double> tail{1.0 / 600.0};
    std::uniform_real_distribution<double> unit{0.0, 1.0};
    int Draw() { return unit(random) < atZero ? 0 : 1 + static_cast<int>(tail(random)) % 6000; }
};

struct Figures {
    double p50, p99, mean;
};

template <typename Change>
Figures Time(int players, int changes, Spread& spread, Change&& change) {
    std::vector<double> ns;
    ns.reserve(static_cast<std::size_t>(changes));
    std::uniform_int_distribution<int> who(0, players - 1);
    for (int i = 0; i < changes; ++i) {
        std::int64_t player = who(spread.random);
        int trophy = spread.Draw();
        auto start = std::chrono::steady_clock::now();
        change(player, trophy);
        ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
    double sum = 0;
    for (double v : ns) sum += v;
    std::sort(ns.begin(), ns.end());
    auto at = [&](double q) { return ns[static_cast<std::size_t>(q * static_cast<double>(ns.size() - 1))]; };
    return Figures{at(0.50) / 1000, at(0.99) / 1000, sum / static_cast<double>(ns.size()) / 1000};
}

void Print(const char* structure, double atZero, int changes, const Figures& f) {
    std::printf("%-34s %5.0f %% %9d %9.3f %9.3f %9.3f\n", structure, atZero * 100, changes, f.p50, f.p99, f.mean);
}

}  // namespace

int main(int argc, char** argv) {
    const int players = argc > 1 ? std::stoi(argv[1]) : 1'000'000;
    const int changes = argc > 2 ? std::stoi(argv[2]) : 200'000;
    // The old structure's changes in a crowded total take up to ~100 µs each: fewer of them.
    const int oldChanges = std::max(1, changes / 4);
    std::printf(
        "players %d, changes %d (sorted arrays: %d), totals 0 or 1 + exponential (mean 600) below 6001, "
        "40 countries\n",
        players, changes, oldChanges);
    std::printf("%-34s %7s %9s %9s %9s %9s\n", "structure", "at 0", "changes", "p50 µs", "p99 µs", "mean µs");
    for (double atZero : {0.0, 0.1, 0.5, 0.9}) {
        {
            Spread spread{atZero};
            zk::server::RankIndex index;
            for (int p = 0; p < players; ++p) index.Set(p, spread.Draw());
            Print("RankIndex (order-statistic trees)", atZero, changes,
                  Time(players, changes, spread, [&](std::int64_t p, int t) { index.Set(p, t); }));
        }
        {
            Spread spread{atZero};
            zk::server::bench::SortedBucketRankIndex index;
            for (int p = 0; p < players; ++p) index.Set(p, spread.Draw());
            Print("old RankIndex (sorted arrays)", atZero, oldChanges,
                  Time(players, oldChanges, spread, [&](std::int64_t p, int t) { index.Set(p, t); }));
        }
        {
            Spread spread{atZero};
            zk::server::Leaderboards boards;
            for (int p = 0; p < players; ++p) boards.Set(p, spread.Draw(), "c" + std::to_string(p % 40));
            Print("Leaderboards::SetTrophy", atZero, changes,
                  Time(players, changes, spread, [&](std::int64_t p, int t) { boards.SetTrophy(p, t); }));
        }
    }
}
