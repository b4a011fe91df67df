#pragma once
// The rank-up celebration the menu shows after a race that raised the player's rank: the old badge, a bar
// filling up, then the new arena takes its place — its badge, its name and what it pays — and only then the
// button, which closes the celebration. Nothing closes it but the button, so the new arena is always seen.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ease.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace zk {

class Button;
class CanvasGroup;
class Image;
class ParticleSystem;
class RankController;
struct RankBadges;
class Text;

class RankupCelebrationUI : public Component {
  public:
    static constexpr float START_FILL = 0.8f;
    static constexpr double FILL_DELAY_SECONDS = 0.25;
    static constexpr double FILL_SECONDS = 1.0;
    static constexpr double REVEAL_SECONDS = 0.6;  // the old arena gives way to the new one
    static constexpr double BUTTON_SECONDS = 0.4;
    static constexpr double CLOSE_SECONDS = 0.6;
    // The new arena's rewards as the celebration words them.
    static std::string RewardsText(int winGold, int freeGift, int crownGift);

    // How the new arena's badge grows in; a slight overshoot unless the scene sets another.
    EaseCurve RankUpEase = [](float t) { return Evaluate(Ease::OutBack, t); };
    Ref<zk::CanvasGroup> CanvasGroup;  // the celebration's own group (its object is shown and hidden)
    Ref<Image> OldRankImage;
    Ref<Image> NewRankImage;
    Ref<Text> OldRankName;
    Ref<Text> NewRankName;
    Ref<Text> NewRankRewards;  // under the new arena's name
    Ref<Image> RankProgress;
    Ref<zk::CanvasGroup> OldRankArea;
    Ref<zk::CanvasGroup> NewRankArea;
    Ref<ParticleSystem> RayParticle;
    Ref<ParticleSystem> SandParticle;
    Ref<Button> RankupButton;
    // Both outlive the celebration (the hub owns them).
    const RankController* Ranks = nullptr;
    const RankBadges* Badges = nullptr;
    // Plays the rank-up fanfare as the new arena comes in; unset, the celebration is silent.
    std::function<void()> PlayRankUpSound;

    void Awake() override;

    // Shows the step from one rank below the current one to the current one (also after a jump of two
    // ranks): fills the bar from START_FILL to full, brings the new arena in, then lets the button grow in.
    // `onComplete` runs once the player has tapped the button and the celebration has faded out.
    void StartCelebration(std::function<void()> onComplete);
    void OnRankupButtonClicked();

  private:
    void RevealNewArena();

    std::function<void()> _onComplete;
    Subscription _click;
};

}  // namespace zk
