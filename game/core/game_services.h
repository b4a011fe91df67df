#pragma once
// What the game's controllers need of the machine, made once per process by the game's set-up and handed to
// every hub the start scene builds (a restart builds a new hub on the same services). Everything here must
// outlive the engine's scenes.

#include <functional>

#include "common/build_settings.h"
#include "engine/core/math.h"

namespace zk {

class ConnectivityMonitor;
class CredentialStore;
class HttpClient;
class KeyValueStore;

struct GameServices {
    KeyValueStore* store = nullptr;
    CredentialStore* credentials = nullptr;
    HttpClient* http = nullptr;
    ConnectivityMonitor* connectivity = nullptr;
    BuildSettings settings;
    // The screen in pixels, and a way to render at a lower resolution; unset in tools without a screen.
    std::function<Vec2()> screenSize;
    std::function<void(int width, int height)> setResolution;
    // Whether a first start goes straight into the tutorial race (the configuration's switch).
    bool startFromGameplay = false;
};

}  // namespace zk
