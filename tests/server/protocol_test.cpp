// The signed request form and its failures, through real sockets.

#include <gtest/gtest.h>

#include <optional>

#include "common/hash_string_helper.h"
#include "server/features/context.h"
#include "server/protocol/jwt.h"
#include "tests/server/ghost_runs.h"
#include "tests/server/server_fixture.h"

namespace zk::server::test {
namespace {

// Drives a running server over HTTP to pin down which requests it accepts, which status each
// refusal gets, and that a refusal leaves stored data alone. Tests either let the fixture's Signed
// build the request or compute the digest themselves and pass it to Send, when the body, salt or
// digest must be controlled exactly. That digest covers the pepper, the salt joined to the user
// id, and the exact body text. Time moves only through Advance, and Restart shows what outlives a
// server. The last test needs no server and exercises JwtSigner directly.
class ProtocolTest : public ServerFixture {};

TEST_F(ProtocolTest, SignedRequestGetsSignedAnswer) {
    Player player = NewPlayer();
    SetNicknameRequestDTO request;
    request.nickname = "Racer42";
    auto answer = Signed(player, "/dune/set-nickname", request);
    auto response = Verified<SetNicknameResponseDTO>(player, answer);
    EXPECT_TRUE(response.success);
    // The answer carries a salt of its own, which Verified's check of the response relies on being
    // there.
    EXPECT_FALSE(response.salt.empty());
    EXPECT_EQ(Login(player).nickname, "Racer42");
}

TEST_F(ProtocolTest, UpperCaseDigestIsAccepted) {
    Player player = NewPlayer();
    SetNicknameRequestDTO request;
    // The salt in the body and the one in the digest must be the same text. Here the digest is
    // taken over "77" followed directly by the player's id.
    request.salt = "77";
    request.jwt = player.jwt;
    request.nickname = "Upper1";
    std::string body = ToJson(request);
    std::string hash = HashStringHelper::Digest(Settings().pepper, "77" + player.id, body);
    // Only the case of the hex letters changes, so the digest still names the same bytes. The cast
    // to unsigned char is needed because toupper is undefined for negative values other than EOF.
    for (char& c : hash) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Send is used instead of Signed because the hash header has to go out exactly as altered
    // here.
    auto answer = Send(Port(), "POST", "/dune/set-nickname", body, {{"hash", hash}});
    EXPECT_EQ(answer.status, 200);
}

// Every broken request is refused with a status that says why, answers {"success":false}, and changes nothing.
TEST_F(ProtocolTest, BrokenRequestsAreRefusedAndChangeNothing) {
    Player player = NewPlayer();
    Player other = NewPlayer();
    SetNicknameRequestDTO good;
    good.salt = "5";
    good.jwt = player.jwt;
    good.nickname = "Changed1";
    const std::string body = ToJson(good);
    const std::string hash = HashStringHelper::Digest(Settings().pepper, "5" + player.id, body);
    // Signs a case's own broken text correctly, so that its refusal comes from the form of the
    // body and not from a digest mismatch.
    auto sign = [&](const std::string& text, const std::string& salt, const std::string& userId) {
        return HashStringHelper::Digest(Settings().pepper, salt + userId, text);
    };
    std::string missingField = R"({"salt":"5","jwt":")" + player.jwt + R"("})";
    std::string wrongType = R"({"salt":"5","jwt":")" + player.jwt + R"(","nickname":12345})";
    std::string nullField = R"({"salt":"5","jwt":")" + player.jwt + R"(","nickname":null})";
    // The mark is part of the signed text, so the digest matches and the expected 400 can only
    // come from reading the body.
    std::string byteOrderMark = "\xEF\xBB\xBF" + body;
    struct Case {
        const char* name;
        std::string method, body;
        std::map<std::string, std::string> headers;
        int status;
    };
    // The statuses separate three kinds of failure: 403 when the digest is absent or does not
    // match the body and user, 400 when a correctly signed body cannot be read as the request, and
    // 405 for the wrong method. One added space after signing is enough for 403, because the
    // digest is over raw text and not over parsed JSON.
    const std::vector<Case> cases = {
        {"no hash header", "POST", body, {}, 403},
        {"hash of another body", "POST", body, {{"hash", sign(body + " ", "5", player.id)}}, 403},
        {"hash with another user", "POST", body, {{"hash", sign(body, "5", other.id)}}, 403},
        {"body changed after signing", "POST", body + " ", {{"hash", hash}}, 403},
        {"not JSON", "POST", "{nickname:", {{"hash", sign("{nickname:", "5", player.id)}}, 400},
        {"JSON array", "POST", "[]", {{"hash", sign("[]", "5", player.id)}}, 400},
        {"missing field", "POST", missingField, {{"hash", sign(missingField, "5", player.id)}}, 400},
        {"wrong type", "POST", wrongType, {{"hash", sign(wrongType, "5", player.id)}}, 400},
        {"null field", "POST", nullField, {{"hash", sign(nullField, "5", player.id)}}, 400},
        {"byte-order mark", "POST", byteOrderMark, {{"hash", sign(byteOrderMark, "5", player.id)}}, 400},
        {"GET", "GET", body, {{"hash", hash}}, 405},
    };
    for (const auto& c : cases) {
        auto answer = Send(Port(), c.method, "/dune/set-nickname", c.body, c.headers);
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(answer.body, R"({"success":false})") << c.name;
    }
    // Several cases carried a readable request for this very name, so a handler that ran before
    // the checks had finished would show up here.
    EXPECT_NE(Login(player).nickname, "Changed1");
}

// A captured request sent again is refused (409) and changes nothing, even after newer ones.
TEST_F(ProtocolTest, ACapturedRequestSentAgainChangesNothing) {
    Player player = NewPlayer();
    // Keeps the exact body and its digest so the same bytes can be sent twice. The record is taken
    // by value, so the salt and token written here do not leak into the caller's copy, and
    // "upload" can be reused for the next race.
    auto capture = [&](const std::string& salt, auto record) {
        record.salt = salt;
        record.jwt = player.jwt;
        std::string body = ToJson(record);
        return std::pair{body, HashStringHelper::Digest(Settings().pepper, salt + player.id, body)};
    };
    auto send = [&](const std::string& path, const std::pair<std::string, std::string>& request) {
        return Send(Port(), "POST", path, request.first, {{"hash", request.second}}).status;
    };
    SetNicknameRequestDTO first, second;
    first.nickname = "First1";
    // The second name makes a replay visible: if the first request were applied again, the
    // nickname would fall back from "Second2" to "First1".
    second.nickname = "Second2";
    auto firstNickname = capture("41", first);
    ASSERT_EQ(send("/dune/set-nickname", firstNickname), 200);
    ASSERT_EQ(send("/dune/set-nickname", capture("42", second)), 200);
    MatchCompleteRequestDTO upload;
    upload.version = 29;
    upload.result = {CompletedRace(1, 4, 1)};
    auto race = capture("43", upload);
    ASSERT_EQ(send("/dune/match-complete", race), 200);
    upload.result = {CompletedRace(2, 4, 1, 11)};
    ASSERT_EQ(send("/dune/match-complete", capture("44", upload)), 200);

    // Taken after the four accepted requests and before the first replay, so any difference later
    // is the work of a replay or of the restart.
    const std::string before = StoredState();
    EXPECT_EQ(send("/dune/set-nickname", firstNickname), 409);
    EXPECT_EQ(send("/dune/match-complete", race), 409);
    EXPECT_EQ(StoredState(), before);
    EXPECT_EQ(Login(player).nickname, "Second2");
    // Two replays have been sent so far, one for each endpoint. The newline in the searched text
    // makes the value exactly 2, not a longer number starting with 2.
    EXPECT_NE(Send(Port(), "GET", "/metrics", "").body.find("zipkart_replays_refused_total 2\n"), std::string::npos);

    // A server that has not seen them (restarted, or another one on the same database) refuses them too: the
    // salts of requests that changed something are in the database.
    Restart();
    EXPECT_EQ(send("/dune/set-nickname", firstNickname), 409);
    EXPECT_EQ(send("/dune/match-complete", race), 409);
    EXPECT_EQ(StoredState(), before);
    EXPECT_EQ(Login(player).nickname, "Second2");
}

TEST_F(ProtocolTest, TokensAreCheckedForSignatureAndExpiry) {
    Player player = NewPlayer();
    SetNicknameRequestDTO request;
    request.nickname = "Valid1";
    Player forged = player;
    // Replaces the last two characters with a pair whose final letter differs from the old one: a
    // token ending in "A" gets "BB", and one ending in "7" gets "AA". The text therefore always
    // changes while its length stays the same.
    forged.jwt = player.jwt.substr(0, player.jwt.size() - 2) + (player.jwt.back() == 'A' ? "BB" : "AA");
    EXPECT_EQ(Signed(forged, "/dune/set-nickname", request).status, 401);
    Player noToken = player;
    noToken.jwt = "";
    EXPECT_EQ(Signed(noToken, "/dune/set-nickname", request).status, 401);
    // A token of the "none" algorithm is never accepted.
    Player unsigned_ = player;
    // Everything after the first dot is kept, so the claims and the signature are those of a valid
    // token and only the header differs.
    unsigned_.jwt = "eyJhbGciOiJub25lIn0." + player.jwt.substr(player.jwt.find('.') + 1);
    EXPECT_EQ(Signed(unsigned_, "/dune/set-nickname", request).status, 401);

    // Used often (so that every server thread has checked it before) and then expired: refused everywhere.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Signed(player, "/dune/set-nickname", request).status, 200);
    // One second past the full lifetime, so the token has expired even if it was issued at the
    // current moment. The server reads the test's clock, so nothing has to sleep.
    Advance(Settings().jwtLifetimeSeconds + 1);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Signed(player, "/dune/set-nickname", request).status, 401);
    // Logging in does not depend on the expired token and yields a new one, which shows that the
    // account itself was still fine.
    player.jwt = Login(player).jwt;
    EXPECT_EQ(Signed(player, "/dune/set-nickname", request).status, 200);
}

// A valid token whose account does not exist (a database made anew under the same token key, say): every
// handler that needs the caller refuses it with 401, after its own checks of the request, which come first.
// The requests that need no token refuse everything but POST.
TEST_F(ProtocolTest, ATokenWithoutAnAccountIsRefusedAfterTheRequestsOwnChecks) {
    // The token comes from the server's own signer at the current time, so it passes the signature
    // and expiry checks. What remains to cause a 401 is the id, which was never registered.
    const Player nobody{"no-such-player", "", App().Context().jwt.Issue("no-such-player", Now())};
    auto nickname = [](const char* name) {
        SetNicknameRequestDTO r;
        r.nickname = name;
        return r;
    };
    auto country = [](const char* code) {
        SetCountryRequestDTO r;
        r.country = code;
        return r;
    };
    auto opponents = [](int participants) {
        FindOpponentRequestDTO r;
        r.level = LevelDTO{1, 1};
        r.participants = participants;
        return r;
    };
    // Only the number of results matters here, so they stay default-constructed: 1 gets as far as
    // the account check (401), while 201 is turned away for its size (413).
    auto uploads = [](std::size_t count) {
        MatchCompleteRequestDTO r;
        r.result.resize(count);
        return r;
    };
    auto connect = [](const std::string& fbId, const std::string& token) {
        FbConnectRequestDTO r;
        r.fbId = fbId;
        r.accessToken = token;
        return r;
    };
    GetFriendsRequestDTO friends;
    friends.friendFbIds.assign(1001, "fb");
    struct Case {
        const char* name;
        HttpAnswer answer;
        int status;
    };
    // The requests are sent while this array is being initialised, in the order written, and the
    // loop below only compares. Since this caller would otherwise get 401, a row expecting 400,
    // 403 or 413 proves that the request's own check ran first. For example, country "de" reaches
    // the account lookup and gives 401, while "deu" stops earlier with 400.
    const Case cases[] = {
        {"set-nickname", Signed(nobody, "/dune/set-nickname", nickname("Valid1")), 401},
        {"set-nickname of a bad name", Signed(nobody, "/dune/set-nickname", nickname("ab")), 400},
        {"set-country", Signed(nobody, "/dune/set-country", country("de")), 401},
        {"set-country of a bad code", Signed(nobody, "/dune/set-country", country("deu")), 400},
        {"buy-car", Signed(nobody, "/dune/buy-car", BuyCarRequestDTO{}), 401},
        {"claim-free-gift", Signed(nobody, "/dune/claim-free-gift", TokenDTO{}), 401},
        {"claim-crown-gift", Signed(nobody, "/dune/claim-crown-gift", TokenDTO{}), 401},
        {"purchase-v2", Signed(nobody, "/dune/purchase-v2", PurchaseRequestDTO{}), 401},
        {"join-tournament", Signed(nobody, "/dune/join-tournament", TokenDTO{}), 401},
        {"get-tournament", Signed(nobody, "/dune/get-tournament", GetTournamentRequestDTO{}), 401},
        {"claim-tournament", Signed(nobody, "/dune/claim-tournament", GetTournamentRequestDTO{}), 401},
        {"get-main-page", Signed(nobody, "/dune/get-main-page", GetMainPageRequestDTO{}), 401},
        {"find-opponent", Signed(nobody, "/dune/find-opponent", opponents(4)), 401},
        {"find-opponent of too many", Signed(nobody, "/dune/find-opponent", opponents(9)), 400},
        {"match-complete", Signed(nobody, "/dune/match-complete", uploads(1)), 401},
        {"match-complete of too many", Signed(nobody, "/dune/match-complete", uploads(201)), 413},
        {"fb-connect", Signed(nobody, "/dune/fb-connect", connect("fb-9", SocialToken("fb-9", Now() + 60))), 401},
        {"fb-connect without an id", Signed(nobody, "/dune/fb-connect", connect("", "")), 400},
        {"fb-connect of a forged token", Signed(nobody, "/dune/fb-connect", connect("fb-9", "x.y")), 403},
        {"get-friends of too many", Signed(nobody, "/dune/get-friends", friends), 413},
        {"register by GET", Send(Port(), "GET", "/dune/register", ""), 405},
        {"login by GET", Send(Port(), "GET", "/dune/login", ""), 405},
        {"support ticket by GET", Send(Port(), "GET", "/base/support-ticket", ""), 405},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer.status, c.status) << c.name;
        EXPECT_EQ(c.answer.body, R"({"success":false})") << c.name;
    }
}

TEST_F(ProtocolTest, TokensSurviveARestart) {
    Player player = NewPlayer();
    // The token was issued before this point and is used after it, so the restarted server must
    // verify with the same key as the old one.
    Restart();
    SetNicknameRequestDTO request;
    request.nickname = "After1";
    EXPECT_EQ(Signed(player, "/dune/set-nickname", request).status, 200);
}

TEST_F(ProtocolTest, OversizedBodyIsRefused) {
    Player player = NewPlayer();
    SetNicknameRequestDTO request;
    // The nickname alone is ten bytes over the limit, so the body is too large whatever the JSON
    // around it adds.
    request.nickname = std::string(static_cast<std::size_t>(Settings().maxBodyBytes) + 10, 'a');
    auto answer = Signed(player, "/dune/set-nickname", request);
    EXPECT_EQ(answer.status, 413);
}

TEST_F(ProtocolTest, UnknownPathAndServiceEndpoints) {
    EXPECT_EQ(Send(Port(), "POST", "/dune/no-such-thing", "").status, 404);
    auto health = Send(Port(), "GET", "/healthz", "");
    EXPECT_EQ(health.status, 200);
    // Creating a player makes one register and one login request, which the counters below expect.
    // It must happen before the metrics are fetched.
    NewPlayer();
    auto metrics = Send(Port(), "GET", "/metrics", "");
    EXPECT_EQ(metrics.status, 200);
    EXPECT_NE(metrics.body.find("zipkart_requests_total{endpoint=\"/dune/register\",status=\"200\"} 1"),
              std::string::npos)
        << metrics.body;
    // The unknown path is counted under the shared label "other" instead of its own, so made-up
    // paths do not add new series.
    EXPECT_NE(metrics.body.find("zipkart_requests_total{endpoint=\"other\",status=\"404\"} 1"), std::string::npos);
    EXPECT_NE(metrics.body.find("zipkart_request_duration_seconds_count{endpoint=\"/dune/login\"} 1"),
              std::string::npos);
    auto remote = Send(Port(), "GET", "/config/remote-settings", "");
    // Compared as text, so the order of the fields and the absence of spaces are part of what is
    // checked.
    EXPECT_EQ(remote.body, R"({"AbTestValue":1,"Timeout":15,"ConnectionTimeout":10})");
}

// Verified tokens are remembered per thread: a signer with another key made in the same storage (a server
// restarted in the same process) must not take the old signer's verdicts.
TEST(JwtSignerTest, ASignerInTheOldOnesPlaceDoesNotInheritItsVerifiedTokens) {
    // Calling emplace on a filled optional destroys the old signer and builds the next in the same
    // storage, so both have the same address. Anything remembered by address alone would confuse
    // the two.
    std::optional<JwtSigner> signer;
    signer.emplace("first-key-of-sixteen-bytes", 3600);
    const std::string token = signer->Issue("player-1", 1000);
    // This first check must succeed, since it is what makes the thread remember the token as
    // verified.
    ASSERT_EQ(signer->Verify(token, 1001), "player-1");
    signer.emplace("second-key-of-sixteen-bytes", 3600);
    // Same token and same time as the successful check, and far from expiry (issued at 1000 for
    // 3600 seconds), so only the changed key can explain the refusal.
    EXPECT_EQ(signer->Verify(token, 1001), std::nullopt);
}

}  // namespace
}  // namespace zk::server::test
