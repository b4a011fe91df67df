#pragma once
// The platform's ads on screen, above every canvas of the game and kept across scene loads:
// - "InterstitialAd" / "RewardedVideoAd": the creative's picture over the whole screen, the network's badge,
//   the title, a countdown and a progress bar; "SkipButton" (a video, once the network's minimum has run) and
//   "CloseButton" (an interstitial once the minimum has run; a video at its end). Tapping the picture is a
//   click on the ad.
// - "BannerAd": a strip at the bottom edge with the picture and title.
// The countdown runs on the engine's unscaled time. A scene change cannot take an ad away; destroying the
// presenter ends one on screen Interrupted.

#include <functional>

#include "engine/core/ref.h"
#include "engine/platform/ad_presenter.h"

namespace zk {

class Engine;
class GameObject;

class ScreenAdPresenter final : public AdPresenter {
  public:
    // `engine` must outlive the presenter.
    explicit ScreenAdPresenter(Engine& engine) : _engine(engine) {}
    ~ScreenAdPresenter() override;
    void ShowFullScreen(AdFormat format, const AdCreative& creative, std::function<void()> clicked,
                        std::function<void(AdViewEnd)> done) override;
    void Abort() override { End(AdViewEnd::Interrupted); }
    void ShowBanner(const AdCreative& creative, std::function<void()> clicked) override;
    void HideBanner() override;

    // Below the platform's own sheets, above the game.
    static constexpr int SORTING_ORDER = 9000;

  private:
    void End(AdViewEnd end);
    Engine& _engine;
    Ref<GameObject> _fullScreen;
    Ref<GameObject> _banner;
    std::function<void(AdViewEnd)> _done;
};

}  // namespace zk
