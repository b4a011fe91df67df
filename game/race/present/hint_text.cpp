#include "game/race/present/hint_text.h"

#include "engine/core/game_object.h"
#include "engine/present/ui/animation_player.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"

namespace zk {

Text& AddHintText(GameObject& canvasRoot, const char* name, const std::string& text, Color color) {
    return ui::AddText(ui::CreateRect(canvasRoot, name, {0.5f, 0.7f}, {0, 0}, {900, 90}).Owner(), text, 54, color,
                       TextAnchor::MiddleCenter, true);
}

Text& AddHintFinger(GameObject& canvasRoot) {
    return ui::AddText(ui::CreateRect(canvasRoot, "Finger", {0.75f, 0.3f}, {0, 0}, {200, 200}).Owner(),
                       "\xF0\x9F\x91\x86", 120, Color::White(), TextAnchor::MiddleCenter);
}

// A hint text's clips. They scale the text's whole rectangle about its centre, so the text keeps its
// place in its box at every size and nothing of it is cut off, and they fade it through its group.
AnimationPlayer& AddHintTextAnimator(Text& text) {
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
AnimationPlayer& AddHintFingerAnimator(Text& finger) {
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

}  // namespace zk
