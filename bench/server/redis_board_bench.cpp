// Leaderboard rank and page at 1,000,000 players through Redis (a redis-server this benchmark starts on
// loopback; the server's own client and boards: two pipelined commands per query, one round trip) beside
// the in-memory index the same players are in. Players' trophies are drawn as `zipkart-server seed-players
// --population` draws them; their countries fall off like a real game's (a few large, many small).
// Prints p50/p99/max per query side by side, with 1 and with 8 threads asking at once (a server's I/O
// threads), Redis's memory per player, and how soon a change sent by one server is read by another.
//
// zk_server_redis_board_bench [PLAYERS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/mirror/leaderboards.h"
#include "server/seed_players.h"
#include "server/storage/redis/redis_boards.h"
#include "tests/server/player_list_store.h"
#include "tests/server/redis_server.h"

namespace {

using namespace zk::server;
using Clock = std::chrono::steady_clock;

struct Player {
    std::int64_t key = 0;
    int trophy = 0;
    std::string country;
};

std::vector<Player> Populate(int count) {
    SeedPlayersOptions options;
    options.count = count;
    options.population = true;
    auto trophyOf = SeedTrophies(options);
    // 40 countries, the n-th about 1/n as large as the first.
    std::vector<double> weights;
    for (int c = 1; c <= 40; ++c) weights.push_back(1.0 / c);
    std::discrete_distribution<int> countryOf(weights.begin(), weights.end());
    std::mt19937 random(17);
    std::vector<Player> players;
    players.reserve(static_cast<std::size_t>(count));
    for (int n = 1; n <= count; ++n) {
        const int c = countryOf(random);
        players.push_back(
            Player{n, trophyOf(n), std::string{static_cast<char>('a' + c / 26), static_cast<char>('a' + c % 26)}});
    }
    return players;
}

struct Figures {
    double p50 = 0, p99 = 0, max = 0;
};

Figures Percentiles(std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
    return {at(0.50), at(0.99), micros.back()};
}

// `query(i)` timed `samples` times on each of `threads` threads.
Figures Measure(int threads, int samples, const std::function<void(std::mt19937&)>& query) {
    std::vector<std::vector<double>> times(static_cast<std::size_t>(threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(100 + t));
            auto& mine = times[static_cast<std::size_t>(t)];
            mine.reserve(static_cast<std::size_t>(samples));
            for (int i = 0; i < samples; ++i) {
                auto start = Clock::now();
                query(random);
                mine.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            }
        });
    for (auto& w : workers) w.join();
    std::vector<double> all;
    for (auto& mine : times) all.insert(all.end(), mine.begin(), mine.end());
    return Percentiles(all);
}

std::string Info(RedisClient& client, const std::string& field) {
    auto replies = client.Pipeline({{"INFO", "memory"}});
    if (!replies) return "?";
    const std::string& text = (*replies)[0].text;
    auto at = text.find(field + ":");
    if (at == std::string::npos) return "?";
    at += field.size() + 1;
    return text.substr(at, text.find('\r', at) - at);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    zk::server::test::RedisServer redis;
    if (!redis.Running()) {
        std::fprintf(stderr, "redis-server did not start (scripts/setup-deps installs it)\n");
        return 1;
    }
    auto players = Populate(count);
    zk::server::test::PlayerListStore population;  // what a rebuild reads of the database
    for (const auto& p : players) population.rows[p.key] = {p.trophy, p.country};
    RedisClient client(redis.Address());
    RedisBoards shared(client);
    Leaderboards boards;
    boards.Share(&shared);
    auto started = Clock::now();
    for (const auto& p : players) boards.Learn(p.key, p.trophy, p.country);
    const double memorySeconds = std::chrono::duration<double>(Clock::now() - started).count();
    const std::string before = Info(client, "used_memory");
    started = Clock::now();
    if (!shared.Rebuild(population)) {
        std::fprintf(stderr, "the Redis boards could not be built\n");
        return 1;
    }
    const double redisSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    const double bytes = std::atof(Info(client, "used_memory").c_str()) - std::atof(before.c_str());
    std::printf(
        "players %d, countries 40 (largest %d players); built in memory %.2f s, in Redis %.2f s (a rebuild "
        "from the rows), Redis memory %.0f bytes a player\n",
        count, boards.SizeHere("aa"), memorySeconds, redisSeconds, bytes / count);

    // Every answer is checked against the memory's once, so the figures are of right answers.
    for (int i = 0; i < 1000; ++i) {
        const auto& p = players[static_cast<std::size_t>(i) * players.size() / 1000];
        if (boards.PositionOf("", p.key) != boards.PositionOfHere("", p.key) ||
            boards.PositionOf(p.country, p.key) != boards.PositionOfHere(p.country, p.key) ||
            boards.Range("", i * 997 + 1, i * 997 + 100) != boards.RangeHere("", i * 997 + 1, i * 997 + 100)) {
            std::fprintf(stderr, "Redis and memory disagree at player %lld\n", static_cast<long long>(p.key));
            return 1;
        }
    }
    const std::uint64_t fallbacks = shared.Fallbacks();
    auto anyone = [&](std::mt19937& r) -> const Player& { return players[r() % players.size()]; };
    struct Query {
        const char* name;
        std::function<void(std::mt19937&)> redis, memory;
    };
    const std::vector<Query> queries = {
        {"rank, global board", [&](std::mt19937& r) { boards.PositionOf("", anyone(r).key); },
         [&](std::mt19937& r) { boards.PositionOfHere("", anyone(r).key); }},
        {"rank, own country's board",
         [&](std::mt19937& r) {
             const auto& p = anyone(r);
             boards.PositionOf(p.country, p.key);
         },
         [&](std::mt19937& r) {
             const auto& p = anyone(r);
             boards.PositionOfHere(p.country, p.key);
         }},
        {"page of 100 at any depth, global",
         [&](std::mt19937& r) {
             const int first = static_cast<int>(r() % static_cast<unsigned>(count - 100)) + 1;
             boards.Range("", first, first + 99);
         },
         [&](std::mt19937& r) {
             const int first = static_cast<int>(r() % static_cast<unsigned>(count - 100)) + 1;
             boards.RangeHere("", first, first + 99);
         }},
        {"page of 100 around the own rank, country",
         [&](std::mt19937& r) {
             const auto& p = anyone(r);
             const int at = std::max(1, boards.PositionOfHere(p.country, p.key) - 50);
             boards.Range(p.country, at, at + 99);
         },
         [&](std::mt19937& r) {
             const auto& p = anyone(r);
             const int at = std::max(1, boards.PositionOfHere(p.country, p.key) - 50);
             boards.RangeHere(p.country, at, at + 99);
         }},
    };
    std::printf("%-42s %8s | %-28s | %-28s\n", "query (µs)", "threads", "Redis p50 / p99 / max",
                "memory p50 / p99 / max");
    for (int threads : {1, 8}) {
        for (const auto& q : queries) {
            auto viaRedis = Measure(threads, 20000, q.redis);
            auto inMemory = Measure(threads, 20000, q.memory);
            std::printf("%-42s %8d | %7.1f / %7.1f / %8.1f | %7.2f / %7.2f / %8.2f\n", q.name, threads, viaRedis.p50,
                        viaRedis.p99, viaRedis.max, inMemory.p50, inMemory.p99, inMemory.max);
        }
    }
    // How stale another server's reads are: a change committed here (sent after its commit, as the upload
    // lane sends it) until another server's client reads it from Redis, polled without a pause.
    RedisClient otherClient(redis.Address());
    RedisBoards other(otherClient);
    std::vector<double> stale;
    const std::int64_t probe = players.front().key;
    for (int i = 0; i < 2000; ++i) {
        const bool top = i % 2 == 0;
        auto start = Clock::now();
        boards.SetTrophy(probe, top ? 100000 + i : 0);
        while ((other.PositionOf("", probe) == 1) != top) {
        }
        stale.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    auto seen = Percentiles(stale);
    std::printf("a change here read by another server: p50 %.1f µs, p99 %.1f µs, max %.1f µs\n", seen.p50, seen.p99,
                seen.max);
    if (shared.Fallbacks() != fallbacks) {
        std::fprintf(stderr, "%llu reads were answered from memory: the Redis figures are not all Redis's\n",
                     static_cast<unsigned long long>(shared.Fallbacks() - fallbacks));
        return 1;
    }
    return 0;
}
