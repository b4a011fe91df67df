// find-opponent and match-complete.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "server/features/context.h"
#include "server/seed.h"
#include "tests/server/ghost_runs.h"
#include "tests/server/server_fixture.h"

namespace zk::server::test {
namespace {

MatchResultDTO Race(int order, int participants, int level, std::string record = "", bool video = false,
                    int samples = 10) {
    MatchResultDTO r = CompletedRace(order, participants, level, samples);
    r.isVideoWatched = video;
    if (!record.empty()) r.record = std::move(record);
    return r;
}

class MatchTest : public ServerFixture {
  protected:
    MatchCompleteResponseDTO Upload(const Player& player, std::vector<MatchResultDTO> results) {
        MatchCompleteRequestDTO request;
        request.result = std::move(results);
        request.version = 29;
        return Verified<MatchCompleteResponseDTO>(player, Signed(player, "/dune/match-complete", request));
    }
    FindOpponentResponseDTO Find(const Player& player, int level, int participants) {
        FindOpponentRequestDTO request;
        request.level = LevelDTO{level, 1};
        request.participants = participants;
        return Verified<FindOpponentResponseDTO>(player, Signed(player, "/dune/find-opponent", request));
    }
    // Writes seed files for a level and loads them: run i has 10 + i samples, so run 0 is the fastest.
    void Seed(int level, int count) {
        auto dir = _dir / "seeds" / ("level" + std::to_string(level));
        std::filesystem::create_directories(dir);
        for (int i = 0; i < count; ++i)
            std::ofstream(dir / ("run" + std::to_string(i) + ".json")) << PlausibleRecord(10 + i);
        auto report = LoadSeedGhosts(_dir / "seeds", App().Context().matches, Settings(), Now());
        EXPECT_EQ(report.rejected, 0);
    }
};

TEST_F(MatchTest, FreshServerAnswersFromSeedGhosts) {
    Seed(1, 3);
    Player player = NewPlayer();
    auto four = Find(player, 1, 4);
    ASSERT_TRUE(four.success);
    ASSERT_EQ(four.opponents.size(), 3U);
    std::set<std::string> records;
    for (const auto& o : four.opponents) {
        records.insert(o.record);
        EXPECT_FALSE(o.nickname.empty());
        EXPECT_EQ(o.country.size(), 2U);
        EXPECT_TRUE(ReadGhostRecord(o.record).Clean());
    }
    EXPECT_EQ(records.size(), 3U) << "three seeds, three different ghosts";
    // More racers than runs: still exactly participants − 1 opponents.
    EXPECT_EQ(Find(player, 1, 8).opponents.size(), 7U);
    // Seeding again adds nothing.
    auto again = LoadSeedGhosts(_dir / "seeds", App().Context().matches, Settings(), Now());
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.known, 3);
}

// A seed's trophies follow its skill: on each level the slowest run has 0, the fastest the top of the arena
// table (+200), in order of race time, so a new player meets the slowest runs first.
TEST_F(MatchTest, SeedTrophiesFollowRaceTimeWithinALevel) {
    Seed(4, 6);
    Seed(5, 1);
    const int top = Settings().config.arenaConfigs.back().baseTrophy + 200;
    auto seeds = App().Context().matches.SeedGhosts(4, 1, 0, 10);
    ASSERT_EQ(seeds.size(), 6U);
    std::map<int, int> trophyBySamples;
    for (const auto& g : seeds) trophyBySamples[GhostSampleCount(ReadGhostRecord(g.record).record)] = g.trophy;
    ASSERT_EQ(trophyBySamples.size(), 6U);
    EXPECT_EQ(trophyBySamples.rbegin()->second, 0) << "the slowest run";
    EXPECT_EQ(trophyBySamples.begin()->second, top) << "the fastest run";
    int previous = top + 1;
    for (const auto& [samples, trophy] : trophyBySamples) {
        EXPECT_LT(trophy, previous) << samples << " samples";
        previous = trophy;
    }
    // The slower half sits low, where new players start: a 0-trophy player meets no fast seed.
    EXPECT_LE(trophyBySamples[13], top / 4);
    // A level with a single seed gives it 0.
    auto single = App().Context().matches.SeedGhosts(5, 1, 0, 10);
    ASSERT_EQ(single.size(), 1U);
    EXPECT_EQ(single[0].trophy, 0);
}

TEST_F(MatchTest, LevelWithoutAnyGhostIsRefused) {
    Player player = NewPlayer();
    EXPECT_EQ(Signed(player, "/dune/find-opponent", FindOpponentRequestDTO{{}, LevelDTO{7, 1}, 4}).status, 503);
    EXPECT_EQ(Signed(player, "/dune/find-opponent", FindOpponentRequestDTO{{}, LevelDTO{7, 1}, 9}).status, 400);
    EXPECT_EQ(Signed(player, "/dune/find-opponent", FindOpponentRequestDTO{{}, LevelDTO{7, 1}, 1}).status, 400);
}

TEST_F(MatchTest, OpponentsAreOtherPlayersNearestInTrophiesOnePerPlayer) {
    // Six seeds: at 0, 104, 416, 936, 1664 and 2600 trophies (by race time, slowest lowest).
    Seed(2, 6);
    auto wins = [](int n, int level) {
        std::vector<MatchResultDTO> results;
        results.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) results.push_back(Race(1, 2, level, PlausibleRecord(10 + i), false, 10 + i));
        return results;
    };
    Player me = NewPlayer(), near = NewPlayer(), middle = NewPlayer(), far = NewPlayer();
    // me: 4 wins elsewhere, then a run on level 2 (its ghost at 80 trophies), 100 trophies.
    auto mine = wins(4, 3);
    mine.push_back(Race(1, 2, 2, PlausibleRecord(30), false, 30));
    EXPECT_EQ(Upload(me, mine).trophy, 100);
    auto nearRuns = wins(5, 3);
    nearRuns.push_back(Race(2, 2, 2, PlausibleRecord(31), false, 31));  // ghost at 100
    Upload(near, nearRuns);
    Upload(middle, {Race(1, 2, 2, PlausibleRecord(32), false, 32)});  // ghost at 0
    Upload(far, wins(50, 3));
    Upload(far, {Race(1, 2, 2, PlausibleRecord(33), false, 33)});  // ghost at 1000

    auto one = Find(me, 2, 2);
    ASSERT_EQ(one.opponents.size(), 1U);
    EXPECT_EQ(one.opponents[0].record, PlausibleRecord(31));
    EXPECT_EQ(one.opponents[0].trophy, 100);
    // Two: the player at 100 and, as the seeds of level 2 include one at 104, that one rather than the player
    // 100 trophies away; never the one 900 away.
    for (int i = 0; i < 10; ++i) {
        auto two = Find(me, 2, 3);
        ASSERT_EQ(two.opponents.size(), 2U);
        EXPECT_EQ(two.opponents[0].record, PlausibleRecord(31)) << "players' runs before seeds in the band";
        EXPECT_EQ(two.opponents[1].trophy, 104);
    }
    // Never the player's own run, even when nobody else is left: seeds fill in.
    auto many = Find(me, 2, 8);
    ASSERT_EQ(many.opponents.size(), 7U);
    std::set<std::string> seen;
    for (const auto& o : many.opponents) {
        EXPECT_NE(o.record, PlausibleRecord(30));
        EXPECT_TRUE(seen.insert(o.record).second) << "one ghost per player";
    }
}

TEST_F(MatchTest, ResultsApplyTrophiesGoldAndCrowns) {
    Player player = NewPlayer();
    // 1st of 4 with the video: +20, 40 × 2 gold, 3 crowns.
    auto r = Upload(player, {Race(1, 4, 1, "", true)});
    EXPECT_EQ(r.trophy, 20);
    EXPECT_EQ(r.gold, 80);
    EXPECT_EQ(r.crownLevel, 3);
    // 2nd of 4 (+10 → 30; 30 gold; 2 crowns), 3rd of 4 (−10 → 20; 20 gold; 1 crown), in order.
    r = Upload(player, {Race(2, 4, 1, PlausibleRecord(11), false, 11), Race(3, 4, 1, PlausibleRecord(12), false, 12)});
    EXPECT_EQ(r.trophy, 20);
    EXPECT_EQ(r.gold, 130);
    EXPECT_EQ(r.crownLevel, 6);
    // Crowns stop at 10; a forfeit takes 20 trophies and pays nothing.
    r = Upload(player, {Race(1, 2, 1, PlausibleRecord(13), false, 13), Race(1, 2, 1, PlausibleRecord(14), false, 14)});
    EXPECT_EQ(r.crownLevel, 10);
    MatchResultDTO forfeit;
    forfeit.order = 4;
    forfeit.participants = 4;
    int goldBefore = r.gold;
    r = Upload(player, {forfeit});
    EXPECT_EQ(r.trophy, 40);
    EXPECT_EQ(r.gold, goldBefore);
    auto login = Login(player);
    EXPECT_EQ(login.trophy, 40);
    EXPECT_EQ(login.maxReachedTrophy, 60);
    EXPECT_EQ(login.crownLevel, 10);
}

TEST_F(MatchTest, ResultUploadedAgainIsAppliedOnce) {
    Player player = NewPlayer();
    auto first = Race(1, 4, 1, PlausibleRecord(10), false, 10);
    auto second = Race(2, 4, 1, PlausibleRecord(11), false, 11);
    auto third = Race(1, 4, 1, PlausibleRecord(12), false, 12);
    auto afterFirst = Upload(player, {first});
    // The answer was lost: the same result comes again, then again with the next one behind it.
    auto repeated = Upload(player, {first});
    EXPECT_EQ(repeated.trophy, afterFirst.trophy);
    EXPECT_EQ(repeated.gold, afterFirst.gold);
    auto both = Upload(player, {first, second});
    EXPECT_EQ(both.trophy, 30);
    auto all = Upload(player, {second, third});
    EXPECT_EQ(all.trophy, 50);
    // The same race run again byte for byte (a fixed level, the same inputs) after another one is new:
    // only the newest applied results are what a repeat starts with.
    EXPECT_EQ(Upload(player, {second}).trophy, 60);
    EXPECT_EQ(Upload(player, {second}).trophy, 60) << "its answer lost: the same upload again";
}

// The game draws an id for each result it queues: a retry carries it again, a new race (even one equal byte
// for byte to the last) carries a new one, so uploads may arrive in any order and results still apply once.
TEST_F(MatchTest, ResultsWithIdsApplyExactlyOnceInWhateverOrderTheirUploadsArrive) {
    Player player = NewPlayer();
    auto withId = [](MatchResultDTO r, const char* id) {
        r.resultId = id;
        return r;
    };
    auto a = withId(Race(1, 4, 1, PlausibleRecord(10), false, 10), "a1");
    auto twin = withId(Race(1, 4, 1, PlausibleRecord(10), false, 10), "a2");
    auto c = withId(Race(1, 4, 1, PlausibleRecord(12), false, 12), "c1");
    auto d = withId(Race(2, 4, 1, PlausibleRecord(13), false, 13), "d1");
    MatchResultDTO forfeit;
    forfeit.order = 4;
    forfeit.participants = 4;
    EXPECT_EQ(Upload(player, {a}).trophy, 20);
    EXPECT_EQ(Upload(player, {twin}).trophy, 40) << "the same race again straight after: new";
    EXPECT_EQ(Upload(player, {twin}).trophy, 40) << "its answer lost: the same upload again";
    EXPECT_EQ(Upload(player, {c, d}).trophy, 70) << "a newer upload that overtook an older one in flight";
    EXPECT_EQ(Upload(player, {c}).trophy, 70) << "the older upload arriving late";
    EXPECT_EQ(Upload(player, {withId(forfeit, "f1")}).trophy, 50);
    EXPECT_EQ(Upload(player, {withId(forfeit, "f2")}).trophy, 30) << "a second forfeit, no race start needed";
    EXPECT_EQ(Upload(player, {withId(forfeit, "f2")}).trophy, 30);
    // A result queued by a game before results had ids, then one with an id behind its lost answer.
    auto legacy = Race(1, 4, 1, PlausibleRecord(14), false, 14);
    EXPECT_EQ(Upload(player, {legacy}).trophy, 50);
    EXPECT_EQ(Upload(player, {legacy, withId(Race(2, 4, 1, PlausibleRecord(15), false, 15), "g1")}).trophy, 60);
    Restart();
    EXPECT_EQ(Upload(player, {c, withId(forfeit, "f1"), twin}).trophy, 60) << "remembered across a restart";
}

// A player whose answers are lost many times in a row: the game's queue grows past the results the server
// remembers, every upload carries all of it again and adds one new race. Each race still counts once.
class ShortMemoryMatchTest : public MatchTest {
  protected:
    void Configure(ServerSettings& settings) override { settings.match.rememberedResults = 3; }
};

TEST_F(ShortMemoryMatchTest, AQueueLongerThanTheRememberedResultsStillAppliesEachOnce) {
    for (const bool withIds : {true, false}) {
        Player player = NewPlayer();
        std::vector<MatchResultDTO> queue;
        for (int race = 1; race <= 8; ++race) {
            queue.push_back(Race(1, 4, 1, PlausibleRecord(10 + race), false, 10 + race));
            if (withIds) queue.back().resultId = "r" + std::to_string(race);
            EXPECT_EQ(Upload(player, queue).trophy, 20 * race) << "ids " << withIds << ", race " << race;
        }
    }
}

// Every field of every result is checked; one result the game cannot send refuses the whole upload and
// nothing of it is stored.
TEST_F(MatchTest, AnUploadWithOneBadResultIsRefusedWholeAndChangesNothing) {
    Player player = NewPlayer();
    Upload(player, {Race(1, 4, 1, PlausibleRecord(10), false, 10)});
    const auto good = ToJsonValue(Race(2, 4, 1, PlausibleRecord(11), false, 11));
    using Json = nlohmann::ordered_json;
    struct Case {
        const char* what;
        std::function<void(Json&)> spoil;
    };
    auto set = [](const char* key, const Json& value) { return [key, value](Json& r) { r[key] = value; }; };
    const std::vector<Case> cases = {
        {"a null result", [](Json& r) { r = nullptr; }},
        {"an empty object", [](Json& r) { r = Json::object(); }},
        {"time null", set("time", nullptr)},
        {"time missing", [](Json& r) { r.erase("time"); }},
        {"time negative", set("time", -1)},
        {"time beyond the longest race", set("time", 3600 * 100 + 1)},
        {"time as text", set("time", "1234")},
        {"place 0", set("order", 0)},
        {"place -1", set("order", -1)},
        {"place behind the last", set("order", 5)},
        {"participants -1", set("participants", -1)},
        {"participants 3", set("participants", 3)},
        {"participants 9", set("participants", 9)},
        {"car -1", set("carId", -1)},
        {"a car nobody sells", set("carId", 999)},
        {"level missing", [](Json& r) { r.erase("level"); }},
        {"level id null", [](Json& r) { r["level"]["id"] = nullptr; }},
        {"level version missing", [](Json& r) { r["level"].erase("version"); }},
        {"level -1", [](Json& r) { r["level"]["id"] = -1; }},
        {"a level the game does not have", [](Json& r) { r["level"]["id"] = 9; }},
        {"level version 0", [](Json& r) { r["level"]["version"] = 0; }},
        {"alone on a match level", set("participants", 1)},
        {"a forfeit with a race time", set("isCompleted", false)},
        {"completed as a number", set("isCompleted", 1)},
        {"a result id past 64 characters", set("resultId", std::string(65, 'x'))},
        {"a result id as a number", set("resultId", 7)},
    };
    const std::string before = StoredState();
    for (const auto& c : cases) {
        Json bad = good;
        c.spoil(bad);
        Json body = {{"salt", "9" + std::to_string(&c - cases.data())},
                     {"jwt", player.jwt},
                     {"result", Json::array({good, bad})},
                     {"version", 29}};
        auto answer = SignedRaw(player, "/dune/match-complete", body.dump(), body["salt"].get<std::string>());
        EXPECT_EQ(answer.status, 400) << c.what;
        EXPECT_EQ(StoredState(), before) << c.what;
    }
    // What the game sends is still taken: a match, the tutorial and a forfeit.
    MatchResultDTO tutorial = Race(1, 1, 0, PlausibleRecord(12), false, 12);
    MatchResultDTO forfeit;
    forfeit.order = 4;
    forfeit.participants = 4;
    EXPECT_EQ(Upload(player, {Race(2, 4, 1, PlausibleRecord(11), false, 11), tutorial, forfeit}).trophy, 30);
}

// Every forfeit is the same record, so a second forfeit looks like the first uploaded again; the race
// started in between (find-opponent) is what makes it new.
TEST_F(MatchTest, ForfeitsInARowEachCountButARepeatedUploadStillCountsOnce) {
    Seed(1, 3);
    Player player = NewPlayer();
    MatchResultDTO forfeit;  // as the game sends it: place 4 of 4, nothing else
    forfeit.order = 4;
    forfeit.participants = 4;
    EXPECT_EQ(
        Upload(player, {Race(1, 4, 1, PlausibleRecord(10), false, 10), Race(1, 4, 1, PlausibleRecord(11), false, 11),
                        Race(1, 4, 1, PlausibleRecord(12), false, 12)})
            .trophy,
        60);
    Find(player, 1, 4);
    EXPECT_EQ(Upload(player, {forfeit}).trophy, 40);
    Find(player, 1, 4);
    EXPECT_EQ(Upload(player, {forfeit}).trophy, 20) << "a second race left, a second forfeit";
    EXPECT_EQ(Upload(player, {forfeit}).trophy, 20) << "no race since: the same upload again";
    // The answer to the next forfeit is lost; the game then uploads it again with the forfeit after it.
    Find(player, 1, 4);
    Upload(player, {forfeit});
    Find(player, 1, 4);
    EXPECT_EQ(Upload(player, {forfeit, forfeit}).trophy, 0);
    Restart();  // race starts are not kept: a restart does not turn the repeat into a new forfeit
    EXPECT_EQ(Upload(player, {forfeit}).trophy, 0);
}

TEST_F(MatchTest, ImplausibleRunsAreResultsButNeverGhosts) {
    Seed(5, 1);
    auto seedRecord = PlausibleRecord(10);
    auto fast = PlausibleRun(10, 0, 500.0);
    auto ragged = PlausibleRun(10);
    ragged.velY.pop_back();
    const std::vector<std::pair<std::string, int>> bad = {
        {GhostRecordToJson(fast), TimeFor(10)},
        {GhostRecordToJson(ragged), TimeFor(10)},
        {PlausibleRecord(300), TimeFor(300)},
        {PlausibleRecord(20), TimeFor(5)},
        {"{\"carId\":0,\"uf\":[5],\"df\":[10]}", TimeFor(10)},
    };
    for (const auto& [record, time] : bad) {
        Player cheat = NewPlayer();
        auto result = Race(1, 4, 5, record);
        result.time = time;
        EXPECT_EQ(Upload(cheat, {result}).trophy, 20) << "the result itself counts";
    }
    Player player = NewPlayer();
    for (int i = 0; i < 5; ++i) {
        auto found = Find(player, 5, 2);
        ASSERT_EQ(found.opponents.size(), 1U);
        EXPECT_EQ(found.opponents[0].record, seedRecord);
    }
}

}  // namespace
}  // namespace zk::server::test
