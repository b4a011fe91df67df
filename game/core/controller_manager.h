#pragma once
// The controller hub: one persistent object, created with "StarterScene", that holds one instance of each
// of the game's controllers for the whole run. Every other object reaches a controller only through
// ControllerManager::Instance() and the controller's field, and copies the pointers it needs into private
// fields when it starts (Start, not the constructor: the hub is complete only once its object is built).
//
// Lifetime: the controllers live on the hub's object (components) or inside the hub (plain classes) and die
// with it. RestartGame() discards the hub and reloads "StarterScene", whose fresh hub runs start-up again; so
// a pointer copied from the hub is valid until the next restart, never across one.
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace zk {

class AdvertisementController;
class AnalyticsController;
class AudioController;
class ConfigController;
class GameObject;
class CountryFlagController;
class FacebookController;
class FriendsController;
class GarageController;
class GiftController;
class LeaderboardController;
class MatchMakingController;
class MediationController;
class NetworkController;
class NotificationController;
class PopupController;
class PurchaseController;
class RankController;
struct RankBadges;
class SceneLoadingController;
class SettingsController;
class SyncController;
class TimeController;
class TournamentController;
class TutorialController;
class UserController;

class ControllerManager : public Component {
  public:
    // The registered hub: null until the first hub wakes, null again from RestartGame() until the reloaded
    // start scene's hub wakes.
    static ControllerManager* Instance() { return _instance; }
    // The screen size in pixels as found at start, before any down-scaling (width, height).
    static Vec2 OrginalResolution;

    // Screens this wide (pixels) or wider are rendered at SCALE_FACTOR of their size.
    static constexpr int SCALE_MIN_WIDTH = 1000;
    static constexpr double SCALE_FACTOR = 0.75;
    static constexpr int TARGET_FRAME_RATE = 60;
    static constexpr const char* STARTER_SCENE = "StarterScene";
    static constexpr const char* MENU_SCENE = "MenuScene";
    static constexpr const char* GAMEPLAY_SCENE = "GameplayScene";

    // One pointer per controller; set by the hub's assembly before any scene object starts, null only in
    // tools and tests that build a partial hub. Not owned through these fields.
    zk::AnalyticsController* AnalyticsController = nullptr;
    zk::FacebookController* FacebookController = nullptr;
    zk::UserController* UserController = nullptr;
    zk::MatchMakingController* MatchMakingController = nullptr;
    zk::NetworkController* NetworkController = nullptr;
    zk::SyncController* SyncController = nullptr;
    zk::ConfigController* ConfigController = nullptr;
    zk::SceneLoadingController* SceneLoadingController = nullptr;
    zk::AudioController* AudioController = nullptr;
    zk::SettingsController* SettingsController = nullptr;
    zk::NotificationController* NotificationController = nullptr;
    zk::PopupController* PopupController = nullptr;
    zk::LeaderboardController* LeaderboardController = nullptr;
    zk::AdvertisementController* AdvertisementController = nullptr;
    zk::CountryFlagController* CountryFlagController = nullptr;
    zk::PurchaseController* PurchaseController = nullptr;
    zk::RankController* RankController = nullptr;
    zk::RankBadges* RankBadges = nullptr;  // the rank views' pictures
    zk::TimeController* TimeController = nullptr;
    zk::GiftController* GiftController = nullptr;
    zk::FriendsController* FriendsController = nullptr;
    zk::TutorialController* TutorialController = nullptr;
    zk::GarageController* GarageController = nullptr;
    zk::TournamentController* TournamentController = nullptr;
    zk::MediationController* MediationController = nullptr;

    // What the wake-up needs of the platform: the screen size in pixels and a way to change the rendered
    // resolution. Unset: the screen is taken as 0 × 0 and never re-sized (headless tools).
    struct Screen {
        std::function<Vec2()> size;
        std::function<void(int width, int height)> setResolution;
    };
    // Creates the controllers on the hub's object (or hands them to Own) and sets the fields; run inside
    // Awake, after registration, so that every controller is reachable before any scene object starts.
    using Assembly = std::function<void(ControllerManager&)>;
    // `screen` is read once, in Awake.
    explicit ControllerManager(Assembly assemble, Screen screen = {});
    ~ControllerManager() override;

    // The wake-up: frame rate 60, no running in the background, the screen never dims, the shared random
    // generator seeded with the clock's millisecond part, OrginalResolution recorded and wide screens
    // scaled; then this hub registers as Instance (and persists across scene loads) unless one is
    // registered already, which is logged and leaves this hub unregistered. Then the assembly runs and the
    // configuration is initialised (a duplicate initialises its own too).
    void Awake() override;
    // On the hub's first frame: the update check with the minimum version stored by an earlier run.
    void Start() override;
    void OnDestroy() override;

    // Clears Instance, loads "StarterScene" at once (no fade) and destroys the hub's object, so the fresh
    // hub of the reloaded start scene runs the whole start-up again.
    void RestartGame();

    // The resolution a screen is rendered at: unchanged below SCALE_MIN_WIDTH pixels of width, otherwise
    // both sides × SCALE_FACTOR, computed in double precision and truncated to whole pixels.
    struct Resolution {
        int width = 0;
        int height = 0;
        bool scaled = false;
    };
    static Resolution ScaledResolution(int width, int height);

    // Keeps a plain-class controller alive as long as the hub (the components live on the hub's object).
    template <typename T>
    T& Own(std::unique_ptr<T> controller) {
        T& ref = *controller;
        _owned.push_back(std::shared_ptr<void>(std::move(controller)));
        return ref;
    }

    // Ties a screen part that belongs to the hub (the popup layer, the scene-switch curtain) to the hub's
    // life: it persists across scene loads as the hub does and is destroyed with it.
    void KeepWithHub(GameObject& object);

  private:
    static ControllerManager* _instance;
    Assembly _assemble;
    Screen _screen;
    std::vector<std::shared_ptr<void>> _owned;
    std::vector<Ref<GameObject>> _keptWithHub;
};

}  // namespace zk
