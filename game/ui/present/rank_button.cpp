/*
 * Shows the player's arena on the menu, animates the progress bar and answers the button. Start
 * subscribes the handlers and fills badge and name once; the bar is left to callers of
 * ArrangeProgress. Press and release share one tween handle and the two bar methods another, so a
 * newer call replaces the running animation.
 */
#include "game/ui/present/rank_button.h"

#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/tween_runner.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/text.h"
#include "game/profile/rank_controller.h"
#include "game/ui/present/popup_controller.h"
#include "game/ui/present/rank_badges.h"

namespace zk {

void RankButton::Start() {
    if (auto* button = Owner().GetComponent<Button>()) {
        _press = button->OnPress.Subscribe([this] { OnPress(); });
        _release = button->OnRelease.Subscribe([this] { OnRelease(); });
        _click = button->OnClick.Subscribe([this] { OnClick(); });
    }
    // Without ranks the handlers above still work; only the badge and name keep the scene's
    // values.
    if (!Ranks) return;
    int rank = Ranks->GetCurrentRankOrder();
    if (RankImage) RankImage->sprite = RankBadges::Of(Badges, rank);
    if (RankName) RankName->text = "Arena " + std::to_string(rank);
}

void RankButton::ArrangeProgress(float progressAmount) {
    // A fill still running would overwrite the value set here on its next step.
    _progressTween.Kill();
    if (RankProgress) RankProgress->fillAmount = progressAmount;
}

void RankButton::ArrangeProgress(float oldProgress, float newProgress, std::function<void()> onComplete) {
    ArrangeProgress(oldProgress);
    Ref<Image> bar = RankProgress;
    _progressTween =
        GetEngine().Tweens().FromTo<float>(this, oldProgress, newProgress, PROGRESS_SECONDS, [bar](const float& fill) {
            if (bar) bar->fillAmount = fill;
        });
    _progressTween.SetDelay(PROGRESS_DELAY_SECONDS).SetEase(Ease::OutQuad);
    if (onComplete) _progressTween.OnComplete(std::move(onComplete));
}

void RankButton::OnPress() {
    _pressTween.Kill();
    float s = PRESSED_SCALE;
    _pressTween = GetEngine().Tweens().ScaleTo(Owner(), {s, s, s}, PRESS_SECONDS);
}

void RankButton::OnRelease() {
    // The shrink has to be killed before the reset, or it would go on scaling the button down.
    _pressTween.Kill();
    Owner().GetTransform().SetLocalScale({1, 1, 1});
}

void RankButton::OnClick() {
    if (IsMenuDragging && IsMenuDragging()) return;
    if (PlayOpenSound) PlayOpenSound();
    if (Popups) Popups->ShowRankInfoPopup();
}

}  // namespace zk
