// Matchmaking against a scripted backend: the level choice, the search's failure answers, the trophy rule and
// a finished race applied once, then overwritten by the server's totals.
#include "game/match/match_making_controller.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/ui/present/menu_scene_controller.h"
#include "tests/game/profile/profile_fixture.h"
#include "tests/support/match_controllers.h"

namespace zk {
namespace {

using testing_support::OpponentsAnswer;

// The links that would lead to crowns, the tournament and the scenes end in plain members here, so
// a test reads the effects of a match from numbers and lists.
class MatchMakingTest : public testing_support::ProfileFixture {
  protected:
    std::unique_ptr<testing_support::MatchControllers> matching;
    MatchMakingController* match = nullptr;
    SyncController* sync = nullptr;
    std::vector<std::string> scenes;
    // Sums the crowns added on the device; the level sent by the server is kept apart in
    // `serverCrownLevel`.
    int crownLevel = 0;
    int tournamentPoints = 0;
    // -1 means that no answer has brought a crown level yet.
    int serverCrownLevel = -1;

    void SetUp() override {
        ProfileFixture::SetUp();
        user->GetUserFromLocalData();
        SyncController::Links syncLinks;
        syncLinks.setCrownLevel = [this](int level) { serverCrownLevel = level; };
        sync = &client.AddSync(std::move(syncLinks));
        MatchMakingController::Links links;
        // The crown table's shape: more for better places, none for a race alone.
        links.crownAmountForRace = [](int order, int participants) {
            return participants < 2 ? 0 : order == 1 ? 3 : order == 2 ? 1 : 0;
        };
        links.addCrowns = [this](int crowns) { crownLevel += crowns; };
        links.addTournamentPoints = [this](int points) { tournamentPoints += points; };
        links.openScene = [this](const std::string& scene) { scenes.push_back(scene); };
        matching = std::make_unique<testing_support::MatchControllers>(client, *store, random, std::move(links));
        match = &matching->match;
        // Both are static and outlive a test, so they are reset or one test's result would leak
        // into the next.
        MenuSceneController::DeltaTrophy = 0;
        MenuSceneController::ShowRankUpCelebration = false;
    }

    // Starts a search; the answer is left pending.
    std::vector<bool> Search(int participants, int forLevel = -1) {
        // The callbacks of all searches append to this one list. Clearing it before each search
        // makes an answer to an older search visible as an entry of its own.
        results.clear();
        match->FindOpponents([this](bool ok) { results.push_back(ok); }, participants, forLevel);
        return results;
    }
    void StartFoundMatch(int participants) {
        Search(participants);
        // The player is one of the participants, so a race of four needs three opponents.
        AnswerSigned(OpponentsAnswer(participants - 1));
        ASSERT_EQ(results, std::vector<bool>{true});
        match->StartMatch();
        ASSERT_TRUE(user->IsUserInGame());
    }

    std::vector<bool> results;
};

TEST_F(MatchMakingTest, TheRandomLevelNeverRepeatsThePreviousOneAndAChosenLevelIsTaken) {
    std::set<int> seen;
    // 0 lies outside the random range, so the first search is free to pick any level.
    int previous = 0;
    // None of these searches is answered: the level is fixed when the request is made, and
    // `pending.back()` is the newest request.
    for (int i = 0; i < 200; ++i) {
        Search(4);
        int level = match->GetLevelInfo().id;
        ASSERT_NE(level, previous) << "search " << i;
        ASSERT_GE(level, 1);
        ASSERT_LE(level, MatchMakingController::MAX_LEVEL);
        EXPECT_EQ(match->GetLoadedLevel(), "Levels/Level" + std::to_string(level));
        EXPECT_GE(match->GetLevelInfo().version, 1);
        // What the backend is asked for is the level chosen.
        auto body = nlohmann::json::parse(http.pending.back().request.body);
        EXPECT_EQ(body["level"]["id"], level);
        EXPECT_EQ(body["participants"], 4);
        seen.insert(level);
        previous = level;
    }
    // All eight levels turn up, so excluding the previous one does not shut out any level for
    // good.
    EXPECT_EQ(seen.size(), 8u);

    // A chosen level is used even when it equals the previous one (the development page).
    Search(4, previous);
    EXPECT_EQ(match->GetLevelInfo().id, previous);
}

TEST_F(MatchMakingTest, AFailedSearchReportsFalseLeavesNoOpponentsAndStartsNoRace) {
    for (const testing_support::BackendAnswer& c : testing_support::BadOpponentAnswers(4)) {
        SCOPED_TRACE(c.name);
        Search(4);
        Deliver(c);
        EXPECT_EQ(results, std::vector<bool>{false});
        EXPECT_FALSE(match->GetOpponents().has_value());
        // Without opponents StartMatch has to do nothing. The loop reuses one controller, so each
        // bad answer must also leave it fit for the next search.
        match->StartMatch();
        EXPECT_FALSE(user->IsUserInGame());
        EXPECT_TRUE(scenes.empty());
    }
}

TEST_F(MatchMakingTest, AFoundMatchStartsUnlessCancelledAndOnlyTheLatestSearchCounts) {
    Search(4);
    // Two requests are now pending and are answered in the order they were sent, so the next
    // answer belongs to the search for four.
    Search(8);  // the player searched again before the first answer came
    AnswerSigned(OpponentsAnswer(3));
    EXPECT_EQ(results, std::vector<bool>{false});  // the older search's answer is not taken
    EXPECT_FALSE(match->GetOpponents().has_value());
    results.clear();
    // A race of eight has room for seven opponents besides the player, so two of the nine are cut.
    AnswerSigned(OpponentsAnswer(9));  // more than asked for: the race takes the first seven
    EXPECT_EQ(results, std::vector<bool>{true});
    ASSERT_TRUE(match->GetOpponents().has_value());
    EXPECT_EQ(match->GetOpponents()->size(), 7u);

    // The mark stops exactly one start: the first StartMatch uses it up and opens no scene, and
    // the second one starts the same match with the opponents already found.
    match->CancelFirstMatchWillStart();
    match->StartMatch();
    EXPECT_TRUE(scenes.empty());
    EXPECT_FALSE(user->IsUserInGame());
    EXPECT_FALSE(match->IsMatchCanceled());

    match->StartMatch();
    EXPECT_EQ(scenes, std::vector<std::string>{"GameplayScene"});
    EXPECT_TRUE(user->IsUserInGame());
    EXPECT_EQ(user->GetLastPlayedLevel(), std::to_string(match->GetLevelInfo().id));
    // InGame is on disk before the race scene opens: a killed race is punished at the next start.
    EXPECT_NE(store->GetString("current_user").find("\"InGame\":true"), std::string::npos);
}

TEST_F(MatchMakingTest, ACancelMarkLeftByAFailedSearchDoesNotSwallowTheNextMatch) {
    Search(4);
    // The search fails before any StartMatch can use up the mark, so the next search has to clear
    // it.
    match->CancelFirstMatchWillStart();
    http.Fail();
    StartFoundMatch(4);
    EXPECT_EQ(scenes.size(), 1u);
}

TEST_F(MatchMakingTest, TheTrophyRuleDependsOnThePlaceAloneAndNeverGoesBelowZero) {
    struct Case {
        int trophy, place, expected, winSequence;
    };
    // First place gives 20, second 10, third costs 10 and a lower place 20. The loss stops at
    // zero: 5 - 10 and 15 - 20 both end at 0.
    const Case cases[] = {{100, 1, 120, 3}, {100, 2, 110, 0}, {100, 3, 90, 0}, {100, 4, 80, 0},
                          {100, 8, 80, 0},  {5, 3, 0, 0},     {0, 4, 0, 0},    {15, 8, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.trophy << " trophies, place " << c.place);
        user->SetUserTrophy(c.trophy);
        // Puts the sequence at exactly two wins in each case, so a win must make it 3 and any
        // other place must reset it to 0.
        user->ResetUserWinSequence();
        user->IncreaseUserWinSequence();
        user->IncreaseUserWinSequence();
        EXPECT_EQ(match->CalculateTrophy(c.place), c.expected);
        EXPECT_EQ(user->GetUserWinSequenceCount(), c.winSequence);
        EXPECT_EQ(user->GetUserTrophy(), c.trophy);  // the caller sets the count
    }
}

TEST_F(MatchMakingTest, AFinishedRaceIsAppliedOnceByPlaceArenaAndVideo) {
    // The arena follows from the trophies after the race: 190 + 20 is 210, past 200, so the winner
    // gets 50 rather than 40. The celebration also needs a new personal best, which a former
    // maximum of 250 rules out. A watched video doubles the gold, 30 to 60, but neither trophies
    // nor crowns.
    struct Case {
        int trophy, maxTrophy, place, participants;
        bool video;
        int expectedTrophy, gold, crowns;
        bool rankUp;
    };
    // Arena 1 pays 40/30/20/10 among four and 40/10 between two; arena 2 (from 200) pays 50 to the winner.
    const Case cases[] = {
        {100, 100, 2, 4, false, 110, 30, 1, false}, {100, 100, 2, 4, true, 110, 60, 1, false},
        {5, 40, 3, 4, false, 0, 20, 0, false},      {0, 0, 4, 4, false, 0, 10, 0, false},
        {100, 100, 2, 2, false, 110, 10, 1, false}, {190, 190, 1, 4, false, 210, 50, 3, true},
        {190, 250, 1, 4, false, 210, 50, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.trophy << " trophies, place " << c.place << " of " << c.participants
                                          << (c.video ? " with video" : ""));
        user->SetUserTrophy(c.trophy);
        user->SetUserMaxReachedTrophy(c.maxTrophy);
        user->SetGold(1000);
        // Starts above zero, so the check can tell adding to the day's gold from overwriting it.
        user->SetDailyReceivedGold(5);
        crownLevel = tournamentPoints = 0;
        MenuSceneController::ShowRankUpCelebration = false;
        // Results of earlier cases stay queued because their uploads fail, so the check compares
        // growth rather than size.
        std::size_t queued = sync->Queue().size();
        StartFoundMatch(c.participants);

        // The repeated call must leave no trace: counted twice, the first case would end at 120
        // trophies and two queue entries.
        match->OnMatchEnded(c.place, c.video, R"({"v":1})", 4512, 2, c.participants);
        match->OnMatchEnded(c.place, c.video, R"({"v":1})", 4512, 2, c.participants);  // a second tap

        EXPECT_EQ(user->GetUserTrophy(), c.expectedTrophy);
        EXPECT_EQ(user->GetGold(), 1000 + c.gold);
        EXPECT_EQ(user->GetDailyReceivedGold(), 5 + c.gold);
        EXPECT_EQ(crownLevel, c.crowns);
        EXPECT_EQ(tournamentPoints, c.crowns);
        // This is the change really applied: third place with 5 trophies shows -5, not the rule's
        // -10.
        EXPECT_EQ(MenuSceneController::DeltaTrophy, c.expectedTrophy - c.trophy);
        EXPECT_EQ(MenuSceneController::ShowRankUpCelebration, c.rankUp);
        EXPECT_EQ(user->GetUserMaxReachedTrophy(), std::max(c.maxTrophy, c.expectedTrophy));
        EXPECT_FALSE(user->IsUserInGame());
        ASSERT_EQ(sync->Queue().size(), queued + 1);
        const MatchResultSaveDTO& saved = sync->Queue().back();
        EXPECT_EQ(saved.MyOrder, c.place);
        EXPECT_EQ(saved.IsVideoWatched, c.video);
        EXPECT_TRUE(saved.IsCompleted);
        EXPECT_EQ(saved.Level.id, match->GetLevelInfo().id);
        EXPECT_EQ(saved.ParticipantCount, c.participants);
        while (!http.pending.empty()) http.Fail();  // the upload stays queued; the next case searches afresh
    }
}

TEST_F(MatchMakingTest, TheServersTotalsOverwriteTheLocalChange) {
    user->SetUserTrophy(100);
    user->SetGold(1000);
    StartFoundMatch(4);
    match->OnMatchEnded(1, false, R"({"v":1})", 3000, 0, 4);
    // The local result shows before the server has answered: 100 + 20 trophies and 1,000 + 40 gold
    // for a win in arena 1.
    EXPECT_EQ(user->GetUserTrophy(), 120);
    EXPECT_EQ(user->GetGold(), 1040);
    ASSERT_TRUE(PendingIs("match-complete"));
    // The totals differ slightly from the local ones on purpose of the check: 118 and 1,035 must
    // replace 120 and 1,040, not be added to them.
    AnswerSigned(R"({"salt":"77","success":true,"trophy":118,"gold":1035,"crownLevel":7})");
    EXPECT_EQ(user->GetUserTrophy(), 118);
    EXPECT_EQ(user->GetGold(), 1035);
    EXPECT_EQ(serverCrownLevel, 7);
    // The result leaves the queue once its answer has been taken, so it is not uploaded again.
    EXPECT_TRUE(sync->Queue().empty());
}

TEST_F(MatchMakingTest, TheTutorialRaceNeedsNoBackendAndPaysTrophiesOnly) {
    user->SetUserTrophy(0);
    user->SetGold(0);
    // Starts straight away without a search. Level id 0 lies outside the random choice, which
    // begins at 1.
    match->StartFirstGameplayTutorial();
    EXPECT_TRUE(http.pending.empty());
    EXPECT_TRUE(match->IsPlayingTutorialLevel());
    EXPECT_EQ(match->GetLoadedLevel(), "Levels/TutorialLevel");
    EXPECT_EQ(match->GetLevelInfo().id, 0);
    EXPECT_EQ(match->GetLevelInfo().version, 1);
    EXPECT_TRUE(user->IsUserInGame());
    EXPECT_EQ(scenes, std::vector<std::string>{"GameplayScene"});

    // One participant means that the crown link returns 0, and the tutorial pays no gold, which
    // leaves the 20 trophies of a first place.
    match->OnMatchEnded(1, false, "", 2000, 0, 1);
    EXPECT_FALSE(match->IsPlayingTutorialLevel());
    EXPECT_EQ(user->GetUserTrophy(), 20);
    EXPECT_EQ(user->GetGold(), 0);
    EXPECT_EQ(crownLevel, 0);
    // The id stays readable after the race, when the tutorial flag is already down.
    EXPECT_EQ(match->LastPlayedLevelId(), 0);
}

}  // namespace
}  // namespace zk
