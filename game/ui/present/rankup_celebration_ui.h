#pragma once
// The rank-up celebration the menu shows after a race that raised the player's rank: the old and new
// badges, a bar filling up, then a button; tapping it plays the new badge in and closes the celebration.

#include <functional>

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

    // How the new arena's badge grows in; a slight overshoot unless the scene sets another.
    EaseCurve RankUpEase = [](float t) { return Evaluate(Ease::OutBack, t); };
    Ref<zk::CanvasGroup> CanvasGroup;  // the celebration's own group (its object is shown and hidden)
    Ref<Image> OldRankImage;
    Ref<Image> NewRankImage;
    Ref<Text> OldRankName;
    Ref<Text> NewRankName;
    Ref<Image> RankProgress;
    Ref<zk::CanvasGroup> OldRankArea;
    Ref<zk::CanvasGroup> NewRankArea;
    Ref<ParticleSystem> RayParticle;
    Ref<ParticleSystem> SandParticle;
    Ref<Button> RankupButton;
    // Both outlive the celebration (the hub owns them).
    const RankController* Ranks = nullptr;
    const RankBadges* Badges = nullptr;

    void Awake() override;

    // Shows the step from one rank below the current one to the current one (also after a jump of two
    // ranks), fills the bar from START_FILL to full and then lets the button grow in. `onComplete` runs
    // once the player has tapped the button and the new badge has played in.
    void StartCelebration(std::function<void()> onComplete);
    void OnRankupButtonClicked();

  private:
    std::function<void()> _onComplete;
    Subscription _click;
};

}  // namespace zk
