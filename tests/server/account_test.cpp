// register, login, set-nickname, set-country, and the geolocation listener.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/server/server_fixture.h"

namespace zk::server::test {
namespace {

// Checks accounts from registration to profile changes against the server that ServerFixture runs.
// Send posts a plain body, Signed posts a request for a given player, and Verified gives the
// parsed answer. Changes to the nickname and the country are read back with a fresh Login, so the
// tests see what was stored and not just what was answered. The last two tests ask the geolocation
// look-up, once on its own port and once on the main one after a restart with that port taken.
class AccountTest : public ServerFixture {};

TEST_F(AccountTest, RegisterGivesFreshCredentialsAndTheCallersCountry) {
    auto first = Send(Port(), "POST", "/dune/register", "");
    auto second = Send(Port(), "POST", "/dune/register", "");
    RegisterResponseDTO a, b;
    ASSERT_TRUE(FromJson(first.body, a));
    ASSERT_TRUE(FromJson(second.body, b));
    EXPECT_TRUE(a.success);
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.password, b.password);
    EXPECT_GE(a.password.size(), 16U);
    // Loopback is a private address: the configured answer, lower-cased.
    EXPECT_EQ(a.country, "us");
}

TEST_F(AccountTest, LoginAnswersTheWholeProfile) {
    Player player = NewPlayer();
    auto login = Login(player);
    EXPECT_TRUE(login.success);
    EXPECT_FALSE(login.jwt.empty());
    // rfind with position 0 can match only at the start, so this means the nickname begins with
    // Guest.
    EXPECT_EQ(login.nickname.rfind("Guest", 0), 0U);
    EXPECT_EQ(login.country, "us");
    EXPECT_EQ(login.carInventory, std::vector<int>{0});
    EXPECT_EQ(login.currentTime, Now());
    EXPECT_EQ(login.config.arenaConfigs.size(), 13U);
    EXPECT_EQ(login.config.carConfigs.size(), 16U);
    // Indexes 15 and 12 are the last of the 16 cars and 13 arenas, so the tables must arrive whole
    // and in order.
    EXPECT_EQ(login.config.carConfigs[15].price, 100000);
    EXPECT_EQ(login.config.arenaConfigs[12].baseTrophy, 2400);
    EXPECT_FALSE(login.tournamentId.empty());
    EXPECT_FLOAT_EQ(login.androidAdmobRate, Settings().androidAdmobRate);
}

TEST_F(AccountTest, LoginRefusesWrongCredentials) {
    Player player = NewPlayer();
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    // Well-formed but wrong credentials get 401, and an empty or missing field or a body that is
    // no JSON gets 400. The body is the same each time, so an unknown id reads just like a wrong
    // password.
    const std::vector<Case> cases = {
        {"wrong password", ToJson(LoginRequestDTO{player.id, "nope", 29, false}), 401},
        {"unknown id", ToJson(LoginRequestDTO{"ffff", player.password, 29, false}), 401},
        {"empty id", ToJson(LoginRequestDTO{"", player.password, 29, false}), 400},
        {"missing password", R"({"id":")" + player.id + R"(","version":29,"isFbUser":false})", 400},
        {"not JSON", "id=1", 400},
    };
    for (const auto& c : cases) {
        auto answer = Send(Port(), "POST", "/dune/login", c.body);
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(answer.body, R"({"success":false})") << c.name;
    }
}

TEST_F(AccountTest, NicknameRules) {
    Player player = NewPlayer();
    // The accepted names come first, because the check after the loop expects the last of them to
    // have outlived all the refusals. Three characters pass, two and 21 do not. The escaped bytes
    // are three accented and plain letters in UTF-8, so that name fails for its letters and not
    // for being short.
    const std::vector<std::pair<std::string, int>> cases = {
        {"abc", 200},
        {"Player007", 200},
        {"ab", 400},
        {"", 400},
        {"with space", 400},
        {"dash-name", 400},
        {"\xc3\xa9t\xc3\xa9", 400},
        {std::string(21, 'a'), 400},
    };
    for (const auto& [name, status] : cases) {
        SetNicknameRequestDTO request;
        request.nickname = name;
        EXPECT_EQ(Signed(player, "/dune/set-nickname", request).status, status) << name;
    }
    EXPECT_EQ(Login(player).nickname, "Player007");
}

TEST_F(AccountTest, CountryIsStoredLowerCase) {
    Player player = NewPlayer();
    SetCountryRequestDTO request;
    request.country = "DE";
    auto response = Verified<SetCountryResponseDTO>(player, Signed(player, "/dune/set-country", request));
    EXPECT_TRUE(response.success);
    EXPECT_EQ(response.country, "de");
    EXPECT_EQ(Login(player).country, "de");
    // The word `unknown` is accepted although it is not a two-letter code. The refused values
    // below must then leave it in place.
    request.country = "unknown";
    EXPECT_EQ(Signed(player, "/dune/set-country", request).status, 200);
    for (std::string bad : {"deu", "d1", "", "'; DROP TABLE users; --"}) {
        request.country = bad;
        EXPECT_EQ(Signed(player, "/dune/set-country", request).status, 400) << bad;
    }
    EXPECT_EQ(Login(player).country, "unknown");
}

TEST_F(AccountTest, GeolocationListenerAnswersLikeTheOutsideService) {
    auto answer = Send(App().GeoPort(), "POST", "/json", "");
    FindCountryResponseDTO country;
    ASSERT_TRUE(FromJson(answer.body, country));
    EXPECT_EQ(country.status, "success");
    // The look-up answers in upper case; registration is what turns the code into lower case.
    EXPECT_EQ(country.countryCode, "US");
}

// The look-up is on the main listener too, so a geolocation port another program holds stops nothing.
TEST_F(AccountTest, GeolocationIsAnsweredOnTheMainListenerEvenWhenItsOwnPortIsTaken) {
    // Takes a loopback port and keeps it. The address has port 0, so the system picks a free one,
    // and getsockname reads back which it was.
    int holder = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // Takes effect with the Restart() below, which must come while `holder` still has the port.
    _settings.geo.listen = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    Restart();  // throws when the server cannot start
    // Port 0 shows that the separate listener did not open, so the answer below can come only from
    // the main one, where the path is /geo/json and not /json.
    EXPECT_EQ(App().GeoPort(), 0);
    auto answer = Send(Port(), "POST", "/geo/json", "");
    FindCountryResponseDTO country;
    EXPECT_TRUE(FromJson(answer.body, country)) << answer.body;
    EXPECT_EQ(country.status, "success");
    EXPECT_EQ(country.countryCode, "US");
    // Closed only now, so the port stayed taken through all the checks.
    close(holder);
}

}  // namespace
}  // namespace zk::server::test
