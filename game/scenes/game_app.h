#pragma once
// The whole game in one process: the engine with its presentation, sound, HTTP and connectivity systems,
// the data directory's stores, and the three scenes, started at "StarterScene". main.cpp and the scenario
// tests run it; automation adds its systems to GetEngine() before Run().
//
// Main thread only.

#include <filesystem>
#include <memory>
#include <string>

#include "common/build_settings.h"
#include "engine/core/clock.h"
#include "engine/core/frame_driver.h"
#include "engine/present/present_system.h"
#include "game/core/game_services.h"

namespace zk {

class Engine;
class AdPresenter;
class PurchaseSheet;
class SocialSheets;

struct GameOptions {
    std::filesystem::path dataDir;
    BuildSettings settings;
    // No window: offscreen frames with `pixels` (for screenshots), else no drawing at all; no sound.
    bool headless = false;
    bool pixels = false;
    // Frames back to back on a test clock advanced by one fixed step each (with headless).
    bool fast = false;
    // Frame size of headless runs, pixels.
    int width = 1280;
    int height = 720;
    // Not empty: what the game plays is written to this WAV file instead of a sound device (also headless).
    std::filesystem::path captureAudio;
    // The configuration's switch for a first start straight into the tutorial race.
    bool startFromGameplay = false;
};

class Game {
  public:
    // Null with `error` set when a window was asked for and none can be opened, or when the settings choose
    // a platform service that does not exist.
    static std::unique_ptr<Game> Create(const GameOptions& options, std::string& error);
    ~Game();

    Engine& GetEngine() { return *_engine; }
    PresentSystem& Present() { return *_present; }
    GameServices& Services() { return _services; }

    // Loads "StarterScene" (once; later calls do nothing).
    void Begin();
    // One frame, paced to the target frame rate; in fast mode the test clock first advances by one fixed
    // step, unless a backend request is in flight (then the frame runs without time passing).
    void Step();
    // Begin, then frames until the engine quits; the exit code given to Engine::Quit.
    int Run();

  private:
    Game() = default;
    // Lets the requests sent as the game quit (the analytics channels' last batches) arrive, for two seconds
    // of real time at most; what does not goes out again at the next start.
    void FinishSending();

    GameOptions _options;
    TestClock _testClock;
    std::unique_ptr<KeyValueStore> _store;
    std::unique_ptr<CredentialStore> _credentials;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<PurchaseSheet> _purchaseSheet;
    std::unique_ptr<AdPresenter> _adPresenter;
    std::unique_ptr<SocialSheets> _socialSheets;
    std::unique_ptr<FrameDriver> _frames;
    PresentSystem* _present = nullptr;
    GameServices _services;
    bool _begun = false;
};

// The backend base address from a command line: a bare scheme://host[:port] gets the API's "/dune/" path,
// anything else is taken as it is, with a trailing "/" added when missing.
std::string BackendBaseAddress(std::string url);

}  // namespace zk
