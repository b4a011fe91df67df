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

namespace zk {
namespace {

void Show(Text* text, bool shown) {
    if (text != nullptr) text->Owner().SetActive(shown);
}

// A hint text's clips. They scale the text's whole rectangle about its centre, so the text keeps its
// place in its box at every size and nothing of it is cut off, and they fade it through its group.
AnimationPlayer& AddTextAnimator(Text& text) {
    GameObject& object = text.Owner();
    CanvasGroup& group = object.AddComponent<CanvasGroup>();
    AnimationPlayer& player = object.AddComponent<AnimationPlayer>();
    const Vec3 one{1, 1, 1};
    player.AddClip(
        {"TutorialTextAppearAnimation",
         {tracks::Fade(group, 0, 1, 0.25f), tracks::Scale(object, {0.6f, 0.6f, 1}, one, 0.4f, 0, Ease::OutBack)}});
    player.AddClip(
        {"TutorialTextAppearImmediateAnimation",
         {tracks::Fade(group, 1, 1, 0), tracks::Scale(object, {1.15f, 1.15f, 1}, one, 0.2f, 0, Ease::OutQuad)}});
    player.AddClip({"TutorialTextDisappearAnimation",
                    {tracks::Fade(group, 1, 0, 0.3f), tracks::Scale(object, one, {0.85f, 0.85f, 1}, 0.3f),
                     tracks::SetActive(object, false, 0.3f)}});
    return player;
}

// The finger pops up and taps three times; it shrinks away when the tutorial ends.
AnimationPlayer& AddFingerAnimator(Text& finger) {
    GameObject& object = finger.Owner();
    RectTransform& rect = *object.GetComponent<RectTransform>();
    AnimationPlayer& player = object.AddComponent<AnimationPlayer>();
    const Vec3 one{1, 1, 1};
    const Vec2 rest = rect.AnchoredPosition();
    const Vec2 pressed = rest + Vec2{0, -24};
    AnimationClip appear{"FingerAppearAnimation", {tracks::Scale(object, {0, 0, 1}, one, 0.35f, 0, Ease::OutBack)}};
    for (int tap = 0; tap < 3; ++tap) {
        const float at = 0.5f + 0.6f * static_cast<float>(tap);
        appear.tracks.push_back(tracks::Move(rect, rest, pressed, 0.15f, at, Ease::OutQuad));
        appear.tracks.push_back(tracks::Move(rect, pressed, rest, 0.25f, at + 0.15f, Ease::OutQuad));
    }
    player.AddClip(std::move(appear));
    player.AddClip(
        {"FingerDisappearAnimation",
         {tracks::Scale(object, one, {0, 0, 1}, 0.25f, 0, Ease::InBack), tracks::SetActive(object, false, 0.25f)}});
    return player;
}

void Play(Text* text, AnimationPlayer* player, const char* clip) {
    if (text == nullptr || player == nullptr) return;
    text->Owner().SetActive(true);  // a player only runs on an active object
    player->Play(clip);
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
    AppearTextAnimator = &AddTextAnimator(*_pressText);
    RotateTextAnimator = &AddTextAnimator(*_rotateText);
    FingerAnimator = &AddFingerAnimator(*_finger);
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
    _fingerShown = true;
    Show(_rotateText, false);
    Play(_finger, FingerAnimator, "FingerAppearAnimation");
    Play(_pressText, AppearTextAnimator, "TutorialTextAppearAnimation");
}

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
    if (_car && _car->Body() != nullptr) _car->Body()->SetConstraints(CONSTRAINTS_NONE);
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
bool GameplayTutorialUI::RotateTextShown() const {
    return _rotateText->Owner().ActiveSelf();
}

}  // namespace zk
