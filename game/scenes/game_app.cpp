/*
 * Builds the engine, its systems, the stores and the services shared by the scenes, then drives
 * frames until the engine quits. Create goes in order of dependency and gives up with an error
 * text when the window or the platform configuration fails. Run loads the starter scene, leaves
 * control to the frame driver and then waits briefly for outstanding requests. The destructor
 * takes things down in an order of its own, because callbacks and components hold pointers into
 * other parts.
 */
#include "game/scenes/game_app.h"

#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/connectivity_monitor.h"
#include "engine/net/curl_http_client.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/present/screen_ad_presenter.h"
#include "engine/platform/present/screen_purchase_sheet.h"
#include "engine/platform/present/screen_social_sheets.h"
#include "engine/present/audio/audio_engine_system.h"
#include "engine/present/audio/audio_system.h"
#include "engine/store/credential_store.h"
#include "engine/store/key_value_store.h"
#include "game/core/controller_manager.h"
#include "game/race/present/audio_controller.h"
#include "game/scenes/game_scenes.h"

namespace zk {

std::unique_ptr<Game> Game::Create(const GameOptions& options, std::string& error) {
    std::unique_ptr<Game> game(new Game());
    game->_options = options;
    Engine* engine = nullptr;
    if (options.fast) {
        // The engine and the frame driver below share this one clock, so the time the driver steps
        // is the time the engine sees.
        game->_engine = std::make_unique<Engine>(game->_testClock);
    } else {
        game->_engine = std::make_unique<Engine>();
    }
    engine = game->_engine.get();

    PresentSettings present;
    present.mode = ChoosePresentMode(options.headless, options.pixels);
    present.width = options.width;
    present.height = options.height;
    game->_present = &engine->AddSystem<PresentSystem>(present);
    // The system can end up in another mode than the one asked for, so the mode is read back. Runs
    // that did not ask for a window skip this check.
    if (present.mode == PresentMode::Window && game->_present->Mode() != PresentMode::Window) {
        error = "no window can be opened here (no display); add --headless";
        return nullptr;
    }
    AudioOptions audio;
    audio.headless = options.headless;
    audio.captureFile = options.captureAudio;
    engine->AddSystem<AudioEngineSystem>(CreateAudioSystem(audio), AudioController::DefaultClipFolder());
    // Created before the connectivity monitor and the platform services, which are both handed
    // this client.
    auto& http = engine->AddSystem<CurlHttpClient>();
    if (options.fast) {
        game->_frames = std::make_unique<FrameDriver>(*engine, game->_testClock);
        // Time stands still while the backend is being asked: an answer takes real milliseconds, which are
        // thousands of back-to-back frames, so waits and time-outs counted in game time would shrink to
        // nothing against the network. The frames still run, to collect the answers.
        game->_frames->HoldTimeWhile([&http] { return http.InFlight() > 0; });
    } else {
        game->_frames = std::make_unique<FrameDriver>(*engine);
    }
    auto& connectivity = engine->AddSystem<ProbingConnectivityMonitor>(http, options.settings.serverUrl);
    // The game owns these three; the platform context gets plain pointers, so they have to exist
    // before Configure.
    game->_purchaseSheet = std::make_unique<ScreenPurchaseSheet>(*engine);
    game->_adPresenter = std::make_unique<ScreenAdPresenter>(*engine);
    game->_socialSheets = std::make_unique<ScreenSocialSheets>(*engine);
    auto& platform = engine->AddSystem<PlatformServices>();
    std::string platformError;
    PlatformContext platformContext{options.settings.platform, &http, game->_purchaseSheet.get(),
                                    options.settings.serverUrl, options.dataDir};
    platformContext.adPresenter = game->_adPresenter.get();
    platformContext.socialSheets = game->_socialSheets.get();
    if (!platform.Configure(platformContext, &platformError)) {
        error = "settings: " + platformError;
        return nullptr;
    }
    // The crash reporter keeps the breadcrumbs as they are written.
    AnalyticsChannel* crashReporter = &platform.Analytics(AnalyticsChannelId::CrashReporter);
    // The listener holds a plain pointer to the channel, which is why the destructor clears it
    // before the engine goes.
    log::SetBreadcrumbListener([crashReporter](std::string_view line) { crashReporter->Breadcrumb(line); });

    game->_store = std::make_unique<KeyValueStore>(options.dataDir / "store.db");
    game->_credentials = OpenCredentialStore(options.dataDir, !options.headless);

    GameServices& services = game->_services;
    services.store = game->_store.get();
    services.credentials = game->_credentials.get();
    services.http = &http;
    services.connectivity = &connectivity;
    services.settings = options.settings;
    services.startFromGameplay = options.startFromGameplay;
    PresentSystem* presentSystem = game->_present;
    // The size is read at each call, so a caller sees the window's present size and not the one at
    // start-up.
    services.screenSize = [presentSystem] {
        if (Window* window = presentSystem->GetWindow()) {
            return Vec2{static_cast<float>(window->PixelWidth()), static_cast<float>(window->PixelHeight())};
        }
        return Vec2{static_cast<float>(presentSystem->ScreenWidth()),
                    static_cast<float>(presentSystem->ScreenHeight())};
    };
    // A window keeps its size and draws fewer pixels (the height follows the same scale); a frame without a
    // window becomes that size.
    services.setResolution = [presentSystem](int width, int height) {
        if (Window* window = presentSystem->GetWindow()) {
            // Guards the division by a zero width. Asking for 960 in a window 1920 pixels wide
            // gives a scale of 0.5; the requested height is not used here.
            if (window->PixelWidth() > 0) {
                presentSystem->SetResolutionScale(static_cast<float>(width) / window->PixelWidth());
            }
        } else {
            presentSystem->SetScreenSize(width, height);
        }
    };
    // The scene builders keep a reference to these services, so they must be the game's member and
    // not a local copy.
    RegisterGameScenes(*engine, services);
    return game;
}

Game::~Game() {
    // Goes first: a line logged during the teardown below would otherwise reach a channel that may
    // be gone.
    log::SetBreadcrumbListener({});
    // The sheets and the ads take their objects away while the engine is still there.
    _purchaseSheet.reset();
    _socialSheets.reset();
    _adPresenter.reset();
    // Scenes first: their components hold pointers into the stores.
    _engine.reset();
}

void Game::Begin() {
    if (_begun) return;
    _begun = true;
    _engine->LoadScene(ControllerManager::STARTER_SCENE);
}

void Game::Step() {
    _frames->Frame();
}

int Game::Run() {
    Begin();
    const int status = _frames->Run();
    FinishSending();
    return status;
}

void Game::FinishSending() {
    constexpr auto MOST = std::chrono::seconds(2);
    auto* http = _engine->GetSystem<CurlHttpClient>();
    // Measured on the real clock, since the test clock of fast mode does not move by itself and
    // the limit would never be reached.
    const auto until = std::chrono::steady_clock::now() + MOST;
    while (http && http->InFlight() > 0 && std::chrono::steady_clock::now() < until) {
        // The frame loop has ended by now, so the client has to be polled here for its requests to
        // finish.
        http->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string BackendBaseAddress(std::string url) {
    const std::size_t scheme = url.find("://");
    // The search starts behind the three characters of the separator, so its own slashes are not
    // taken for the path.
    const std::size_t pathStart = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
    if (scheme != std::string::npos && (pathStart == std::string::npos || pathStart == url.size() - 1)) {
        if (pathStart != std::string::npos) url.pop_back();
        return url + "/dune/";
    }
    // The test for empty comes first because back() on an empty string is undefined; an empty
    // address becomes a single slash.
    if (url.empty() || url.back() != '/') url += '/';
    return url;
}

}  // namespace zk
