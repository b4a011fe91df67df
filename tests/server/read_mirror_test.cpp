// The in-memory mirrors behind the read endpoints, on their own: the player directory, the ghost pool and
// the answers written straight to text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/wire/leaderboard_dto.h"
#include "common/wire/match_dto.h"
#include "server/core/player_directory.h"
#include "server/features/ghost_pool.h"
#include "server/features/leaderboard_json.h"

namespace zk::server::test {
namespace {

TEST(PlayerDirectoryTest, HoldsWhatFitsAndMissesTheRest) {
    PlayerDirectory directory;
    struct Case {
        std::int64_t key;
        std::string userId, nickname, country;
        bool held;
    };
    const std::vector<Case> cases = {
        {1, "0123456789abcdef01234567", "Guest12345", "de", true},
        {2, "b", "", "", true},
        {3, "c", "TwentyCharacterName1", "unknown", true},
        {4, "0123456789abcdef012345678", "Long", "de", false},  // user id over 24
        {5, "e", "TwentyOneCharacterNam", "de", false},         // nickname over 20
        {6, "f", "Name", "unknown1", false},                    // country over 7
        {7, "b", "Thief", "fr", false},                         // another key's user id
    };
    for (const auto& c : cases) EXPECT_EQ(directory.Put(c.key, c.userId, c.nickname, c.country), c.held) << c.key;
    for (const auto& c : cases) {
        auto found = directory.Find(c.key);
        ASSERT_EQ(found.has_value(), c.held) << c.key;
        if (!c.held) continue;
        EXPECT_EQ(found->userId, c.userId);
        EXPECT_EQ(found->nickname, c.nickname);
        EXPECT_EQ(found->country, c.country);
        EXPECT_EQ(directory.KeyOf(c.userId), c.key);
    }
    EXPECT_EQ(directory.KeyOf("b"), 2) << "a refused Put leaves the owner of the user id alone";
    EXPECT_EQ(directory.Size(), 3U);

    // Changes; a value that does not fit drops the player, so callers ask the store.
    EXPECT_TRUE(directory.SetNickname(1, "Renamed"));
    EXPECT_TRUE(directory.SetCountry(1, "fr"));
    EXPECT_EQ(directory.Find(1)->nickname, "Renamed");
    EXPECT_EQ(directory.Find(1)->country, "fr");
    EXPECT_FALSE(directory.SetNickname(2, "ANicknameFarTooLongToHold"));
    EXPECT_FALSE(directory.Find(2).has_value());
    EXPECT_FALSE(directory.KeyOf("b").has_value());
    EXPECT_FALSE(directory.SetCountry(99, "de")) << "unknown key";
    // A dropped player comes back with a Put that fits.
    EXPECT_TRUE(directory.Put(2, "b", "Short", ""));
    EXPECT_EQ(directory.Find(2)->nickname, "Short");
    EXPECT_EQ(directory.Size(), 3U);
}

TEST(PlayerDirectoryTest, EveryPlayerIsFoundAfterTheIndexesGrow) {
    PlayerDirectory directory;
    constexpr int PLAYERS = 20000;
    for (int i = 0; i < PLAYERS; ++i)
        ASSERT_TRUE(directory.Put(1000 + i * 7, "user" + std::to_string(i), "N" + std::to_string(i), "de"));
    for (int i = 0; i < PLAYERS; ++i) {
        ASSERT_EQ(directory.KeyOf("user" + std::to_string(i)), 1000 + i * 7);
        ASSERT_EQ(directory.Find(1000 + i * 7)->nickname, "N" + std::to_string(i));
    }
    EXPECT_FALSE(directory.Find(1001).has_value());
    EXPECT_FALSE(directory.KeyOf("user-1").has_value());
    EXPECT_EQ(directory.Size(), static_cast<std::size_t>(PLAYERS));
}

StoredGhost PlayerGhost(int level, int version, std::int64_t owner, int trophy, const std::string& record = "{}") {
    return StoredGhost{level, version, Ghost{"N" + std::to_string(owner), "de", record, trophy, 0, owner}};
}

std::vector<int> Trophies(const std::vector<PooledGhostRef>& ghosts) {
    std::vector<int> out;
    for (const auto& g : ghosts) out.push_back(g->trophy);
    return out;
}

TEST(GhostPoolTest, NearestFirstWithinTheBandNeverTheCaller) {
    GhostPool pool(4);
    for (auto [owner, trophy] :
         std::vector<std::pair<int, int>>{{1, 100}, {2, 90}, {3, 112}, {4, 80}, {5, 130}, {6, 100}})
        pool.Put(PlayerGhost(1, 1, owner, trophy));
    pool.Put(PlayerGhost(1, 2, 7, 100));  // another version of the level
    struct Case {
        std::int64_t exclude;
        int low, high, around;
        std::size_t limit;
        std::vector<int> trophies;
    };
    const std::vector<Case> cases = {
        {1, 50, 150, 100, 10, {100, 90, 112, 80, 130}},
        {6, 50, 150, 100, 10, {100, 90, 112, 80, 130}},
        {1, 50, 150, 100, 2, {100, 90}},
        {9, 95, 150, 100, 3, {100, 100, 112}},
        {9, 50, 99, 100, 10, {90, 80}},      // band entirely below `around`
        {9, 101, 200, 100, 10, {112, 130}},  // entirely above
        {9, 85, 95, 90, 10, {90}},
        {9, 0, 10, 5, 10, {}},
        {9, 150, 50, 100, 10, {}},
        {9, 80, 120, 95, 10, {100, 100, 90, 80, 112}},  // 100 and 90 both 5 away: above first
    };
    for (const auto& c : cases)
        EXPECT_EQ(Trophies(pool.PlayerGhosts(1, 1, c.exclude, c.low, c.high, c.around, c.limit)), c.trophies)
            << "exclude " << c.exclude << " band " << c.low << ".." << c.high << " around " << c.around;
    for (const auto& g : pool.PlayerGhosts(1, 1, 1, 0, 1000, 100, 10)) EXPECT_NE(g->owner, 1);
    EXPECT_EQ(Trophies(pool.PlayerGhosts(1, 2, 0, 0, 1000, 0, 10)), (std::vector<int>{100}));
    EXPECT_TRUE(pool.PlayerGhosts(2, 1, 0, 0, 1000, 0, 10).empty());
}

TEST(GhostPoolTest, OneGhostPerPlayerAndLevelAndALimitPerTrophy) {
    GhostPool pool(3);
    pool.Put(PlayerGhost(1, 1, 1, 100, "old"));
    pool.Put(PlayerGhost(1, 2, 1, 40, "new"));  // the player's newer run, another version: replaces it
    pool.Put(PlayerGhost(2, 1, 1, 100, "other level"));
    EXPECT_TRUE(pool.PlayerGhosts(1, 1, 0, 0, 1000, 100, 10).empty());
    ASSERT_EQ(pool.PlayerGhosts(1, 2, 0, 0, 1000, 100, 10).size(), 1U);
    EXPECT_NE(pool.PlayerGhosts(1, 2, 0, 0, 1000, 100, 10)[0]->json.find("\"new\""), std::string::npos);
    EXPECT_EQ(pool.PlayerGhosts(2, 1, 0, 0, 1000, 100, 10).size(), 1U);

    // Five players at one total: the three stored last stay, newest first.
    for (int owner = 10; owner < 15; ++owner) pool.Put(PlayerGhost(3, 1, owner, 50));
    auto kept = pool.PlayerGhosts(3, 1, 0, 0, 100, 50, 10);
    std::vector<std::int64_t> owners;
    for (const auto& g : kept) owners.push_back(g->owner);
    EXPECT_EQ(owners, (std::vector<std::int64_t>{14, 13, 12}));
    // One of them moves away: it leaves its old total.
    pool.Put(PlayerGhost(3, 1, 13, 60));
    owners.clear();
    for (const auto& g : pool.PlayerGhosts(3, 1, 0, 50, 50, 50, 10)) owners.push_back(g->owner);
    EXPECT_EQ(owners, (std::vector<std::int64_t>{14, 12}));
    // A player pushed out earlier is not held, so a later run of theirs counts once.
    pool.Put(PlayerGhost(3, 1, 10, 60));
    EXPECT_EQ(pool.PlayerGhosts(3, 1, 0, 60, 60, 60, 10).size(), 2U);
    auto stats = pool.Count();
    EXPECT_EQ(stats.playerGhosts, 6U);  // levels 1 and 2 one each; level 3: 14, 12, 13, 10
    EXPECT_EQ(stats.seedGhosts, 0U);
}

TEST(GhostPoolTest, SeedsAreAllKeptNearestFirst) {
    GhostPool pool(2);
    for (int trophy : {0, 0, 0, 300, 150}) pool.Put(StoredGhost{1, 1, Ghost{"Seed", "us", "{}", trophy, 0, 0}});
    EXPECT_EQ(Trophies(pool.SeedGhosts(1, 1, 160, 10)), (std::vector<int>{150, 300, 0, 0, 0}));
    EXPECT_EQ(Trophies(pool.SeedGhosts(1, 1, 0, 2)), (std::vector<int>{0, 0}));
    EXPECT_TRUE(pool.PlayerGhosts(1, 1, 5, -1000, 1000, 0, 10).empty()) << "seeds are not players' ghosts";
    EXPECT_EQ(pool.Count().seedGhosts, 5U);
}

// Answers written straight to text must be exactly what the records' writer makes.
TEST(ReadAnswerTextTest, IsTheRecordsOwnJson) {
    const std::vector<std::string> texts = {
        "",     "plain",   "quote\"inside",          "back\\slash", "tab\tand\nnewline", std::string("nul\0x", 5),
        "\x1f", "ünïcödé", "emoji \xF0\x9F\x98\x80", "\x7f"};
    for (const auto& text : texts) {
        std::string out;
        AppendJsonString(out, text);
        EXPECT_EQ(out, nlohmann::ordered_json(text).dump()) << text;
        // An opponent's text, with its record written beforehand or not.
        Ghost ghost{text, "us", text + "{\"posX\":[1]}", -3, 2, 9};
        std::string expected =
            ToJson(OpponentDTO{ghost.nickname, ghost.country, ghost.record, ghost.trophy, ghost.carId});
        EXPECT_EQ(OpponentJson(ghost), expected) << text;
        EXPECT_EQ(OpponentJson(ghost, RecordJson(ghost.record)), expected) << text;
    }
    std::vector<PlayerDTO> rows;
    for (std::size_t i = 0; i < texts.size(); ++i)
        rows.push_back(PlayerDTO{texts[i], static_cast<int>(i) + 1, texts[texts.size() - 1 - i],
                                 -5 + 1000 * static_cast<int>(i), texts[i]});
    GetLeaderboardResponseDTO page;
    page.salt = "123456";
    page.success = true;
    page.leaderboard = rows;
    EXPECT_EQ(LeaderboardJson(page.salt, rows), ToJson(page));
    page.leaderboard.clear();
    EXPECT_EQ(LeaderboardJson(page.salt, {}), ToJson(page));
    std::string array = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) array += (i ? "," : "") + ToJson(rows[i]);
    EXPECT_EQ(PlayersJson(rows), array + "]");

    GhostPool pool(4);
    FindOpponentResponseDTO found;
    found.salt = "42";
    found.success = true;
    for (int i = 0; i < 3; ++i) {
        OpponentDTO o{texts[static_cast<std::size_t>(i) + 2], "us", "{\"posX\":[1,2]}\n", 10 * i, i};
        found.opponents.push_back(o);
        pool.Put(StoredGhost{1, 1, Ghost{o.nickname, o.country, o.record, o.trophy, o.carId, i + 1}});
    }
    auto chosen = pool.PlayerGhosts(1, 1, 0, 0, 100, 0, 10);  // nearest 0 first: in the order put
    EXPECT_EQ(OpponentsJson(found.salt, chosen), ToJson(found));
}

}  // namespace
}  // namespace zk::server::test
