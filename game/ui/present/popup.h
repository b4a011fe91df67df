#pragma once
// Base of every dialog. A popup is created by PopupController from a template, fades in (and grows) when
// shown, fades out (and shrinks) when hidden, and destroys its own object once the fade-out has finished.
//
// Lifetime: from PopupController's show step until the end of the frame in which its disappear animation
// ends. Main thread only.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/tween.h"

namespace zk {

class CanvasGroup;
class PopupController;

class Popup : public Component {
  public:
    static constexpr double SHOW_SECONDS = 0.25;
    static constexpr double HIDE_SECONDS = 0.2;

    // Takes the canvas group of the popup's own object (adding one when the template has none), sets its
    // alpha to 0 and fades it to 1 over SHOW_SECONDS (ease-out quadratic). With `scale`, the object also
    // grows to (1, 1, 1) over the same time; the caller sets the starting scale.
    void Show(bool scale);

    // Fades out over HIDE_SECONDS (ease-in quadratic), shrinking to 0 as well when shown with scale; when
    // the fade finishes, calls `onComplete` (may be empty) and destroys the popup's object. A second Hide
    // while the first runs does not restart the animation: its `onComplete` runs after the first one's,
    // so no caller's chain is lost.
    void Hide(std::function<void()> onComplete);

    // The click sound of popup buttons (the audio controller's open sound, wired by the popup manager).
    void PlayClickButtonAudio();

    bool IsHiding() const { return _hiding; }
    // The canvas group driving the fade (null before Show).
    CanvasGroup* GetCanvasGroup() const { return _canvasGroup.Get(); }

  protected:
    // The manager that showed this popup (null when shown by hand, as tests and tools may).
    PopupController* Controller() const;

  private:
    friend class PopupController;
    void FinishHide();

    Ref<CanvasGroup> _canvasGroup;
    bool _scale = false;
    Ref<PopupController> _controller;
    bool _hiding = false;
    std::vector<std::function<void()>> _onHidden;
    Tween _fade;
    Tween _grow;
};

}  // namespace zk
