#pragma once
// The menu's rank button: the player's arena badge and name, and a bar filled with the progress towards the
// next rank. Pressing shrinks it a little; a click opens the arena list, unless the menu page is being
// dragged (the finger was swiping, not tapping). Sits on an object with a Button.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/tween.h"

namespace zk {

class Image;
class PopupController;
class RankController;
struct RankBadges;
class Text;

class RankButton : public Component {
  public:
    static constexpr float PRESSED_SCALE = 0.95f;
    static constexpr double PRESS_SECONDS = 0.1;
    static constexpr double PROGRESS_DELAY_SECONDS = 0.25;
    static constexpr double PROGRESS_SECONDS = 1.0;

    Ref<Image> RankImage;     // the badge
    Ref<Image> RankProgress;  // filled 0..1
    Ref<Text> RankName;       // "Arena N"
    // Whether the menu's pages are being dragged now; the menu wires it to its page switcher. Unset: never.
    std::function<bool()> IsMenuDragging;
    // Set by the scene code before the first frame; all outlive the button (the hub owns them).
    const RankController* Ranks = nullptr;
    const RankBadges* Badges = nullptr;
    PopupController* Popups = nullptr;
    // The open sound; unset plays nothing.
    std::function<void()> PlayOpenSound;

    void Start() override;

    // Sets the fill at once.
    void ArrangeProgress(float progressAmount);
    // Sets the fill to `oldProgress`, then after PROGRESS_DELAY_SECONDS fills to `newProgress` over
    // PROGRESS_SECONDS (ease-out quadratic) and calls `onComplete` (may be empty).
    void ArrangeProgress(float oldProgress, float newProgress, std::function<void()> onComplete);

    void OnPress();
    void OnRelease();
    void OnClick();

  private:
    Tween _pressTween;
    Tween _progressTween;
    Subscription _press;
    Subscription _release;
    Subscription _click;
};

}  // namespace zk
