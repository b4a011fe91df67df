// fb-connect, get-friends and the support ticket.

#include <gtest/gtest.h>

#include "server/features/context.h"
#include "tests/server/server_fixture.h"

namespace zk::server::test {
namespace {

class SocialTest : public ServerFixture {
  protected:
    // The id and the token are separate arguments, so a test can claim one social account with a
    // token issued for another. The raw answer is returned because refusals are checked by status
    // alone.
    HttpAnswer Connect(const Player& p, const std::string& fbId, const std::string& token) {
        FbConnectRequestDTO request;
        request.fbId = fbId;
        request.accessToken = token;
        return Signed(p, "/dune/fb-connect", request);
    }
};

// Two accounts meet at one social id: the first to connect becomes its account, and the second is
// told to switch to it.
TEST_F(SocialTest, ConnectBindsOnceAndHandsTheBoundAccountToAnotherDevice) {
    Player first = NewPlayer();
    auto bound = Verified<FbConnectResponseDTO>(first, Connect(first, "fb-1", SocialToken("fb-1", Now() + 3600)));
    EXPECT_TRUE(bound.success);
    EXPECT_EQ(bound.userId, first.id);

    // A second device with its own anonymous account connects the same social account.
    Player second = NewPlayer();
    // The answer is still signed for the calling account, so it is verified with the second
    // player's id although it names the first one.
    auto other = Verified<FbConnectResponseDTO>(second, Connect(second, "fb-1", SocialToken("fb-1", Now() + 3600)));
    EXPECT_EQ(other.userId, first.id);
    EXPECT_EQ(other.nickname, Login(first).nickname);
    ASSERT_FALSE(other.password.empty());
    // The handed-out password logs in to the bound account, and the first device's still works.
    Player switched{other.userId, other.password, ""};
    LoginRequestDTO login{switched.id, switched.password, 29, true};
    EXPECT_EQ(Send(Port(), "POST", "/dune/login", ToJson(login)).status, 200);
    EXPECT_TRUE(Login(first).success);

    // The first account cannot be bound to another social id.
    EXPECT_EQ(Connect(first, "fb-2", SocialToken("fb-2", Now() + 3600)).status, 409);
}

// Each forged token differs from a valid one in one respect, or is no token at all, and all of
// them must get the same 403.
TEST_F(SocialTest, ForgedTokensAreRefused) {
    Player player = NewPlayer();
    const char* otherKey = "0000000000000000000000000000000000000000000000000000000000000002";
    // Base64url has no dot in its alphabet, so cutting this token at its first dot leaves the
    // whole payload without a signature.
    std::string good = SocialToken("fb-7", Now() + 3600);
    const std::vector<std::pair<const char*, std::string>> forged = {
        {"another key", SocialToken("fb-7", Now() + 3600, otherKey)},
        {"issued to someone else", SocialToken("fb-8", Now() + 3600)},
        {"another app", SocialToken("fb-7", Now() + 3600, SOCIAL_PRIVATE_KEY, "otherapp")},
        {"expired", SocialToken("fb-7", Now() - 1)},
        {"no signature", good.substr(0, good.find('.'))},
        {"garbage", "abc.def"},
        {"empty", ""},
    };
    for (const auto& [name, token] : forged) EXPECT_EQ(Connect(player, "fb-7", token).status, 403) << name;
    // The same player then connects with the valid token, which shows that the refusals neither
    // bound the account nor blocked it.
    EXPECT_EQ(Connect(player, "fb-7", good).status, 200);
}

TEST_F(SocialTest, FriendsAreTheConnectedPlayers) {
    Player a = NewPlayer(), b = NewPlayer();
    // A minute of validity is enough, because the test clock stands still unless a test advances
    // it.
    EXPECT_EQ(Connect(a, "fa", SocialToken("fa", Now() + 60)).status, 200);
    EXPECT_EQ(Connect(b, "fb", SocialToken("fb", Now() + 60)).status, 200);
    GetFriendsRequestDTO request;
    // Ids that quoting could confuse with another find nobody.
    request.friendFbIds = {"fb", "stranger", R"("fa")", R"(fa", "fb)", "fa"};
    // Five ids are asked for and two match. The answer follows the order of the request, "fb"
    // before "fa", although the player of "fa" registered first, and it includes the asking
    // player.
    auto friends = Verified<GetFriendsResponseDTO>(a, Signed(a, "/dune/get-friends", request));
    ASSERT_EQ(friends.friends.size(), 2U);
    EXPECT_EQ(friends.friends[0].userId, b.id);
    EXPECT_EQ(friends.friends[0].fbId, "fb");
    EXPECT_EQ(friends.friends[1].userId, a.id);
}

TEST_F(SocialTest, SupportTicketIsStoredAndAnswered) {
    SupportDTO ticket;
    ticket.email = "player@example.com";
    ticket.content = "My car is stuck";
    // The game's address has two slashes before "base".
    auto answer = Send(Port(), "POST", "//base/support-ticket", ToJson(ticket), {{"Content-Type", "application/json"}});
    SyncResponseDTO response;
    ASSERT_TRUE(FromJson(answer.body, response));
    EXPECT_TRUE(response.success);
    EXPECT_FALSE(response.data.empty());
    EXPECT_EQ(App().Context().support.CountTickets(), 1);
    // A ticket without content is refused, and the unchanged count on the next line shows that it
    // was not stored.
    EXPECT_EQ(Send(Port(), "POST", "/base/support-ticket", R"({"email":"x"})").status, 400);
    EXPECT_EQ(App().Context().support.CountTickets(), 1);
}

// Tickets need no login: a flood from one address, or in one sender's name, is refused and counted.
TEST_F(SocialTest, SupportTicketsAreLimitedPerAddressAndPerSender) {
    // All tickets come from the loopback address, so they share one address limit while the email
    // varies.
    auto send = [&](const std::string& email) {
        SupportDTO ticket;
        ticket.email = email;
        ticket.content = "Help";
        return Send(Port(), "POST", "/base/support-ticket", ToJson(ticket)).status;
    };
    const auto& limits = Settings().support;
    // This test needs an address limit above the sender limit, or the address would be refused
    // before the sender is.
    for (int i = 0; i < limits.ticketsPerSender; ++i) EXPECT_EQ(send("Same@example.com"), 200);
    EXPECT_EQ(send("same@EXAMPLE.com"), 429) << "one sender, however written";
    // With, say, 3 a sender and 10 an address, 3 tickets are stored and 1 is refused, the loop
    // sends numbers 4 to 9, and the address has then used its 10 with 9 stored.
    int stored = limits.ticketsPerSender;
    // The address counts every ticket it sent, the refused one too.
    for (int sent = stored + 1; sent < limits.ticketsPerAddress; ++sent, ++stored)
        EXPECT_EQ(send(std::to_string(sent) + "@example.com"), 200);
    EXPECT_EQ(send("new@example.com"), 429) << "one address";
    EXPECT_EQ(App().Context().support.CountTickets(), stored);
    auto metrics = Send(Port(), "GET", "/metrics", "").body;
    EXPECT_NE(metrics.find("zipkart_support_tickets_refused_address_total 1\n"), std::string::npos);
    EXPECT_NE(metrics.find("zipkart_support_tickets_refused_sender_total 1\n"), std::string::npos);
    // A full window has to pass on the test clock, after which the address that was just refused
    // may send again.
    Advance(limits.windowSeconds);
    EXPECT_EQ(send("new@example.com"), 200) << "the next window";
}

}  // namespace
}  // namespace zk::server::test
