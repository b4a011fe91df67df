// Several servers on one PostgreSQL database: a change made through one reaches the others' in-memory
// copies (also after their notice connections were cut), a result retried through another server is
// applied once, and one server leads the timed rollovers until its connection ends.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <pqxx/pqxx>
#include <thread>

#include "common/hash_string_helper.h"
#include "server/features/context.h"
#include "server/storage/pg/pg_leader_lease.h"
#include "tests/server/ghost_runs.h"
#include "tests/server/pg_cluster.h"
#include "tests/server/redis_server.h"
#include "tests/server/server_fixture.h"

namespace zk::server::test {
namespace {

// Waits up to ten seconds for `done`: a copy that follows by notices is behind by design, never by that much.
bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class ClusterTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        if (HasFatalFailure()) return;
        ServerSettings second = Settings();
        second.geo.listen = "";
        auto clock = _clock;
        _other = std::make_unique<ServerApp>(second, [clock] { return clock->load(); });
        std::string error;
        ASSERT_TRUE(_other->Open(&error) && _other->Start(&error)) << error;
    }
    void TearDown() override {
        if (_other) _other->Stop();
        _other.reset();
        ServerFixture::TearDown();
    }
    // An upload sent to the server on `port`.
    MatchCompleteResponseDTO Upload(std::uint16_t port, const Player& player, std::vector<MatchResultDTO> results) {
        MatchCompleteRequestDTO request;
        request.result = std::move(results);
        request.version = 29;
        request.salt = std::to_string(++_saltCounter);
        request.jwt = player.jwt;
        const std::string body = ToJson(request);
        const std::string hash = HashStringHelper::Digest(Settings().pepper, request.salt + player.id, body);
        auto answer = Send(port, "POST", "/dune/match-complete", body,
                           {{"Content-Type", "application/json; charset=UTF-8"}, {"hash", hash}});
        return Verified<MatchCompleteResponseDTO>(player, answer);
    }
    ServerContext& Other() { return _other->Context(); }
    std::uint16_t OtherPort() const { return _other->Port(); }
    // Ends every connection listening for change notices (both servers'), as a database restart or a network
    // fault would.
    void CutNoticeConnections() {
        pqxx::connection c(_pgUrl);
        pqxx::nontransaction tx(c);
        auto cut = tx.exec(
            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND "
            "query LIKE 'LISTEN%'");
        EXPECT_GE(cut.size(), 2U);
    }

    std::unique_ptr<ServerApp> _other;
};

TEST_F(ClusterTest, AChangeThroughOneServerReachesTheOthersCopies) {
    Player player = NewPlayer();  // through the first server
    ASSERT_TRUE(Eventually([&] { return Other().directory.KeyOf(player.id).has_value(); }));
    const std::int64_t key = *Other().directory.KeyOf(player.id);
    auto won = Upload(Port(), player, {CompletedRace(1, 4, 1)});
    ASSERT_GT(won.trophy, 0);
    EXPECT_TRUE(Eventually([&] { return Other().boards.TrophyOf(key) == won.trophy; }));
    EXPECT_TRUE(Eventually([&] { return Other().ghosts.Count().playerGhosts == 1; }));
    // And back: a change through the second server reaches the first.
    auto again = Upload(OtherPort(), player, {CompletedRace(1, 4, 1, 12)});
    ASSERT_GT(again.trophy, won.trophy);
    EXPECT_TRUE(Eventually([&] { return App().Context().boards.TrophyOf(key) == again.trophy; }));
    EXPECT_EQ(App().Context().boards.PositionOf("", key), 1);
}

TEST_F(ClusterTest, ChangesMadeWhileTheNoticesWereCutAreReadAgain) {
    Player player = NewPlayer();
    ASSERT_TRUE(Eventually([&] { return Other().directory.KeyOf(player.id).has_value(); }));
    const std::int64_t key = *Other().directory.KeyOf(player.id);
    CutNoticeConnections();
    // Made while the second server may not listen: it hears the notice after listening again, or reads
    // everything when it does.
    auto won = Upload(Port(), player, {CompletedRace(1, 4, 1)});
    Player late = NewPlayer();
    EXPECT_TRUE(Eventually([&] { return Other().boards.TrophyOf(key) == won.trophy; }));
    EXPECT_TRUE(Eventually([&] { return Other().directory.KeyOf(late.id).has_value(); }));
}

TEST_F(ClusterTest, AResultRetriedThroughAnotherServerIsAppliedOnce) {
    Player player = NewPlayer();
    const std::vector<MatchResultDTO> queue = {CompletedRace(1, 4, 1), CompletedRace(2, 4, 1, 11)};
    auto first = Upload(Port(), player, queue);
    // Its answer lost, the game sends its queue again, and the balancer hands it to the other server.
    auto retried = Upload(OtherPort(), player, queue);
    EXPECT_EQ(retried.trophy, first.trophy);
    EXPECT_EQ(retried.gold, first.gold);
    auto ledger = Ledger(player.id);
    EXPECT_EQ(ledger.gold, first.gold);
    EXPECT_EQ(ledger.sum, ledger.gold);
}

// The same two servers sharing one Redis.
class SharedRedisClusterTest : public ClusterTest {
  protected:
    void Configure(ServerSettings& settings) override { settings.redis = _redis.Url(); }
    // `record` signed by `player` once (salt and jwt filled), its body and "hash" header.
    template <typename Request>
    std::pair<std::string, std::string> SignedOnce(const Player& player, Request record) {
        record.salt = std::to_string(++_saltCounter);
        record.jwt = player.jwt;
        std::string body = ToJson(record);
        std::string hash = HashStringHelper::Digest(Settings().pepper, record.salt + player.id, body);
        return {body, hash};
    }
    static int Status(std::uint16_t port, const std::string& path, const std::pair<std::string, std::string>& signed_) {
        return Send(port, "POST", path, signed_.first,
                    {{"Content-Type", "application/json; charset=UTF-8"}, {"hash", signed_.second}})
            .status;
    }

    RedisServer _redis;
};

// A captured read sent again through another server is refused there too; while Redis is away each server
// goes on with its own registry.
TEST_F(SharedRedisClusterTest, AReadReplayedThroughAnotherServerIsRefused) {
    ASSERT_TRUE(_redis.Running()) << "redis-server is needed (scripts/setup-deps installs it)";
    Player player = NewPlayer();
    ASSERT_TRUE(Eventually([&] { return Other().directory.KeyOf(player.id).has_value(); }));
    GetLeaderboardRequestDTO page;
    page.min = 1;
    page.max = 10;
    FindOpponentRequestDTO opponents;
    opponents.level = {1, 0};
    opponents.participants = 4;
    const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> reads = {
        {"/dune/get-main-page", SignedOnce(player, GetMainPageRequestDTO{})},
        {"/dune/get-leaderboard", SignedOnce(player, page)},
        {"/dune/find-opponent", SignedOnce(player, opponents)},
    };
    for (const auto& [path, request] : reads) {
        SCOPED_TRACE(path);
        EXPECT_NE(Status(Port(), path, request), 409);
        EXPECT_EQ(Status(OtherPort(), path, request), 409);
        EXPECT_EQ(Status(Port(), path, request), 409);
    }
    _redis.Stop();
    const auto unshared = SignedOnce(player, page);
    EXPECT_EQ(Status(Port(), "/dune/get-leaderboard", unshared), 200);
    EXPECT_EQ(Status(Port(), "/dune/get-leaderboard", unshared), 409);  // this server's own registry
}

TEST(PgLeaderLeaseTest, OneServerLeadsAndAnotherTakesOverWhenItsConnectionEnds) {
    const std::string url = TestCluster().CreateDatabase();
    auto parsed = ParsePgUrl(url);
    ASSERT_TRUE(parsed);
    auto first = std::make_unique<PgLeaderLease>(*parsed, ROLLOVER_LEASE_KEY);
    PgLeaderLease second(*parsed, ROLLOVER_LEASE_KEY);
    EXPECT_TRUE(first->Held());
    EXPECT_FALSE(second.Held());
    EXPECT_TRUE(first->Held());  // kept while its connection lives
    first.reset();               // the leader is gone: its connection ends with it
    EXPECT_TRUE(Eventually([&] { return second.Held(); }));
    // The database cuts the leader's connection: it stops leading, and leads again once the lock is free.
    PgLeaderLease third(*parsed, ROLLOVER_LEASE_KEY);
    EXPECT_FALSE(third.Held());
    {
        pqxx::connection c(url);
        pqxx::nontransaction tx(c);
        tx.exec("SELECT pg_terminate_backend(pid) FROM pg_locks WHERE locktype = 'advisory' AND objid = " +
                std::to_string(ROLLOVER_LEASE_KEY));
    }
    EXPECT_FALSE(second.Held());
    EXPECT_TRUE(Eventually([&] { return third.Held(); }));
    EXPECT_FALSE(second.Held());
    TestCluster().DropDatabase(url);
}

}  // namespace
}  // namespace zk::server::test
