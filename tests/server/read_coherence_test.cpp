// The read endpoints answer from memory (player directory, ghost pool, open season): every change must
// show in the next answer, a restart must rebuild the same view from the store, and what the pool offers
// must be what the store holds.

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <tuple>

#include "server/features/context.h"
#include "server/mirror/mirrored_match_store.h"
#include "tests/server/ghost_runs.h"
#include "tests/server/server_fixture.h"

namespace zk::server::test {
namespace {

MatchResultDTO RaceRun(int order, int level, int samples) {
    return CompletedRace(order, 2, level, samples);
}

// A seed ghost on version 1 of `level`, with a plausible run of `samples` samples.
SeedGhost Seed(std::string key, int level, int trophy, int samples) {
    SeedGhost seed;
    seed.seedKey = std::move(key);
    seed.levelId = level;
    seed.levelVersion = 1;
    seed.trophy = trophy;
    seed.nickname = "Seedy";
    seed.country = "se";
    seed.record = PlausibleRecord(samples);
    return seed;
}

class ReadCoherenceTest : public ServerFixture {
  protected:
    void Upload(const Player& player, std::vector<MatchResultDTO> results) {
        MatchCompleteRequestDTO request;
        request.result = std::move(results);
        request.version = 29;
        EXPECT_EQ(Signed(player, "/dune/match-complete", request).status, 200);
    }
    HttpAnswer FindAnswer(const Player& player, int level, int participants) {
        return Signed(player, "/dune/find-opponent", FindOpponentRequestDTO{{}, LevelDTO{level, 1}, participants});
    }
    std::set<std::string> OfferedRecords(const Player& player, int level, int participants) {
        auto answer = FindAnswer(player, level, participants);
        auto found = Verified<FindOpponentResponseDTO>(player, answer);
        EXPECT_EQ(answer.body, ToJson(found)) << "the answer text is the record's own JSON";
        std::set<std::string> records;
        for (const auto& o : found.opponents) records.insert(o.record);
        return records;
    }
    GetLeaderboardResponseDTO Page(const Player& player, const std::string& country = "") {
        GetLeaderboardRequestDTO request;
        request.min = 1;
        request.max = 50;
        request.country = country;
        auto answer = Signed(player, "/dune/get-leaderboard", request);
        auto page = Verified<GetLeaderboardResponseDTO>(player, answer);
        EXPECT_EQ(answer.body, ToJson(page)) << "the answer text is the record's own JSON";
        return page;
    }
    GetMainPageResponseDTO MainPage(const Player& player) {
        return Verified<GetMainPageResponseDTO>(player, Signed(player, "/dune/get-main-page", GetMainPageRequestDTO{}));
    }
    void Rename(const Player& player, const std::string& nickname) {
        SetNicknameRequestDTO request;
        request.nickname = nickname;
        EXPECT_EQ(Signed(player, "/dune/set-nickname", request).status, 200);
    }
    void Move(const Player& player, const std::string& country) {
        SetCountryRequestDTO request;
        request.country = country;
        EXPECT_EQ(Signed(player, "/dune/set-country", request).status, 200);
    }
    static const PlayerDTO* Row(const GetLeaderboardResponseDTO& page, const std::string& id) {
        for (const auto& row : page.leaderboard)
            if (row._id == id) return &row;
        return nullptr;
    }
};

TEST_F(ReadCoherenceTest, AGhostIsOfferedOnceItsUploadHasAnsweredAndTheNewestReplacesIt) {
    Player racer = NewPlayer(), other = NewPlayer();
    // No seeds and no runs on level 4: nothing to race against yet.
    EXPECT_EQ(FindAnswer(other, 4, 2).status, 503);
    Upload(racer, {RaceRun(1, 4, 12)});
    EXPECT_EQ(OfferedRecords(other, 4, 2), (std::set<std::string>{PlausibleRecord(12)}));
    // The racer's newer run on the level is their one ghost there.
    Upload(racer, {RaceRun(2, 4, 14)});
    EXPECT_EQ(OfferedRecords(other, 4, 2), (std::set<std::string>{PlausibleRecord(14)}));
    // Never their own: the racer still finds nobody.
    EXPECT_EQ(FindAnswer(racer, 4, 2).status, 503);
    // An upload recognised as applied before stores nothing again.
    Upload(racer, {RaceRun(1, 4, 12), RaceRun(2, 4, 14)});
    EXPECT_EQ(OfferedRecords(other, 4, 2), (std::set<std::string>{PlausibleRecord(14)}));

    Restart();
    EXPECT_EQ(OfferedRecords(other, 4, 2), (std::set<std::string>{PlausibleRecord(14)}));
    EXPECT_EQ(FindAnswer(racer, 4, 2).status, 503);
}

TEST_F(ReadCoherenceTest, NameAndCountryChangesShowAtOnceAndSurviveARestart) {
    Player a = NewPlayer(), b = NewPlayer();
    Upload(a, {RaceRun(1, 1, 10)});
    auto before = Page(b);
    ASSERT_NE(Row(before, a.id), nullptr);
    EXPECT_EQ(Row(before, a.id)->nickname, Login(a).nickname);

    Rename(a, "Speedy99");
    Move(a, "FR");
    auto after = Page(b);
    ASSERT_NE(Row(after, a.id), nullptr);
    EXPECT_EQ(Row(after, a.id)->nickname, "Speedy99");
    EXPECT_EQ(Row(after, a.id)->country, "fr");
    ASSERT_NE(Row(Page(b, "fr"), a.id), nullptr);
    EXPECT_EQ(Row(Page(b, Login(b).country), a.id), nullptr) << "left the old country's board";
    // The caller's own country picks the main page's country board.
    auto main = MainPage(a);
    ASSERT_EQ(main.countryLeaderboard.size(), 1U);
    EXPECT_EQ(main.countryLeaderboard[0]._id, a.id);
    EXPECT_EQ(main.myTrophy, 20);
    Move(a, "unknown");
    EXPECT_TRUE(MainPage(a).countryLeaderboard.empty());
    EXPECT_EQ(Row(Page(b), a.id)->country, "unknown");

    Rename(a, "Rebuilt7");
    Restart();
    auto rebuilt = Page(b);
    ASSERT_NE(Row(rebuilt, a.id), nullptr);
    EXPECT_EQ(Row(rebuilt, a.id)->nickname, "Rebuilt7");
    EXPECT_EQ(Row(rebuilt, a.id)->country, "unknown");
    EXPECT_EQ(Row(rebuilt, a.id)->trophy, 20);
    EXPECT_EQ(MainPage(a).myTrophy, 20);
}

// Renamings of one player racing each other: the boards must end with the name the store kept.
TEST_F(ReadCoherenceTest, RacingRenamesEndWithTheStoredName) {
    Player a = NewPlayer(), viewer = NewPlayer();
    for (int round = 0; round < 5; ++round) {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                SetNicknameRequestDTO request;
                request.nickname = "Racer" + std::to_string(round) + std::to_string(t);
                request.salt = std::to_string(100000 + round * 10 + t);
                request.jwt = a.jwt;
                SignedRaw(a, "/dune/set-nickname", ToJson(request), request.salt);
            });
        for (auto& thread : threads) thread.join();
        auto stored = App().Context().accounts.FindByUserId(a.id);
        ASSERT_TRUE(stored);
        ASSERT_NE(Row(Page(viewer), a.id), nullptr);
        EXPECT_EQ(Row(Page(viewer), a.id)->nickname, stored->nickname) << "round " << round;
    }
}

// What the pool offers for a band is what the store would: the same trophies in the same order.
TEST_F(ReadCoherenceTest, ThePoolAnswersAsTheStore) {
    std::vector<Player> players;
    for (int i = 0; i < 9; ++i) players.push_back(NewPlayer());
    // Trophy totals before the level-5 run: 0, 20, 40, … (i wins on level 1 first); two players share each.
    for (std::size_t i = 0; i < players.size(); ++i) {
        std::vector<MatchResultDTO> runs;
        for (std::size_t w = 0; w < i / 2; ++w) runs.push_back(RaceRun(1, 1, 10 + static_cast<int>(w)));
        runs.push_back(RaceRun(1, 5, 20 + static_cast<int>(i)));
        Upload(players[i], runs);
    }
    auto& ctx = App().Context();
    struct Case {
        int low, high, around, limit;
    };
    const std::vector<Case> cases = {{0, 200, 40, 20},  {0, 200, 40, 3}, {30, 50, 40, 20},   {-50, 10, 0, 4},
                                     {41, 200, 40, 20}, {0, 39, 40, 20}, {100, 200, 150, 5}, {25, 75, 50, 6}};
    for (std::size_t p = 0; p < players.size(); p += 4) {
        auto key = ctx.accounts.FindByUserId(players[p].id)->key;
        for (const auto& c : cases) {
            std::vector<int> fromStore, fromPool;
            for (const auto& g : ctx.matches.PlayerGhosts(5, 1, key, c.low, c.high, c.around, c.limit)) {
                EXPECT_NE(g.owner, key);
                fromStore.push_back(g.trophy);
            }
            for (const auto& g :
                 ctx.ghosts.PlayerGhosts(5, 1, key, c.low, c.high, c.around, static_cast<std::size_t>(c.limit)))
                fromPool.push_back(g->trophy);
            EXPECT_EQ(fromPool, fromStore) << "player " << p << " band " << c.low << ".." << c.high;
        }
    }
    Restart();
    auto& rebuilt = App().Context();
    // Level 5's nine and the level-1 runs of those with wins: all fit the pool, all are rebuilt.
    EXPECT_EQ(rebuilt.matches.CountGhosts(false), 16);
    EXPECT_EQ(rebuilt.ghosts.Count().playerGhosts, 16U);
}

// Seeds stored by another process (a `seed` run beside the server) reach the pool when it looks again.
TEST_F(ReadCoherenceTest, SeedsStoredElsewhereAreReloaded) {
    Player player = NewPlayer();
    EXPECT_EQ(FindAnswer(player, 6, 4).status, 503);
    auto& mirrored = dynamic_cast<MirroredMatchStore&>(App().Context().matches);
    EXPECT_FALSE(mirrored.RefreshSeeds()) << "nothing new";
    {
        ServerApp elsewhere(Settings(), [this] { return Now(); });
        std::string error;
        ASSERT_TRUE(elsewhere.Open(&error)) << error;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(elsewhere.Context().matches.AddSeedGhost(
                Seed("elsewhere/" + std::to_string(i), 6, 100 * i, 10 + i), Now()));
        }
    }
    mirrored.RefreshSeeds();  // the server's own timer may have been first
    EXPECT_FALSE(mirrored.RefreshSeeds()) << "reloaded once";
    EXPECT_EQ(App().Context().ghosts.Count().seedGhosts, 3U);
    EXPECT_EQ(OfferedRecords(player, 6, 4).size(), 3U);
}

// One ghost read back by its unique key: a player's on a level (its newest run, whatever the version), or a
// seed by its key.
TEST_F(ReadCoherenceTest, OneGhostIsFoundByItsKey) {
    Player racer = NewPlayer();
    auto& ctx = App().Context();
    const auto key = ctx.accounts.FindByUserId(racer.id)->key;
    Upload(racer, {RaceRun(1, 7, 12)});
    auto newer = RaceRun(1, 7, 16);
    newer.level.version = 2;
    Upload(racer, {newer});
    SeedGhost seed = Seed("found/by/key", 7, 250, 11);
    seed.carId = 1;
    ASSERT_TRUE(ctx.matches.AddSeedGhost(seed, Now()));

    auto mine = ctx.matches.FindGhost(key, 7, "");
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->levelId, 7);
    EXPECT_EQ(mine->levelVersion, 2);
    EXPECT_EQ(mine->ghost.owner, key);
    EXPECT_EQ(mine->ghost.record, PlausibleRecord(16));
    EXPECT_EQ(mine->ghost.trophy, 20) << "the total before the run";
    EXPECT_EQ(mine->ghost.nickname, Login(racer).nickname);
    auto found = ctx.matches.FindGhost(0, 0, "found/by/key");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->seedKey, "found/by/key");
    EXPECT_EQ((std::tuple{found->levelId, found->levelVersion, found->ghost.owner, found->ghost.trophy,
                          found->ghost.carId, found->ghost.nickname, found->ghost.country, found->ghost.record}),
              (std::tuple{7, 1, std::int64_t{0}, 250, 1, std::string("Seedy"), std::string("se"), seed.record}));
    EXPECT_FALSE(ctx.matches.FindGhost(key, 8, "")) << "no run on that level";
    EXPECT_FALSE(ctx.matches.FindGhost(key + 1000, 7, "")) << "no such player";
    EXPECT_FALSE(ctx.matches.FindGhost(0, 7, "no/such/seed"));
    EXPECT_FALSE(ctx.matches.FindGhost(0, 7, "")) << "a player's ghost is not a seed";
}

// A ghost pool whose budget holds no text reads every ghost back from the store and answers exactly as one
// that holds them all.
class TinyGhostBudgetTest : public ReadCoherenceTest {
  protected:
    void Configure(ServerSettings& s) override { s.match.ghostPoolBytes = 1; }
};

TEST_F(TinyGhostBudgetTest, AnswersAsAnUnlimitedPoolAndNeverWithAReplacedGhost) {
    Player racer = NewPlayer(), other = NewPlayer();
    Upload(racer, {RaceRun(1, 4, 12)});
    EXPECT_EQ(OfferedRecords(other, 4, 2), (std::set<std::string>{PlausibleRecord(12)}));
    Upload(racer, {RaceRun(2, 4, 14)});
    EXPECT_EQ(OfferedRecords(other, 4, 2), (std::set<std::string>{PlausibleRecord(14)}));
    for (int i = 0; i < 6; ++i) {
        Player p = NewPlayer();
        std::vector<MatchResultDTO> runs;
        for (int w = 0; w < i % 3; ++w) runs.push_back(RaceRun(1, 1, 10 + w));
        runs.push_back(RaceRun(1, 4, 20 + i));
        Upload(p, runs);
    }
    ASSERT_TRUE(App().Context().matches.AddSeedGhost(Seed("tiny/0", 4, 0, 9), Now()));

    auto& ctx = App().Context();
    GhostPool unlimited(16);
    MirroredMatchStore mirror(ctx.matches, unlimited);
    const auto key = ctx.accounts.FindByUserId(other.id)->key;
    for (int around : {0, 20, 40, 100}) {
        auto tiny = ctx.ghosts.PlayerGhosts(4, 1, key, around - 50, around + 50, around, 14);
        auto full = unlimited.PlayerGhosts(4, 1, key, around - 50, around + 50, around, 14);
        ASSERT_EQ(tiny.size(), full.size()) << around;
        auto tinyTexts = ctx.ghosts.Texts(tiny), fullTexts = unlimited.Texts(full);
        for (std::size_t k = 0; k < tiny.size(); ++k) {
            EXPECT_EQ(tiny[k]->owner, full[k]->owner);
            ASSERT_TRUE(tinyTexts[k] && fullTexts[k]);
            EXPECT_EQ(*tinyTexts[k], *fullTexts[k]) << "byte for byte";
        }
        auto seedTexts = ctx.ghosts.Texts(ctx.ghosts.SeedGhosts(4, 1, around, 4));
        ASSERT_EQ(seedTexts.size(), 1U);
        EXPECT_EQ(*seedTexts[0], *unlimited.Texts(unlimited.SeedGhosts(4, 1, around, 4))[0]);
    }
    auto stats = ctx.ghosts.Count();
    EXPECT_EQ(stats.jsonBytes, 0U);
    EXPECT_EQ(stats.playerGhosts, unlimited.Count().playerGhosts);
    EXPECT_GT(stats.misses, 0U);
    EXPECT_EQ(stats.hits, 0U);
    auto metrics = Send(Port(), "GET", "/metrics", "");
    EXPECT_NE(metrics.body.find("zipkart_ghost_pool_bytes 0\n"), std::string::npos) << metrics.body;
    EXPECT_NE(metrics.body.find("zipkart_ghost_pool_misses_total " + std::to_string(ctx.ghosts.Count().misses)),
              std::string::npos);

    Restart();
    EXPECT_EQ(OfferedRecords(racer, 4, 2).count(PlausibleRecord(14)), 0U) << "never the caller's own";
    auto again = App().Context().ghosts.Texts(App().Context().ghosts.PlayerGhosts(4, 1, 0, 20, 20, 20, 16));
    std::set<std::string> records;
    for (const auto& text : again) {
        ASSERT_TRUE(text);
        OpponentDTO o;
        ASSERT_TRUE(FromJson(*text, o));
        records.insert(o.record);
    }
    EXPECT_EQ(records.count(PlausibleRecord(12)), 0U) << "the replaced run is gone";
    EXPECT_EQ(records.count(PlausibleRecord(14)), 1U);
}

class SeasonCacheTest : public ReadCoherenceTest {
  protected:
    void Configure(ServerSettings& s) override {
        s.leaderboard.seasonLengthSeconds = 3600;
        s.leaderboard.firstSeasonStart = 1798000000;
        s.leaderboard.seasonResetFloor = 0;
    }
};

// The open season is remembered, but never served from its end on.
TEST_F(SeasonCacheTest, TheOpenSeasonIsServedUntilItsEndAndNeverAfter) {
    Player player = NewPlayer();
    Advance(1798000000 + 100 - Now());
    const int end = 1798000000 + 3600;
    EXPECT_EQ(MainPage(player).endDate, end);
    for (std::int64_t at : {end - 1, end, end + 1, end + 3600}) {
        Advance(at - Now());
        auto page = MainPage(player);
        EXPECT_GT(page.endDate, at) << "at " << at;
        EXPECT_LE(page.endDate, at + 3600) << "at " << at;
    }
}

// What start reads: the kept ghosts' keys are ForEachGhost's ghosts in its order, and their texts are read
// back by key, many in one call.
TEST_F(ReadCoherenceTest, GhostKeysAreTheKeptGhostsInOrderAndReadBackByKey) {
    auto& ctx = App().Context();
    std::vector<Player> players;
    std::vector<std::int64_t> keys;
    for (int i = 0; i < 4; ++i) {
        players.push_back(NewPlayer());
        keys.push_back(ctx.accounts.FindByUserId(players.back().id)->key);
        Upload(players.back(), {RaceRun(2, 8, 10 + i)});  // all at the total they started with
        Advance(5);
    }
    Upload(players[1], {RaceRun(2, 8, 20)});  // stored again, last: in its earlier row, at a later time
    ASSERT_TRUE(ctx.matches.AddSeedGhost(Seed("keys/0", 8, 40, 9), Now()));

    using Key = std::tuple<int, int, int, std::int64_t, std::string>;
    for (int perTrophy : {0, 1, 2, 16}) {
        std::vector<Key> full, bare;
        ctx.matches.ForEachGhost(perTrophy, [&](const StoredGhost& g) {
            full.emplace_back(g.levelId, g.levelVersion, g.ghost.trophy, g.ghost.owner, g.seedKey);
        });
        ctx.matches.ForEachGhostKey(perTrophy, [&](const GhostKey& k) {
            EXPECT_TRUE(k.owner == 0 || k.seedKey.empty());
            bare.emplace_back(k.levelId, k.levelVersion, k.trophy, k.owner, k.seedKey);
        });
        EXPECT_EQ(bare, full) << "perTrophy " << perTrophy;
        // The seed, player 1's second run (on its own total) and the others at their first total.
        EXPECT_EQ(bare.size(), 1U + std::min(perTrophy, 1) + std::min(perTrophy, 3)) << "perTrophy " << perTrophy;
    }

    auto found =
        ctx.matches.FindGhosts({GhostKey{8, 0, 0, keys[1]}, GhostKey{8, 0, 0, keys[0] + 1000},
                                GhostKey{0, 0, 0, 0, "keys/0"}, GhostKey{7, 0, 0, keys[2]}, GhostKey{8, 0, 0, keys[1]},
                                GhostKey{8, 0, 0, 0, "no/such/seed"}, GhostKey{8, 0, 0, keys[3]}});
    std::vector<std::string> records;
    for (const auto& g : found) records.push_back(g ? g->ghost.record : "<none>");
    EXPECT_EQ(records, (std::vector<std::string>{PlausibleRecord(20), "<none>", PlausibleRecord(9), "<none>",
                                                 PlausibleRecord(20), "<none>", PlausibleRecord(13)}));
    ASSERT_TRUE(found[2] && found[6]);
    EXPECT_EQ((std::tuple{found[2]->seedKey, found[2]->ghost.owner, found[2]->ghost.trophy}),
              (std::tuple{std::string("keys/0"), std::int64_t{0}, 40}));
    EXPECT_EQ((std::tuple{found[6]->levelId, found[6]->levelVersion, found[6]->ghost.owner}),
              (std::tuple{8, 1, keys[3]}));
    EXPECT_TRUE(ctx.matches.FindGhosts({}).empty());
}

// A pool started with only as many texts as its budget holds (the seeds first, then the ghosts stored last)
// answers byte for byte as one given every text.
TEST_F(ReadCoherenceTest, APoolStartedWithTextsLeftOutAnswersAsOneWithEveryText) {
    auto& ctx = App().Context();
    auto keyOf = [&ctx](const Player& p) { return ctx.accounts.FindByUserId(p.id)->key; };
    Player first = NewPlayer(), second = NewPlayer(), caller = NewPlayer();
    for (int i = 0; i < 6; ++i) {
        Player p = NewPlayer();
        std::vector<MatchResultDTO> runs;
        for (int w = 0; w < i % 3; ++w) runs.push_back(RaceRun(1, 1, 10 + w));  // other totals
        runs.push_back(RaceRun(1 + i % 2, 3, 20 + i));
        Upload(p, runs);
        Advance(10);
    }
    Upload(first, {RaceRun(1, 3, 12)});
    Advance(10);
    Upload(second, {RaceRun(1, 3, 13)});
    Advance(10);
    Upload(first, {RaceRun(2, 3, 14)});  // stored last, in the row stored before second's
    ASSERT_TRUE(ctx.matches.AddSeedGhost(Seed("start/0", 3, 10, 9), Now()));

    GhostPool every(16);
    ctx.matches.ForEachGhost(16, [&every](const StoredGhost& g) { every.Put(g); });
    auto firstGhost = ctx.matches.FindGhost(keyOf(first), 3, "");
    auto secondGhost = ctx.matches.FindGhost(keyOf(second), 3, "");
    ASSERT_TRUE(firstGhost && secondGhost);
    const std::size_t seedBytes = OpponentJson(ctx.matches.FindGhost(0, 0, "start/0")->ghost).size();
    const std::size_t firstBytes = OpponentJson(firstGhost->ghost).size();
    const std::size_t all = every.Count().playerGhosts + every.Count().seedGhosts;
    // The pooled ghost of a player, as a request would choose it.
    auto pooled = [](GhostPool& pool, const StoredGhost& g) {
        for (const auto& ref : pool.PlayerGhosts(3, 1, 0, g.ghost.trophy, g.ghost.trophy, g.ghost.trophy, 16))
            if (ref->owner == g.ghost.owner) return std::vector<PooledGhostRef>{ref};
        return std::vector<PooledGhostRef>{};
    };
    struct Case {
        std::size_t budget;
        std::size_t cachedAtStart;
    };
    for (const Case& c : std::vector<Case>{{0, 0}, {seedBytes + firstBytes, 2}, {GhostPool::UNLIMITED, all}}) {
        GhostPool pool(16, c.budget);
        MirroredMatchStore mirror(ctx.matches, pool);
        auto start = pool.Count();
        EXPECT_EQ(start.cachedTexts, c.cachedAtStart) << "budget " << c.budget;
        EXPECT_LE(start.jsonBytes, c.budget);
        EXPECT_EQ(start.playerGhosts, every.Count().playerGhosts);
        EXPECT_EQ(start.seedGhosts, 1U);
        if (c.cachedAtStart == 2) {
            // The seed and the ghost stored last were read at start; second's, stored before, was not.
            ASSERT_EQ(pool.Texts(pool.SeedGhosts(3, 1, 10, 1)).size(), 1U);
            ASSERT_EQ(pool.Texts(pooled(pool, *firstGhost)).size(), 1U);
            EXPECT_EQ(pool.Count().misses, 0U);
            ASSERT_EQ(pool.Texts(pooled(pool, *secondGhost)).size(), 1U);
            EXPECT_EQ(pool.Count().misses, 1U);
        }
        for (int around : {0, 20, 40, 100}) {
            auto mine = pool.PlayerGhosts(3, 1, keyOf(caller), around - 50, around + 50, around, 14);
            auto theirs = every.PlayerGhosts(3, 1, keyOf(caller), around - 50, around + 50, around, 14);
            ASSERT_EQ(mine.size(), theirs.size()) << around;
            auto myTexts = pool.Texts(mine), theirTexts = every.Texts(theirs);
            for (std::size_t k = 0; k < mine.size(); ++k) {
                EXPECT_EQ(mine[k]->owner, theirs[k]->owner);
                ASSERT_TRUE(myTexts[k] && theirTexts[k]);
                EXPECT_EQ(*myTexts[k], *theirTexts[k]) << "byte for byte";
            }
            auto seedTexts = pool.Texts(pool.SeedGhosts(3, 1, around, 4));
            ASSERT_EQ(seedTexts.size(), 1U);
            ASSERT_TRUE(seedTexts[0]);
            EXPECT_EQ(*seedTexts[0], *every.Texts(every.SeedGhosts(3, 1, around, 4))[0]);
        }
        if (c.budget == GhostPool::UNLIMITED) {
            EXPECT_EQ(pool.Count().misses, 0U) << "every text read at start";
        }
    }
}

}  // namespace
}  // namespace zk::server::test
