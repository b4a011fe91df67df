// The server's check of uploaded runs: only a run that comes out the same raced again becomes a ghost; a forged
// one is flagged; a flood sheds the oldest waiting checks.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "server/features/context.h"
#include "server/mirror/run_checks.h"
#include "tests/server/ghost_runs.h"
#include "tests/server/server_fixture.h"

namespace zk::server::test {
namespace {

RecordDTO ShippedRun(int level, int car) {
    std::ifstream in(std::filesystem::path(ZK_SOURCE_DIR) / "assets" / "ghosts" / ("level" + std::to_string(level)) /
                     ("car" + std::to_string(car) + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    GhostRecordReadResult read = ReadGhostRecord(text.str());
    EXPECT_TRUE(read.Clean()) << "level " << level << " car " << car;
    return read.record;
}

class ResimulationServerTest : public ServerFixture {
  protected:
    void Configure(ServerSettings& settings) override { settings.resimulation.threads = 2; }

    void Upload(const Player& player, const RecordDTO& record, int level) {
        MatchResultDTO result = CompletedRace(1, 4, level, GhostSampleCount(record));
        result.record = GhostRecordToJson(record);
        result.carId = record.carId;
        MatchCompleteRequestDTO request;
        request.result = {result};
        request.version = 29;
        auto answer = Verified<MatchCompleteResponseDTO>(player, Signed(player, "/dune/match-complete", request));
        EXPECT_TRUE(answer.success);
    }
    std::set<std::string> OpponentRecords(const Player& player, int level) {
        FindOpponentRequestDTO request;
        request.level = LevelDTO{level, 1};
        request.participants = 8;
        auto found = Verified<FindOpponentResponseDTO>(player, Signed(player, "/dune/find-opponent", request));
        std::set<std::string> records;
        for (const auto& opponent : found.opponents) records.insert(opponent.record);
        return records;
    }
};

// The game's client seam edits the run before it is signed (a forger's own client): plausible, answered like
// any upload, but raced again it differs, so it is never handed out; a genuine run is, once checked.
TEST_F(ResimulationServerTest, AnEditedUploadNeverBecomesAGhostAndAGenuineOneDoes) {
    ASSERT_NE(App().Checks(), nullptr);
    const RecordDTO genuine = ShippedRun(3, 8);
    RecordDTO edited = ShippedRun(3, 10);
    for (std::size_t k = 10; k < edited.posX.size(); ++k) edited.posX[k] += 900;  // a shortcut through the hills
    ASSERT_EQ(CheckGhost(GhostRecordToJson(edited), TimeFor(GhostSampleCount(edited)), edited.carId, GhostLimits{}),
              "ok")
        << "the edit must pass the plausibility check, or this tests nothing beyond it";

    Player honest = NewPlayer(), forger = NewPlayer(), racer = NewPlayer();
    Upload(honest, genuine, 3);
    Upload(forger, edited, 3);
    App().Checks()->Drain();

    const std::set<std::string> offered = OpponentRecords(racer, 3);
    EXPECT_TRUE(offered.contains(GhostRecordToJson(genuine)));
    EXPECT_FALSE(offered.contains(GhostRecordToJson(edited)));
    const std::string metrics = Send(Port(), "GET", "/metrics", "").body;
    EXPECT_NE(metrics.find("zipkart_run_checks_total{verdict=\"same\"} 1\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("zipkart_run_checks_total{verdict=\"differs\"} 1\n"), std::string::npos) << metrics;
    // The forged result stays applied (its place already paid) but is flagged for review with the reason.
    const std::vector<std::string> verdicts = GhostVerdicts();
    ASSERT_EQ(verdicts.size(), 2u);
    EXPECT_EQ(verdicts[0], GHOST_AWAITS_RESIMULATION) << "a run that passed keeps the verdict it was stored with";
    EXPECT_EQ(verdicts[1].rfind("re-simulation differs from step 550: posX by", 0), 0u) << verdicts[1];
    // After a restart the pool is built from what was stored: still only the genuine run.
    Restart();
    EXPECT_EQ(OpponentRecords(racer, 3), offered);
}

// A flood: with room for one waiting check, the older of two waiting runs is shed (counted, never a ghost).
TEST_F(ResimulationServerTest, AFullQueueShedsTheOldestWaitingRun) {
    const RecordDTO first = ShippedRun(4, 0), second = ShippedRun(4, 2);
    std::vector<std::string> kept;
    RunChecks checks(
        App().Context().matches,
        [&](const RunToCheck& run) {
            kept.push_back(run.ghost.ghost.record);
            return RunCheckVerdict{RunCheckVerdict::Outcome::Same, "same run"};
        },
        1, 1, [] { return std::int64_t{0}; });
    auto run = [this](const RecordDTO& record) {
        const std::int64_t owner = CallerKey(App().Context(), NewPlayer().id);
        return RunToCheck{StoredGhost{4, 1, Ghost{"n", "us", GhostRecordToJson(record), 0, record.carId, owner}}, 0, 1};
    };
    // Three arrive at once: each newcomer pushes the oldest waiting out, so only the newest is raced.
    checks.Submit({run(first), run(first), run(second)});
    checks.Drain();
    RunChecks::Stats stats = checks.Count();
    EXPECT_EQ(stats.shed, 2u);
    EXPECT_EQ(stats.same, 1u);
    EXPECT_EQ(stats.mostWaiting, 1u);
    EXPECT_EQ(kept, std::vector<std::string>{GhostRecordToJson(second)});
    const std::string metrics = checks.MetricsText();
    EXPECT_NE(metrics.find("zipkart_run_checks_total{verdict=\"shed\"} 2\n"), std::string::npos) << metrics;
}

}  // namespace
}  // namespace zk::server::test
