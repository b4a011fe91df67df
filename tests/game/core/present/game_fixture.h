#pragma once
// The game's scenes on a test engine, against a scripted backend: registration and login are answered at
// once, chosen endpoints are held unanswered, the rest fail. The store and the credentials survive StartRun,
// as they survive a restart of the app, so a test can play one run after another.

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "common/record.h"
#include "common/wire/wire.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/net/connectivity_monitor.h"
#include "engine/store/credential_store.h"
#include "engine/store/key_value_store.h"
#include "game/core/controller_manager.h"
#include "game/core/game_services.h"
#include "game/core/present/scene_loading_controller.h"
#include "game/scenes/game_scenes.h"
#include "tests/engine/net/fake_http_client.h"

namespace zk::testing_support {

class GameFixture : public testing::Test {
  protected:
    std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) /
        ("zk-game-" + std::to_string(getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    TestClock clock;
    FakeHttpClient http;
    ManualConnectivityMonitor connectivity;
    MemoryCredentialStore credentials;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<Engine> engine;
    GameServices services;
    // The backend's answers.
    RegisterResponseDTO registerAnswer;
    LoginResponseDTO loginAnswer;
    // Endpoints (the URL's last part) whose requests stay unanswered.
    std::set<std::string> held;
    bool backendDown = false;

    void SetUp() override {
        std::filesystem::remove_all(dir);
        store = std::make_unique<KeyValueStore>(dir / "store.db");
        registerAnswer.success = true;
        registerAnswer.id = "player-1";
        registerAnswer.password = "secret-1";
        loginAnswer.success = true;
        loginAnswer.jwt = "token-1";
        loginAnswer.trophy = 100;
        loginAnswer.maxReachedTrophy = 100;
        loginAnswer.gold = 500;
        services.store = store.get();
        services.credentials = &credentials;
        services.http = &http;
        services.connectivity = &connectivity;
    }
    void TearDown() override {
        engine.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }

    // A fresh start of the app: a new engine on the same store and credentials, at "StarterScene".
    void StartRun() {
        engine.reset();
        http.pending.clear();
        engine = std::make_unique<Engine>(clock);
        RegisterGameScenes(*engine, services);
        engine->LoadScene(ControllerManager::STARTER_SCENE);
        Frame();
    }

    // One frame of `seconds`, after answering what the backend answers.
    void Frame(double seconds = 0.02) {
        Serve();
        clock.AdvanceSeconds(seconds);
        engine->RunFrame();
    }
    // Frames until `done` or `seconds` of game time have passed; whether `done` holds.
    template <typename Done>
    bool RunUntil(Done done, double seconds = 30) {
        const double end = engine->GetTime().GameTime() + seconds;
        while (!done() && engine->GetTime().GameTime() < end) Frame();
        return done();
    }
    bool RunUntilScene(const std::string& scene, double seconds = 30) {
        return RunUntil([&] { return engine->ActiveSceneName() == scene && !Switching(); }, seconds);
    }
    bool Switching() const {
        ControllerManager* hub = ControllerManager::Instance();
        return hub && hub->SceneLoadingController && hub->SceneLoadingController->IsSwitching();
    }
    ControllerManager& Hub() const { return *ControllerManager::Instance(); }

    void Serve() {
        std::deque<FakeHttpClient::Pending> keep;
        for (auto& request : std::exchange(http.pending, {})) {
            const std::string& url = request.request.url;
            const std::string endpoint = url.substr(url.find_last_of('/') + 1);
            if (held.contains(endpoint)) {
                keep.push_back(std::move(request));
                continue;
            }
            HttpResult result{std::nullopt, "connection refused"};
            if (!backendDown && endpoint == "register") result = Ok(ToJson(registerAnswer));
            if (!backendDown && endpoint == "login") result = Ok(ToJson(loginAnswer));
            if (request.onComplete) request.onComplete(std::move(result));
        }
        for (auto& sentMeanwhile : std::exchange(http.pending, std::move(keep))) {
            http.pending.push_back(std::move(sentMeanwhile));
        }
    }
    static HttpResult Ok(std::string body) { return HttpResult{HttpResponse{200, std::move(body), {}}, {}}; }
    std::size_t Held(const std::string& endpoint) const {
        std::size_t count = 0;
        for (const auto& request : http.pending) count += request.request.url.ends_with("/" + endpoint) ? 1 : 0;
        return count;
    }
};

}  // namespace zk::testing_support
