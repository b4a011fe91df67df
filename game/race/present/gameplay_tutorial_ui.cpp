#include "game/race/present/gameplay_tutorial_ui.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/race/car.h"

namespace zk {
namespace {

void Show(Text* text, bool shown) {
    if (text != nullptr) text->Owner().SetActive(shown);
}

}  // namespace

void GameplayTutorialUI::Awake() {
    Canvas& canvas = ui::CreateCanvas(GetEngine(), "TutorialCanvas", 20);
    GameObject& root = canvas.Owner();
    _pressText = &ui::AddText(ui::CreateRect(root, "AppearText", {0.5f, 0.7f}, {0, 0}, {900, 90}).Owner(),
                              "Hold anywhere to drive", 54, Color::White(), TextAnchor::MiddleCenter, true);
    _rotateText = &ui::AddText(ui::CreateRect(root, "RotateText", {0.5f, 0.7f}, {0, 0}, {900, 90}).Owner(),
                               "Hold in the air to flip", 54, Color{1, 0.9f, 0.3f, 1}, TextAnchor::MiddleCenter, true);
    _finger = &ui::AddText(ui::CreateRect(root, "Finger", {0.75f, 0.3f}, {0, 0}, {200, 200}).Owner(),
                           "\xF0\x9F\x91\x86", 120, Color::White(), TextAnchor::MiddleCenter);
    Show(_pressText, false);
    Show(_rotateText, false);
    Show(_finger, false);
}

void GameplayTutorialUI::SetTarget(Car& car) {
    _car = &car;
    _onPart = car.OnTutorialPart.Subscribe([this](int part) { OnTutorialPart(part); });
}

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
    Show(_finger, true);
    _fingerShown = true;
    Show(_pressText, true);
    Show(_rotateText, false);
}

void GameplayTutorialUI::ShowAccelerateTutorialAgain() {
    Show(_pressText, true);
    Show(_rotateText, false);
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
    Show(_rotateText, true);
    co_await WaitSeconds(ROTATE_HOLD_SECONDS);
    if (_car && _car->Body() != nullptr) _car->Body()->SetConstraints(CONSTRAINTS_NONE);
    Show(_rotateText, false);
}

void GameplayTutorialUI::HideTutorial() {
    Show(_pressText, false);
    Show(_rotateText, false);
    // Only a finger that was shown disappears: reaching the end without the first zone shows nothing.
    if (_fingerShown) Show(_finger, false);
}

bool GameplayTutorialUI::PressTextShown() const {
    return _pressText->Owner().ActiveSelf();
}
bool GameplayTutorialUI::RotateTextShown() const {
    return _rotateText->Owner().ActiveSelf();
}

}  // namespace zk
