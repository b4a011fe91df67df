// join-tournament, get-tournament, claim-tournament.

#include <gtest/gtest.h>

#include "server/features/context.h"
#include "tests/server/ghost_runs.h"
#include "tests/server/server_fixture.h"

namespace zk::server::test {
namespace {

// Plays whole tournaments against the test server through signed requests and checks groups,
// standings and prizes. Configure lowers the group size to three, so four players fill one group
// and open a second. Join and Race wrap the two requests that build up state, and Verified turns a
// signed response into its typed answer. The long test is one sequence: players join before they
// race, and the clock reaches the end before a prize is paid.
class TournamentTest : public ServerFixture {
  protected:
    void Configure(ServerSettings& s) override { s.tournament.groupSize = 3; }
    JoinTournamentResponseDTO Join(const Player& p) {
        return Verified<JoinTournamentResponseDTO>(p, Signed(p, "/dune/join-tournament", TokenDTO{}));
    }
    // Reports one finished race. Time and record both come from 10 + n, so they match each other,
    // and the long test passes a different n for each of its four reports.
    void Race(const Player& p, int order, int participants, int n) {
        MatchCompleteRequestDTO request;
        MatchResultDTO r;
        r.time = TimeFor(10 + n);
        r.order = order;
        r.record = PlausibleRecord(10 + n);
        r.level = LevelDTO{1, 1};
        r.isCompleted = true;
        r.participants = participants;
        request.result.push_back(r);
        EXPECT_EQ(Signed(p, "/dune/match-complete", request).status, 200);
    }
};

TEST_F(TournamentTest, FromJoinToClaim) {
    std::vector<Player> players;
    for (int i = 0; i < 4; ++i) players.push_back(NewPlayer());
    std::vector<JoinTournamentResponseDTO> joined;
    for (auto& p : players) joined.push_back(Join(p));
    const std::string id = joined[0].tournamentId;
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(Login(players[0]).tournamentId, id);
    // Groups of at most three; joining again keeps the group.
    EXPECT_EQ(joined[0].groupId, joined[2].groupId);
    EXPECT_NE(joined[0].groupId, joined[3].groupId);
    // Player 2 is the third to join, so this is the first answer that can list the full group.
    EXPECT_EQ(joined[2].leaderboard.size(), 3U);
    EXPECT_EQ(Join(players[0]).groupId, joined[0].groupId);
    EXPECT_GT(joined[0].endDate, Now());

    // Crowns: player 2 wins twice (6), player 1 once (3), player 0 comes second of four (2).
    Race(players[2], 1, 4, 0);
    Race(players[2], 1, 4, 1);
    Race(players[1], 1, 2, 2);
    Race(players[0], 2, 4, 3);
    GetTournamentRequestDTO get;
    get.tournamentId = id;
    get.groupId = joined[0].groupId;
    auto standings = Verified<JoinTournamentResponseDTO>(players[0], Signed(players[0], "/dune/get-tournament", get));
    ASSERT_EQ(standings.leaderboard.size(), 3U);
    // The order is by crowns, highest first: 6, 3, 2. These places decide the prizes claimed
    // below.
    EXPECT_EQ(standings.leaderboard[0].userId, players[2].id);
    EXPECT_EQ(standings.leaderboard[0].earnedCrown, 6);
    EXPECT_EQ(standings.leaderboard[1].earnedCrown, 3);
    EXPECT_EQ(standings.leaderboard[2].earnedCrown, 2);
    // Another group's member asking with this group's id sees only their own group.
    auto outsider = Verified<JoinTournamentResponseDTO>(players[3], Signed(players[3], "/dune/get-tournament", get));
    EXPECT_EQ(outsider.groupId, joined[3].groupId);
    ASSERT_EQ(outsider.leaderboard.size(), 1U);

    // Claims wait for the end, then pay by final place once.
    EXPECT_EQ(Signed(players[2], "/dune/claim-tournament", get).status, 409);
    // Moves the clock exactly onto endDate, so claims must already be open at that second.
    Advance(standings.endDate - Now());
    // Read after the races and just before the claim, so the difference is the prize alone.
    int goldBefore = Login(players[2]).gold;
    auto claim = Verified<ClaimTournamentResponseDTO>(players[2], Signed(players[2], "/dune/claim-tournament", get));
    EXPECT_EQ(claim.rewardGold, 20000);
    EXPECT_EQ(claim.order, 1);
    EXPECT_EQ(Login(players[2]).gold, goldBefore + 20000);
    // The restart comes between the two claims, so the paid claim must be remembered beyond the
    // running server.
    Restart();
    auto twice = Verified<ClaimTournamentResponseDTO>(players[2], Signed(players[2], "/dune/claim-tournament", get));
    EXPECT_TRUE(twice.success);
    // A repeated claim still succeeds but pays 0, and the gold below stays as it was.
    EXPECT_EQ(twice.rewardGold, 0);
    EXPECT_EQ(Login(players[2]).gold, goldBefore + 20000);
    // Player 0 ended with 2 crowns, the lowest of the three, hence place 3 and the smaller prize.
    auto third = Verified<ClaimTournamentResponseDTO>(players[0], Signed(players[0], "/dune/claim-tournament", get));
    EXPECT_EQ(third.rewardGold, 5000);
    EXPECT_EQ(third.order, 3);

    // A new week brings a new tournament; an unknown id answers an empty one.
    auto next = Join(players[0]);
    EXPECT_NE(next.tournamentId, id);
    EXPECT_FALSE(next.tournamentId.empty());
    // Only the tournament id changes; the request keeps the old group's id.
    get.tournamentId = "no-such-tournament";
    auto unknown = Verified<JoinTournamentResponseDTO>(players[0], Signed(players[0], "/dune/get-tournament", get));
    EXPECT_TRUE(unknown.success);
    EXPECT_TRUE(unknown.tournamentId.empty());
    EXPECT_TRUE(unknown.leaderboard.empty());
}

TEST_F(TournamentTest, CrownsBeforeJoiningDoNotCount) {
    Player p = NewPlayer();
    // First of two would earn 3 crowns after joining, so the 0 below shows that this win was left
    // out.
    Race(p, 1, 2, 0);
    auto joined = Join(p);
    ASSERT_EQ(joined.leaderboard.size(), 1U);
    EXPECT_EQ(joined.leaderboard[0].earnedCrown, 0);
}

}  // namespace
}  // namespace zk::server::test
