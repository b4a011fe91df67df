#pragma once
// The client's backend controllers for tests, linked to each other as the game's controller hub links them:
// the network controller and the user controller on one "ControllerManager" object (network → user, user →
// network and time), the result queue over both. The hub's other controllers are not here: a test puts what
// it wants besides these links (timeouts, callbacks) into the links it passes, and the helper adds the
// controllers' links to each other.
//
// Main thread only. The controllers are components of the engine's object; the services must outlive them.

#include <utility>

#include "common/build_settings.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/net/network_controller.h"
#include "game/profile/sync_controller.h"
#include "game/profile/user_controller.h"

namespace zk {
class ConnectivityMonitor;
class CredentialStore;
class HttpClient;
class KeyValueStore;
class TimeController;
}  // namespace zk

namespace zk::testing_support {

// What the client's controllers are built on.
struct ClientServices {
    HttpClient& http;
    ConnectivityMonitor& connectivity;
    KeyValueStore& store;
    CredentialStore& credentials;
    const BuildSettings& settings;
};

struct ClientControllers {
    NetworkController* network = nullptr;
    UserController* user = nullptr;
    SyncController* sync = nullptr;  // set by AddSync

    // A new "ControllerManager" object of `engine` with the network and user controllers, the network
    // controller initialised with `links` and the user.
    static ClientControllers Create(Engine& engine, const ClientServices& services,
                                    NetworkController::Links links = {}) {
        GameObject& hub = engine.CreateObject("ControllerManager");
        ClientControllers client;
        client._store = &services.store;
        client._settings = &services.settings;
        client.network = &hub.AddComponent<NetworkController>(services.http, services.connectivity, services.settings);
        client.user = &hub.AddComponent<UserController>(services.store, services.credentials, services.settings);
        links.user = client.user;
        client.network->Init(std::move(links));
        return client;
    }

    // Adds the result queue to the hub's object, initialised with `links`, the network and the user.
    SyncController& AddSync(SyncController::Links links = {}) {
        sync = &network->Owner().AddComponent<SyncController>(*_store, *_settings);
        links.network = network;
        links.user = user;
        sync->Init(std::move(links));
        return *sync;
    }

    // `links` with the user controller's links to the network and to `time`, for InitUser.
    UserController::Links UserLinks(TimeController& time, UserController::Links links = {}) const {
        links.network = network;
        links.time = &time;
        return links;
    }

  private:
    KeyValueStore* _store = nullptr;
    const BuildSettings* _settings = nullptr;
};

}  // namespace zk::testing_support
