// The leaderboards in Redis against the in-memory boards on the same players, with a real redis-server:
// the same positions, pages and sizes (ties and countries included) while Redis answers; rebuilt from the
// database's players after Redis restarted, was emptied, missed changes or was passed by a command; and the
// memory's answers whenever it cannot be read.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "server/mirror/leaderboards.h"
#include "server/storage/redis/redis_boards.h"
#include "tests/server/player_list_store.h"
#include "tests/server/redis_server.h"

namespace zk::server::test {
namespace {

const char* const COUNTRIES[] = {"de", "us", "jp", "unknown"};

std::string BoardOf(const std::string& stored) {
    return stored == "unknown" ? std::string() : stored;
}

// One server's boards shared through Redis, and the database they follow.
struct SharedBoards {
    explicit SharedBoards(const RedisAddress& address) : client(address), shared(client) { boards.Share(&shared); }

    // A change committed by this server: in the database, then in its boards.
    void Commit(std::int64_t key, int trophy, const std::string& country) {
        database.rows[key] = {trophy, country};
        boards.Set(key, trophy, BoardOf(country));
    }
    void Check(bool leading = true) { shared.Check(leading, database, boards.SizeHere("")); }

    // Every board's positions, whole pages and sizes read from Redis equal the memory's; not one answered
    // from memory meanwhile.
    bool Agree() {
        const auto fallbacks = shared.Fallbacks();
        for (std::string country : {"", "de", "us", "jp", "fr"}) {
            const int size = boards.SizeHere(country);
            if (boards.Size(country) != size) return false;
            if (boards.Range(country, 1, size + 5) != boards.RangeHere(country, 1, size + 5)) return false;
            for (int first : {1, 2, 17, size - 3, size, size + 1})
                if (boards.Range(country, first, first + 9) != boards.RangeHere(country, first, first + 9))
                    return false;
            for (const auto& [key, row] : database.rows)
                if (boards.PositionOf(country, key) != boards.PositionOfHere(country, key)) return false;
        }
        return shared.Fallbacks() == fallbacks;
    }

    RedisClient client;
    RedisBoards shared;
    Leaderboards boards;
    PlayerListStore database;
};

// Players spread so that many share a total, on three country boards and none, with keys beyond the dense
// range beside small ones.
void Populate(SharedBoards& server, int players) {
    std::mt19937 random(11);
    for (int i = 1; i <= players; ++i) {
        std::int64_t key = i % 9 == 0 ? (std::int64_t{1} << 40) + i : i;
        server.Commit(key, static_cast<int>(random() % 12) * 10, COUNTRIES[random() % 4]);
    }
}

// Changes as the game makes them: trophies up and down (some below 0, which counts as 0), players moving
// country, new players.
void Play(SharedBoards& server, int changes, unsigned seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < changes; ++i) {
        auto it = server.database.rows.begin();
        std::advance(it, static_cast<long>(random() % server.database.rows.size()));
        const std::int64_t key = it->first;
        switch (random() % 4) {
            case 0:
                server.database.rows[key].second = COUNTRIES[random() % 4];
                server.boards.SetCountry(key, BoardOf(server.database.rows[key].second));
                break;
            case 1:
                server.Commit(5000 + static_cast<std::int64_t>(i), 0, COUNTRIES[random() % 4]);
                break;
            default: {
                const int trophy = std::max(0, it->second.first + static_cast<int>(random() % 61) - 35);
                server.database.rows[key].first = trophy;
                server.boards.SetTrophy(key, trophy);
            }
        }
    }
}

class RedisBoardsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(redis.Running()) << "redis-server is needed (scripts/setup-deps installs it)"; }
    RedisServer redis;
};

TEST_F(RedisBoardsTest, PositionsPagesAndSizesEqualTheMemorysThroughChanges) {
    SharedBoards server(redis.Address());
    Populate(server, 400);
    // Not built yet: answered from memory until the leading server builds the boards.
    EXPECT_EQ(server.boards.Range("", 1, 10), server.boards.RangeHere("", 1, 10));
    EXPECT_GT(server.shared.Fallbacks(), 0U);
    server.Check(false);
    EXPECT_EQ(server.shared.Rebuilds(), 0U);  // only the leading server builds them
    server.Check();
    EXPECT_EQ(server.shared.Rebuilds(), 1U);
    EXPECT_TRUE(Soon([&] { return server.Agree(); }));
    Play(server, 300, 5);
    EXPECT_TRUE(Soon([&] { return server.Agree(); }));
    server.Check();
    EXPECT_EQ(server.shared.Rebuilds(), 1U);  // whole: not built again
}

// Another server's changes are its own to send: this one reads them from Redis before it hears of them.
TEST_F(RedisBoardsTest, TwoServersReadOneBoard) {
    SharedBoards a(redis.Address()), b(redis.Address());
    Populate(a, 200);
    a.Check();
    a.Commit(7, 5000, "de");
    EXPECT_TRUE(Soon([&] { return b.boards.PositionOf("", 7) == 1 && b.boards.PositionOf("de", 7) == 1; }));
    EXPECT_EQ(b.boards.PositionOfHere("", 7), 0);
}

TEST_F(RedisBoardsTest, RebuiltFromTheDatabaseWhenRedisLostTheBoards) {
    struct Case {
        const char* name;
        std::function<void(RedisServer&, SharedBoards&)> lose;
        bool readMeanwhile;  // the boards, short of what was lost, are read until the rebuild
    };
    const Case cases[] = {
        {"restarted",
         [](RedisServer& r, SharedBoards&) {
             r.Stop();
             r.Start();
         },
         false},
        {"emptied", [](RedisServer&, SharedBoards& s) { s.client.Pipeline({{"FLUSHALL"}}); }, false},
        // Changes sent while Redis did not answer (its boards kept): the server that sent them marks the
        // boards for a rebuild.
        {"missed changes",
         [](RedisServer& r, SharedBoards& s) {
             r.Pause();
             Play(s, 50, 9);
             EXPECT_TRUE(Soon([&] { return s.client.Unsent() > 0; }));
             r.Resume();
             s.Check(false);
         },
         false},
        // Players a command added to the database, which no server sent.
        {"players added elsewhere",
         [](RedisServer&, SharedBoards& s) {
             s.Check();
             for (std::int64_t key = 9000; key < 9020; ++key) {
                 s.database.rows[key] = {1000, "jp"};
                 s.boards.Learn(key, 1000, "jp");
             }
             s.Check();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        redis.Stop();
        redis.Start();
        ASSERT_TRUE(redis.Running());
        SharedBoards server(redis.Address());
        Populate(server, 300);
        server.Check();
        ASSERT_TRUE(Soon([&] { return server.Agree(); }));
        const auto rebuilds = server.shared.Rebuilds();
        c.lose(redis, server);
        if (!c.readMeanwhile) {
            // The answers are the memory's until the boards are whole again.
            EXPECT_EQ(server.boards.Range("", 1, 500), server.boards.RangeHere("", 1, 500));
            EXPECT_EQ(server.boards.Size("jp"), server.boards.SizeHere("jp"));
        }
        EXPECT_TRUE(Soon([&] {
            server.Check();
            return server.shared.Rebuilds() > rebuilds;
        }));
        EXPECT_TRUE(Soon([&] { return server.Agree(); }));
    }
}

TEST_F(RedisBoardsTest, RedisDownLeavesTheAnswersTheMemorys) {
    SharedBoards server(redis.Address());
    Populate(server, 300);
    server.Check();
    ASSERT_TRUE(Soon([&] { return server.Agree(); }));
    redis.Stop();
    Play(server, 100, 3);
    const auto fallbacks = server.shared.Fallbacks();
    EXPECT_EQ(server.boards.Range("us", 1, 500), server.boards.RangeHere("us", 1, 500));
    EXPECT_EQ(server.boards.Size(""), server.boards.SizeHere(""));
    for (const auto& [key, row] : server.database.rows)
        ASSERT_EQ(server.boards.PositionOf("", key), server.boards.PositionOfHere("", key));
    EXPECT_GT(server.shared.Fallbacks(), fallbacks);
}

}  // namespace
}  // namespace zk::server::test
