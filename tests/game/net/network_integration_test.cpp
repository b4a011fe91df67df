// The client's network code against a backend on a real loopback socket: a small server inside the test
// that checks what the client sends (paths, digests, bodies) and answers as the real server would.
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/crypto.h"
#include "common/hash_string_helper.h"
#include "engine/store/key_value_store.h"
#include "game/net/network_controller.h"
#include "game/profile/sync_controller.h"
#include "game/profile/user_controller.h"
#include "tests/engine/net/loopback_http_server.h"
#include "tests/support/loopback_client_fixture.h"

namespace zk {
namespace {

using nlohmann::json;
using testing_support::LoopbackHttpServer;
using testing_support::ReceivedRequest;
using testing_support::Reply;

// What the backend knows, and the checks it makes, as the real server does.
class LoopbackBackend {
  public:
    // The handler captures this, so the backend must not move once built; the fixture therefore
    // keeps it behind a unique_ptr.
    explicit LoopbackBackend(std::string pepper) : _pepper(std::move(pepper)) {
        _server.SetHandler([this](const ReceivedRequest& request) { return Handle(request); });
    }

    // The trailing slash is needed because endpoint names such as login are appended directly.
    std::string BaseUrl() const { return _server.Url("/dune/"); }
    std::string GeoUrl() const { return _server.Url("/geo/json"); }

    // Returns a copy made under the lock, so the caller can read it while the handler goes on
    // adding entries.
    std::vector<std::string> Problems() {
        std::lock_guard lock(_mutex);
        return _problems;
    }
    std::vector<std::string> Paths() {
        std::vector<std::string> paths;
        for (const auto& request : _server.Requests()) paths.push_back(request.target);
        return paths;
    }
    // Overrides the answer to one path (slow, dropped, error statuses, bodies that are not records).
    void Override(std::string path, Reply reply) {
        std::lock_guard lock(_mutex);
        // A second override for the same path replaces the first, which lets a loop try one reply
        // after another.
        _overrides[std::move(path)] = std::move(reply);
    }
    void ClearOverrides() {
        std::lock_guard lock(_mutex);
        _overrides.clear();
    }
    // Hands out the nickname and the upload count under one lock, so the two belong to the same
    // moment.
    int Nickname(std::string* name) {
        std::lock_guard lock(_mutex);
        *name = _nickname;
        return _uploads;
    }

  private:
    // The salt goes into the answer before it is dumped, so the digest covers it and the client
    // can read it back from the body. No lock is taken here, which is why callers may hold _mutex.
    Reply Signed(json answer, const std::string& userId) {
        std::string salt = "5150";
        answer["salt"] = salt;
        std::string body = answer.dump();
        return Reply{200, {{"hash", HashStringHelper::Digest(_pepper, salt + userId, body)}}, body};
    }
    // Takes _mutex, which is not recursive, so calling this with the lock held would deadlock.
    void Problem(std::string text) {
        std::lock_guard lock(_mutex);
        _problems.push_back(std::move(text));
    }

    // Faults are noted through Problem instead of ending the exchange, and most are still answered
    // normally; a test reads the list at its end. Overrides come first, then the unsigned
    // endpoints, then the digest and token checks shared by the rest.
    Reply Handle(const ReceivedRequest& request) {
        {
            std::lock_guard lock(_mutex);
            // An overridden path skips all checks below. The inner block releases the lock before
            // Problem can be called.
            if (auto found = _overrides.find(request.target); found != _overrides.end()) return found->second;
        }
        if (request.method != "POST") Problem("not a POST: " + request.target);
        if (request.target == "/geo/json") return Reply{200, {}, R"({"status":"success","countryCode":"FR"})"};
        if (request.target == "/dune/register") {
            if (!request.body.empty()) Problem("register with a body");
            // The id and password issued here are the ones login compares against, and the id also
            // enters each later digest.
            return Reply{200, {}, R"({"salt":"","success":true,"id":"u-1","password":"pw-1","country":""})"};
        }
        // The false turns off exceptions: unreadable text yields a discarded value, which is
        // answered with 400.
        json body = json::parse(request.body, nullptr, false);
        if (body.is_discarded()) {
            Problem("not JSON: " + request.target);
            return Reply{400, {}, ""};
        }
        if (request.target == "/dune/login") {
            if (body.contains("salt") || request.Header("hash")) Problem("login signed");
            // Indexing a missing field of an object yields null, so an incomplete login compares
            // as false and is answered with success false under status 200.
            bool ok = body["id"] == "u-1" && body["password"] == "pw-1" && body["version"] == 29;
            std::lock_guard lock(_mutex);
            return Reply{200,
                         {},
                         json{{"success", ok},
                              {"jwt", "jwt-1"},
                              {"nickname", _nickname},
                              {"gold", 100},
                              {"trophy", 10},
                              {"currentTime", 1700000000},
                              {"carInventory", {0}}}
                             .dump()};
        }
        // Every other endpoint is signed with the caller's salt and id.
        std::string salt = body.value("salt", "");
        // The digest is computed over the raw request text. Dumping the parsed body would not do,
        // since this json type sorts its keys and the text would differ from what the client
        // hashed.
        auto hash = request.Header("hash");
        if (!hash || *hash != HashStringHelper::Digest(_pepper, salt + "u-1", request.body))
            Problem("bad digest on " + request.target);
        if (body.value("jwt", "") != "jwt-1") Problem("bad token on " + request.target);
        if (request.target == "/dune/set-nickname") {
            std::lock_guard lock(_mutex);
            _nickname = body["nickname"];
            return Signed({{"success", true}}, "u-1");
        }
        if (request.target == "/dune/set-country")
            return Signed({{"success", true}, {"country", body["country"]}}, "u-1");
        if (request.target == "/dune/match-complete") {
            std::lock_guard lock(_mutex);
            // Counts results, not requests: one upload holding three results adds 3.
            _uploads += static_cast<int>(body["result"].size());
            return Signed({{"success", true}, {"trophy", 30}, {"gold", 150}, {"crownLevel", 1}}, "u-1");
        }
        // Reached after the digest and token checks, so one request to an unknown path can leave
        // several entries.
        Problem("unknown path " + request.target);
        return Reply{404, {}, ""};
    }

    std::string _pepper;
    std::mutex _mutex;
    std::vector<std::string> _problems;
    std::map<std::string, Reply> _overrides;
    std::string _nickname = "Guest00001";
    int _uploads = 0;
    LoopbackHttpServer _server;  // last: stops before the state its handler uses goes away
};

class NetworkIntegrationTest : public testing_support::LoopbackClientFixture {
  protected:
    std::unique_ptr<LoopbackBackend> backend;

    // The order matters: the base set-up comes before its settings are read, the backend must
    // exist before its addresses can be copied, and the client starts last, once the settings are
    // complete.
    void SetUp() override {
        LoopbackClientFixture::SetUp();
        backend = std::make_unique<LoopbackBackend>(settings.pepper);
        settings.serverUrl = backend->BaseUrl();
        settings.geolocationUrl = backend->GeoUrl();
        NetworkController::Links links;
        // Kept short so that the deliberately slow reply of 10 seconds runs into the limit.
        links.timeoutSeconds = [] { return 2; };
        links.connectionTimeoutSeconds = [] { return 2; };
        StartClient(std::move(links));
    }

    // The 30 second ceiling leaves ample room above the 2 second request limit, so a false result
    // points to a call that never finished.
    bool RunUntil(const std::function<bool()>& done) {
        return LoopbackClientFixture::RunUntil(done, std::chrono::seconds(30));
    }
};

TEST_F(NetworkIntegrationTest, RegistersLogsInSetsNicknameAndCountryAndUploadsResults) {
    bool loggedIn = false;
    UserController::Links links;
    // The look-up answers FR in capitals, while this link accepts fr and the player ends up with
    // fr, so the code is lowered on the way.
    links.hasCountry = [](std::string_view code) { return code == "fr"; };
    user->InitUser(client.UserLinks(time, std::move(links)), [&](bool ok) { loggedIn = ok; });
    // Waits for both conditions because the login callback does not by itself show that the
    // country has been set.
    ASSERT_TRUE(RunUntil([&] { return loggedIn && user->IsUserSetCountry(); }));
    EXPECT_EQ(user->GetUserId(), "u-1");
    EXPECT_EQ(user->GetUserToken(), "jwt-1");
    EXPECT_EQ(user->GetCountryCode(), "fr");

    user->SetNickname("Zoomer");
    std::string nickname;
    // Each poll fetches the backend's name again and also checks the local profile, so the wait
    // covers the request as well as the handling of its answer.
    ASSERT_TRUE(RunUntil([&] {
        backend->Nickname(&nickname);
        return nickname == "Zoomer" && user->CurrentUser().NickName == "Zoomer";
    }));

    SyncController& sync = client.AddSync();
    sync.SyncMatchResult(1, false, R"({"s":[]})", LevelDTO{2, 1}, true, 3000, 0, 4);
    ASSERT_TRUE(RunUntil([&] { return sync.Queue().empty(); }));
    // Login gave 10 trophies and 100 gold; 30 and 150 are the totals in the upload's answer, so
    // they replace the old values and are not added to them.
    EXPECT_EQ(user->GetUserTrophy(), 30);
    EXPECT_EQ(user->GetGold(), 150);
    // An uploaded result must leave the stored collection too, not just the queue in memory.
    EXPECT_FALSE(store->HasKey("match_result_collection"));
    // Comparing with an empty list makes a failure print the texts of whatever the backend
    // objected to.
    EXPECT_EQ(backend->Problems(), std::vector<std::string>{});
}

TEST_F(NetworkIntegrationTest, SlowDroppedRefusedAndUnreadableAnswersEachFailTheCallOnce) {
    // The pipeline reads the player's id for digests; give it one without going through a login.
    user->GetUserFromLocalData();
    // The id must be the one the backend signs its answers for, or the successful call at the end
    // would fail its digest check.
    user->ResetUserForFacebookLogin("u-1", "pw-1");
    const std::string path = "/dune/set-country";
    const Reply replies[] = {
        Reply{200, {}, "{}", 10.0},                                         // slower than the 2 s request timeout
        Reply{200, {}, "", 0, true},                                        // connection dropped without an answer
        Reply{500, {}, "Internal error"},                                   // error status
        Reply{200, {}, "<html>proxy</html>"},                               // not JSON
        Reply{200, {}, R"({"success":"yes"})"},                             // wrong type
        Reply{200, {}, R"({"salt":"1","success":true,"country":"fr"})"},    // no digest
        Reply{200, {}, std::string(HttpClient::MAX_BODY_BYTES + 10, ' ')},  // huge
    };
    for (const auto& reply : replies) {
        backend->Override(path, reply);
        int calls = 0;
        // Starts as true so that the callback has to set it to false; a call that never answered
        // could not pass as a failure.
        bool success = true;
        network->SetCountryRequest("fr", [&](const SetCountryResponseDTO& answer) {
            ++calls;
            success = answer.success;
        });
        ASSERT_TRUE(RunUntil([&] { return calls > 0; })) << reply.status << " " << reply.body.substr(0, 20);
        int frames = 0;
        // The condition is false for five polls and true on the sixth, so this only passes frames
        // and its result is ignored.
        RunUntil([&] { return ++frames > 5; });  // a few more frames: no second call comes
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(success) << reply.body.substr(0, 20);
    }
    backend->ClearOverrides();
    bool success = false;
    // With the override gone the same call gets a signed answer, which shows that the earlier
    // failures left the client usable.
    network->SetCountryRequest("fr", [&](const SetCountryResponseDTO& answer) { success = answer.success; });
    ASSERT_TRUE(RunUntil([&] { return success; }));
}

TEST_F(NetworkIntegrationTest, TheCountryLookUpGoesToTheGeolocationAddressOnce) {
    std::vector<std::string> codes;
    network->FindCountryCode([&](const FindCountryResponseDTO& answer) { codes.push_back(answer.countryCode); });
    ASSERT_TRUE(RunUntil([&] { return codes.size() == 1; }));
    network->FindCountryCode([&](const FindCountryResponseDTO& answer) { codes.push_back(answer.countryCode); });
    // Checked without running the client again: the second answer must already have arrived inside
    // the call, from the stored record.
    EXPECT_EQ(codes, (std::vector<std::string>{"FR", "FR"}));
    int geo = 0;
    // The comparison adds 1 for a match and 0 otherwise, which counts the look-ups that reached
    // the server.
    for (const auto& p : backend->Paths()) geo += p == "/geo/json";
    EXPECT_EQ(geo, 1);
}

}  // namespace
}  // namespace zk
