/*
 * Brings the game up around one registered hub and takes it down again. Awake sets the engine
 * options, fits the resolution and registers the hub before it runs the assembly, so controllers
 * can already reach Instance while they are being created. The configuration is initialised after
 * that, because the assembly is what sets its pointer. Restart, OnDestroy and the destructor all
 * clear the static pointer, but only when it points at this hub, so a duplicate going away leaves
 * the registered one in place.
 */
#include "game/core/controller_manager.h"

#include <chrono>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/config/config_controller.h"
#include "game/monetisation/analytics_controller.h"

namespace zk {

ControllerManager* ControllerManager::_instance = nullptr;
Vec2 ControllerManager::OrginalResolution{};

namespace {

std::int64_t UtcMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Routine ReportSegment(ControllerManager& hub) {
    // The hub is held by reference across the wait, so it must still exist when the routine
    // resumes. The pointers are tested afterwards because a partial hub may lack either
    // controller.
    co_await WaitSeconds(ConfigController::SEGMENT_REPORT_DELAY_SECONDS);
    if (hub.AnalyticsController && hub.ConfigController) {
        hub.AnalyticsController->SendSegment(hub.ConfigController->DeviceUniqueSegment());
    }
}

}  // namespace

ControllerManager::ControllerManager(Assembly assemble, Screen screen)
    : _assemble(std::move(assemble)), _screen(std::move(screen)) {}

ControllerManager::~ControllerManager() {
    if (_instance == this) _instance = nullptr;
}

ControllerManager::Resolution ControllerManager::ScaledResolution(int width, int height) {
    // A width of 999 stays as it is; 1334 × 750 becomes 1000 × 562, since 1000.5 and 562.5 are
    // truncated.
    if (width < SCALE_MIN_WIDTH) return {width, height, false};
    return {static_cast<int>(width * SCALE_FACTOR), static_cast<int>(height * SCALE_FACTOR), true};
}

void ControllerManager::Awake() {
    Engine& engine = GetEngine();
    engine.SetRunInBackground(false);
    engine.SetTargetFrameRate(TARGET_FRAME_RATE);
    engine.SetScreenSleep(ScreenSleep::NeverSleep);
    // The millisecond part of the clock, as every run of the game has seeded it.
    engine.GetRandom().Seed(static_cast<std::uint64_t>(UtcMilliseconds() % 1000));

    const Vec2 size = _screen.size ? _screen.size() : Vec2{};
    OrginalResolution = size;
    log::Info("Original Resolution width: {}, height {}", size.x, size.y);
    const Resolution scaled = ScaledResolution(static_cast<int>(size.x), static_cast<int>(size.y));
    if (scaled.scaled) {
        log::Info("New Resolution width: {}, height {}", static_cast<double>(size.x) * SCALE_FACTOR,
                  static_cast<double>(size.y) * SCALE_FACTOR);
        if (_screen.setResolution) _screen.setResolution(scaled.width, scaled.height);
    }

    // Has to precede the assembly: KeepWithHub copies the persistence set here, so parts tied to
    // the hub earlier would not survive a scene load.
    if (!_instance) {
        _instance = this;
        engine.DontDestroyOnLoad(Owner());
    } else {
        log::Error("ControllerManager already exist!");
    }

    if (_assemble) _assemble(*this);
    if (ConfigController) {
        ConfigController->Init(UtcMilliseconds());
        StartRoutine(ReportSegment(*this));
    }
}

void ControllerManager::Start() {
    // A minimum client version received in an earlier run blocks an offline start too.
    if (ConfigController) ConfigController->CheckUpdateVersion(0);
}

void ControllerManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
    // Parts made persistent would otherwise outlive the hub. The test skips empty references.
    for (const Ref<GameObject>& object : _keptWithHub) {
        if (object) GetEngine().Destroy(object.Get());
    }
}

void ControllerManager::KeepWithHub(GameObject& object) {
    // The part of a hub that is not persistent is left to go with its scene.
    if (Owner().IsPersistent()) GetEngine().DontDestroyOnLoad(object);
    _keptWithHub.emplace_back(&object);
}

void ControllerManager::RestartGame() {
    log::Info("RestartGame");
    // Cleared before the load so that the new hub finds the slot free whenever it wakes; otherwise
    // it would log the duplicate error and stay unregistered. This hub's own object is destroyed
    // last, as nothing here may be used after that.
    if (_instance == this) _instance = nullptr;
    GetEngine().LoadScene(STARTER_SCENE);
    GetEngine().Destroy(Owner());
}

}  // namespace zk
