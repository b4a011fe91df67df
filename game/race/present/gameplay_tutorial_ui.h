#pragma once
// The tutorial overlay of the first race: the car reports the tutorial zone it overlaps in every
// physics step, and the overlay shows the press hint, hangs the car at the top of its jump while the
// rotate hint is up, and hides itself at the last zone (TutorialState holds the rules).

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/race/tutorial_state.h"

namespace zk {

class AnimationPlayer;
class Car;
class Routine;
class Text;

class GameplayTutorialUI : public Component {
  public:
    static constexpr double ROTATE_HOLD_SECONDS = 2.5;

    void Awake() override;
    void SetTarget(Car& car);
    void OnTutorialPart(int part);

    void ShowAccelerateTutorial();
    void ShowAccelerateTutorialAgain();
    void ShowRotateTutorial();
    void HideTutorial();

    int State() const { return _tutorial.State(); }
    bool PressTextShown() const;
    bool RotateTextShown() const;

    // The clips the overlay plays: "FingerAppearAnimation", "FingerDisappearAnimation" on the finger;
    // "TutorialTextAppearAnimation", "TutorialTextAppearImmediateAnimation" and
    // "TutorialTextDisappearAnimation" (which hides the text at its end) on each hint text.
    AnimationPlayer* FingerAnimator = nullptr;
    AnimationPlayer* AppearTextAnimator = nullptr;
    AnimationPlayer* RotateTextAnimator = nullptr;

  private:
    Routine RotateTutorial();

    TutorialState _tutorial;
    Ref<Car> _car;
    Subscription _onPart;
    Text* _pressText = nullptr;
    Text* _rotateText = nullptr;
    Text* _finger = nullptr;
    bool _fingerShown = false;
};

}  // namespace zk
