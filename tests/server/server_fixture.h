#pragma once
// A zipkart-server on loopback for tests: its own database in a temporary folder, a test clock, fast
// password hashing, and a small blocking HTTP client that speaks the game's request forms.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/record.h"
#include "common/wire/wire.h"
#include "server/server_app.h"

namespace zk::server::test {

// Private keys of the development key pairs whose public halves are the default settings: the local
// purchase service's (receipts) and the local social network's (access tokens).
inline constexpr const char* RECEIPT_PRIVATE_KEY = "1aba13a24bdc378f70e4b9959b5eb72dfeadfcfd779af132e67b8889ba66d14c";
inline constexpr const char* SOCIAL_PRIVATE_KEY = "fed6cd6a7e97576ed58aec6e1029347b2a7a56162c56803f7634d5a7a980f135";

// The database the fixture's servers run on. SQLite unless the test binary selects PostgreSQL (see
// use_postgres.cpp), which runs the same tests on a fresh database of the binary's PostgreSQL cluster.
enum class Backend { Sqlite, Postgres };
Backend& TestBackend();
inline void PrintTo(Backend backend, std::ostream* out) {
    *out << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL");
}

struct HttpAnswer {
    int status = 0;
    std::string body;
    std::optional<std::string> hash;
};

// One blocking request on a fresh connection; status 0 when there is no answer (nothing listens, say).
HttpAnswer Send(std::uint16_t port, const std::string& method, const std::string& path, const std::string& body,
                const std::map<std::string, std::string>& headers = {});

struct Player {
    std::string id;
    std::string password;
    std::string jwt;
};

class ServerFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Restarts the server on the same database (settings changes apply). Throws when it cannot (a full
    // disk, say), which ends the test there: going on would use a server that is not there.
    void Restart();
    virtual void Configure(ServerSettings&) {}

    std::uint16_t Port() const { return _app->Port(); }
    ServerApp& App() { return *_app; }
    const ServerSettings& Settings() const { return _settings; }
    void Advance(std::int64_t seconds) { _now += seconds; }
    std::int64_t Now() const { return _now; }

    // Registers and logs in a new player.
    Player NewPlayer();
    LoginResponseDTO Login(const Player& player);
    // A signed (form A) request of `record` with `player`'s token; fills salt and jwt.
    template <typename Request>
    HttpAnswer Signed(const Player& player, const std::string& path, Request record) {
        record.salt = std::to_string(++_saltCounter);
        record.jwt = player.jwt;
        return SignedRaw(player, path, ToJson(record), record.salt);
    }
    HttpAnswer SignedRaw(const Player& player, const std::string& path, const std::string& body,
                         const std::string& salt);
    // Parses a 200 answer and checks its "hash" header against the player's id.
    template <typename Response>
    Response Verified(const Player& player, const HttpAnswer& answer) {
        Response response;
        EXPECT_EQ(answer.status, 200) << answer.body;
        EXPECT_TRUE(FromJson(answer.body, response)) << answer.body;
        EXPECT_TRUE(ResponseHashMatches(player, answer, response.salt)) << answer.body;
        return response;
    }
    bool ResponseHashMatches(const Player& player, const HttpAnswer& answer, const std::string& salt) const;

    // The player's ledger read straight from the database: the sum of its deltas, the balance of its last
    // row, and the stored gold.
    struct LedgerTotals {
        std::int64_t sum = 0;
        std::int64_t lastBalance = 0;
        std::int64_t gold = 0;
    };
    LedgerTotals Ledger(const std::string& userId);
    // What the database holds, in a line to compare before and after: row counts of the tables that
    // requests write and the players' totals (a refused or replayed request must leave it as it was).
    std::string StoredState();
    // The ghost verdict of every stored result, oldest first.
    std::vector<std::string> GhostVerdicts();

    // A receipt of the local purchase service, as the game sends it (Base64 of the receipt text).
    static std::string SignedReceipt(const std::string& productId, const std::string& transactionId,
                                     const char* privateKey = RECEIPT_PRIVATE_KEY);
    // An access token of the local social network.
    std::string SocialToken(const std::string& fbId, std::int64_t expires, const char* privateKey = SOCIAL_PRIVATE_KEY,
                            const std::string& appId = "zipkart") const;

    std::filesystem::path _dir;
    std::string _pgUrl;  // this test's PostgreSQL database, when the backend is PostgreSQL
    ServerSettings _settings;
    std::shared_ptr<std::atomic<std::int64_t>> _clock = std::make_shared<std::atomic<std::int64_t>>(0);
    std::atomic<std::int64_t>& _now = *_clock;
    std::unique_ptr<ServerApp> _app;
    std::atomic<int> _saltCounter{1000};  // tests sign from several threads at once
};

}  // namespace zk::server::test
