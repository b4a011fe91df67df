#pragma once
// The only way the game switches between "MenuScene" and "GameplayScene": a curtain fades in over
// everything, the key-value store is flushed, the scene is loaded, and the curtain fades out once the new
// scene is active. The curtain blocks touches while it falls, so nothing of the old scene is tapped half-way;
// the new scene takes touches while it lifts.
//
// A component of the controller hub (so it persists across the loads it runs). Main thread only.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/tween.h"

namespace zk {

class Image;
class KeyValueStore;

class SceneLoadingController : public Component {
  public:
    static constexpr double DEFAULT_FADE_SECONDS = 0.5;

    // The full-screen curtain, inactive while no switch runs; set by the scene code. Unset: scenes switch
    // without a fade.
    Ref<Image> DarkImage;

    // `store` (flushed before every load) may be null in tools and tests; it must outlive the controller.
    explicit SceneLoadingController(KeyValueStore* store) : _store(store) {}

    // Fades in over _fadeInSpeed seconds, then flushes the store and loads `sceneName`; when it is active, the
    // curtain fades out over _fadeOutSpeed seconds and is switched off. A switch asked during another
    // replaces it from where the curtain stands.
    void OpenScene(const std::string& sceneName);
    // A switch is under way (from the call until the curtain is off again).
    bool IsSwitching() const { return _switching; }

    void OnDestroy() override;

  private:
    void LoadNow(const std::string& sceneName);
    void FadeOut();
    void SetCurtainAlpha(float alpha);

    KeyValueStore* _store;
    // Red 34, green 34, blue 60, fully transparent at the start of a fade.
    Color _darkColor{34 / 255.0f, 34 / 255.0f, 60 / 255.0f, 0};
    double _fadeInSpeed = DEFAULT_FADE_SECONDS;
    double _fadeOutSpeed = DEFAULT_FADE_SECONDS;
    Tween _fade;
    Subscription _sceneChanged;
    bool _switching = false;
};

}  // namespace zk
