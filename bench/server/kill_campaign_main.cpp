// zk_server_kill_campaign: players that behave as the game does while the server is killed under them
// (bench/server/kill-under-load kills and restarts it). Each player races one and the same run again and
// again, so its results are equal byte for byte but for the id the game draws for each; it keeps every
// result in its queue until an upload holding it is answered, sends the whole queue each time (signed
// afresh), and now and then sends its previous upload again after a newer one was answered (an older upload
// arriving late) and the answered request itself again, byte for byte (a replay). When the stop file
// appears it empties its queue. Then the database tells what was kept: every player's stored results
// against those answered (lost) and those raced (doubled). For a power cut (bench/server/power-cut) the
// players stop at the stop file instead, with `--answered-out` saying what each was answered, and
// `--check` compares that with a database afterwards.

#include <sqlite3.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <thread>
#include <tuple>

#include "bench/server/load_client.h"
#include "common/wire/wire.h"

namespace http = boost::beast::http;
using zk::bench::Connection;
using zk::bench::Player;
using zk::bench::Run;
using zk::bench::Sign;
using zk::bench::Target;

namespace {

struct Tally {
    std::uint64_t raced = 0, answered = 0, uploads = 0, failedUploads = 0, lateUploads = 0, replays = 0,
                  replaysApplied = 0;
};

class Client {
  public:
    Client(const Target& target, Player player, const Run& run, std::uint64_t seed)
        : _target(target), _player(std::move(player)), _run(run), _random(seed) {}

    void Play(const std::filesystem::path& stopFile, bool drain) {
        std::uint64_t race = 0;
        while (!std::filesystem::exists(stopFile)) {
            Race(++race);
            Upload();
        }
        // The game keeps trying until its queue is empty.
        while (drain && !_queue.empty()) {
            if (!Upload()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    const Tally& Counts() const { return _tally; }
    const std::string& Id() const { return _player.id; }

  private:
    void Race(std::uint64_t n) {
        zk::MatchResultDTO r;
        r.time = _run.time;
        r.order = 1;
        r.record = _run.record;
        r.carId = _run.carId;
        r.level = zk::LevelDTO{_run.level, 1};
        r.isCompleted = true;
        r.participants = 4;
        r.resultId = _player.id + "-" + std::to_string(n);
        _queue.push_back(std::move(r));
        ++_tally.raced;
    }

    // Sends the queue; true when answered (the results it held then leave the queue).
    bool Upload() {
        zk::MatchCompleteRequestDTO request;
        request.result = _queue;
        request.version = 29;
        auto [body, hash] = Sign(_player, request, _salt++);
        ++_tally.uploads;
        if (Send(body, hash) != 200) {
            ++_tally.failedUploads;
            return false;
        }
        _tally.answered += request.result.size();
        _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(request.result.size()));
        std::uniform_int_distribution<int> dice(0, 7);
        if (dice(_random) == 0 && !_previous.empty()) {
            // The previous upload, still on its way when this one was answered, arrives now.
            zk::MatchCompleteRequestDTO late;
            late.result = _previous;
            late.version = 29;
            auto [lateBody, lateHash] = Sign(_player, late, _salt++);
            Send(lateBody, lateHash);
            ++_tally.lateUploads;
        }
        if (dice(_random) == 0) {
            // A captured request sent again, byte for byte.
            ++_tally.replays;
            if (Send(body, hash) == 200) ++_tally.replaysApplied;
        }
        _previous = request.result;
        return true;
    }

    int Send(const std::string& body, const std::string& hash) {
        try {
            if (!_connection) _connection = std::make_unique<Connection>(_target);
            int status = _connection->Request(http::verb::post, "/dune/match-complete", body, hash);
            if (status != 200) _connection.reset();
            return status;
        } catch (const std::exception&) {  // the server is down: connecting fails until it is back
            _connection.reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return 0;
        }
    }

    Target _target;
    Player _player;
    const Run& _run;
    std::mt19937_64 _random;
    std::unique_ptr<Connection> _connection;
    std::vector<zk::MatchResultDTO> _queue, _previous;
    std::uint64_t _salt = 1;
    Tally _tally;
};

// Results stored per player, from the server's SQLite file.
std::int64_t StoredResults(sqlite3* db, const std::string& userId) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM match_results m JOIN users u ON u.id = m.user WHERE u.user_id = ?", -1,
                       &statement, nullptr);
    sqlite3_bind_text(statement, 1, userId.c_str(), -1, SQLITE_TRANSIENT);
    std::int64_t count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return count;
}

struct Kept {
    std::int64_t stored = 0, lost = 0, doubled = 0;
};

// Each player's stored results against `answered` and `raced` (by user id).
Kept Compare(const std::string& dbPath,
             const std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>>& players) {
    Kept kept;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        kept.lost = -1;
        return kept;
    }
    for (const auto& [id, answered, raced] : players) {
        const std::int64_t stored = StoredResults(db, id);
        kept.stored += stored;
        kept.lost += std::max<std::int64_t>(0, static_cast<std::int64_t>(answered) - stored);
        kept.doubled += std::max<std::int64_t>(0, stored - static_cast<std::int64_t>(raced));
    }
    sqlite3_close(db);
    return kept;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"zk_server_kill_campaign: game-like players uploading while the server is killed"};
    std::string serverText = "127.0.0.1:8080", prefix = "kill", password, runsDir, dbPath, stopFile;
    int players = 32;
    cli.add_option("--server", serverText, "zipkart-server HOST:PORT (loopback)");
    cli.add_option("--players", players, "seed-PREFIX-1 … seed-PREFIX-N, one thread each");
    cli.add_option("--prefix", prefix);
    cli.add_option("--password", password, "their password (seed-players --password)")->required();
    cli.add_option("--runs", runsDir, "the runs they race (level<N>/*.json)")->required();
    cli.add_option("--db", dbPath, "the server's SQLite file, read at the end")->required();
    cli.add_option("--stop-file", stopFile, "empty the queues and stop when this file exists")->required();
    std::string answeredOut, check;
    cli.add_option("--answered-out", answeredOut,
                   "stop at the stop file without emptying the queues, and write each player's answered and raced "
                   "counts here");
    cli.add_option("--check", check, "only compare the counts of --answered-out in this file with --db");
    CLI11_PARSE(cli, argc, argv);
    if (!check.empty()) {
        std::ifstream in(check);
        std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>> counts;
        std::string id;
        std::uint64_t answered = 0, raced = 0, total = 0;
        while (in >> id >> answered >> raced) {
            counts.emplace_back(id, answered, raced);
            total += answered;
        }
        auto kept = Compare(dbPath, counts);
        std::printf("players %zu: results answered %llu, stored %lld; lost %lld, doubled %lld\n", counts.size(),
                    static_cast<unsigned long long>(total), static_cast<long long>(kept.stored),
                    static_cast<long long>(kept.lost), static_cast<long long>(kept.doubled));
        return kept.lost == 0 && kept.doubled == 0 ? 0 : 1;
    }
    Target server;
    if (!zk::bench::ParseTarget(serverText, server)) return 2;
    const auto runs = zk::bench::ReadRuns(runsDir);
    if (runs.empty()) return 2;

    std::vector<std::unique_ptr<Client>> clients;
    {
        Connection c(server);
        for (int i = 1; i <= players; ++i) {
            Player player{"seed-" + prefix + "-" + std::to_string(i), password, ""};
            std::string answer;
            c.Request(http::verb::post, "/dune/login",
                      zk::ToJson(zk::LoginRequestDTO{player.id, player.password, 29, false}), "", &answer);
            zk::LoginResponseDTO login;
            if (!zk::FromJson(answer, login) || !login.success) {
                std::cerr << "cannot log in " << player.id << "\n";
                return 1;
            }
            player.jwt = login.jwt;
            clients.push_back(std::make_unique<Client>(server, player, runs[static_cast<std::size_t>(i) % runs.size()],
                                                       static_cast<std::uint64_t>(i)));
        }
    }
    std::vector<std::thread> threads;
    const bool drain = answeredOut.empty();
    for (auto& client : clients) threads.emplace_back([&client, &stopFile, drain] { client->Play(stopFile, drain); });
    for (auto& thread : threads) thread.join();

    std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>> counts;
    Tally total;
    for (const auto& client : clients) {
        const auto& t = client->Counts();
        counts.emplace_back(client->Id(), t.answered, t.raced);
        total.raced += t.raced;
        total.answered += t.answered;
        total.uploads += t.uploads;
        total.failedUploads += t.failedUploads;
        total.lateUploads += t.lateUploads;
        total.replays += t.replays;
        total.replaysApplied += t.replaysApplied;
    }
    if (!drain) {
        std::ofstream out(answeredOut);
        for (const auto& [id, answered, raced] : counts) out << id << ' ' << answered << ' ' << raced << '\n';
        std::printf("players %d: results raced %llu, answered %llu (queues left as they were)\n", players,
                    static_cast<unsigned long long>(total.raced), static_cast<unsigned long long>(total.answered));
        return 0;
    }
    const auto [stored, lost, doubled] = Compare(dbPath, counts);
    std::printf(
        "players %d: results raced %llu, answered %llu, stored %lld; lost %lld, doubled %lld; uploads %llu (failed "
        "%llu), late uploads %llu, replays %llu (answered 200: %llu)\n",
        players, static_cast<unsigned long long>(total.raced), static_cast<unsigned long long>(total.answered),
        static_cast<long long>(stored), static_cast<long long>(lost), static_cast<long long>(doubled),
        static_cast<unsigned long long>(total.uploads), static_cast<unsigned long long>(total.failedUploads),
        static_cast<unsigned long long>(total.lateUploads), static_cast<unsigned long long>(total.replays),
        static_cast<unsigned long long>(total.replaysApplied));
    return lost == 0 && doubled == 0 && total.answered == total.raced ? 0 : 1;
}
