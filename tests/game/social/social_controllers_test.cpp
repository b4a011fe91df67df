// FacebookController and FriendsController on the profile controllers with a scripted backend and a
// stand-in social network: the sign-in state rules, the sign-in flow and its failures, events sent before
// the network has initialised, the friends answer's clean-up and ranking, and the friend leaderboard order.

#include <gtest/gtest.h>

#include <deque>

#include "common/wire/social_dto.h"
#include "engine/core/game_object.h"
#include "game/social/facebook_controller.h"
#include "game/social/friend_leaderboard.h"
#include "game/social/friends_controller.h"
#include "tests/game/profile/profile_fixture.h"

namespace zk {
namespace {

// A social network whose answers the test gives, in order, on the next frame of its choosing.
class ScriptedSocialNetwork final : public SocialNetworkService {
  public:
    // Only keeps the callback. The test sets `initialized` and runs the callbacks itself, so it
    // decides when the network becomes ready.
    void Initialize(std::function<void(bool)> done) override { initializing.push_back(std::move(done)); }
    bool IsInitialized() const override { return initialized; }
    bool IsLoggedIn() const override { return signedIn; }
    // The token is built from the account, "1001" giving "token-of-1001", so a test can tell whose
    // token was sent. Signed out, it is empty even though `userId` keeps its last value.
    std::string AccessToken() const override { return signedIn ? "token-of-" + userId : std::string(); }
    void LogIn(std::vector<std::string> permissions, std::function<void(SocialLoginResult)> done) override {
        askedPermissions = std::move(permissions);
        logins.push_back(std::move(done));
    }
    void LogOut() override {
        signedIn = false;
        ++logouts;
    }
    void GraphRequest(std::string query, std::function<void(SocialGraphResult)> done) override {
        queries.push_back({std::move(query), std::move(done)});
    }
    // The one request that isn't queued: it is refused on the spot, before the call returns.
    void AppRequest(std::string, std::function<void(bool, std::string)> done) override {
        if (done) done(false, "{}");
    }

    // Answers the oldest sign-in: as `id`, or cancelled when `id` is empty.
    void AnswerLogin(const std::string& id) {
        // The callback is taken off the queue before it runs, so it may start another sign-in
        // without upsetting the entry being answered. A sign-in must be waiting, since front() on
        // an empty deque is undefined.
        auto done = std::move(logins.front());
        logins.pop_front();
        SocialLoginResult result;
        if (id.empty()) {
            result.cancelled = true;
        } else {
            // The session is set before the callback runs, so code that asks IsLoggedIn or
            // AccessToken from inside it sees the new account. AccessToken below needs both fields
            // as well.
            signedIn = true;
            userId = id;
            result.success = true;
            result.userId = id;
            result.accessToken = AccessToken();
        }
        done(result);
    }
    void AnswerQuery(bool success, const std::string& body) {
        // The query's text is dropped here, so a test that cares about it must read
        // `queries.front().first` before answering.
        auto [query, done] = std::move(queries.front());
        queries.pop_front();
        done({success, success ? "" : "failed", body, {}});
    }

    bool initialized = false;
    bool signedIn = false;
    std::string userId;
    int logouts = 0;
    std::vector<std::string> askedPermissions;
    std::vector<std::function<void(bool)>> initializing;
    std::deque<std::function<void(SocialLoginResult)>> logins;
    std::deque<std::pair<std::string, std::function<void(SocialGraphResult)>>> queries;
};

class SocialControllersTest : public testing_support::ProfileFixture {
  protected:
    void SetUp() override {
        // The base fixture goes first, because the lines below use its user, engine and network.
        ProfileFixture::SetUp();
        user->GetUserFromLocalData();
        GameObject& hub = engine->CreateObject("SocialHub");
        // Both components are created before either Init, since each is handed a pointer to the
        // other.
        facebook = &hub.AddComponent<FacebookController>();
        friends = &hub.AddComponent<FriendsController>();
        // The members are filled by position. The event sink records into `events`, so tests see
        // just what would go out; the last slot stays empty, which leaves purchases without a
        // sink.
        facebook->Init(
            {user,
             friends,
             network,
             &sdk,
             [this](std::string_view name, const AnalyticsParameters& parameters, std::optional<double> valueToSum) {
                 events.push_back({std::string(name), parameters, valueToSum});
             },
             {}});
        // The player's id is passed as a function, so it is read when it is needed and follows the
        // record if that changes.
        friends->Init({network, facebook, [this] { return user->GetUserId(); }});
    }
    // Signs in as social account `id`; the callback's answer is kept in `answers`.
    void StartSignIn(const std::string& id) {
        facebook->SigninToFacebook([this](bool success, const FbConnectResponseDTO* response) {
            // An empty optional stands for a failed sign-in. The size of `answers` thus tells how
            // often the callback ran, and the entry tells how it ended.
            answers.push_back(success && response ? std::optional<std::string>(response->userId) : std::nullopt);
        });
        // The network answers at once, so on return a successful sign-in is waiting for the
        // backend and a cancelled one is over.
        sdk.AnswerLogin(id);
    }

    // Frames of 0.02 s for `seconds`.
    void Frames(double seconds) {
        // 0.9 s comes to about 45 frames. The sum of 0.02 steps isn't exact, so tests should keep
        // clear of the very edge of a delay.
        for (double t = 0; t < seconds; t += 0.02) Frame();
    }

    struct SentEvent {
        std::string name;
        AnalyticsParameters parameters;
        std::optional<double> valueToSum;
    };
    ScriptedSocialNetwork sdk;
    FacebookController* facebook = nullptr;
    FriendsController* friends = nullptr;
    std::vector<SentEvent> events;
    std::vector<std::optional<std::string>> answers;
};

TEST_F(SocialControllersTest, SignedInNeedsBothTheNetworksSessionAndTheRecordsFlag) {
    const struct {
        bool session;
        bool flag;
        bool loggedIn;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    // All four combinations run on the same controller, so the answer has to follow the current
    // state and can't be remembered from the row before.
    for (const auto& c : cases) {
        sdk.signedIn = c.session;
        user->SetIsFbLoggedIn(c.flag);
        EXPECT_EQ(facebook->IsLoggedIn(), c.loggedIn) << "session " << c.session << ", flag " << c.flag;
    }
}

TEST_F(SocialControllersTest, ASignInConnectsToTheBackendAndSetsTheRecordsFlag) {
    StartSignIn("1001");
    EXPECT_EQ(sdk.askedPermissions, (std::vector<std::string>{"public_profile", "user_friends"}));
    ASSERT_TRUE(PendingIs("fb-connect"));
    // The body is read while the request is still pending, before the answer below takes it off
    // the list.
    const auto sent = nlohmann::json::parse(http.pending.front().request.body);
    EXPECT_EQ(sent["fbId"], "1001");
    EXPECT_EQ(sent["accessToken"], "token-of-1001");
    FbConnectResponseDTO answer;
    answer.salt = "77";
    answer.success = true;
    // Deliberately unlike the social id "1001": the callback has to report the game's user id from
    // the answer, not the id that was sent.
    answer.userId = "other-player";
    answer.nickname = "Racer";
    answer.trophy = 300;
    AnswerSigned(ToJson(answer));
    // The answer reaches the controller in the next frame, so nothing may be checked before this.
    Frame();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "other-player");
    EXPECT_TRUE(user->GetIsFbLoggedIn());
    EXPECT_EQ(facebook->AccessTokenString, "token-of-1001");
    EXPECT_TRUE(facebook->IsLoggedIn());
}

TEST_F(SocialControllersTest, ACancelledOrRefusedSignInLeavesTheRecordSignedOut) {
    // The empty id makes the scripted network report a cancel.
    StartSignIn("");
    EXPECT_TRUE(http.pending.empty()) << "nothing goes to the backend after a cancel";
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);

    // Filled in first so that its clearing at the end can be seen; an empty picture would pass
    // without any clean-up.
    user->ProfilePicture = "picture";
    StartSignIn("1001");
    ASSERT_TRUE(PendingIs("fb-connect"));
    http.AnswerStatus(403, R"({"success": false})");  // a token the server does not trust
    Frame();
    // The cancelled attempt left the first entry, so the refusal must add exactly one more.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1]);
    EXPECT_FALSE(sdk.signedIn) << "the network is signed out again";
    // By now the network had accepted the sign-in, so a refusal by the backend has to undo it. One
    // logout shows that this happens once, and that the cancel before it caused none.
    EXPECT_EQ(sdk.logouts, 1);
    EXPECT_FALSE(user->GetIsFbLoggedIn());
    EXPECT_FALSE(facebook->IsLoggedIn());
    EXPECT_TRUE(user->ProfilePicture.empty());
}

TEST_F(SocialControllersTest, EventsBeforeTheNetworkIsReadyGoOutOnceWhenItIs) {
    facebook->LogAchievedLevelEvent("120");
    // One event without a value and one with 7, so the queue has to keep order, parameters and
    // value alike.
    facebook->CustomEvent("segment", {{"segmentId", "7"}}, 7);
    EXPECT_TRUE(events.empty());
    ASSERT_FALSE(sdk.initializing.empty());
    // The flag comes before the callbacks, so a controller that asks IsInitialized while handling
    // one gets the same answer as the callback gives.
    sdk.initialized = true;
    // The list is emptied before the loop, so a callback that calls Initialize again adds to a
    // fresh list and not to the one being walked.
    for (auto& done : std::exchange(sdk.initializing, {})) done(true);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "fb_mobile_level_achieved");
    EXPECT_EQ(events[0].parameters, (AnalyticsParameters{{"fb_level", std::string("120")}}));
    EXPECT_EQ(events[1].name, "segment");
    EXPECT_EQ(events[1].valueToSum, 7.0);
    facebook->LogPurchasedEvent(1, "zipkart.gold1", "zipkart.gold1", "USD", 0.99);  // no purchase sink: no event
    facebook->CustomEvent("later", {});
    // Two queued events plus "later" make three. The purchase adds nothing, and the queued ones
    // aren't sent again.
    EXPECT_EQ(events.size(), 3u) << "sent at once now";
}

TEST_F(SocialControllersTest, TheFriendsAnswerIsCleanedAndRankedBeforeItIsShown) {
    sdk.signedIn = true;
    bool result = false;
    friends->InitFriends([&](bool ok) { result = ok; });
    ASSERT_EQ(sdk.queries.size(), 1u);
    EXPECT_EQ(sdk.queries.front().first, "me/friends");
    sdk.AnswerQuery(true, R"({"data": [{"id": "a"}, {"id": "b"}, {"id": "c"}]})");
    ASSERT_TRUE(PendingIs("get-friends"));
    // The ids from the network's answer go on to the backend in the same order.
    EXPECT_EQ(nlohmann::json::parse(http.pending.front().request.body)["friendFbIds"],
              nlohmann::json::array({"a", "b", "c"}));
    GetFriendsResponseDTO answer;
    answer.salt = "77";
    answer.success = true;
    // Of the six entries, the player, the stranger and the second Ann drop out. That leaves Ann
    // 100, Ben 200 and Cleo 100, and sorting by trophies gives Ben, Ann, Cleo. Ann stays ahead of
    // Cleo only if the sort is stable.
    answer.friends = {{"u-a", "a", "Ann", 100},      {user->GetUserId(), "c", "Me", 500},  // the player itself
                      {"u-x", "x", "Stranger", 900},                            // an id the network did not list
                      {"u-b", "b", "Ben", 200},      {"u-a", "a", "Ann", 100},  // twice
                      {"u-c", "c", "Cleo", 100}};
    AnswerSigned(ToJson(answer));
    Frame();
    EXPECT_TRUE(result);
    EXPECT_TRUE(friends->IsInitCompleted);
    std::vector<std::string> names;
    for (const auto& f : friends->FriendsList) names.push_back(f->Nickname);
    EXPECT_EQ(names, (std::vector<std::string>{"Ben", "Ann", "Cleo"})) << "equal trophies keep the answer's order";

    // The pictures come one friend after the other, a failed one asked again a second later.
    ASSERT_EQ(sdk.queries.size(), 1u);
    // Ben comes first because the pictures follow the ranked list, not the order of the answer.
    EXPECT_EQ(sdk.queries.front().first, "b/picture?height=100");
    sdk.AnswerQuery(false, "");
    // The two waits lie on either side of the one-second delay: nothing has been asked at about
    // 0.9 s, and at about 1.1 s the same picture is asked for again.
    Frames(0.9);
    EXPECT_TRUE(sdk.queries.empty());
    Frames(0.2);
    ASSERT_EQ(sdk.queries.size(), 1u);
    EXPECT_EQ(sdk.queries.front().first, "b/picture?height=100");

    // A second build in this run asks the backend only; a sign-out forgets everything.
    friends->InitFriends({});
    // The one query left is Ben's picture, still unanswered; another "me/friends" would make it
    // two.
    EXPECT_EQ(sdk.queries.size(), 1u) << "no new network query";
    EXPECT_TRUE(PendingIs("get-friends"));
    facebook->LogoutToFacebook();
    EXPECT_TRUE(friends->FriendsList.empty());
    EXPECT_FALSE(friends->IsInitCompleted);
}

TEST_F(SocialControllersTest, AFailedFriendsQueryAnswersFalse) {
    sdk.signedIn = true;
    // The network call itself succeeds each time and only the body is unusable: no JSON, "data"
    // that is not a list, and no "data" at all.
    for (const char* body : {"not json", R"({"data": 5})", R"({"error": "x"})"}) {
        std::optional<bool> result;
        friends->InitFriends([&](bool ok) { result = ok; });
        sdk.AnswerQuery(true, body);
        // No frame runs in between, so the failure must be reported within the network's own
        // callback. The optional tells an answer of false from no answer at all.
        EXPECT_EQ(result, false) << body;
        EXPECT_TRUE(http.pending.empty()) << body;
    }
}

TEST(FriendLeaderboardTest, ThePlayerStandsBeforeTheFirstFriendWithNoMoreTrophies) {
    auto friendsWith = [](const std::vector<int>& trophies) {
        std::vector<FriendPtr> list;
        // The nickname is made from the trophies, 300 giving "f300", so the expected rows can be
        // read as numbers.
        for (int t : trophies) list.push_back(std::make_shared<Friend>(Friend{"", "", "f" + std::to_string(t), t, {}}));
        return list;
    };
    const struct {
        std::vector<int> friends;
        int mine;
        std::vector<std::string> rows;  // nicknames in order; "me" for the player
    } cases[] = {
        {{}, 50, {"me"}},
        {{300, 200, 100}, 200, {"f300", "me", "f200", "f100"}},
        {{300, 200}, 100, {"f300", "f200", "me"}},
        {{300, 200}, 400, {"me", "f300", "f200"}},
        {{300, 250, 100}, 260, {"f300", "me", "f250", "f100"}},
    };
    for (const auto& c : cases) {
        // With friends 300, 200, 100 and 200 of one's own, the first friend with no more is f200,
        // so "me" goes in second, ahead of the tie. With 100 against 300 and 200 there is no such
        // friend, and "me" ends up last.
        const auto rows = FriendLeaderboardRows(friendsWith(c.friends), c.mine, "me");
        std::vector<std::string> names;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            names.push_back(rows[i].nickname);
            // Ranks count from 1 and run on without a gap or a shared place, even where trophies
            // are equal.
            EXPECT_EQ(rows[i].order, static_cast<int>(i) + 1);
            EXPECT_EQ(rows[i].isMe, rows[i].nickname == "me");
            // The player's row has no friend behind it, so code that draws the rows must check
            // `isMe` before using `friendEntry`.
            EXPECT_EQ(rows[i].friendEntry == nullptr, rows[i].isMe);
        }
        EXPECT_EQ(names, c.rows) << "mine " << c.mine;
    }
}

}  // namespace
}  // namespace zk
