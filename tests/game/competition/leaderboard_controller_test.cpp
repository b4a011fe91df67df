// The leaderboard controller through the backend client: the main page and its retries, pages, clearing.

#include "game/competition/leaderboard_controller.h"

#include <nlohmann/json.hpp>

#include "tests/game/profile/profile_fixture.h"

namespace zk {
namespace {

// Drives the controller with hand-made answers and no popup, so retries and paging are seen
// without any view asking for pages by itself.
class LeaderboardControllerTest : public testing_support::ProfileFixture {
  protected:
    LeaderboardController* board = nullptr;

    void SetUp() override {
        ProfileFixture::SetUp();
        user->GetUserFromLocalData();
        board = &network->Owner().AddComponent<LeaderboardController>();
        // The clock is passed as a function, so the controller reads the fixture's deviceUtc at
        // the time it needs it.
        board->Init({network, user, [this] { return deviceUtc; }});
    }
    // Trophies fall by one for each rank: with topTrophy 1000, rank 15 has 985. A test can thus
    // pick a trophy count that ties with a known rank.
    static std::string Rows(int first, int last, int topTrophy) {
        nlohmann::json rows = nlohmann::json::array();
        for (int order = first; order <= last; ++order) {
            rows.push_back({{"_id", "p" + std::to_string(order)},
                            {"order", order},
                            {"nickname", "P" + std::to_string(order)},
                            {"trophy", topTrophy - order},
                            {"country", "FR"}});
        }
        return rows.dump();
    }
    // Sends 30 global and 3 country rows. With the player's own row merged in, the lists hold 31
    // and 4, so the next pages start at ranks 32 and 5.
    void AnswerMainPage(int myTrophy, int serverTime, int endDate) {
        AnswerSigned(R"({"salt":"77","success":true,"endDate":)" + std::to_string(endDate) + R"(,"leaderboard":)" +
                     Rows(1, 30, 1000) + R"(,"countryLeaderboard":)" + Rows(1, 3, 1000) + R"(,"myTrophy":)" +
                     std::to_string(myTrophy) + R"(,"serverTime":)" + std::to_string(serverTime) + "}");
    }
    void AnswerPage(int first, int last) {
        AnswerSigned(R"({"salt":"77","success":true,"leaderboard":)" + Rows(first, last, 1000) + "}");
    }
    // Counts main page requests alone, as other kinds may be waiting in the same queue.
    int MainPageRequests() const {
        int n = 0;
        for (const auto& p : http.pending) n += p.request.url.ends_with("get-main-page") ? 1 : 0;
        return n;
    }
};

// Failures at 0, 1, 3 and 7 seconds show waits of 1, 2 and 4 seconds between requests.
TEST_F(LeaderboardControllerTest, AFailedMainPageIsAskedForAgainAfterDoublingWaits) {
    Frame();
    board->GetCurrentLeaderboard("");
    std::vector<double> sent;
    // The window of 7.5 seconds takes in the request at 7 and ends well before the next one, which
    // is due 8 seconds later.
    for (double end = GameTime() + 7.5; GameTime() < end; Frame()) {
        if (PendingIs("get-main-page")) {
            sent.push_back(GameTime());
            http.Fail();
        }
    }
    ASSERT_EQ(sent.size(), 4u);
    const double expected[] = {0, 1, 3, 7};
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_NEAR(sent[i] - sent[0], expected[i], 0.05) << i;
    // The value is doubled once a wait has been taken from it: four failures turn 1 into 16, while
    // the wait now running is the 8 before it.
    EXPECT_EQ(board->RequestWaitTime(), 16.0f);
    while (!PendingIs("get-main-page")) Frame();
    AnswerMainPage(985, deviceUtc - 100, deviceUtc + 3600);
    EXPECT_TRUE(board->CurrentLeaderboardAvailable);
    // A good answer resets the wait, so a later failure starts again from one second.
    EXPECT_EQ(board->RequestWaitTime(), 1.0f);
    EXPECT_EQ(user->GetUserTrophy(), 985);
    EXPECT_EQ(board->MyGlobalOrder(), 15) << "placed before the row of as many trophies";
    EXPECT_EQ(board->GetGlobalLeaderboardCount(), 31);
    EXPECT_EQ(board->GetLocalLeaderboardCount(), 4);
    EXPECT_EQ(board->MyLocalOrder(), 4);
    // The device clock is 100 seconds ahead of the server and the season ends 3600 seconds after
    // device time, so 3600 + 100 seconds remain.
    EXPECT_EQ(board->GetLeaderboardRemainingTime(), 3700) << "the season end is in server time";
}

// The global and country lists share one request slot. While the first page is pending, both the
// country request and the repeated global one are ignored, not queued.
TEST_F(LeaderboardControllerTest, OnePageRequestAtATimeForBothListsAndAFailedOneCanBeRepeated) {
    board->GetCurrentLeaderboard("");
    AnswerMainPage(0, deviceUtc, deviceUtc + 60);
    board->GetMoreGlobalLeaderboard(32, 131);
    board->GetMoreLocalLeaderboard(5, 104);
    board->GetMoreGlobalLeaderboard(32, 131);
    ASSERT_EQ(http.pending.size(), 1u);
    auto request = nlohmann::json::parse(http.pending.front().request.body);
    EXPECT_EQ(request["min"], 32);
    EXPECT_EQ(request["max"], 131);
    EXPECT_EQ(request["country"], "") << "the global list names no country";
    http.Fail();
    EXPECT_FALSE(board->IsGettingMoreItem());
    EXPECT_EQ(board->MaxReceivedGlobalOrder(), 31) << "a failed page stores nothing";

    // Has to be asked for again here, because the earlier call was dropped while the global page
    // was pending.
    board->GetMoreLocalLeaderboard(5, 104);
    request = nlohmann::json::parse(http.pending.front().request.body);
    EXPECT_EQ(request["country"], user->GetCountryCode());
    AnswerPage(5, 104);
    EXPECT_EQ(board->MaxReceivedLocalOrder(), 104);
    EXPECT_EQ(board->GetLocalPlayer(50)->Id, "p50");
    // The country page leaves the global list at its 31 rows.
    EXPECT_EQ(board->GetGlobalLeaderboardCount(), 31);
}

// Clearing does not take a sent request out of the queue, so its answer still arrives and has to
// be recognised as belonging to the old list.
TEST_F(LeaderboardControllerTest, AnswersToRequestsSentBeforeAClearAreDropped) {
    board->GetCurrentLeaderboard("");
    board->ClearLeaderboard();  // the popup closed before the answer came
    AnswerMainPage(10, deviceUtc, deviceUtc + 60);
    EXPECT_FALSE(board->CurrentLeaderboardAvailable);
    EXPECT_EQ(board->GetGlobalLeaderboardCount(), 0);

    board->GetCurrentLeaderboard("");
    http.Fail();
    board->ClearLeaderboard();
    // Ten seconds of frames, far beyond the one second after which the failed request would be
    // repeated.
    for (int i = 0; i < 100; ++i) Frame(0.1);
    EXPECT_EQ(MainPageRequests(), 0) << "a cleared list stops retrying";

    // Asking again after a clear works as on a new list; the drop applies to older answers only.
    board->GetCurrentLeaderboard("");
    AnswerMainPage(10, deviceUtc, deviceUtc + 60);
    board->GetMoreGlobalLeaderboard(32, 131);
    board->ClearLeaderboard();
    AnswerPage(32, 131);
    EXPECT_EQ(board->GetGlobalLeaderboardCount(), 0);
    EXPECT_FALSE(board->IsGettingMoreItem()) << "the late answer still ends the request";
}

}  // namespace
}  // namespace zk
