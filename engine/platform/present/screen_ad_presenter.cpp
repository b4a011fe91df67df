/*
 * Builds the full-screen ad and the banner as canvases of their own and reports how a full-screen
 * ad ended. ShowFullScreen stores the caller's callback and attaches an AdPlayback, whose Update
 * moves the countdown and reveals the buttons. Buttons, Abort, a replacing ad and the loss of the
 * canvas all lead to End, which takes the ad down and answers the callback once. The banner has no
 * ending to report, so it is simply replaced or hidden.
 */
#include "engine/platform/present/screen_ad_presenter.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/gfx/sprite.h"
#include "engine/present/present_system.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/ui_factory.h"

namespace zk {
namespace {

// The ad's frame is the platform's, not the game's: black, white type, a yellow "Ad" badge.
const Color AD_BLACK{0.02f, 0.02f, 0.03f, 1};
const Color AD_BAND{0, 0, 0, 0.62f};
const Color AD_BADGE{0.98f, 0.80f, 0.18f, 1};
const Color AD_PROGRESS{1, 1, 1, 0.85f};

// Falls back to a plain rectangle when there is no present system, no pixels or no texture, so an
// ad without a picture still runs and ends normally.
Sprite PictureOf(Engine& engine, const AdCreative& creative) {
    auto* present = engine.GetSystem<PresentSystem>();
    if (!present || creative.pictureRgba.empty()) return Sprite::Rect();
    auto texture =
        present->GetRenderer().CreateTexture(creative.pictureWidth, creative.pictureHeight, creative.pictureRgba);
    return texture ? Sprite::FromTexture(texture) : Sprite::Rect();
}

// Anchor and pivot are both the top right corner, so `position` is the offset of the button's own
// corner from the screen's: {-24, -24} leaves a 24 unit margin.
Button& AdButton(GameObject& parent, const char* name, Vec2 position, Vec2 size, const std::string& caption) {
    RectTransform& rect = ui::CreateRect(parent, name, {1, 1}, position, size, {1, 1});
    // Half the height as radius gives fully round ends: 26 for a height of 52.
    ui::AddImage(rect.Owner(), Sprite::RoundedRect(size.y / 2), Color{0, 0, 0, 0.7f});
    auto& button = rect.Owner().AddComponent<Button>();
    RectTransform& text = ui::CreateStretched(rect.Owner(), "Caption", {0, 0}, {1, 1});
    // The caption covers the whole button, so it must not catch the taps meant for it.
    ui::AddText(text.Owner(), caption, 26, Color::White(), TextAnchor::MiddleCenter, true).raycastTarget = false;
    return button;
}

// Runs the countdown of a full-screen ad and holds its buttons' handlers; tells the presenter when the ad
// ends or is destroyed unanswered.
class AdPlayback : public Component {
  public:
    AdFormat format = AdFormat::Interstitial;
    // Zero means finished from the start, which is the state the banner leaves it in.
    double seconds = 0;
    double skipAfterSeconds = 0;
    // The references may be empty: an interstitial has no skip button and a banner sets none of
    // them, hence the tests in Update.
    Ref<GameObject> skip;
    Ref<GameObject> close;
    Ref<Text> countdown;
    Ref<RectTransform> progress;
    // Held by the component so that the handlers last as long as the ad's own objects.
    Subscription skipped;
    Subscription closed;
    Subscription tapped;
    // Set for full-screen ads only. End clears it before destroying the root, so it fires only
    // when something else removed the ad.
    std::function<void()> onGone;

    bool Finished() const { return _elapsed >= seconds; }

    void Update() override {
        // Unscaled time keeps the ad running while the game is paused. Capping at `seconds` lets
        // the elapsed time land exactly on the end, which Finished tests for.
        _elapsed = std::min(seconds, _elapsed + static_cast<double>(GetEngine().GetTime().UnscaledDeltaTime()));
        // The smaller value wins, so a minimum longer than the ad cannot hold the player past its
        // end: 10 s on a 6 s ad becomes 6.
        const bool canLeave = _elapsed >= std::min(skipAfterSeconds, seconds);
        // Rounded up, so the number reaches 0 only at the very end: with 0.2 s left it still shows
        // 1.
        const int left = static_cast<int>(std::ceil(seconds - _elapsed));
        if (format == AdFormat::RewardedVideo) {
            // For a 30 s video with a 5 s minimum, skip shows from 5 s until 30 s, then close
            // takes its place.
            if (skip) skip->SetActive(canLeave && !Finished());
            if (close) close->SetActive(Finished());
            if (countdown) countdown->text = Finished() ? "Reward earned" : fmt::format("Reward in {} s", left);
        } else {
            if (close) close->SetActive(canLeave || Finished());
            if (countdown) countdown->text = Finished() ? "" : fmt::format("{}", left);
        }
        // The test keeps a zero length out of the division. A quarter of the way through, the bar
        // is 320 of its 1280 units wide.
        if (progress && seconds > 0) {
            progress->SetSizeDelta({static_cast<float>(1280.0 * _elapsed / seconds), 6});
        }
    }
    void OnDestroy() override {
        if (auto gone = std::move(onGone)) gone();
    }

  private:
    double _elapsed = 0;
};

}  // namespace

// Both roots are kept across scene loads, so they must be taken down here. A caller still waiting
// gets Interrupted.
ScreenAdPresenter::~ScreenAdPresenter() {
    End(AdViewEnd::Interrupted);
    HideBanner();
}

void ScreenAdPresenter::ShowFullScreen(AdFormat format, const AdCreative& creative, std::function<void()> clicked,
                                       std::function<void(AdViewEnd)> done) {
    // Must come before _done is replaced: the ad being pushed out answers its own caller, and in
    // the other order the new caller would get that Interrupted.
    End(AdViewEnd::Interrupted);
    _done = std::move(done);
    const bool video = format == AdFormat::RewardedVideo;
    Canvas& canvas = ui::CreateCanvas(_engine, video ? "RewardedVideoAd" : "InterstitialAd", SORTING_ORDER);
    GameObject& root = canvas.Owner();
    root.AddComponent<RectTransform>();
    _engine.DontDestroyOnLoad(root);
    _fullScreen = &root;

    RectTransform& backdrop = ui::CreateStretched(root, "Backdrop", {0, 0}, {1, 1});
    ui::AddImage(backdrop.Owner(), Sprite::Rect(), AD_BLACK);
    RectTransform& picture = ui::CreateStretched(root, "AdPicture", {0, 0}, {1, 1});
    // Keeping the picture's proportions can leave margins, which the black backdrop behind it
    // fills.
    ui::AddImage(picture.Owner(), PictureOf(_engine, creative)).preserveAspect = true;
    auto& pictureButton = picture.Owner().AddComponent<Button>();

    RectTransform& band = ui::CreateRect(root, "TitleBand", {0.5f, 0}, {0, 0}, {1280, 120}, {0.5f, 0});
    ui::AddImage(band.Owner(), Sprite::Rect(), AD_BAND);
    RectTransform& title = ui::CreateRect(band.Owner(), "Title", {0.5f, 0.5f}, {0, 8}, {1180, 70});
    ui::AddText(title.Owner(), creative.title, 38, Color::White(), TextAnchor::MiddleLeft, true);
    // Starts with no width and is pinned at its left end, so it grows to the right as Update
    // widens it.
    RectTransform& bar = ui::CreateRect(root, "Progress", {0, 0}, {0, 0}, {0, 6}, {0, 0});
    ui::AddImage(bar.Owner(), Sprite::Rect(), AD_PROGRESS);

    RectTransform& badge = ui::CreateRect(root, "AdBadge", {0, 1}, {24, -24}, {150, 44}, {0, 1});
    ui::AddImage(badge.Owner(), Sprite::RoundedRect(8), AD_BADGE);
    RectTransform& badgeText = ui::CreateStretched(badge.Owner(), "Caption", {0, 0}, {1, 1});
    ui::AddText(badgeText.Owner(), "Ad · " + creative.network, 22, AD_BLACK, TextAnchor::MiddleCenter, true);

    RectTransform& countdown = ui::CreateRect(root, "Countdown", {1, 1}, {-24, -84}, {360, 44}, {1, 1});
    Text& countdownText = ui::AddText(countdown.Owner(), "", 26, Color::White(), TextAnchor::MiddleRight, true);
    countdownText.shadowColor = Color{0, 0, 0, 0.6f};

    auto& playback = root.AddComponent<AdPlayback>();
    playback.format = format;
    playback.seconds = creative.seconds;
    playback.skipAfterSeconds = creative.skipAfterSeconds;
    playback.countdown = &countdownText;
    playback.progress = &bar;
    Button& close = AdButton(root, "CloseButton", {-24, -24}, {150, 52}, "Close");
    playback.close = &close.Owner();
    // The reference to `playback` holds because `playback` owns this subscription. Closing an
    // interstitial between its minimum and its end counts as Skipped, at the end as Completed.
    playback.closed = close.OnClick.Subscribe(
        [this, &playback] { End(playback.Finished() ? AdViewEnd::Completed : AdViewEnd::Skipped); });
    close.Owner().SetActive(false);
    if (video) {
        // Shares the close button's place; Update never shows both at once.
        Button& skip = AdButton(root, "SkipButton", {-24, -24}, {150, 52}, "Skip");
        playback.skip = &skip.Owner();
        playback.skipped = skip.OnClick.Subscribe([this] { End(AdViewEnd::Skipped); });
        skip.Owner().SetActive(false);
    }
    // A tap reports the click and leaves the ad running, so `clicked` can run more than once for
    // one ad.
    playback.tapped = pictureButton.OnClick.Subscribe([clicked = std::move(clicked)] {
        if (clicked) clicked();
    });
    playback.onGone = [this] {
        // The root is already going away, so it is forgotten first; End then only reports and does
        // not destroy it a second time.
        _fullScreen = nullptr;
        End(AdViewEnd::Interrupted);
    };
}

// Takes down what is on screen and answers the waiting caller; with neither present it does
// nothing, so repeated calls are harmless.
void ScreenAdPresenter::End(AdViewEnd end) {
    if (GameObject* root = _fullScreen.Get()) {
        _fullScreen = nullptr;
        if (auto* playback = root->GetComponent<AdPlayback>()) playback->onGone = nullptr;
        _engine.Destroy(*root);
    }
    // Moved out and cleared before the call, because `done` may show the next ad, which stores a
    // new callback and calls End again.
    if (auto done = std::move(_done)) {
        _done = nullptr;
        done(end);
    }
}

void ScreenAdPresenter::ShowBanner(const AdCreative& creative, std::function<void()> clicked) {
    HideBanner();
    // One below the full-screen order, 8999 against 9000, so a full-screen ad covers the banner.
    Canvas& canvas = ui::CreateCanvas(_engine, "BannerAd", SORTING_ORDER - 1);
    GameObject& root = canvas.Owner();
    root.AddComponent<RectTransform>();
    _engine.DontDestroyOnLoad(root);
    _banner = &root;
    RectTransform& strip = ui::CreateRect(root, "Banner", {0.5f, 0}, {0, 0}, {728, 90}, {0.5f, 0});
    ui::AddImage(strip.Owner(), Sprite::Rect(), AD_BLACK);
    auto& button = strip.Owner().AddComponent<Button>();
    RectTransform& picture = ui::CreateRect(strip.Owner(), "AdPicture", {0, 0.5f}, {0, 0}, {160, 90}, {0, 0.5f});
    // Taps on the picture pass through to the strip's button.
    ui::AddImage(picture.Owner(), PictureOf(_engine, creative)).raycastTarget = false;
    RectTransform& title = ui::CreateRect(strip.Owner(), "Title", {0, 0.5f}, {176, 0}, {540, 80}, {0, 0.5f});
    ui::AddText(title.Owner(), creative.title, 24, Color::White(), TextAnchor::MiddleLeft, true);
    // Used here only to keep the tap handler alive: with zero seconds and no references its Update
    // changes nothing.
    auto& lifetime = root.AddComponent<AdPlayback>();
    lifetime.tapped = button.OnClick.Subscribe([clicked = std::move(clicked)] {
        if (clicked) clicked();
    });
}

// The banner's reference is dropped before its root is destroyed; without a banner nothing
// happens.
void ScreenAdPresenter::HideBanner() {
    if (GameObject* root = _banner.Get()) {
        _banner = nullptr;
        _engine.Destroy(*root);
    }
}

}  // namespace zk
