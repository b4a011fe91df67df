#pragma once
// The profile controllers on a test engine (ClientFixture): a real key-value store in a temporary folder,
// credentials in memory, and the network and user controllers on a scripted HTTP client. Frames advance a
// test clock by exact steps.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/crypto.h"
#include "engine/core/random.h"
#include "engine/store/key_value_store.h"
#include "game/net/network_controller.h"
#include "game/net/time_controller.h"
#include "game/profile/sync_controller.h"
#include "game/profile/user_controller.h"
#include "tests/engine/net/fake_http_client.h"
#include "tests/support/client_fixture.h"
#include "tests/support/opponent_answers.h"

namespace zk::testing_support {

class ProfileFixture : public ClientFixture {
  protected:
    ProfileFixture() : ClientFixture("zk-profile") {}

    FakeHttpClient http;
    Random random{11};
    int deviceUtc = 1'700'000'000;
    TimeController time{[this] { return deviceUtc; }};

    void SetUp() override {
        std::filesystem::remove_all(dir);
        settings.serverUrl = "https://backend.example.test/dune/";
        settings.pepper = "Tst#Pep";  // not the default: the controllers must use their settings, not a global
        settings.geolocationUrl = "http://geo.example.test/json";
        store = std::make_unique<KeyValueStore>(dir / "store.db");
        StartRun();
    }

    // A fresh run over the same store and credentials, as after a restart of the game.
    void StartRun() {
        network = nullptr;
        user = nullptr;
        engine.reset();
        http.pending.clear();
        engine = std::make_unique<Engine>(clock);
        NetworkController::Links links;
        links.uniformInt = [this](int min, int max) { return random.Range(min, max); };
        StartClient(http, std::move(links));
    }

    UserController::Links UserLinks() {
        UserController::Links links;
        links.hasCountry = [](std::string_view code) { return code == "de" || code == "fr"; };
        return client.UserLinks(time, std::move(links));
    }

    // One frame of `seconds` on the test clock.
    void Frame(double seconds = 0.02) {
        clock.AdvanceSeconds(seconds);
        engine->RunFrame();
    }
    double GameTime() const { return engine->GetTime().GameTime(); }

    // The digest the server puts in "hash" for `body` (pepper + salt + user id + body).
    std::string ServerDigest(const std::string& body, const std::string& salt) const {
        return crypto::Sha256Hex(settings.pepper + salt + user->GetUserId() + body);
    }
    void AnswerSigned(const std::string& body, const std::string& salt = "77") {
        http.AnswerStatus(200, body, {{"hash", ServerDigest(body, salt)}});
    }
    // Answers the oldest request as `answer` says.
    void Deliver(const BackendAnswer& answer) {
        switch (answer.delivery) {
            case Delivery::Dropped:
                http.Fail();
                break;
            case Delivery::Plain:
                http.AnswerStatus(answer.status, answer.body);
                break;
            case Delivery::Signed:
                AnswerSigned(answer.body);
                break;
        }
    }
    bool PendingIs(std::string_view endpoint) const {
        return !http.pending.empty() && http.pending.front().request.url.ends_with(endpoint);
    }
};

}  // namespace zk::testing_support
