// The social-network client against a real zipkart-platform on loopback: sign-in on the sheet (an account
// of the machine or a new one), the session kept for the next run until sign-out, graph queries with
// pictures, invitations confirmed on the sheet, and a platform that is not there.

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/net/curl_http_client.h"
#include "engine/platform/platform_social_network_service.h"
#include "engine/platform/social_sheets.h"
#include "platform/social/social_directory.h"
#include "tests/engine/platform/game_side.h"
#include "tests/platform/in_process_platform.h"
#include "tests/server/server_fixture.h"

namespace zk {
namespace {

// Drives the real social-network client against a platform in the same process, with fake sheets
// in place of the user. The client opens a sheet by handing over a list and a callback; the fake
// records the list and keeps the callback until the test answers. Results come back through
// callbacks while Until runs, and the helpers wrap that into plain return values. The platform
// keeps sessions per platform account, so a second StartClient stands for the next run of the
// game.
struct FakeSocialSheets : SocialSheets {
    std::vector<std::vector<SocialSheetAccount>> signIns;
    std::vector<std::vector<std::string>> invites;
    std::function<void(SocialSignInChoice)> signIn;
    std::function<void(bool)> invite;
    void ShowSignIn(const std::vector<SocialSheetAccount>& accounts,
                    std::function<void(SocialSignInChoice)> done) override {
        signIns.push_back(accounts);
        signIn = std::move(done);
    }
    void ShowInvite(const std::string&, const std::vector<std::string>& names,
                    std::function<void(bool)> done) override {
        invites.push_back(names);
        invite = std::move(done);
    }
};

class PlatformSocialNetworkServiceTest : public testing::Test,
                                         protected platform::test::InProcessPlatform,
                                         protected testing_support::GameSide {
  protected:
    void TearDown() override { service.reset(); }
    // A fresh client (a new run of the game) on platform account `account`; whether it initialised.
    bool StartClient(const std::string& account = "phone") {
        // The new client is built before the assignment destroys the old one, so for a moment both
        // exist.
        service = std::make_unique<PlatformSocialNetworkService>(url, account, "zipkart", http, sheets, answers);
        std::optional<bool> ready;
        service->Initialize([&](bool ok) { ready = ok; });
        Until([&] { return ready.has_value(); });
        // Without an answer this counts as not initialised.
        return ready.value_or(false);
    }
    // Signs in through the sheet with `choice`; the result.
    SocialLoginResult LogIn(const std::function<SocialSignInChoice(const std::vector<SocialSheetAccount>&)>& choose) {
        std::optional<SocialLoginResult> result;
        // Sheets pile up in signIns over the whole test, so a new one is recognised by the count
        // having grown, not by the list being non-empty.
        const std::size_t shown = sheets.signIns.size();
        service->LogIn({"public_profile", "user_friends"}, [&](SocialLoginResult r) { result = std::move(r); });
        // The login can end without a sheet, as it does when the platform is gone. Waiting for the
        // sheet alone would then miss the result.
        Until([&] { return result.has_value() || sheets.signIns.size() > shown; });
        if (sheets.signIns.size() > shown) {
            // Moved out before it is called, so a sheet opened as a consequence can store its own
            // callback.
            auto answer = std::move(sheets.signIn);
            answer(choose(sheets.signIns.back()));
            Until([&] { return result.has_value(); });
        }
        return result.value_or(SocialLoginResult{});
    }
    // Makes an asynchronous query look synchronous; with no answer it returns a default result,
    // which the tests treat as a failure.
    SocialGraphResult Graph(const std::string& query) {
        std::optional<SocialGraphResult> result;
        service->GraphRequest(query, [&](SocialGraphResult r) { result = std::move(r); });
        Until([&] { return result.has_value(); });
        return result.value_or(SocialGraphResult{});
    }

    FakeSocialSheets sheets;
    std::unique_ptr<PlatformSocialNetworkService> service;
};

TEST_F(PlatformSocialNetworkServiceTest, ASignInOnTheSheetLastsIntoTheNextRunUntilSignOut) {
    Start();
    // Written straight into the running platform's directory, so Start has to come first. The
    // returned accounts give the ids and names to compare with.
    auto seeded = platform::SocialDirectory(app->Context()).Seed(2, true);
    ASSERT_TRUE(StartClient());
    EXPECT_FALSE(service->IsLoggedIn());
    // A default choice stands for closing the sheet: the login ends as cancelled, not as signed
    // in.
    auto result = LogIn([](const auto&) { return SocialSignInChoice{}; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(service->IsLoggedIn());

    result = LogIn([](const auto& accounts) {
        // Picks the second account, so that a client which just took the first one would fail the
        // userId check. at throws if the sheet listed fewer than two.
        return SocialSignInChoice{SocialSignInChoice::Kind::Account, accounts.at(1).id};
    });
    ASSERT_EQ(sheets.signIns.back().size(), 2u);
    EXPECT_EQ(sheets.signIns.back()[0].name, seeded[0].name) << "listed first to last";
    ASSERT_TRUE(result.success) << result.error;
    EXPECT_EQ(result.userId, seeded[1].id);
    EXPECT_EQ(service->AccessToken(), result.accessToken);
    auto me = Graph("me");
    ASSERT_TRUE(me.success);
    EXPECT_EQ(nlohmann::json::parse(me.body)["id"], seeded[1].id);
    auto picture = Graph("me/picture?height=100");
    ASSERT_TRUE(picture.success);
    // A PNG file starts with one non-text byte followed by the letters PNG, so the comparison
    // skips the first character.
    EXPECT_EQ(picture.picture.substr(1, 3), "PNG");

    // No login in this run: the session and its token must come from the platform.
    ASSERT_TRUE(StartClient());
    EXPECT_TRUE(service->IsLoggedIn()) << "the platform kept the session";
    EXPECT_EQ(service->AccessToken(), result.accessToken);
    ASSERT_TRUE(StartClient("tablet"));
    EXPECT_FALSE(service->IsLoggedIn()) << "another platform account has its own";

    // Back to the "phone" account, whose session the tablet run must not have disturbed.
    ASSERT_TRUE(StartClient());
    service->LogOut();
    // Holds at once, before any polling; the game need not wait for the platform to be signed out
    // locally.
    EXPECT_FALSE(service->IsLoggedIn());
    EXPECT_FALSE(Graph("me").success);
    // Lets the sign-out request finish first. If the next run started earlier, it could still find
    // the old session on the platform.
    Until([&] { return http.InFlight() == 0; });
    ASSERT_TRUE(StartClient());
    EXPECT_FALSE(service->IsLoggedIn());
}

TEST_F(PlatformSocialNetworkServiceTest, ANewAccountMadeOnTheSheetIsSignedIn) {
    Start();
    ASSERT_TRUE(StartClient());
    auto result = LogIn([](const auto& accounts) {
        // Nothing was seeded here, so the sheet has no account to offer and creating one is the
        // way in.
        EXPECT_TRUE(accounts.empty());
        return SocialSignInChoice{SocialSignInChoice::Kind::CreateAccount, {}};
    });
    ASSERT_TRUE(result.success) << result.error;
    // Read from the platform's directory, which shows that the account really exists there and is
    // the one signed in.
    EXPECT_EQ(platform::SocialDirectory(app->Context()).Accounts().at(0).id, result.userId);
}

TEST_F(PlatformSocialNetworkServiceTest, InvitationsGoToTheFriendsWhoDoNotPlayOnceSent) {
    Start();
    auto seeded = platform::SocialDirectory(app->Context()).Seed(3, true);
    ASSERT_TRUE(StartClient());
    ASSERT_TRUE(LogIn([&](const auto&) {
                    return SocialSignInChoice{SocialSignInChoice::Kind::Account, seeded[0].id};
                }).success);
    std::optional<std::pair<bool, std::string>> sent;
    service->AppRequest("Come and Race with me!", [&](bool ok, const std::string& raw) { sent = {ok, raw}; });
    Until([&] { return !sheets.invites.empty(); });
    ASSERT_EQ(sheets.invites.size(), 1u);
    // The signed-in account, seeded[0], is not among the names; the other two appear in seeding
    // order.
    EXPECT_EQ(sheets.invites[0], (std::vector<std::string>{seeded[1].name, seeded[2].name}));
    sheets.invite(true);
    Until([&] { return sent.has_value(); });
    ASSERT_TRUE(sent && sent->first) << (sent ? sent->second : "no answer");
    // The raw answer lists ids while the sheet showed names, so this also checks that each name
    // led to the right account.
    EXPECT_EQ(nlohmann::json::parse(sent->second)["to"], nlohmann::json::array({seeded[1].id, seeded[2].id}));

    sent.reset();
    service->AppRequest("Come and Race with me!", [&](bool ok, const std::string& raw) { sent = {ok, raw}; });
    // Counts to two because the first invitation is still recorded.
    Until([&] { return sheets.invites.size() == 2; });
    sheets.invite(false);
    Until([&] { return sent.has_value(); });
    // Declining the sheet still answers the request, with ok false, so the caller is not left
    // waiting.
    EXPECT_FALSE(sent->first);
}

TEST_F(PlatformSocialNetworkServiceTest, APlatformThatIsNotThereFailsEveryCallWithoutASheet) {
    Start();
    // Destroyed after Start, so url is filled in but nobody answers there.
    app.reset();  // its port answers no more
    EXPECT_FALSE(StartClient());
    auto result = LogIn([](const auto&) { return SocialSignInChoice{}; });
    EXPECT_FALSE(result.success);
    // A missing platform must not look like a user who closed the sheet. The choice passed above
    // would give cancelled, but it is not used, since no sheet opens.
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(sheets.signIns.empty());
    EXPECT_FALSE(Graph("me/friends").success);
}

}  // namespace
}  // namespace zk
