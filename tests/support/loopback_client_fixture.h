#pragma once
// The client's backend controllers (ClientFixture) on a test engine that talks to a backend over real
// loopback sockets (the curl client). The test starts its backend, points `settings` at it and calls
// StartClient; frames run on the test clock with short real pauses while the sockets work.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/net/curl_http_client.h"
#include "game/net/time_controller.h"
#include "tests/support/client_fixture.h"
#include "tests/support/run_frames.h"

namespace zk::testing_support {

class LoopbackClientFixture : public ClientFixture {
  protected:
    LoopbackClientFixture() : ClientFixture("zk-loopback-client") {}

    TimeController time;

    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }

    // The engine, the store in `dir`/client, and the network and user controllers on the curl client, the
    // network controller initialised with `links`. The result queue joins when the test calls client.AddSync.
    void StartClient(NetworkController::Links links = {}) {
        store = std::make_unique<KeyValueStore>(dir / "client" / "store.db");
        engine = std::make_unique<Engine>(clock);
        ClientFixture::StartClient(engine->AddSystem<CurlHttpClient>(), std::move(links));
    }

    // Frames until `done` holds or `giveUp` of real time has passed; whether it holds.
    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds giveUp = std::chrono::seconds(60)) {
        return RunFramesUntil(*engine, clock, done, giveUp);
    }
};

}  // namespace zk::testing_support
