/*
 * Drives NetworkController through a scripted HTTP client: a test calls a request method, inspects
 * what landed in http.sent, then feeds an answer back and checks what the callback got. Answers go
 * to the oldest waiting request, so the order of the Answer and Fail calls decides which caller is
 * served. The clock, connectivity, volume and player identity are fixture fields that tests change
 * before or between calls, and the controller reads them through its links. Expected digests come
 * from the fixture's PeerDigest, so both sides must agree on the exact bytes that are hashed.
 */
#include "game/net/network_controller.h"

#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "tests/game/net/network_fixture.h"

namespace zk {
namespace {

using testing_support::NetworkFixture;

// Matches the name case-sensitively and returns the first hit. An absent header gives nullopt,
// which stays distinct from a header with an empty value; comparing the result with a string
// simply fails when the header is missing.
std::optional<std::string> HeaderOf(const HttpRequest& request, std::string_view name) {
    for (const auto& [key, value] : request.headers)
        if (key == name) return value;
    return std::nullopt;
}

// ordered_json keeps members in the order of the text, which is what lets Keys check field order;
// plain nlohmann::json would sort them. Invalid JSON throws and so fails the test.
nlohmann::ordered_json Body(const HttpRequest& request) {
    return nlohmann::ordered_json::parse(request.body);
}

std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

using NetworkControllerTest = NetworkFixture;

TEST_F(NetworkControllerTest, SignedRequestsCarryTokenSaltAndTheDigestOfTheExactBody) {
    network->FindOpponentRequest(LevelDTO{3, 2}, 4, nullptr);
    ASSERT_EQ(http.sent.size(), 1u);
    const HttpRequest& sent = http.sent[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, "https://backend.example.test/dune/find-opponent");
    // Both limits come from the fixture's links: 10 seconds to connect and 15 for the whole
    // request.
    EXPECT_DOUBLE_EQ(sent.connectTimeoutSeconds, 10);
    EXPECT_DOUBLE_EQ(sent.timeoutSeconds, 15);
    EXPECT_EQ(HeaderOf(sent, "Content-Type"), "application/json; charset=UTF-8");

    auto body = Body(sent);
    // Order counts here as well as presence: salt and jwt lead, then the fields of the call
    // itself.
    EXPECT_EQ(Keys(body), (std::vector<std::string>{"salt", "jwt", "level", "participants"}));
    EXPECT_EQ(body["jwt"], "jwt-token");
    EXPECT_EQ(body["level"], nlohmann::ordered_json::parse(R"({"id":3,"version":2})"));  // nested, not a text
    // The conversion throws unless the salt is a JSON string, so a salt sent as a bare number
    // would fail here.
    std::string salt = body["salt"];
    ASSERT_FALSE(salt.empty());
    // stoll throws on text that does not fit a long long, and a padded value such as 007 would
    // come back as 7 and differ.
    EXPECT_EQ(std::to_string(std::stoll(salt)), salt);  // plain decimal, no sign, no leading zeros
    // The digest is taken over sent.body as it went out, not over a re-serialised copy, because
    // any change in spacing or field order would change the hash.
    EXPECT_EQ(HeaderOf(sent, "hash"), PeerDigest(sent.body, salt));
}

TEST_F(NetworkControllerTest, TwoEqualRequestsDifferOnlyBySaltAndDigest) {
    network->SetNicknameRequest("Racer1", nullptr);
    network->SetNicknameRequest("Racer1", nullptr);
    ASSERT_EQ(http.sent.size(), 2u);
    auto first = Body(http.sent[0]);
    auto second = Body(http.sent[1]);
    EXPECT_NE(first["salt"], second["salt"]);
    EXPECT_NE(HeaderOf(http.sent[0], "hash"), HeaderOf(http.sent[1], "hash"));
    // The digest travels in a header, so removing the salt is enough to make the two bodies
    // comparable.
    first.erase("salt");
    second.erase("salt");
    EXPECT_EQ(first, second);

    // The same body, salt and user always give the same digest.
    HttpRequest again;
    // Calls the signing step directly on a blank request with the recorded body and salt. A
    // receiver can only verify a request if the digest depends on nothing else that varies between
    // calls.
    network->AddHashToRequest(again, http.sent[0].body, Body(http.sent[0])["salt"].get<std::string>());
    EXPECT_EQ(HeaderOf(again, "hash"), HeaderOf(http.sent[0], "hash"));
}

// A failed digest check does not suppress the callback or blank the record: it turns success to
// false and leaves the other fields alone.
TEST_F(NetworkControllerTest, TheResponseCheckAcceptsAnyCaseAndFailsWithoutAMatchingDigest) {
    const std::string body = R"({"salt":"987","success":true,"country":"fr","extra":[1]})";
    std::string digest = PeerDigest(body, "987");
    std::string upper = digest;
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    struct Case {
        // nullopt sends no hash header at all, while an empty string sends the header with no
        // value; both must be refused.
        std::optional<std::string> hash;
        bool success;
    };
    // The last two cases are near misses: a well-formed digest made with salt 986 while the body
    // says 987, and the right digest with the last of its 64 hex digits replaced by 0. The latter
    // needs a true digest that does not end in 0, which matters when the body, pepper or user id
    // is changed.
    const Case cases[] = {{digest, true},
                          {upper, true},
                          {std::nullopt, false},
                          {"", false},
                          {PeerDigest(body, "986"), false},
                          {digest.substr(0, 63) + "0", false}};
    for (const auto& c : cases) {
        // Declared inside the loop so that each round starts empty; a value afterwards proves the
        // callback ran for this case, before AnswerStatus returned.
        std::optional<SetCountryResponseDTO> answer;
        network->SetCountryRequest("fr", [&](const SetCountryResponseDTO& response) { answer = response; });
        HttpHeaders headers;
        if (c.hash) headers.emplace_back("hash", *c.hash);
        http.AnswerStatus(200, body, headers);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->success, c.success) << c.hash.value_or("(none)");
        EXPECT_EQ(answer->country, "fr");  // the parsed fields stay as parsed
    }
}

TEST_F(NetworkControllerTest, FailedCallsAnswerOnceWithTheEmptyRecord) {
    // This is a well-formed successful login, so pairing it with status 503 shows that the status
    // overrules what the body says.
    const std::string loginBody = R"({"success":true,"jwt":"t","carInventory":[4,5]})";
    enum Kind { NoResponse, Status503, NotJson, WrongType, Huge };
    for (Kind kind : {NoResponse, Status503, NotJson, WrongType, Huge}) {
        int calls = 0;
        LoginResponseDTO answer;
        // A marker value: it must be replaced by an empty string, which shows that the callback
        // received a fresh record.
        answer.jwt = "untouched";
        network->LoginRequest([&](const LoginResponseDTO& response) {
            ++calls;
            answer = response;
        });
        switch (kind) {
            case NoResponse:
                http.Fail("timed out");
                break;
            case Status503:
                http.AnswerStatus(503, loginBody);
                break;
            case NotJson:
                http.AnswerStatus(200, "<html>gateway</html>");
                break;
            case WrongType:
                http.AnswerStatus(200, R"({"success":"yes","gold":"many"})");
                break;
            case Huge:
                // One number of 1,048,576 digits inside an array: too large for a numeric type and
                // not an object either, so it must end as an ordinary failure, not as an
                // exception.
                http.AnswerStatus(200, "[" + std::string(1 << 20, '1') + "]");
                break;
        }
        EXPECT_EQ(calls, 1) << kind;
        EXPECT_FALSE(answer.success) << kind;
        EXPECT_EQ(answer.jwt, "") << kind;
        EXPECT_EQ(answer.carInventory, std::vector<int>{0}) << kind;  // the failed login record holds one 0
    }

    std::optional<JoinTournamentResponseDTO> tournament;
    network->JoinTournamentRequest([&](const JoinTournamentResponseDTO& response) { tournament = response; });
    http.Fail();
    ASSERT_TRUE(tournament);
    EXPECT_FALSE(tournament->success);
    EXPECT_TRUE(tournament->leaderboard.empty());
    // With no entries the field must still be written as an empty array, not as null or left out.
    EXPECT_EQ(ToJsonValue(*tournament)["leaderboard"], nlohmann::ordered_json::array());
}

TEST_F(NetworkControllerTest, RegisterSendsAnEmptyBodyAndLoginAnUnsignedRecord) {
    network->RegisterRequest(nullptr);
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].url, "https://backend.example.test/dune/register");
    EXPECT_EQ(http.sent[0].body, "");
    EXPECT_TRUE(http.sent[0].headers.empty());

    // Set before the login so that the true seen in isFbUser below is known to come from this
    // flag.
    user.passwordNew = true;
    network->LoginRequest(nullptr);
    ASSERT_EQ(http.sent.size(), 2u);
    const HttpRequest& login = http.sent[1];
    EXPECT_EQ(login.url, "https://backend.example.test/dune/login");
    // Comparing the whole text pins field order, the numeric version and the absence of salt and
    // jwt at once.
    EXPECT_EQ(login.body, R"({"id":"user-42","password":"s3cret","version":29,"isFbUser":true})");
    EXPECT_FALSE(HeaderOf(login, "hash"));
    EXPECT_EQ(HeaderOf(login, "Content-Type"), "application/json; charset=UTF-8");

    // Neither answer is checked against a digest.
    http.pending.clear();
    // The queue had to be emptied first: the answer below would otherwise go to the earlier
    // register call, which has no callback.
    std::optional<RegisterResponseDTO> registered;
    network->RegisterRequest([&](const RegisterResponseDTO& response) { registered = response; });
    // The body carries a salt but the answer has no hash header. A signed call would report
    // failure here, whereas register keeps success as true.
    http.AnswerStatus(200, R"({"salt":"1","success":true,"id":"u","password":"p","country":""})");
    ASSERT_TRUE(registered);
    EXPECT_TRUE(registered->success);
    EXPECT_EQ(registered->id, "u");
}

TEST_F(NetworkControllerTest, MeasuredCallsReportTimeAndTheFailureReason) {
    struct Case {
        // Stored as an action so that it can run after the clock has moved, in the middle of a
        // measured call.
        std::function<void()> answer;
        bool connected;
        bool success;
        const char* reason;
    };
    const std::string ok = R"({"salt":"5","success":true,"myTrophy":9})";
    const std::string notOk = R"({"salt":"5","success":false})";
    // The lambdas hold ok and notOk by reference, so both strings have to outlive this list.
    std::vector<Case> cases = {
        {[&] { AnswerSigned(ok, "5"); }, true, true, ""},
        {[&] { AnswerSigned(notOk, "5"); }, true, false, "success:false"},
        {[&] { http.AnswerStatus(200, ok); }, true, false, "success:false"},  // no digest
        {[&] { http.Fail(); }, true, false, "response:null"},
        {[&] { http.Fail(); }, false, false, "no_connection"},
        {[&] { http.AnswerStatus(503, ""); }, true, false, "503"},
    };
    for (const auto& c : cases) {
        // The two Fail cases differ by this flag alone: the same missing answer is reported as
        // response:null when connected and as no_connection when not.
        connectivity.SetConnected(c.connected);
        events.clear();
        std::optional<GetMainPageResponseDTO> answer;
        network->GetMainPageRequest([&](const GetMainPageResponseDTO& response) { answer = response; }, "");
        // Time moves between sending and answering, so the event must report 0.25 s as 250 ms; the
        // tolerance allows for float rounding.
        clock.AdvanceSeconds(0.25);
        c.answer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->success, c.success);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].request, "mainPage");
        // The event carries the result after the digest check: the ok body without a digest is
        // reported as a failure although its text says success.
        EXPECT_EQ(events[0].success, c.success);
        EXPECT_EQ(events[0].reason, c.reason);
        EXPECT_NEAR(events[0].milliseconds, 250.0F, 0.01F);
    }
    // The empty country argument goes out unchanged and is not replaced by the player's own de.
    EXPECT_EQ(Body(http.sent[0])["country"], "");

    events.clear();
    network->RegisterRequest(nullptr);
    network->LoginRequest(nullptr);
    // The loop left connectivity on. Neither call has a callback, yet both report an event, and
    // the first answer belongs to register because it was sent first.
    http.Fail();
    http.AnswerStatus(200, R"({"success":true})");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].request, "register");
    EXPECT_EQ(events[1].request, "login");
    EXPECT_TRUE(events[1].success);
}

TEST_F(NetworkControllerTest, OverlappingRequestsEachAnswerTheirOwnCaller) {
    std::vector<std::string> answers;
    // The two lists get different lengths below, so the recorded text shows both which callback
    // ran and which answer it was given.
    network->GetLeaderboardRequest(true, 1, 50, [&](const GetLeaderboardResponseDTO& r) {
        answers.push_back("global:" + std::to_string(r.leaderboard.size()));
    });
    network->GetLeaderboardRequest(false, 1, 50, [&](const GetLeaderboardResponseDTO& r) {
        answers.push_back("country:" + std::to_string(r.leaderboard.size()));
    });
    auto global = Body(http.sent[0]);
    auto country = Body(http.sent[1]);
    EXPECT_EQ(global["min"], 1);
    EXPECT_EQ(global["max"], 50);
    // The first argument selects the scope: true sends an empty country, false sends the player's
    // own.
    EXPECT_EQ(global["country"], "");
    EXPECT_EQ(country["country"], "de");
    AnswerSigned(R"({"salt":"1","success":true,"leaderboard":[{"_id":"a"},{"_id":"b"}]})", "1");
    AnswerSigned(R"({"salt":"2","success":true,"leaderboard":[{"_id":"c"}]})", "2");
    EXPECT_EQ(answers, (std::vector<std::string>{"global:2", "country:1"}));
}

TEST_F(NetworkControllerTest, EconomyRequestsEncodeTheReceiptAndLeaveItemTypeEmpty) {
    network->PurchaseRequest("zipkart.gold1", "{\"store\":\"receipt\"}", nullptr);
    auto body = Body(http.sent[0]);
    EXPECT_EQ(Keys(body), (std::vector<std::string>{"salt", "jwt", "productId", "receipt", "itemType"}));
    // The receipt is 19 bytes: 18 of them become 24 characters, and the last byte becomes two
    // characters plus two padding signs, 28 in all.
    EXPECT_EQ(body["receipt"], "eyJzdG9yZSI6InJlY2VpcHQifQ==");
    EXPECT_EQ(body["itemType"], "");
    EXPECT_EQ(NetworkController::Base64Encode(""), "");

    network->ClaimFreeGiftRequest(nullptr);
    // A call without parameters of its own is still signed, so its body is not empty but holds the
    // salt and token.
    EXPECT_EQ(Keys(Body(http.sent[1])), (std::vector<std::string>{"salt", "jwt"}));
    EXPECT_EQ(http.sent[1].url, "https://backend.example.test/dune/claim-free-gift");

    std::vector<MatchResultDTO> results(3);
    // Only the middle entry is marked, so finding 2 at index 1 shows that the results keep their
    // order.
    results[1].order = 2;
    network->MatchCompleteRequest(results, nullptr);
    auto match = Body(http.sent[2]);
    EXPECT_EQ(Keys(match), (std::vector<std::string>{"salt", "jwt", "result", "version"}));
    ASSERT_EQ(match["result"].size(), 3u);
    EXPECT_EQ(match["result"][1]["order"], 2);
    EXPECT_EQ(match["version"], 29);
}

TEST_F(NetworkControllerTest, CountryLookUpIsCachedAfterAnyStatus200Answer) {
    std::vector<FindCountryResponseDTO> answers;
    auto collect = [&](const FindCountryResponseDTO& answer) { answers.push_back(answer); };
    network->FindCountryCode(collect);
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].url, "http://geo.example.test/json");
    EXPECT_EQ(http.sent[0].body, "");
    EXPECT_TRUE(http.sent[0].headers.empty());
    http.Fail();  // a failed look-up answers an empty record and is not kept
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, "");
    EXPECT_EQ(answers[0].countryCode, "");

    network->FindCountryCode(collect);
    ASSERT_EQ(http.sent.size(), 2u);
    // The record itself says fail, yet it is kept: caching depends on the HTTP status, not on the
    // status field in the body.
    http.AnswerStatus(200, R"({"status":"fail","message":"private range","lat":1.5})");
    network->FindCountryCode(collect);
    network->FindCountryCode(collect);
    EXPECT_EQ(http.sent.size(), 2u);  // answered from the cache
    // One answer from the failed look-up and three from the stored record. The last two arrived
    // without anything being answered on the HTTP client.
    ASSERT_EQ(answers.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(answers[i].status, "fail");
}

TEST_F(NetworkControllerTest, SupportTicketsGoToTheBaseAddressUnsigned) {
    EXPECT_EQ(network->SupportUrl(), "https://backend.example.test//base/support-ticket");
    network->SendSupport("me@example.test", "It \"broke\"");
    ASSERT_EQ(http.sent.size(), 1u);
    const HttpRequest& sent = http.sent[0];
    EXPECT_EQ(sent.url, "https://backend.example.test//base/support-ticket");
    EXPECT_EQ(sent.body, R"({"email":"me@example.test","content":"It \"broke\"","gameID":"cliffdash"})");
    // The exact header list excludes a hash, and the content type differs from the one on game
    // requests by having no charset.
    EXPECT_EQ(sent.headers, (HttpHeaders{{"Content-Type", "application/json"}}));
    // The 15 seconds from the links are not applied to this request.
    EXPECT_DOUBLE_EQ(sent.timeoutSeconds, 0);

    std::vector<std::pair<bool, std::string>> outcomes;
    auto record = [&](bool success, std::string data) { outcomes.emplace_back(success, std::move(data)); };
    network->PostRequest("http://x/1", "{}", record);
    network->PostRequest("http://x/2", "{}", record);
    network->PostRequest("http://x/3", "{}", record);
    network->PostRequest("http://x/4", "{}", nullptr);
    http.pending.pop_front();  // the ticket itself
    // On success the completion receives the data field, not the whole body; after a transport
    // failure it receives the error text instead.
    http.AnswerStatus(200, R"({"data":"ticket 7","hash":"h","salt":"s","success":true})");
    http.Fail("could not resolve host");
    http.AnswerStatus(200, "not json");
    http.AnswerStatus(200, R"({"success":true})");  // no completion: skipped
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0], std::make_pair(true, std::string("ticket 7")));
    EXPECT_EQ(outcomes[1], std::make_pair(false, std::string("could not resolve host")));
    // Just the flag is checked, so the message for an unreadable body may change freely.
    EXPECT_FALSE(outcomes[2].first);
}

TEST_F(NetworkControllerTest, LosingTheConnectionBlocksARaceAndRestoresTheVolume) {
    auto& wifi = engine.CreateObject("WifiWarning");
    auto& blocker = engine.CreateObject("NoConnectionBlocker");
    wifi.SetActive(false);
    blocker.SetActive(false);
    // The controller holds plain pointers to objects made by the engine, and they must be set
    // before the connectivity changes below.
    network->WifiWarning = &wifi;
    network->NoConnectionBlocker = &blocker;

    connectivity.SetConnected(false);  // in the menu: only the warning
    EXPECT_TRUE(wifi.ActiveSelf());
    EXPECT_FALSE(blocker.ActiveSelf());
    EXPECT_FLOAT_EQ(masterVolume, 0.37F);
    connectivity.SetConnected(true);
    EXPECT_FALSE(wifi.ActiveSelf());

    // Set while connected, because the player's state matters at the moment the connection drops.
    user.inGame = true;
    connectivity.SetConnected(false);  // during a race: muted and blocked
    EXPECT_TRUE(wifi.ActiveSelf());
    EXPECT_TRUE(blocker.ActiveSelf());
    EXPECT_FLOAT_EQ(masterVolume, 0.0F);
    connectivity.SetConnected(true);
    EXPECT_FALSE(wifi.ActiveSelf());
    EXPECT_FALSE(blocker.ActiveSelf());
    // Muting must remember the earlier volume. The uneven 0.37 would expose a restore to a fixed
    // value such as 1.
    EXPECT_FLOAT_EQ(masterVolume, 0.37F);
    EXPECT_TRUE(network->IsNetworkConnected());
}

TEST_F(NetworkControllerTest, AnswersAfterTheControllerIsDestroyedAreDropped) {
    int calls = 0;
    network->BuyCarRequest(3, [&](const BuyCarResponseDTO&) { ++calls; });
    // The request is still waiting in the HTTP client, which outlives the controller. From the
    // frame below on, the network pointer must not be used.
    engine.Destroy(network->Owner());
    engine.RunFrame();
    http.Fail();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace zk
