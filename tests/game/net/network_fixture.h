#pragma once
// A NetworkController on a test engine, with a scripted HTTP client, a hand-set connectivity monitor and a
// player identity the test controls.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/build_settings.h"
#include "common/crypto.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/net/connectivity_monitor.h"
#include "game/net/network_controller.h"
#include "game/net/player_identity.h"
#include "tests/engine/net/fake_http_client.h"

namespace zk::testing_support {

struct FakeIdentity final : PlayerIdentity {
    std::string userId = "user-42";
    std::string token = "jwt-token";
    std::string password = "s3cret";
    bool passwordNew = false;
    bool inGame = false;
    std::string country = "de";

    std::string GetUserId() const override { return userId; }
    std::string GetUserToken() const override { return token; }
    std::string GetUserPassword() const override { return password; }
    bool GetIsPasswordNew() const override { return passwordNew; }
    bool IsUserInGame() const override { return inGame; }
    std::string GetCountryCode() const override { return country; }
};

struct NetworkEventRecord {
    std::string request;
    bool success;
    float milliseconds;
    std::string reason;
};

class NetworkFixture : public testing::Test {
  protected:
    TestClock clock;
    Engine engine{clock};
    FakeHttpClient http;
    ManualConnectivityMonitor connectivity;
    FakeIdentity user;
    BuildSettings settings;
    Random random{7};
    std::vector<NetworkEventRecord> events;
    float masterVolume = 0.37F;
    NetworkController* network = nullptr;

    void SetUp() override {
        settings.serverUrl = "https://backend.example.test/dune/";
        settings.pepper = "Tst#Pep";  // not the default: the controllers must use their settings, not a global
        settings.geolocationUrl = "http://geo.example.test/json";
        auto& hub = engine.CreateObject("ControllerManager");
        network = &hub.AddComponent<NetworkController>(http, connectivity, settings);
        NetworkController::Links links;
        links.user = &user;
        links.timeoutSeconds = [] { return 15; };
        links.connectionTimeoutSeconds = [] { return 10; };
        links.reportNetworkEvent = [this](std::string_view request, bool success, float ms, std::string_view reason) {
            events.push_back({std::string(request), success, ms, std::string(reason)});
        };
        links.getMasterVolume = [this] { return masterVolume; };
        links.setMasterVolume = [this](float volume) { masterVolume = volume; };
        links.uniformInt = [this](int min, int max) { return random.Range(min, max); };
        network->Init(std::move(links));
    }

    // The digest a correct peer computes: SHA-256 of pepper + salt + user id + body, independently of the helper.
    std::string PeerDigest(const std::string& body, const std::string& salt) const {
        return crypto::Sha256Hex(settings.pepper + salt + user.userId + body);
    }

    // Answers the oldest request with `body` signed as the server would (or with `hash` given explicitly).
    void AnswerSigned(const std::string& body, const std::string& salt) {
        http.AnswerStatus(200, body, {{"hash", PeerDigest(body, salt)}});
    }
};

}  // namespace zk::testing_support
