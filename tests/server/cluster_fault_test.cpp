// Faults of a real cluster: three zipkart-server processes on one PostgreSQL database and one Redis, behind
// HAProxy health-checking /healthz, driven by players who upload as the game does (the queue of
// unanswered results sent again until an answer comes). One server killed under load, Redis restarted
// under load, the database unreachable for a while: afterwards every player's trophies and gold in the
// database are those of the last answer they got, every result is stored once, and the ledger adds up.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <pqxx/pqxx>
#include <random>
#include <thread>

#include "common/hash_string_helper.h"
#include "common/wire/leaderboard_dto.h"
#include "common/wire/wire.h"
#include "server/settings.h"
#include "tests/server/ghost_runs.h"
#include "tests/server/pg_cluster.h"
#include "tests/server/redis_server.h"
#include "tests/server/server_fixture.h"

extern char** environ;

namespace zk::server::test {
namespace {

namespace fs = std::filesystem;

int FreePort() {
    const int port = FreeLoopbackPort();
    if (port == 0) throw std::runtime_error("no free loopback port");
    return port;
}

pid_t Spawn(std::vector<std::string> args, const fs::path& output) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

void Kill(pid_t& pid, int signal = SIGKILL) {
    if (pid == 0) return;
    kill(pid, signal);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

bool Healthy(int port) {
    return Send(static_cast<std::uint16_t>(port), "GET", "/healthz", "").status == 200;
}

bool WaitFor(const std::function<bool()>& done, int tenths = 150) {
    for (int i = 0; i < tenths; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

// The processes of one cluster, on free loopback ports, in a folder of its own.
class LiveCluster {
  public:
    static constexpr int SERVERS = 3;

    LiveCluster() : _dir(MadeFolder()), _redis(_dir / "redis.log") {
        dbUrl = TestCluster().CreateDatabase();
        ServerSettings settings;
        settings.db = dbUrl;
        settings.redis = _redis.Url();
        settings.trustedProxies = {"127.0.0.1"};
        settings.seedGhostDir = "";
        settings.geo.listen = "";
        settings.threads = 2;
        settings.workerThreads = 8;
        settings.passwordHashIterations = 10;
        settings.dbConnections = 4;
        pepper = settings.pepper;
        std::ofstream(_dir / "settings.json") << ToJson(settings);
        for (int i = 0; i < SERVERS; ++i) {
            serverPorts[i] = FreePort();
            StartServer(i);
        }
        balancerPort = FreePort();
        std::ofstream cfg(_dir / "haproxy.cfg");
        cfg << "global\n    maxconn 2000\ndefaults\n    mode http\n    timeout connect 1s\n    timeout client 30s\n"
            << "    timeout server 30s\n    retries 2\n    option redispatch\n    retry-on conn-failure\n"
            << "    option forwardfor\nfrontend f\n    bind 127.0.0.1:" << balancerPort
            << "\n    default_backend s\nbackend s\n    balance roundrobin\n    option httpchk GET /healthz\n"
            << "    http-check expect status 200\n";
        for (int i = 0; i < SERVERS; ++i)
            cfg << "    server s" << i << " 127.0.0.1:" << serverPorts[i] << " check inter 200ms fall 2 rise 1\n";
        cfg.close();
        _haproxy = Spawn({"haproxy", "-db", "-f", (_dir / "haproxy.cfg").string()}, _dir / "haproxy.log");
        ready = _haproxy != 0 && _redis.Running() && WaitFor([&] { return Healthy(balancerPort); });
        for (int i = 0; i < SERVERS; ++i) ready = ready && WaitFor([&] { return Healthy(serverPorts[i]); });
    }
    ~LiveCluster() {
        Kill(_haproxy, SIGTERM);
        for (auto& pid : _servers) Kill(pid, SIGTERM);
        _redis.Stop();
        std::error_code ec;
        fs::remove_all(_dir, ec);
        try {
            TestCluster().DropDatabase(dbUrl);
        } catch (const std::exception&) {
        }
    }
    void StartServer(int i) {
        _servers[i] = Spawn({ZK_SERVER_BINARY, "--settings", (_dir / "settings.json").string(), "--data-dir",
                             (_dir / ("server" + std::to_string(i))).string(), "--listen",
                             "127.0.0.1:" + std::to_string(serverPorts[i])},
                            _dir / ("server" + std::to_string(i) + ".out"));
    }
    void KillServer(int i) { Kill(_servers[i]); }
    void StartRedis() { _redis.Start(); }
    void KillRedis() { _redis.Stop(); }
    std::string Log() const {
        std::string all;
        for (int i = 0; i < SERVERS; ++i) {
            std::ifstream in(_dir / ("server" + std::to_string(i)) / "zipkart-server.log");
            std::string line;
            while (std::getline(in, line))
                if (line.find("[error]") != std::string::npos) all += line + "\n";
        }
        return all.substr(0, 4000);
    }

    std::string dbUrl, pepper;
    int balancerPort = 0;
    std::array<int, SERVERS> serverPorts{};
    bool ready = false;

  private:
    static fs::path MadeFolder() {
        auto dir = fs::temp_directory_path() / ("zk-cluster-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        return dir;
    }

    fs::path _dir;  // before `_redis`, which logs into it
    RedisServer _redis;
    pid_t _haproxy = 0;
    std::array<pid_t, SERVERS> _servers{};
};

// A player as the game uploads: results queue until an answer says they were applied.
struct Uploader {
    std::string id, jwt;
    std::vector<MatchResultDTO> queue;
    int answered = 0;  // results the answers covered
    MatchCompleteResponseDTO last;
    std::uint64_t salt = 0;
    int failures = 0;
};

class ClusterFaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _cluster = std::make_unique<LiveCluster>();
        ASSERT_TRUE(_cluster->ready) << "the cluster did not start (haproxy and redis-server are needed, "
                                        "scripts/setup-deps installs them)";
        for (int i = 0; i < PLAYERS; ++i) {
            auto registered = Send(Port(), "POST", "/dune/register", "");
            RegisterResponseDTO r;
            ASSERT_TRUE(FromJson(registered.body, r)) << registered.body;
            LoginRequestDTO login{r.id, r.password, 29, false};
            auto answer = Send(Port(), "POST", "/dune/login", ToJson(login),
                               {{"Content-Type", "application/json; charset=UTF-8"}});
            LoginResponseDTO l;
            ASSERT_TRUE(FromJson(answer.body, l)) << answer.body;
            _players[i].id = r.id;
            _players[i].jwt = l.jwt;
            _players[i].salt = 1000000ULL * static_cast<std::uint64_t>(i + 1);
        }
    }
    std::uint16_t Port() const { return static_cast<std::uint16_t>(_cluster->balancerPort); }

    // Sends the player's queue once; true when answered.
    bool UploadOnce(Uploader& p) {
        MatchCompleteRequestDTO request;
        request.result = p.queue;
        request.version = 29;
        request.salt = std::to_string(++p.salt);
        request.jwt = p.jwt;
        const std::string body = ToJson(request);
        const std::string hash = HashStringHelper::Digest(_cluster->pepper, request.salt + p.id, body);
        auto answer = Send(Port(), "POST", "/dune/match-complete", body,
                           {{"Content-Type", "application/json; charset=UTF-8"}, {"hash", hash}});
        MatchCompleteResponseDTO response;
        if (answer.status != 200 || !FromJson(answer.body, response) || !response.success) {
            ++p.failures;
            std::lock_guard lock(_statusMutex);
            _statuses[answer.status]++;
            return false;
        }
        p.last = response;
        p.answered += static_cast<int>(p.queue.size());
        p.queue.clear();
        return true;
    }

    // Every player races and uploads for `seconds`, `fault` runs meanwhile; then the queues are sent until
    // answered.
    void Play(double seconds, const std::function<void()>& fault) {
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        threads.reserve(PLAYERS);
        for (int i = 0; i < PLAYERS; ++i)
            threads.emplace_back([&, i] {
                Uploader& p = _players[i];
                for (int race = 0; !stop; ++race) {
                    // Each race with its own id, as the game sends them: the races repeat every 28, and a
                    // queue that was full skips races, so two in a row can be alike byte for byte.
                    if (p.queue.size() < 20) {
                        p.queue.push_back(CompletedRace(1 + (race + i) % 4, 4, 1, 10 + race % 7));
                        p.queue.back().resultId = std::to_string(i) + "-" + std::to_string(race);
                    }
                    if (!UploadOnce(p)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                for (int tries = 0; !p.queue.empty() && tries < 300; ++tries)
                    if (!UploadOnce(p)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            });
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds / 3));
        fault();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds * 2 / 3));
        stop = true;
        for (auto& t : threads) t.join();
    }

    // What the database holds equals what the answers said: each result stored once, totals those of the
    // last answer, the ledger adding up to the gold.
    void ExpectTheDatabaseAgreesWithTheAnswers() {
        pqxx::connection c(_cluster->dbUrl);
        pqxx::nontransaction tx(c);
        int total = 0;
        for (const auto& p : _players) {
            ASSERT_TRUE(p.queue.empty()) << p.id << " never got an answer; errors:\n" << _cluster->Log();
            auto row = tx.exec_params(
                "SELECT u.trophy, u.gold, (SELECT COUNT(*) FROM match_results m WHERE m.account = u.id), "
                "(SELECT COALESCE(SUM(delta), 0) FROM ledger l WHERE l.account = u.id) FROM users u WHERE "
                "u.user_id = $1",
                p.id);
            ASSERT_EQ(row.size(), 1U);
            EXPECT_EQ(row[0][0].as<int>(), p.last.trophy) << p.id;
            EXPECT_EQ(row[0][1].as<int>(), p.last.gold) << p.id;
            EXPECT_EQ(row[0][2].as<int>(), p.answered) << p.id << ": results stored against results answered";
            EXPECT_EQ(row[0][3].as<std::int64_t>(), row[0][1].as<std::int64_t>()) << p.id;
            total += p.answered;
        }
        EXPECT_GT(total, PLAYERS);  // the load went on
    }

    // The whole global board as the server on `port` answers it (user ids and totals, first place first).
    std::vector<std::pair<std::string, int>> Board(int port, Uploader& asker) {
        GetLeaderboardRequestDTO request;
        request.min = 1;
        request.max = 100;
        request.salt = std::to_string(++asker.salt);
        request.jwt = asker.jwt;
        const std::string body = ToJson(request);
        const std::string hash = HashStringHelper::Digest(_cluster->pepper, request.salt + asker.id, body);
        auto answer = Send(static_cast<std::uint16_t>(port), "POST", "/dune/get-leaderboard", body,
                           {{"Content-Type", "application/json; charset=UTF-8"}, {"hash", hash}});
        GetLeaderboardResponseDTO response;
        std::vector<std::pair<std::string, int>> rows;
        if (answer.status == 200 && FromJson(answer.body, response))
            for (const auto& row : response.leaderboard) rows.emplace_back(row._id, row.trophy);
        return rows;
    }
    // The same from the database, in the boards' order (most trophies first, ties by the oldest account).
    std::vector<std::pair<std::string, int>> StoredBoard() {
        pqxx::connection c(_cluster->dbUrl);
        pqxx::nontransaction tx(c);
        std::vector<std::pair<std::string, int>> rows;
        for (const auto& row : tx.exec("SELECT user_id, trophy FROM users ORDER BY trophy DESC, id LIMIT 100"))
            rows.emplace_back(row[0].as<std::string>(), row[1].as<int>());
        return rows;
    }
    // The servers' Redis board rebuilds, from their /metrics.
    int BoardRebuilds() {
        int rebuilds = 0;
        for (int port : _cluster->serverPorts) {
            const std::string text = Send(static_cast<std::uint16_t>(port), "GET", "/metrics", "").body;
            const std::string name = "\nzipkart_redis_board_rebuilds_total ";
            auto at = text.find(name);
            if (at != std::string::npos) rebuilds += std::stoi(text.substr(at + name.size()));
        }
        return rebuilds;
    }

    static constexpr int PLAYERS = 12;
    std::unique_ptr<LiveCluster> _cluster;
    std::array<Uploader, PLAYERS> _players;
    std::mutex _statusMutex;
    std::map<int, int> _statuses;
};

TEST_F(ClusterFaultTest, AServerKilledUnderLoadLosesNoAnsweredResultAndAppliesNoneTwice) {
    Play(3.0, [&] { _cluster->KillServer(1); });
    ExpectTheDatabaseAgreesWithTheAnswers();
    // The balancer routes around the dead server: answers keep coming through it.
    EXPECT_TRUE(Healthy(_cluster->balancerPort));
}

TEST_F(ClusterFaultTest, ARedisRestartedUnderLoadLeavesTheAnswersRight) {
    Play(3.0, [&] {
        _cluster->KillRedis();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        _cluster->StartRedis();
    });
    ExpectTheDatabaseAgreesWithTheAnswers();
    // The leading server built the boards again from the database (once at the start, once after the
    // restart), and every server's pages are the database's order.
    EXPECT_TRUE(WaitFor([&] { return BoardRebuilds() >= 2; })) << BoardRebuilds();
    const auto stored = StoredBoard();
    for (int port : _cluster->serverPorts) EXPECT_EQ(Board(port, _players[0]), stored) << port;
}

TEST_F(ClusterFaultTest, ADatabaseUnreachableForAWhileIsAnswered503AndServiceReturnsByItself) {
    const std::string database = _cluster->dbUrl.substr(_cluster->dbUrl.rfind('/') + 1);
    auto admin = [&](const std::string& sql) {
        pqxx::connection c(TestCluster().Url("postgres"));
        pqxx::nontransaction tx(c);
        tx.exec(sql);
    };
    Play(4.0, [&] {
        // No new connections, and the servers' connections cut: as a database gone from the network.
        admin("ALTER DATABASE \"" + database + "\" ALLOW_CONNECTIONS false");
        admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + database + "'");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        admin("ALTER DATABASE \"" + database + "\" ALLOW_CONNECTIONS true");
    });
    EXPECT_GT(_statuses[503], 0) << "uploads while the database was away are answered 503";
    EXPECT_EQ(_statuses[500], 0);
    ExpectTheDatabaseAgreesWithTheAnswers();
}

}  // namespace
}  // namespace zk::server::test
