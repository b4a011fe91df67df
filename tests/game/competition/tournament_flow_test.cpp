// Joining, fetching and claiming tournaments through the backend client.

#include "game/competition/tournament_controller.h"
#include "tests/game/profile/profile_fixture.h"

namespace zk {
namespace {

class TournamentFlowTest : public testing_support::ProfileFixture {
  protected:
    TournamentController* tournament = nullptr;
    int completions = 0;

    void SetUp() override {
        ProfileFixture::SetUp();
        user->GetUserFromLocalData();
        tournament = &network->Owner().AddComponent<TournamentController>();
        tournament->Init({user, {}, network, &time, nullptr});
    }
    // A successful answer with two rows. The end date is an absolute time in seconds, and the
    // second row has no nickname, so parsing has to cope with its absence.
    static std::string Standings(const std::string& id, int endDate) {
        return R"({"salt":"77","success":true,"tournamentId":")" + id + R"(","groupId":"g7","endDate":)" +
               std::to_string(endDate) +
               R"(,"leaderboard":[{"userId":"a","nickname":"Ann","earnedCrown":9},{"userId":"b","earnedCrown":4}]})";
    }
};

TEST_F(TournamentFlowTest, AJoinedTournamentBecomesTheLastJoinedAndTheActiveOne) {
    tournament->JoinActiveTournament([this] { ++completions; });
    ASSERT_TRUE(PendingIs("join-tournament"));
    // The failure must leave the last-joined id as it was while still running the callback, so
    // that a caller waiting for the join isn't left hanging.
    http.Fail();
    EXPECT_EQ(completions, 1) << "a failed join still completes";
    EXPECT_EQ(user->GetLastJoinedTournamentId(), "");

    tournament->JoinActiveTournament([this] { ++completions; });
    AnswerSigned(Standings("t5", deviceUtc + 90));
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(user->GetLastJoinedTournamentId(), "t5");
    EXPECT_EQ(user->GetLastJoinedTournamentGroupId(), "g7");
    EXPECT_EQ(tournament->ActiveTournamentId, "t5");
    // The remaining time is the end date less the current time: deviceUtc + 90 - deviceUtc = 90,
    // which the text splits into 1 minute and 30 seconds.
    EXPECT_EQ(tournament->GetTournamentRemainingTimestamp(), 90);
    EXPECT_EQ(tournament->GetTournamentLeftPrettyTime(), "1m 30s  Left");
    ASSERT_EQ(tournament->GetTournamentLeaderboard().size(), 2u);
    EXPECT_EQ(tournament->GetTournamentLeaderboard()[0].nickname, "Ann");
}

TEST_F(TournamentFlowTest, AFetchedTournamentReplacesTheStandingsAndAnEmptyOneForgetsTheLastJoined) {
    user->SetLastJoinedTournamentId("t4", "g1");
    // The active id differs from the fetched one on purpose: if both were t4, the end time would
    // be expected to change and the check for 0 would show nothing.
    tournament->SetActiveTournament("t5");
    tournament->GetTournament("t4", "g1", [this] { ++completions; });
    AnswerSigned(Standings("t4", deviceUtc - 10));
    EXPECT_EQ(tournament->GetTournamentLeaderboard().size(), 2u);
    EXPECT_EQ(tournament->TournamentEndTimestamp, 0) << "the end time is the active tournament's only";

    tournament->GetTournament("t4", "g1", [this] { ++completions; });
    // The request succeeds but names no tournament. That is handled unlike a failed request: the
    // last-joined tournament and its group are both cleared.
    AnswerSigned(R"({"salt":"77","success":true,"tournamentId":""})");
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(user->GetLastJoinedTournamentId(), "");
    EXPECT_EQ(user->GetLastJoinedTournamentGroupId(), "");
}

TEST_F(TournamentFlowTest, AClaimAddsTheRewardAndForgetsTheTournamentAFailedOneKeepsIt) {
    user->SetLastJoinedTournamentId("t4", "g1");
    user->SetGold(100);
    // Neither outcome gives -1, so a reward of 0 after the failure proves that the callback ran.
    int reward = -1;
    tournament->ClaimTournament([&](int gold) { reward = gold; });
    ASSERT_TRUE(PendingIs("claim-tournament"));
    http.Fail();
    EXPECT_EQ(reward, 0);
    EXPECT_EQ(user->GetGold(), 100);
    EXPECT_EQ(user->GetLastJoinedTournamentId(), "t4");

    // The claim can be repeated because the failure kept t4. This time the gold goes from 100 to
    // 100 + 5000 = 5100, and the id is cleared.
    tournament->ClaimTournament([&](int gold) { reward = gold; });
    AnswerSigned(R"({"salt":"77","success":true,"rewardGold":5000,"order":3})");
    EXPECT_EQ(reward, 5000);
    EXPECT_EQ(user->GetGold(), 5100);
    EXPECT_EQ(user->GetLastJoinedTournamentId(), "");
}

}  // namespace
}  // namespace zk
