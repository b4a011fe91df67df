/*
 * Runs a scene switch as a chain of callbacks: OpenScene raises the curtain, its completion calls
 * LoadNow, and the engine's scene-changed event calls FadeOut, which lowers the curtain and ends
 * the switch. The single tween handle, the event subscription and the switching flag are shared by
 * all steps, so one switch runs at a time. Without a curtain the same chain runs with no tweens.
 */
#include "game/core/present/scene_loading_controller.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/present/ui/image.h"
#include "engine/store/key_value_store.h"

namespace zk {

void SceneLoadingController::OpenScene(const std::string& sceneName) {
    log::Info("OpenScene {}", sceneName);
    // Both leftovers of an earlier switch go first: its fade could still complete and load the old
    // target, and its subscription could start a fade-out under the new fade-in.
    _fade.Kill();
    _sceneChanged = {};
    _switching = true;
    Image* curtain = DarkImage.Get();
    if (curtain == nullptr) {
        LoadNow(sceneName);
        return;
    }
    // A switch replacing one that was fading starts from the curtain's current alpha.
    const float from = curtain->Owner().ActiveSelf() ? curtain->color.a : 0.0f;
    curtain->color = _darkColor;
    curtain->color.a = from;
    curtain->raycastTarget = true;
    curtain->Owner().SetActive(true);
    Ref<SceneLoadingController> self(this);
    // The time shrinks with the distance left, keeping the speed constant: from alpha 0.4 the fade
    // takes 0.5 * 0.6 = 0.3 s.
    _fade = GetEngine()
                .Tweens()
                .FromTo<float>(this, from, 1.0f, _fadeInSpeed * (1.0f - from),
                               [self](const float& a) {
                                   if (self) self->SetCurtainAlpha(a);
                               })
                .OnComplete([self, sceneName] {
                    if (self) self->LoadNow(sceneName);
                });
}

void SceneLoadingController::LoadNow(const std::string& sceneName) {
    Ref<SceneLoadingController> self(this);
    // Subscribed before the load is requested, so the change is caught even if it is announced
    // during LoadScene.
    _sceneChanged = GetEngine().OnActiveSceneChanged.Subscribe([self](const std::string&, const std::string&) {
        if (self) self->FadeOut();
    });
    if (_store) _store->Flush();
    if (!GetEngine().LoadScene(sceneName)) {
        // An unknown scene: nothing loads, so the curtain must not stay up.
        _sceneChanged = {};
        FadeOut();
    }
}

void SceneLoadingController::FadeOut() {
    // Dropping the subscription makes it one-shot: later scene changes not started here trigger no
    // fade.
    _sceneChanged = {};
    Image* curtain = DarkImage.Get();
    if (curtain == nullptr) {
        _switching = false;
        return;
    }
    // The new scene takes touches while the curtain lifts.
    curtain->raycastTarget = false;
    Ref<SceneLoadingController> self(this);
    _fade = GetEngine()
                .Tweens()
                .FromTo<float>(this, curtain->color.a, 0.0f, _fadeOutSpeed,
                               [self](const float& a) {
                                   if (self) self->SetCurtainAlpha(a);
                               })
                .OnComplete([self] {
                    if (!self) return;
                    if (Image* image = self->DarkImage.Get()) image->Owner().SetActive(false);
                    self->_switching = false;
                });
}

void SceneLoadingController::SetCurtainAlpha(float alpha) {
    if (Image* curtain = DarkImage.Get()) curtain->color.a = alpha;
}

void SceneLoadingController::OnDestroy() {
    _fade.Kill();
    _sceneChanged = {};
}

}  // namespace zk
