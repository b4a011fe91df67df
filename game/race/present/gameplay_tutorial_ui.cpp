/*
 * Shows the driving hints as the car passes through the tutorial zones. Each zone report goes from
 * the car's event to OnTutorialPart, where the tutorial state picks an action and this class
 * carries it out on two texts and a finger. The hints are made once in Awake, hidden, and later
 * only activated and animated. The rotate hint alone runs as a routine, because it has to wait for
 * the jump and then hold the car in the air.
 */
#include "game/race/present/gameplay_tutorial_ui.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/present/ui/animation_player.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/race/car.h"
#include "game/race/present/hint_text.h"

namespace zk {
namespace {

void Show(Text* text, bool shown) {
    if (text != nullptr) text->Owner().SetActive(shown);
}

void Play(Text* text, AnimationPlayer* player, const char* clip) {
    if (text == nullptr || player == nullptr) return;
    text->Owner().SetActive(true);  // a player only runs on an active object
    player->Play(clip);
}

}  // namespace

// Must run before any zone is reported. The hints are hidden last, after their animators have been
// added.
void GameplayTutorialUI::Awake() {
    Canvas& canvas = ui::CreateCanvas(GetEngine(), "TutorialCanvas", 20);
    GameObject& root = canvas.Owner();
    _pressText = &AddHintText(root, "AppearText", "Hold anywhere to drive", Color::White());
    _rotateText = &AddHintText(root, "RotateText", "Hold in the air to flip", HINT_YELLOW);
    _finger = &AddHintFinger(root);
    AppearTextAnimator = &AddHintTextAnimator(*_pressText);
    RotateTextAnimator = &AddHintTextAnimator(*_rotateText);
    FingerAnimator = &AddHintFingerAnimator(*_finger);
    Show(_pressText, false);
    Show(_rotateText, false);
    Show(_finger, false);
}

void GameplayTutorialUI::SetTarget(Car& car) {
    _car = &car;
    _onPart = car.OnTutorialPart.Subscribe([this](int part) { OnTutorialPart(part); });
}

// The same zone is reported step after step, so None has to leave the overlay untouched.
// StartRotate in particular should come once per jump, as each one starts another routine.
void GameplayTutorialUI::OnTutorialPart(int part) {
    switch (_tutorial.OnTutorialPart(part)) {
        case TutorialAction::ShowAccelerate:
            ShowAccelerateTutorial();
            break;
        case TutorialAction::StartRotate:
            ShowRotateTutorial();
            break;
        case TutorialAction::ShowAccelerateAgain:
            ShowAccelerateTutorialAgain();
            break;
        case TutorialAction::Hide:
            HideTutorial();
            break;
        case TutorialAction::None:
            break;
    }
}

void GameplayTutorialUI::ShowAccelerateTutorial() {
    _fingerShown = true;
    Show(_rotateText, false);
    Play(_finger, FingerAnimator, "FingerAppearAnimation");
    Play(_pressText, AppearTextAnimator, "TutorialTextAppearAnimation");
}

// Leaves the finger as it is and brings back only the text, with the immediate clip.
void GameplayTutorialUI::ShowAccelerateTutorialAgain() {
    Show(_rotateText, false);
    Play(_pressText, AppearTextAnimator, "TutorialTextAppearImmediateAnimation");
}

void GameplayTutorialUI::ShowRotateTutorial() {
    StartRoutine(RotateTutorial());
}

Routine GameplayTutorialUI::RotateTutorial() {
    // Up to the top of the jump, then the car hangs there (still free to turn) while the hint is up.
    // The routine belongs to this component and reads the car through its weak handle.
    co_await WaitUntil([this] { return !_car || _car->Velocity().y <= 0; });
    if (!_car || _car->Body() == nullptr) co_return;
    _car->Body()->SetConstraints(FREEZE_POSITION);
    Show(_pressText, false);
    Play(_rotateText, RotateTextAnimator, "TutorialTextAppearImmediateAnimation");
    co_await WaitSeconds(ROTATE_HOLD_SECONDS);
    // The car may have gone during the hold, so it is checked again. This clears every constraint
    // on the body, not just the frozen position.
    if (_car && _car->Body() != nullptr) _car->Body()->SetConstraints(CONSTRAINTS_NONE);
    // Played even if the car is gone, so the hint does not stay on screen.
    Play(_rotateText, RotateTextAnimator, "TutorialTextDisappearAnimation");
}

void GameplayTutorialUI::HideTutorial() {
    Show(_pressText, false);
    Show(_rotateText, false);
    // Only a finger that was shown disappears: reaching the end without the first zone shows nothing.
    if (_fingerShown) Play(_finger, FingerAnimator, "FingerDisappearAnimation");
}

bool GameplayTutorialUI::PressTextShown() const {
    return _pressText->Owner().ActiveSelf();
}
// Stays true while the disappear clip runs, since that clip hides the text only at its end.
bool GameplayTutorialUI::RotateTextShown() const {
    return _rotateText->Owner().ActiveSelf();
}

}  // namespace zk
