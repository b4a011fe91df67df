// A killed server loses no result it answered. The real zipkart-server runs as its own process; clients
// upload at once (so that their writes are committed together) and the process is killed with SIGKILL
// while uploads are still arriving. Every upload that was answered must be in the database afterwards.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "common/hash_string_helper.h"
#include "server/settings.h"
#include "server/storage/sqlite/sqlite_database.h"
#include "tests/server/ghost_runs.h"
#include "tests/server/server_fixture.h"

extern char** environ;

namespace zk::server::test {
namespace {

// The port the server logged when it began listening; 0 when it did not within a few seconds.
std::uint16_t WaitForPort(const std::filesystem::path& output) {
    const std::string marker = "listening address=127.0.0.1:";
    for (int i = 0; i < 500; ++i) {
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        auto at = text.str().find(marker);
        if (at != std::string::npos)
            return static_cast<std::uint16_t>(std::stoi(text.str().substr(at + marker.size())));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

TEST(DurabilityTest, AKilledServerLosesNoAnsweredResult) {
    auto dir = std::filesystem::temp_directory_path() / ("zk-durability-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "settings.json") << R"({"listen": "127.0.0.1:0", "db": "sqlite:)"
                                         << (dir / "server.db").string() << R"(", "dataDir": ")" << dir.string()
                                         << R"(", "seedGhostDir": "", "geo": {"listen": ""}, "threads": 2,
                                            "workerThreads": 8, "passwordHashIterations": 10})";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    std::string output = (dir / "output.txt").string();
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::string settingsArg = (dir / "settings.json").string();
    char* argv[] = {const_cast<char*>(ZK_SERVER_BINARY), const_cast<char*>("--settings"), settingsArg.data(), nullptr};
    pid_t server = 0;
    ASSERT_EQ(posix_spawn(&server, ZK_SERVER_BINARY, &files, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&files);
    std::uint16_t port = WaitForPort(output);
    if (port == 0) kill(server, SIGKILL);
    ASSERT_NE(port, 0) << "the server did not start";

    const std::string pepper = ServerSettings{}.pepper;
    constexpr int PLAYERS = 8;
    std::vector<Player> players;
    for (int i = 0; i < PLAYERS; ++i) {
        RegisterResponseDTO registered;
        ASSERT_TRUE(FromJson(Send(port, "POST", "/dune/register", "").body, registered));
        LoginResponseDTO login;
        ASSERT_TRUE(FromJson(
            Send(port, "POST", "/dune/login", ToJson(LoginRequestDTO{registered.id, registered.password, 29, false}))
                .body,
            login));
        players.push_back(Player{registered.id, registered.password, login.jwt});
    }

    std::atomic<int> answeredTotal{0};
    std::vector<int> answered(PLAYERS, 0);
    std::vector<std::thread> clients;
    for (int p = 0; p < PLAYERS; ++p) {
        clients.emplace_back([&, p] {
            for (int k = 0; k < 200; ++k) {
                MatchCompleteRequestDTO request;
                request.result.push_back(CompletedRace(1 + k % 4, 4, 1 + k / 100, 10 + k % 100));
                request.salt = std::to_string(k + 1);
                request.jwt = players[static_cast<std::size_t>(p)].jwt;
                std::string body = ToJson(request);
                auto answer = Send(
                    port, "POST", "/dune/match-complete", body,
                    {{"hash",
                      HashStringHelper::Digest(pepper, request.salt + players[static_cast<std::size_t>(p)].id, body)}});
                if (answer.status != 200) return;  // the server is gone
                ++answered[static_cast<std::size_t>(p)];
                ++answeredTotal;
            }
        });
    }
    while (answeredTotal.load() < 300) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(server, SIGKILL);
    for (auto& client : clients) client.join();
    int status = 0;
    waitpid(server, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    SqliteDatabase db((dir / "server.db").string(), 1, "NORMAL");
    for (int p = 0; p < PLAYERS; ++p) {
        auto stored = db.Read([&](Connection& c) {
            auto q =
                c.Prepare("SELECT COUNT(*) FROM match_results m JOIN users u ON u.id = m.user WHERE u.user_id = ?");
            q.Bind(players[static_cast<std::size_t>(p)].id);
            return q.Step() ? static_cast<int>(q.Int(0)) : -1;
        });
        // An upload applied just before the kill may have lost its answer: stored can be one more per client.
        EXPECT_GE(stored, answered[static_cast<std::size_t>(p)]) << "player " << p;
        EXPECT_LE(stored, answered[static_cast<std::size_t>(p)] + 1) << "player " << p;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace zk::server::test
