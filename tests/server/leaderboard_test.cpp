// get-main-page, get-leaderboard and seasons.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "server/features/context.h"
#include "tests/server/ghost_runs.h"
#include "tests/server/server_fixture.h"

namespace zk::server::test {
namespace {

class LeaderboardTest : public ServerFixture {
  protected:
    void Configure(ServerSettings& s) override {
        s.leaderboard.mainPageRows = 3;
        s.leaderboard.maxPageRows = 4;
    }
    void Win(const Player& player, int times) {
        MatchCompleteRequestDTO request;
        for (int i = 0; i < times; ++i) {
            request.result.push_back(CompletedRace(1, 2, 1, 10 + i));
        }
        EXPECT_EQ(Signed(player, "/dune/match-complete", request).status, 200);
    }
    void SetCountry(const Player& player, const std::string& code) {
        SetCountryRequestDTO request;
        request.country = code;
        EXPECT_EQ(Signed(player, "/dune/set-country", request).status, 200);
    }
    GetLeaderboardResponseDTO Page(const Player& player, int min, int max, const std::string& country = "") {
        GetLeaderboardRequestDTO request;
        request.min = min;
        request.max = max;
        request.country = country;
        return Verified<GetLeaderboardResponseDTO>(player, Signed(player, "/dune/get-leaderboard", request));
    }
    GetMainPageResponseDTO MainPage(const Player& player, const std::string& country = "") {
        GetMainPageRequestDTO request;
        request.country = country;
        return Verified<GetMainPageResponseDTO>(player, Signed(player, "/dune/get-main-page", request));
    }
};

// The top rows are kept as ready text between changes: a later trophy change and a renaming must show, and
// the text written directly must be exactly what the answer record writes.
TEST_F(LeaderboardTest, MainPageFollowsTrophyAndNameChangesAndIsTheRecordsOwnText) {
    Player first = NewPlayer(), second = NewPlayer();
    Win(first, 2);
    Win(second, 1);
    auto before = MainPage(second);
    ASSERT_EQ(before.leaderboard.size(), 2U);
    EXPECT_EQ(before.leaderboard[0]._id, first.id);

    Win(second, 3);  // its first run again (recognised) and two more: 60 against 40, second takes the lead
    auto overtaken = MainPage(second);
    ASSERT_EQ(overtaken.leaderboard.size(), 2U);
    EXPECT_EQ(overtaken.leaderboard[0]._id, second.id);
    EXPECT_EQ(overtaken.leaderboard[0].trophy, 60);
    EXPECT_EQ(overtaken.myTrophy, 60);

    SetNicknameRequestDTO rename;
    rename.nickname = "Renamed42";
    EXPECT_EQ(Signed(first, "/dune/set-nickname", rename).status, 200);
    GetMainPageRequestDTO request;
    auto answer = Signed(second, "/dune/get-main-page", request);
    auto after = Verified<GetMainPageResponseDTO>(second, answer);
    ASSERT_EQ(after.leaderboard.size(), 2U);
    EXPECT_EQ(after.leaderboard[1]._id, first.id);
    EXPECT_EQ(after.leaderboard[1].nickname, "Renamed42");
    EXPECT_EQ(after.leaderboard[1].order, 2);
    EXPECT_EQ(answer.body, ToJson(after));
}

TEST_F(LeaderboardTest, MainPageHasTheTopOfBothBoardsInConsecutiveOrder) {
    std::vector<Player> players;
    for (int i = 0; i < 6; ++i) players.push_back(NewPlayer());
    // Trophies 100, 80, 60, 40, 20, 0; the first three in Germany, the others stay in "us".
    for (int i = 0; i < 6; ++i) Win(players[static_cast<std::size_t>(i)], 5 - i);
    for (int i = 0; i < 3; ++i) SetCountry(players[static_cast<std::size_t>(i)], "DE");

    auto page = MainPage(players[4]);
    ASSERT_TRUE(page.success);
    ASSERT_EQ(page.leaderboard.size(), 3U);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page.leaderboard[static_cast<std::size_t>(i)].order, i + 1);
        EXPECT_EQ(page.leaderboard[static_cast<std::size_t>(i)]._id, players[static_cast<std::size_t>(i)].id);
        EXPECT_EQ(page.leaderboard[static_cast<std::size_t>(i)].trophy, 100 - 20 * i);
        EXPECT_EQ(page.leaderboard[static_cast<std::size_t>(i)].country, "de");
    }
    // players[4] is in "us": 40, 20, 0.
    ASSERT_EQ(page.countryLeaderboard.size(), 3U);
    EXPECT_EQ(page.countryLeaderboard[0]._id, players[3].id);
    EXPECT_EQ(page.countryLeaderboard[0].order, 1);
    EXPECT_EQ(page.countryLeaderboard[2].order, 3);
    EXPECT_EQ(page.myTrophy, 20);
    EXPECT_EQ(page.serverTime, Now());
    EXPECT_GT(page.endDate, Now());
    // Another country's board on request, whatever the case of its code.
    auto german = MainPage(players[4], "DE");
    ASSERT_EQ(german.countryLeaderboard.size(), 3U);
    EXPECT_EQ(german.countryLeaderboard[0]._id, players[0].id);
}

TEST_F(LeaderboardTest, PagesByPosition) {
    std::vector<Player> players;
    for (int i = 0; i < 7; ++i) players.push_back(NewPlayer());
    for (int i = 0; i < 7; ++i) Win(players[static_cast<std::size_t>(i)], 7 - i);
    auto page = Page(players[0], 3, 5);
    ASSERT_EQ(page.leaderboard.size(), 3U);
    EXPECT_EQ(page.leaderboard[0].order, 3);
    EXPECT_EQ(page.leaderboard[0]._id, players[2].id);
    EXPECT_EQ(page.leaderboard[2].order, 5);
    // Clipped to the page limit and to the board's end.
    EXPECT_EQ(Page(players[0], 1, 100).leaderboard.size(), 4U);
    EXPECT_EQ(Page(players[0], 6, 50).leaderboard.size(), 2U);
    EXPECT_TRUE(Page(players[0], 20, 30).leaderboard.empty());
    EXPECT_EQ(Page(players[0], 1, 4, "us").leaderboard.size(), 4U);
    EXPECT_TRUE(Page(players[0], 1, 4, "fr").leaderboard.empty());
    GetLeaderboardRequestDTO bad;
    bad.min = 0;
    bad.max = 5;
    EXPECT_EQ(Signed(players[0], "/dune/get-leaderboard", bad).status, 400);
    bad.min = 5;
    bad.max = 4;
    EXPECT_EQ(Signed(players[0], "/dune/get-leaderboard", bad).status, 400);
}

TEST_F(LeaderboardTest, RankingSurvivesARestart) {
    Player a = NewPlayer(), b = NewPlayer();
    Win(b, 2);
    Win(a, 1);
    Restart();
    auto page = Page(a, 1, 2);
    ASSERT_EQ(page.leaderboard.size(), 2U);
    EXPECT_EQ(page.leaderboard[0]._id, b.id);
    EXPECT_EQ(page.leaderboard[1]._id, a.id);
}

class SeasonTest : public LeaderboardTest {
  protected:
    void Configure(ServerSettings& s) override {
        LeaderboardTest::Configure(s);
        s.leaderboard.seasonLengthSeconds = 3600;
        s.leaderboard.firstSeasonStart = 1798000000 - 600;
        s.leaderboard.seasonResetFloor = 40;
    }
};

TEST_F(SeasonTest, SeasonRollsOverOnceKeepingStandingsAndResettingTrophies) {
    Player top = NewPlayer(), low = NewPlayer();
    Win(top, 5);  // 100
    Win(low, 1);  // 20
    auto before = MainPage(low);
    EXPECT_EQ(before.endDate, 1798000000 - 600 + 3600);
    Advance(3600);
    auto after = MainPage(low);
    EXPECT_EQ(after.endDate, before.endDate + 3600);
    // Above the floor half of the excess goes: 100 → 70; 20 stays.
    ASSERT_EQ(after.leaderboard.size(), 2U);
    EXPECT_EQ(after.leaderboard[0].trophy, 70);
    EXPECT_EQ(after.leaderboard[1].trophy, 20);
    EXPECT_EQ(Login(top).trophy, 70);
    // Asking again, or after a restart, closes nothing twice.
    MainPage(top);
    Restart();
    EXPECT_EQ(MainPage(top).leaderboard[0].trophy, 70);
    auto& ctx = App().Context();
    auto standings = ctx.leaderboardStore.SeasonStandings(1);
    ASSERT_EQ(standings.size(), 2U);
    EXPECT_EQ(standings[0].second, 100);
    EXPECT_TRUE(ctx.leaderboardStore.SeasonStandings(2).empty());
    // A long stop: several ends passed at once still leave one open season around now.
    Advance(5 * 3600);
    auto later = MainPage(top);
    EXPECT_GT(later.endDate, Now());
    EXPECT_LE(later.endDate, Now() + 3600);
}

// Waits (a bounded while) for the server's own timer to make `done` true.
template <typename Done>
bool WaitFor(Done done) {
    for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
}

TEST_F(SeasonTest, SeasonAndTournamentTurnOverOnTimeWithoutARequest) {
    Player top = NewPlayer();
    Win(top, 5);  // 100
    auto& ctx = App().Context();
    auto first = ctx.tournaments.Running(Now());
    ASSERT_TRUE(first.has_value());  // made at start, before anybody joined
    // To the next Monday, with no request on the way: a new tournament week, and the season ended (the
    // time since runs as one season to the end of the current one: halving what is above the floor once).
    Advance(5 * 24 * 3600);
    ASSERT_TRUE(WaitFor([&] {
        auto running = ctx.tournaments.Running(Now());
        return running && running->id != first->id;
    }));
    ASSERT_TRUE(WaitFor([&] { return !ctx.leaderboardStore.SeasonStandings(1).empty(); }));
    EXPECT_EQ(ctx.leaderboardStore.SeasonStandings(1).front().second, 100);
    EXPECT_EQ(ctx.boards.Range("", 1, 1).front().second, 70);
}

// Rollovers that meet (the timer, requests, a second timer after a restart) close each season once.
TEST_F(SeasonTest, RolloversAtOnceAndAcrossARestartCloseEachSeasonOnce) {
    Player top = NewPlayer();
    Win(top, 5);  // 100
    Advance(3600);
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i) threads.emplace_back([this] { RollOver(App().Context()); });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(Login(top).trophy, 70);  // reset once: 100 → 70, not again to 55
    EXPECT_EQ(App().Context().leaderboardStore.SeasonStandings(1).size(), 1U);

    // The next end passes while the server is down: the restart closes it, once, before anything asks.
    App().Stop();
    Advance(3600);
    Restart();
    EXPECT_EQ(App().Context().leaderboardStore.SeasonStandings(2).size(), 1U);
    RollOver(App().Context());
    EXPECT_EQ(Login(top).trophy, 55);
    EXPECT_TRUE(App().Context().leaderboardStore.SeasonStandings(3).empty());
}

}  // namespace
}  // namespace zk::server::test
