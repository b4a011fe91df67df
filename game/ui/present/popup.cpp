#include "game/ui/present/popup.h"

#include <exception>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/tween_runner.h"
#include "engine/present/ui/canvas_group.h"
#include "game/ui/present/popup_controller.h"

namespace zk {

void Popup::Show(bool scale) {
    _scale = scale;
    _canvasGroup = Owner().GetComponent<CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = &Owner().AddComponent<CanvasGroup>();
    _canvasGroup->alpha = 0;
    TweenRunner& tweens = GetEngine().Tweens();
    Ref<CanvasGroup> group = _canvasGroup;
    _fade = tweens.FromTo<float>(group.Get(), 0.0f, 1.0f, SHOW_SECONDS, [group](const float& a) {
        if (group) group->alpha = a;
    });
    _fade.SetEase(Ease::OutQuad);
    if (scale) _grow = tweens.ScaleTo(Owner(), {1, 1, 1}, SHOW_SECONDS).SetEase(Ease::OutQuad);
}

void Popup::Hide(std::function<void()> onComplete) {
    if (onComplete) _onHidden.push_back(std::move(onComplete));
    if (_hiding) return;
    _hiding = true;
    _fade.Kill();
    _grow.Kill();
    if (!_canvasGroup) _canvasGroup = Owner().GetComponent<CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = &Owner().AddComponent<CanvasGroup>();
    TweenRunner& tweens = GetEngine().Tweens();
    if (_scale) _grow = tweens.ScaleTo(Owner(), {0, 0, 0}, HIDE_SECONDS).SetEase(Ease::InQuad);
    Ref<CanvasGroup> group = _canvasGroup;
    // The fade's target is the popup itself, so its completion runs exactly when the popup may go.
    _fade = tweens.FromTo<float>(this, group->alpha, 0.0f, HIDE_SECONDS, [group](const float& a) {
        if (group) group->alpha = a;
    });
    _fade.SetEase(Ease::InQuad).OnComplete([this] { FinishHide(); });
}

void Popup::FinishHide() {
    // Taken out first: a completion may show the next popup, which can ask this one to hide again.
    std::vector<std::function<void()>> callbacks = std::move(_onHidden);
    _onHidden.clear();
    for (auto& callback : callbacks) {
        // One failing caller must not keep the others' chains or the destroy from running.
        try {
            callback();
        } catch (const std::exception& e) {
            log::Error("Popup hidden callback failed: {}", e.what());
        }
    }
    GetEngine().Destroy(Owner());
}

void Popup::PlayClickButtonAudio() {
    if (PopupController* controller = Controller(); controller && controller->PlayClickSound) {
        controller->PlayClickSound();
    }
}

PopupController* Popup::Controller() const {
    return _controller.Get();
}

}  // namespace zk
