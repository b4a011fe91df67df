#include "game/ui/present/rankup_celebration_ui.h"

#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/tween_runner.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/text.h"
#include "engine/present/world/particle_system.h"
#include "game/profile/rank_controller.h"
#include "game/ui/present/rank_badges.h"

namespace zk {

namespace {

// Fades `group` to `alpha`; the group is the tween's target.
Tween FadeTo(TweenRunner& tweens, const Ref<zk::CanvasGroup>& group, float alpha, double seconds) {
    if (!group) return {};
    return tweens.FromTo<float>(group.Get(), group->alpha, alpha, seconds, [target = group](const float& a) {
        if (target) target->alpha = a;
    });
}

}  // namespace

void RankupCelebrationUI::Awake() {
    // Wired here rather than in Start: the menu may start a celebration in the frame it builds it.
    if (RankupButton) _click = RankupButton->OnClick.Subscribe([this] { OnRankupButtonClicked(); });
}

void RankupCelebrationUI::StartCelebration(std::function<void()> onComplete) {
    if (!_click.Active() && RankupButton) {
        _click = RankupButton->OnClick.Subscribe([this] { OnRankupButtonClicked(); });
    }
    int current = Ranks ? Ranks->GetCurrentRankOrder() : 1;
    int old = current - 1;
    if (Ranks) {
        if (OldRankImage) OldRankImage->sprite = RankBadges::Of(Badges, old);
        if (NewRankImage) NewRankImage->sprite = RankBadges::Of(Badges, current);
    }
    if (OldRankName) OldRankName->text = "Arena " + std::to_string(old);
    if (NewRankName) NewRankName->text = "Arena " + std::to_string(current);
    if (RankProgress) RankProgress->fillAmount = START_FILL;
    if (RankupButton) {
        RankupButton->Owner().GetTransform().SetLocalScale({0, 0, 0});
        RankupButton->Owner().SetActive(false);
    }
    if (CanvasGroup) {
        CanvasGroup->alpha = 1;
        CanvasGroup->interactable = true;
    }
    if (OldRankArea) OldRankArea->alpha = 1;
    if (NewRankArea) NewRankArea->alpha = 0;
    Owner().SetActive(true);
    _onComplete = std::move(onComplete);

    TweenRunner& tweens = GetEngine().Tweens();
    Ref<Image> bar = RankProgress;
    Ref<Button> button = RankupButton;
    tweens
        .FromTo<float>(this, START_FILL, 1.0f, 1.0,
                       [bar](const float& fill) {
                           if (bar) bar->fillAmount = fill;
                       })
        .SetDelay(0.25)
        .SetEase(Ease::OutSine)
        .OnComplete([this, button] {
            if (!button) return;
            button->Owner().SetActive(true);
            GetEngine().Tweens().ScaleTo(button->Owner(), {1, 1, 1}, 0.4).SetEase(Ease::OutSine);
        });
}

void RankupCelebrationUI::OnRankupButtonClicked() {
    TweenRunner& tweens = GetEngine().Tweens();
    if (CanvasGroup) {
        CanvasGroup->interactable = false;
        Ref<zk::CanvasGroup> group = CanvasGroup;
        FadeTo(tweens, CanvasGroup, 0, 0.6).OnComplete([group] {
            if (group) group->Owner().SetActive(false);
        });
    }
    for (const Ref<ParticleSystem>& effect : {RayParticle, SandParticle}) {
        if (effect) effect->Stop(true);
    }
    if (RayParticle) {
        RayParticle->simulationSpeed = 3;
        RayParticle->Play();
    }
    FadeTo(tweens, OldRankArea, 0, 0.5).SetEase(Ease::OutSine);
    FadeTo(tweens, NewRankArea, 1, 0.5).SetEase(Ease::OutSine);
    std::function<void()> done = std::move(_onComplete);
    _onComplete = nullptr;
    if (!NewRankArea) {
        if (done) done();
        return;
    }
    Ref<zk::CanvasGroup> area = NewRankArea;
    tweens.ScaleTo(NewRankArea->Owner(), {1, 1, 1}, 0.6).SetEase(RankUpEase).OnComplete([area, done] {
        if (area) area->Owner().SetActive(false);
        if (done) done();
    });
}

}  // namespace zk
