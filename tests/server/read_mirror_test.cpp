// The in-memory mirrors behind the read endpoints, on their own: the player directory, the ghost pool and
// the answers written straight to text.

#include <gtest/gtest.h>

#include <random>
#include <set>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/wire/leaderboard_dto.h"
#include "common/wire/match_dto.h"
#include "server/mirror/ghost_pool.h"
#include "server/mirror/player_directory.h"
#include "server/protocol/leaderboard_json.h"

namespace zk::server::test {
namespace {

TEST(PlayerDirectoryTest, HoldsEveryPlayerWhateverTheLengthOfTheirFields) {
    PlayerDirectory directory;
    const std::string longId(64, 'x');  // ids longer than a compact entry's field: seeded, imported, future
    struct Case {
        std::int64_t key;
        std::string userId, nickname, country;
        bool held;
    };
    const std::vector<Case> cases = {
        {1, "0123456789abcdef01234567", "Guest12345", "de", true},
        {2, "b", "", "", true},
        {3, "c", "TwentyCharacterName1", "unknown", true},
        {4, "0123456789abcdef0123456789abcdef", "Long", "de", true},  // a 32-character id
        {5, "e", "TwentyOneCharacterNam", "de", true},
        {6, "f", "Name", "unknown1", true},
        {8, longId, "AnyNicknameAtAllThatIsLong", "unknown1", true},
        {7, "b", "Thief", "fr", false},  // another key's user id
    };
    for (const auto& c : cases) EXPECT_EQ(directory.Put(c.key, c.userId, c.nickname, c.country), c.held) << c.key;
    for (const auto& c : cases) {
        if (!c.held) continue;
        auto found = directory.Find(c.key);
        ASSERT_TRUE(found.has_value()) << c.key;
        EXPECT_EQ(found->userId, c.userId);
        EXPECT_EQ(found->nickname, c.nickname);
        EXPECT_EQ(found->country, c.country);
        EXPECT_EQ(directory.KeyOf(c.userId), c.key);
    }
    EXPECT_FALSE(directory.Find(7).has_value());
    EXPECT_EQ(directory.KeyOf("b"), 2) << "a refused Put leaves the owner of the user id alone";
    EXPECT_FALSE(directory.KeyOf(longId.substr(0, 24)).has_value()) << "a long id is matched whole";
    EXPECT_EQ(directory.Size(), 7U);

    // Changes, in and out of the compact fields, keep the player and their user id.
    struct Change {
        std::int64_t key;
        std::string nickname, country;
    };
    const std::vector<Change> changes = {
        {1, "Renamed", "fr"},      {2, "ANicknameFarTooLongToHoldInline", "de"},
        {4, "Short", "unknown12"}, {5, "Back", "de"},
        {8, "Tiny", "it"},
    };
    for (const auto& c : changes) {
        EXPECT_TRUE(directory.SetNickname(c.key, c.nickname)) << c.key;
        EXPECT_TRUE(directory.SetCountry(c.key, c.country)) << c.key;
    }
    for (const auto& c : changes) {
        auto found = directory.Find(c.key);
        ASSERT_TRUE(found.has_value()) << c.key;
        EXPECT_EQ(found->nickname, c.nickname);
        EXPECT_EQ(found->country, c.country);
        EXPECT_EQ(directory.KeyOf(found->userId), c.key);
    }
    EXPECT_EQ(directory.Find(8)->userId, longId);
    EXPECT_FALSE(directory.SetCountry(99, "de")) << "unknown key";
    EXPECT_TRUE(directory.Put(2, "b", "Short", ""));
    EXPECT_EQ(directory.Find(2)->nickname, "Short");
    EXPECT_EQ(directory.Size(), 7U);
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
    EXPECT_NE(pool.Texts(pool.PlayerGhosts(1, 2, 0, 0, 1000, 100, 10))[0]->find("\"new\""), std::string::npos);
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

// Opponents come from the narrowest trophy band that fills the request, players' runs before seeds, never
// the caller's own; over many picks every ghost in the band is met and none outside it.
TEST(GhostPoolTest, OpponentsAreChosenFromTheNarrowestBandThatFillsTheRequest) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::int64_t, int>> players;  // (owner, trophy); owner 1 is the caller
        std::vector<int> seeds;
        int around;
        std::size_t need;
        std::set<int> offered;                          // every trophy total met over the picks
        std::optional<int> firstTrophy = std::nullopt;  // the first one chosen, every time
    };
    const std::vector<Case> cases = {
        {"near and far: only the near ones",
         {{2, 10}, {3, 30}, {4, 45}, {5, 1900}, {6, 1632}},
         {478, 1930},
         0,
         3,
         {10, 30, 45}},
        {"variety within the band", {{2, 10}, {3, 30}, {4, 45}, {5, 20}}, {}, 0, 2, {10, 20, 30, 45}},
        {"thin pool: widens to the nearest that fill it",
         {{2, 300}, {3, 900}, {4, 2000}},
         {500, 1200},
         0,
         2,
         {300, 500}},
        {"players before seeds in the band", {{2, 40}}, {0, 10, 20}, 0, 2, {40, 0, 10, 20}, 40},
        {"the caller's own run never", {{1, 0}, {2, 1000}}, {1500}, 0, 1, {1000}},
        {"too few: all there are", {{1, 5}, {2, 6000}}, {3000}, 0, 3, {6000, 3000}},
        {"around a high total", {{2, 2400}, {3, 2390}, {4, 100}}, {0, 2500}, 2400, 2, {2400, 2390}},
    };
    std::mt19937 random(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GhostPool pool(4);
        for (auto [owner, trophy] : c.players) pool.Put(PlayerGhost(1, 1, owner, trophy));
        for (int trophy : c.seeds) pool.Put(StoredGhost{1, 1, Ghost{"Seed", "us", "{}", trophy, 0, 0}});
        std::size_t available = c.seeds.size();
        for (auto [owner, trophy] : c.players) available += owner != 1 ? 1 : 0;
        std::set<int> offered;
        for (int i = 0; i < 200; ++i) {
            auto chosen = pool.Opponents(1, 1, 1, c.around, c.need, 50, 6400, random);
            EXPECT_EQ(chosen.size(), std::min(c.need, available));
            for (const auto& g : chosen) {
                EXPECT_NE(g->owner, 1);
                offered.insert(g->trophy);
            }
            if (c.firstTrophy) {
                EXPECT_EQ(chosen[0]->trophy, *c.firstTrophy);
            }
        }
        EXPECT_EQ(offered, c.offered);
    }
}

// A store of ghosts for the pool to read back, by the same unique keys as the real ones.
struct FakeGhostStore {
    std::map<std::pair<std::int64_t, std::string>, StoredGhost> rows;  // by (owner or 0, level id or seed key)
    int reads = 0;
    static std::pair<std::int64_t, std::string> Key(std::int64_t owner, int levelId, const std::string& seedKey) {
        return owner != 0 ? std::pair{owner, std::to_string(levelId)} : std::pair{std::int64_t{0}, seedKey};
    }
    void Store(GhostPool& pool, const StoredGhost& g) {
        rows[Key(g.ghost.owner, g.levelId, g.seedKey)] = g;
        pool.Put(g);
    }
    GhostPool::Reader Reader() {
        return [this](const PooledGhost& g) -> std::optional<StoredGhost> {
            ++reads;
            auto found = rows.find(Key(g.owner, g.levelId, g.seedKey));
            if (found == rows.end()) return std::nullopt;
            return found->second;
        };
    }
};

std::vector<std::string> TextsOf(GhostPool& pool, const std::vector<PooledGhostRef>& chosen) {
    std::vector<std::string> out;
    for (const auto& text : pool.Texts(chosen)) out.push_back(text ? *text : "<none>");
    return out;
}

StoredGhost Seed(int trophy, const std::string& key) {
    return StoredGhost{1, 1, Ghost{"Seed", "us", "seed " + key, trophy, 0, 0}, key};
}

// Whatever the budget, the same ghosts are chosen and their texts are byte for byte the same.
TEST(GhostPoolBudgetTest, AnswersDoNotDependOnTheBudget) {
    FakeGhostStore store;
    GhostPool unlimited(16);
    const std::size_t one = OpponentJson(PlayerGhost(1, 1, 100, 100, "run 100").ghost).size();
    for (std::size_t budget : {std::size_t{0}, std::size_t{1}, one, 3 * one + 5}) {
        GhostPool limited(16, budget);
        limited.SetReader(store.Reader());
        for (int owner = 1; owner <= 30; ++owner) {
            auto g = PlayerGhost(1, 1, owner, 100 + owner % 7 * 10, "run " + std::to_string(owner * 37));
            if (budget == 0) unlimited.Put(g);
            store.Store(limited, g);
        }
        for (int i = 0; i < 3; ++i) {
            if (budget == 0) unlimited.Put(Seed(50 * i, "s" + std::to_string(i)));
            store.Store(limited, Seed(50 * i, "s" + std::to_string(i)));
        }
        for (int around : {100, 130, 160, 100}) {
            auto mine = limited.PlayerGhosts(1, 1, 3, around - 40, around + 40, around, 14);
            auto theirs = unlimited.PlayerGhosts(1, 1, 3, around - 40, around + 40, around, 14);
            ASSERT_EQ(mine.size(), theirs.size());
            for (std::size_t k = 0; k < mine.size(); ++k) EXPECT_EQ(mine[k]->owner, theirs[k]->owner);
            EXPECT_EQ(TextsOf(limited, mine), TextsOf(unlimited, theirs)) << "budget " << budget;
            EXPECT_EQ(TextsOf(limited, limited.SeedGhosts(1, 1, around, 3)),
                      TextsOf(unlimited, unlimited.SeedGhosts(1, 1, around, 3)));
        }
        auto stats = limited.Count();
        EXPECT_LE(stats.jsonBytes, budget);
        EXPECT_EQ(stats.playerGhosts, 30U);
        EXPECT_EQ(stats.seedGhosts, 3U);
        EXPECT_GT(stats.misses, 0U) << "budget " << budget;
        EXPECT_EQ(stats.misses, static_cast<std::uint64_t>(store.reads));
        store.reads = 0;
    }
    EXPECT_EQ(unlimited.Count().misses, 0U);
}

// Of the texts that do not fit together, the least recently handed out leave; seeds go only after players.
TEST(GhostPoolBudgetTest, KeepsTheTextsUsedLastAndSeedsWhileTheyFit) {
    FakeGhostStore store;
    const std::size_t one = OpponentJson(PlayerGhost(1, 1, 1, 100, "run a").ghost).size();
    GhostPool pool(16, 3 * one);
    pool.SetReader(store.Reader());
    auto owners = [&pool](int trophy) { return pool.PlayerGhosts(1, 1, 0, trophy, trophy, trophy, 1); };
    for (int owner = 1; owner <= 3; ++owner) store.Store(pool, PlayerGhost(1, 1, owner, 100 * owner, "run a"));
    EXPECT_EQ(pool.Count().cachedTexts, 3U);
    // Ghost 1 handed out: it is now the most recent, so the next store pushes out ghost 2.
    pool.Texts(owners(100));
    store.Store(pool, PlayerGhost(1, 1, 4, 400, "run a"));
    struct Case {
        int trophy;
        int reads;  // store reads to hand it out
    };
    for (const Case& c : std::vector<Case>{{100, 0}, {400, 0}, {300, 0}, {200, 1}, {200, 0}}) {
        int before = store.reads;
        ASSERT_EQ(TextsOf(pool, owners(c.trophy)).size(), 1U);
        EXPECT_EQ(store.reads - before, c.reads) << "trophy " << c.trophy;
    }
    // A seed takes a player's place rather than leave, and stays however often players are handed out.
    store.Store(pool, Seed(0, "seed"));
    for (int trophy : {100, 200, 300, 400, 100, 200}) pool.Texts(owners(trophy));
    int before = store.reads;
    const std::string seedText = OpponentJson(Seed(0, "seed").ghost);
    EXPECT_EQ(TextsOf(pool, pool.SeedGhosts(1, 1, 0, 1)), (std::vector<std::string>{seedText}));
    EXPECT_EQ(store.reads, before);
    auto stats = pool.Count();
    EXPECT_EQ(stats.cachedTexts, 1 + (3 * one - seedText.size()) / one) << "the seed and the players that fit";
    EXPECT_LE(stats.jsonBytes, 3 * one);
}

// A ghost replaced while a request holds its old choice: the old text is never served or cached again.
TEST(GhostPoolBudgetTest, AReplacedGhostIsNeverServedInItsOldForm) {
    FakeGhostStore store;
    GhostPool pool(16, 0);  // nothing cached: every text is read
    pool.SetReader(store.Reader());
    store.Store(pool, PlayerGhost(1, 1, 5, 100, "old"));
    auto held = pool.PlayerGhosts(1, 1, 0, 0, 1000, 100, 10);
    ASSERT_EQ(held.size(), 1U);
    struct Case {
        StoredGhost replacement;
        const char* served;  // "" when nothing may be served for the held choice
    };
    const std::vector<Case> cases = {
        {PlayerGhost(1, 1, 5, 100, "same total"), "same total"},
        {PlayerGhost(1, 1, 5, 120, "another total"), "another total"},
        {PlayerGhost(1, 2, 5, 100, "another version"), ""},  // not a ghost of the version asked for
    };
    for (const auto& c : cases) {
        // Stored, its Put not yet come: the held choice is read from the store as it is now.
        store.rows[FakeGhostStore::Key(5, 1, "")] = c.replacement;
        auto texts = pool.Texts(held);
        ASSERT_EQ(texts.size(), 1U);
        if (*c.served == 0)
            EXPECT_EQ(texts[0], nullptr);
        else
            EXPECT_EQ(*texts[0], OpponentJson(c.replacement.ghost));
    }
    // A text read back while its replacement arrives is served (it was the stored one) but not cached.
    FakeGhostStore slow;
    const std::size_t one = OpponentJson(PlayerGhost(1, 1, 5, 100, "old").ghost).size();
    GhostPool cached(16, one);  // room for one text
    bool replaceDuringRead = false;
    cached.SetReader([&](const PooledGhost& g) {
        auto read = slow.Reader()(g);
        if (replaceDuringRead) slow.Store(cached, PlayerGhost(1, 1, 5, 100, "new"));  // commits and Puts meanwhile
        replaceDuringRead = false;
        return read;
    });
    slow.Store(cached, PlayerGhost(1, 1, 5, 100, "old"));
    slow.Store(cached, PlayerGhost(1, 1, 6, 300, "six"));  // pushes ghost 5's text out
    auto oldChoice = cached.PlayerGhosts(1, 1, 0, 100, 100, 100, 1);
    replaceDuringRead = true;
    EXPECT_EQ(TextsOf(cached, oldChoice),
              (std::vector<std::string>{OpponentJson(PlayerGhost(1, 1, 5, 100, "old").ghost)}));
    int before = slow.reads;
    EXPECT_EQ(TextsOf(cached, cached.PlayerGhosts(1, 1, 0, 100, 100, 100, 1)),
              (std::vector<std::string>{OpponentJson(PlayerGhost(1, 1, 5, 100, "new").ghost)}));
    EXPECT_EQ(slow.reads, before) << "the replacement's own text is the cached one";
    EXPECT_EQ(TextsOf(cached, oldChoice),
              (std::vector<std::string>{OpponentJson(PlayerGhost(1, 1, 5, 100, "new").ghost)}))
        << "the old choice reads the store again";
}

// Readers and writers at once: every text served is one stored for that ghost, and the budget holds.
TEST(GhostPoolBudgetTest, ConcurrentReadsAndReplacementsStayConsistent) {
    const std::size_t one = OpponentJson(PlayerGhost(1, 1, 1, 100, "run 0:0").ghost).size();
    GhostPool pool(16, 5 * one);
    std::mutex storeMutex;
    std::map<std::int64_t, StoredGhost> rows;
    pool.SetReader([&](const PooledGhost& g) -> std::optional<StoredGhost> {
        std::lock_guard lock(storeMutex);
        return rows.at(g.owner);
    });
    auto store = [&](std::int64_t owner, int round) {
        auto g = PlayerGhost(1, 1, owner, 100 + static_cast<int>(owner),
                             "run " + std::to_string(owner) + ":" + std::to_string(round));
        {
            std::lock_guard lock(storeMutex);
            rows[owner] = g;
        }
        pool.Put(g);
    };
    for (int owner = 1; owner <= 12; ++owner) store(owner, 0);
    std::atomic<bool> wrong{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                auto chosen = pool.PlayerGhosts(1, 1, 0, 100, 120, 100 + (i + t) % 12, 3);
                auto texts = pool.Texts(chosen);
                for (std::size_t k = 0; k < chosen.size(); ++k) {
                    if (!texts[k]) continue;
                    std::string prefix = "\"run " + std::to_string(chosen[k]->owner) + ":";
                    if (texts[k]->find(prefix) == std::string::npos) wrong = true;
                }
            }
        });
    for (int round = 1; round <= 300; ++round) store(1 + round % 12, round);
    for (auto& thread : threads) thread.join();
    EXPECT_FALSE(wrong) << "a text served for another ghost";
    EXPECT_LE(pool.Count().jsonBytes, 5 * one);
    // Once quiet, each ghost is served in its last stored form.
    for (int owner = 1; owner <= 12; ++owner) {
        auto chosen = pool.PlayerGhosts(1, 1, 0, 100 + owner, 100 + owner, 100 + owner, 1);
        ASSERT_EQ(chosen.size(), 1U);
        std::string expected;
        {
            std::lock_guard lock(storeMutex);
            expected = OpponentJson(rows.at(owner).ghost);
        }
        EXPECT_EQ(TextsOf(pool, chosen)[0], expected);
    }
}

// Answers written straight to text must be exactly what the records' writer makes.
TEST(ReadAnswerTextTest, IsTheRecordsOwnJson) {
    const std::vector<std::string> texts = {"",
                                            "plain",
                                            "quote\"inside",
                                            "back\\slash",
                                            "tab\tand\nnewline",
                                            std::string("nul\0x", 5),
                                            "\x1f",
                                            "ünïcödé",
                                            "emoji \xF0\x9F\x98\x80",
                                            "\x7f",
                                            "\"at the start",
                                            "at the end\\",
                                            "\"\\\"\\",
                                            "{\"posX\":[1,2],\"note\":\"a \\\"b\\\" c\"}"};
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
    EXPECT_EQ(OpponentsJson(found.salt, pool.Texts(chosen)), ToJson(found));
}

}  // namespace
}  // namespace zk::server::test
