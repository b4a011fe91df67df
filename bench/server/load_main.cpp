// zk_server_load: a load generator for zipkart-server on loopback. Logs in one player per connection (new
// players it registers, or seeded ones: `--players PREFIX` logs in as seed-PREFIX-1…, made by `zipkart-server
// seed-players --password`, so that the callers stand all over the trophy range), gives the level some
// ghosts, then drives each endpoint for a fixed time over keep-alive connections (one thread each) and prints
// requests per second and latency percentiles. Every signed request is built and signed as the game does,
// fresh for each send (a salt is taken once: a request sent again is refused as a replay). Uploads carry the
// shipped seed runs (`--runs`, level<N>/ folders), each as a new result. `--static HOST:PORT` measures a
// plain GET (nginx answering from memory) with the same connections, as the machine's HTTP ceiling.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "bench/server/load_client.h"
#include "common/ghost_record.h"
#include "common/record.h"
#include "common/wire/wire.h"
#include "server/core/ghost_check.h"
#include "server/protocol/password_hash.h"
#include "server/settings.h"

using Clock = std::chrono::steady_clock;
using zk::bench::Connection;
using zk::bench::ParseTarget;
using zk::bench::Player;
using zk::bench::ReadRuns;
using zk::bench::Run;
using zk::bench::Sign;
using zk::bench::Target;
namespace http = boost::beast::http;

namespace {

// A race of level 1 with a short made-up run, for when no runs are given.
std::string UniqueRecord(std::uint64_t n) {
    zk::RecordDTO run;
    run.df = {0};
    for (int k = 0; k < 10; ++k) {
        run.posX.push_back(10000 * (k + 1));
        run.posY.push_back(static_cast<int>(n % 1000));
        run.velX.push_back(10000);
        run.velY.push_back(0);
        run.rot.push_back(static_cast<int>(n / 1000 % 100000) + k);
    }
    return zk::GhostRecordToJson(run);
}

// The runs uploaded, in turn; empty: made-up short ones.
std::vector<Run> Runs;

zk::MatchResultDTO Result(std::uint64_t n) {
    zk::MatchResultDTO r;
    r.order = static_cast<int>(n % 4) + 1;
    if (Runs.empty()) {
        r.time = zk::server::TypicalRaceTime(10);
        r.record = UniqueRecord(n);
        r.level = zk::LevelDTO{1, 1};
    } else {
        const Run& run = Runs[n % Runs.size()];
        r.time = run.time;
        r.record = run.record;
        r.carId = run.carId;
        r.level = zk::LevelDTO{run.level, 1};
    }
    r.isCompleted = true;
    r.participants = 4;
    r.resultId = "load-" + std::to_string(n);  // each a new race, even when its run is not
    return r;
}

// The level a find-opponent asks for: the runs' levels in turn.
int LevelOf(std::uint64_t n) {
    return Runs.empty() ? 1 : Runs[n % Runs.size()].level;
}

// A failed request counts in requests as well as in failures, and its time is kept in latencies
// too.
struct Outcome {
    std::uint64_t requests = 0, failures = 0;
    std::vector<double> latencies;  // milliseconds
};

Outcome Drive(const Target& target, std::vector<Player>& players, const std::string& endpoint, double seconds) {
    std::vector<Outcome> perThread(players.size());
    static std::atomic<std::uint64_t> counter{1'000'000'000};
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < players.size(); ++t) {
        threads.emplace_back([&, t] {
            Outcome& out = perThread[t];
            const Player& p = players[t];
            std::unique_ptr<Connection> connection;
            while (Clock::now() < deadline) {
                if (!connection) connection = std::make_unique<Connection>(target);
                std::uint64_t n = counter.fetch_add(1);
                http::verb verb = http::verb::post;
                std::string path, body, hash;
                if (endpoint == "find-opponent") {
                    path = "/dune/find-opponent";
                    std::tie(body, hash) = Sign(p, zk::FindOpponentRequestDTO{{}, zk::LevelDTO{LevelOf(n), 1}, 4}, n);
                } else if (endpoint == "get-main-page") {
                    path = "/dune/get-main-page";
                    std::tie(body, hash) = Sign(p, zk::GetMainPageRequestDTO{}, n);
                } else if (endpoint == "get-leaderboard") {
                    path = "/dune/get-leaderboard";
                    zk::GetLeaderboardRequestDTO request;
                    request.min = static_cast<int>(n % 50) * 10 + 1;
                    request.max = request.min + 99;
                    std::tie(body, hash) = Sign(p, request, n);
                } else if (endpoint == "healthz") {
                    verb = http::verb::get;
                    path = "/healthz";
                } else if (endpoint == "static") {
                    verb = http::verb::get;
                    path = "/index.html";
                } else if (endpoint == "login") {
                    path = "/dune/login";
                    body = zk::ToJson(zk::LoginRequestDTO{p.id, p.password, 29, false});
                } else if (endpoint == "match-complete") {
                    path = "/dune/match-complete";
                    zk::MatchCompleteRequestDTO request;
                    request.result.push_back(Result(n));
                    request.version = 29;
                    std::tie(body, hash) = Sign(p, request, n);
                }
                auto start = Clock::now();
                int status = connection->Request(verb, path, body, hash);
                double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                ++out.requests;
                if (status != 200) {
                    ++out.failures;
                    connection.reset();
                }
                out.latencies.push_back(ms);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    Outcome total;
    for (auto& o : perThread) {
        total.requests += o.requests;
        total.failures += o.failures;
        total.latencies.insert(total.latencies.end(), o.latencies.begin(), o.latencies.end());
    }
    std::sort(total.latencies.begin(), total.latencies.end());
    return total;
}

double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"zk_server_load: load generator for zipkart-server on loopback"};
    std::string serverText = "127.0.0.1:8080", staticText;
    int connections = 64;
    double seconds = 5;
    int iterations = zk::server::ServerSettings{}.passwordHashIterations;
    int serverThreads = 8;
    std::vector<std::string> endpoints{"healthz",        "login",         "find-opponent",
                                       "match-complete", "get-main-page", "get-leaderboard"};
    cli.add_option("--server", serverText, "zipkart-server HOST:PORT (loopback)");
    cli.add_option("--static", staticText, "HOST:PORT of a reference server answering GET /index.html");
    cli.add_option("--connections", connections);
    cli.add_option("--seconds", seconds, "per endpoint");
    cli.add_option("--endpoints", endpoints);
    cli.add_option("--hash-iterations", iterations, "the server's passwordHashIterations, to put login in context");
    cli.add_option("--server-threads", serverThreads, "the server's hashing threads, to put login in context");
    int mixedLogins = 0;
    cli.add_option("--mixed-logins", mixedLogins,
                   "then drive match-complete and, at the same time, login over this many more connections");
    std::string playersPrefix, playersPassword, runsDir;
    cli.add_option("--players", playersPrefix, "log in as seed-PREFIX-1, -2, … instead of registering new players");
    cli.add_option("--password", playersPassword, "their password (seed-players --password)");
    cli.add_option("--runs", runsDir, "upload these runs (level<N>/*.json) and look for opponents on their levels");
    CLI11_PARSE(cli, argc, argv);
    if (!runsDir.empty()) Runs = ReadRuns(runsDir);
    Target server, staticServer;
    if (!ParseTarget(serverText, server) || server.host != "127.0.0.1") {
        std::cerr << "--server must be 127.0.0.1:PORT\n";
        return 2;
    }

    // One registered, logged-in player per connection, each with a run on level 1 so that there are ghosts.
    std::vector<Player> players(static_cast<std::size_t>(connections));
    {
        Connection c(server);
        for (std::size_t i = 0; i < players.size(); ++i) {
            std::string answer, id = "seed-" + playersPrefix + "-" + std::to_string(i + 1), password = playersPassword;
            if (playersPrefix.empty()) {
                c.Request(http::verb::post, "/dune/register", "", "", &answer);
                zk::RegisterResponseDTO registered;
                zk::FromJson(answer, registered);
                id = registered.id;
                password = registered.password;
            }
            players[i] = Player{id, password, ""};
            c.Request(http::verb::post, "/dune/login", zk::ToJson(zk::LoginRequestDTO{id, password, 29, false}), "",
                      &answer);
            zk::LoginResponseDTO login;
            if (!zk::FromJson(answer, login) || !login.success) {
                std::cerr << "cannot log in a bench player\n";
                return 1;
            }
            players[i].jwt = login.jwt;
            zk::MatchCompleteRequestDTO request;
            request.result.push_back(Result(1'000'000 + i));
            auto [body, hash] = Sign(players[i], request, i + 1);
            c.Request(http::verb::post, "/dune/match-complete", body, hash);
        }
    }

    std::printf("%-20s %12s %10s %10s %10s %9s\n", "endpoint", "requests/s", "p50 ms", "p99 ms", "max ms", "failures");
    auto report = [&](const std::string& name, const Outcome& o) {
        std::printf("%-20s %12.0f %10.3f %10.3f %10.3f %9llu\n", name.c_str(),
                    static_cast<double>(o.requests) / seconds, Percentile(o.latencies, 0.5),
                    Percentile(o.latencies, 0.99), o.latencies.empty() ? 0.0 : o.latencies.back(),
                    static_cast<unsigned long long>(o.failures));
        std::fflush(stdout);
    };
    if (!staticText.empty() && ParseTarget(staticText, staticServer))
        report("nginx from memory", Drive(staticServer, players, "static", seconds));
    for (const auto& endpoint : endpoints) report(endpoint, Drive(server, players, endpoint, seconds));
    if (mixedLogins > 0) {
        // A login flood beside the writes: the writes' latency should not notice it.
        std::vector<Player> loginPlayers;
        for (int i = 0; i < mixedLogins; ++i)
            loginPlayers.push_back(players[static_cast<std::size_t>(i) % players.size()]);
        Outcome logins;
        std::thread flood([&] { logins = Drive(server, loginPlayers, "login", seconds); });
        Outcome writes = Drive(server, players, "match-complete", seconds);
        flood.join();
        report("mixed match-complete", writes);
        report("mixed login", logins);
    }

    // What the password hash allows: one verification per login, `serverThreads` at a time.
    auto hash = zk::server::HashPassword("benchmark-password", iterations);
    auto start = Clock::now();
    int checks = 0;
    while (Clock::now() - start < std::chrono::milliseconds(500)) {
        zk::server::VerifyPassword("benchmark-password", *hash);
        ++checks;
    }
    double perCheck = std::chrono::duration<double>(Clock::now() - start).count() / checks;
    std::printf("password hash: %.2f ms per check; %d threads allow %.0f logins/s\n", perCheck * 1000, serverThreads,
                serverThreads / perCheck);
    return 0;
}
