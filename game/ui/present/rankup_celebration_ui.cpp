/*
 * Plays the rank-up as a chain of tweens, each step started by the completion of the one before.
 * StartCelebration resets every widget and fills the bar, RevealNewArena swaps the arenas, and the
 * button grows in last. With all widgets set, the button reaches full size 0.25 + 1.0 + 0.6 + 0.4
 * = 2.25 s after the start. The click handler fades the group out and then runs the stored
 * callback.
 */
#include "game/ui/present/rankup_celebration_ui.h"

#include <string>
#include <utility>
#include <vector>

#include "common/rules.h"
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
    // An unset group yields an empty tween, so callers need no test of their own.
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

std::string RankupCelebrationUI::RewardsText(int winGold, int freeGift, int crownGift) {
    return "Wins pay " + std::to_string(winGold) + " \u00b7 Free gift " + std::to_string(freeGift) +
           " \u00b7 Crown gift " + std::to_string(crownGift);
}

void RankupCelebrationUI::StartCelebration(std::function<void()> onComplete) {
    // Covers a button set after Awake, or Awake not having run yet. Testing Active keeps an
    // existing subscription from being replaced.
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
    if (NewRankRewards) {
        // The first entry is shown as the win gold; an empty list or no rank controller shows 0.
        std::vector<int> golds = Ranks ? Ranks->GetRankConfig(current, 4).rewardGolds : std::vector<int>{};
        NewRankRewards->text = RewardsText(golds.empty() ? 0 : golds.front(), rules::FreeGiftReward(current),
                                           rules::CrownGiftReward(current));
    }
    if (RankProgress) RankProgress->fillAmount = START_FILL;
    if (RankupButton) {
        // Scale 0 is the starting point for the growth in RevealNewArena; inactive, the button
        // cannot be tapped before then.
        RankupButton->Owner().GetTransform().SetLocalScale({0, 0, 0});
        RankupButton->Owner().SetActive(false);
    }
    if (CanvasGroup) {
        // Closing leaves the group at alpha 0 and not interactable, so a second celebration has to
        // restore both.
        CanvasGroup->alpha = 1;
        CanvasGroup->interactable = true;
    }
    if (OldRankArea) OldRankArea->alpha = 1;
    if (NewRankArea) {
        NewRankArea->alpha = 0;
        NewRankArea->Owner().SetActive(true);
        NewRankArea->Owner().GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    }
    Owner().SetActive(true);
    _onComplete = std::move(onComplete);

    Ref<Image> bar = RankProgress;
    GetEngine()
        .Tweens()
        .FromTo<float>(this, START_FILL, 1.0f, FILL_SECONDS,
                       [bar](const float& fill) {
                           if (bar) bar->fillAmount = fill;
                       })
        .SetDelay(FILL_DELAY_SECONDS)
        .SetEase(Ease::OutSine)
        .OnComplete([this] { RevealNewArena(); });
}

void RankupCelebrationUI::RevealNewArena() {
    if (PlayRankUpSound) PlayRankUpSound();
    TweenRunner& tweens = GetEngine().Tweens();
    // Both effects are stopped, but only the rays are played again below.
    for (const Ref<ParticleSystem>& effect : {RayParticle, SandParticle}) {
        if (effect) effect->Stop(true);
    }
    if (RayParticle) {
        RayParticle->simulationSpeed = 3;
        RayParticle->Play();
    }
    FadeTo(tweens, OldRankArea, 0, REVEAL_SECONDS).SetEase(Ease::OutSine);
    FadeTo(tweens, NewRankArea, 1, REVEAL_SECONDS).SetEase(Ease::OutSine);
    Ref<Button> button = RankupButton;
    auto showButton = [this, button] {
        if (!button) return;
        button->Owner().SetActive(true);
        GetEngine().Tweens().ScaleTo(button->Owner(), {1, 1, 1}, BUTTON_SECONDS).SetEase(Ease::OutSine);
    };
    // With no new area there is no scale tween to wait for, and the button is the only way out, so
    // it is shown at once.
    if (!NewRankArea) {
        showButton();
        return;
    }
    tweens.ScaleTo(NewRankArea->Owner(), {1, 1, 1}, REVEAL_SECONDS).SetEase(RankUpEase).OnComplete(showButton);
}

void RankupCelebrationUI::OnRankupButtonClicked() {
    // The first click clears this flag, so further clicks during the 0.6 s fade do nothing.
    if (CanvasGroup && !CanvasGroup->interactable) return;  // closing already
    // Taken out of the member before it runs: it can run only once, and if it starts another
    // celebration, the callback stored by that one is not wiped.
    std::function<void()> done = std::move(_onComplete);
    _onComplete = nullptr;
    if (!CanvasGroup) {
        Owner().SetActive(false);
        if (done) done();
        return;
    }
    CanvasGroup->interactable = false;
    Ref<zk::CanvasGroup> group = CanvasGroup;
    FadeTo(GetEngine().Tweens(), CanvasGroup, 0, CLOSE_SECONDS).OnComplete([group, done] {
        // Hidden before the callback runs; the other way round, a celebration started by the
        // callback would be switched off again.
        if (group) group->Owner().SetActive(false);
        if (done) done();
    });
}

}  // namespace zk
