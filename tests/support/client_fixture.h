#pragma once
// The client's backend controllers (ClientControllers) on a test engine: their store in a folder of the
// test's own, credentials in memory, connectivity set by hand, frames on a test clock. A derived fixture
// makes the engine and the HTTP client (scripted or real) and calls StartClient; TearDown closes the engine
// and the store and removes the folder.

#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "common/build_settings.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/net/connectivity_monitor.h"
#include "engine/store/credential_store.h"
#include "engine/store/key_value_store.h"
#include "tests/support/client_controllers.h"
#include "tests/support/temp_store.h"

namespace zk::testing_support {

class ClientFixture : public ::testing::Test {
  protected:
    // The folder is `dirPrefix`-<process id>-<test name>.
    explicit ClientFixture(std::string_view dirPrefix) : dir(PerTestDir(dirPrefix)) {}

    void TearDown() override {
        engine.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }

    // The network and user controllers on `engine` over `http`, the network controller with `links`.
    void StartClient(HttpClient& http, NetworkController::Links links = {}) {
        client =
            ClientControllers::Create(*engine, {http, connectivity, *store, credentials, settings}, std::move(links));
        network = client.network;
        user = client.user;
    }

    std::filesystem::path dir;
    BuildSettings settings;
    TestClock clock;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<KeyValueStore> store;
    MemoryCredentialStore credentials;
    ManualConnectivityMonitor connectivity;
    ClientControllers client;
    NetworkController* network = nullptr;
    UserController* user = nullptr;
};

}  // namespace zk::testing_support
