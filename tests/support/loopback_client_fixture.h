#pragma once
// The client's backend controllers on a test engine that talks to a backend over real loopback sockets
// (the curl client), wired by ClientControllers, with their store in a fresh folder for the test. The test
// starts its backend, points `settings` at it and calls StartClient; frames run on the test clock with short
// real pauses while the sockets work.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/build_settings.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/net/connectivity_monitor.h"
#include "engine/net/curl_http_client.h"
#include "engine/store/credential_store.h"
#include "engine/store/key_value_store.h"
#include "game/net/time_controller.h"
#include "tests/support/client_controllers.h"
#include "tests/support/run_frames.h"
#include "tests/support/temp_store.h"

namespace zk::testing_support {

class LoopbackClientFixture : public testing::Test {
  protected:
    std::filesystem::path dir = PerTestDir("zk-loopback-client");
    BuildSettings settings;
    TestClock clock;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<KeyValueStore> store;
    MemoryCredentialStore credentials;
    ManualConnectivityMonitor connectivity;
    TimeController time;
    ClientControllers client;
    NetworkController* network = nullptr;
    UserController* user = nullptr;

    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        engine.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }

    // The engine, the store in `dir`/client, and the network and user controllers, the network controller
    // initialised with `links`. The result queue joins when the test calls client.AddSync.
    void StartClient(NetworkController::Links links = {}) {
        store = std::make_unique<KeyValueStore>(dir / "client" / "store.db");
        engine = std::make_unique<Engine>(clock);
        auto& http = engine->AddSystem<CurlHttpClient>();
        client =
            ClientControllers::Create(*engine, {http, connectivity, *store, credentials, settings}, std::move(links));
        network = client.network;
        user = client.user;
    }

    // Frames until `done` holds or `giveUp` of real time has passed; whether it holds.
    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds giveUp = std::chrono::seconds(60)) {
        return RunFramesUntil(*engine, clock, done, giveUp);
    }
};

}  // namespace zk::testing_support
