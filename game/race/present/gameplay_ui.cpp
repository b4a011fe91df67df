#include "game/race/present/gameplay_ui.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/ui/animation_player.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_mask.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/race/car.h"
#include "game/race/race_display_math.h"
#include "game/race/smooth_damp.h"

namespace zk {
namespace {

// Sets the counter's text at `at` seconds into the clip.
AnimationTrack SetText(Text& text, const std::string& value, float at) {
    Ref<Text> target(&text);
    return {at, 0, Ease::Linear, [target, value](float) {
                if (Text* t = target.Get()) t->text = value;
                return target.Get() != nullptr;
            }};
}

// "3", "2", "1" and "GO!" each pop in from large, 0.8 s apart; "GO!" fades away. The counter's whole
// rectangle scales about its centre with the text, so no size of it is cut by its box.
AnimationClip CountdownClip(Text& counter, CanvasGroup& group) {
    GameObject& object = counter.Owner();
    AnimationClip clip{"StartCounterAnimation", {}};
    const char* steps[] = {"3", "2", "1", "GO!"};
    for (int i = 0; i < 4; ++i) {
        // Steps start at 0, 0.8, 1.6 and 2.4 s. Each swaps the text at the moment its fade
        // restarts from 0, so the new word grows in from transparent.
        const float at = 0.8f * static_cast<float>(i);
        clip.tracks.push_back(SetText(counter, steps[i], at));
        clip.tracks.push_back(tracks::Fade(group, 0, 1, 0.12f, at));
        clip.tracks.push_back(tracks::Scale(object, {1.6f, 1.6f, 1}, {1, 1, 1}, 0.35f, at, Ease::OutBack));
    }
    // The last pop starts at 2.4 s and takes 0.35 s, so this fade begins at 2.75 s, just as "GO!"
    // reaches its final scale, and ends at 3.0 s, when the text is cleared.
    clip.tracks.push_back(tracks::Fade(group, 1, 0, 0.25f, 2.75f));
    clip.tracks.push_back(SetText(counter, "", 3.0f));
    return clip;
}

}  // namespace

void GameplayUI::Awake() {
    Canvas& canvas = ui::CreateCanvas(GetEngine(), "GameplayCanvas", 10);
    GameObject& root = canvas.Owner();
    OrderText = &ui::AddText(ui::CreateRect(root, "OrderText", {0, 1}, {90, -75}, {140, 120}).Owner(), "1", 96,
                             Color::White(), TextAnchor::MiddleCenter, true);
    RectTransform& bar = ui::CreateRect(root, "BoosterRectTransform", {0.5f, 0}, {0, 60}, {420, 34});
    ui::AddImage(bar.Owner(), Sprite::RoundedRect(17), Color{0, 0, 0, 0.45f});
    _maxBoosterX = bar.Size().x;
    // The fill grows inside a mask as wide as the whole bar, so it never draws past the bar's end.
    BoosterMaskFill =
        &ui::CreateRect(bar.Owner(), "BoosterMaskFill", {0, 0.5f}, {0, 0}, {_maxBoosterX, bar.Size().y}, {0, 0.5f});
    BoosterMaskFill->Owner().AddComponent<RectMask>();
    BoosterIconFill2 =
        &ui::CreateRect(BoosterMaskFill->Owner(), "BoosterIconFill2", {0, 0.5f}, {0, 0}, {0, 26}, {0, 0.5f});
    ui::AddImage(BoosterIconFill2->Owner(), Sprite::RoundedRect(13), Color{0.35f, 0.75f, 1.0f, 1});
    // The round icon is whole at any boost: a dark disc with a faint bolt, the bright bolt sweeping round
    // over it as the store fills.
    RectTransform& icon = ui::CreateRect(bar.Owner(), "BoosterIcon", {0, 0.5f}, {-30, 0}, {56, 56});
    ui::AddImage(icon.Owner(), Sprite::Circle(), Color{0.05f, 0.1f, 0.2f, 0.85f});
    ui::AddImage(ui::CreateStretched(icon.Owner(), "BoosterIconBack", {0, 0}, {1, 1}, {-16, -16}).Owner(),
                 Sprite::FromIcon(art::Icon::Boost), Color{1, 1, 1, 0.22f});
    RectTransform& bolt = ui::CreateStretched(icon.Owner(), "BoosterIconFill", {0, 0}, {1, 1}, {-16, -16});
    BoosterIconFill = &ui::AddImage(bolt.Owner(), Sprite::FromIcon(art::Icon::Boost), Color{0.45f, 0.85f, 1.0f, 1});
    BoosterIconFill->type = ImageType::Filled;
    BoosterIconFill->fillMethod = FillMethod::Radial360;
    BoosterIconFill->fillAmount = 0;
    _counterText = &ui::AddText(ui::CreateRect(root, "StartCounter", {0.5f, 0.5f}, {0, 60}, {400, 200}).Owner(), "",
                                140, Color{1, 0.9f, 0.3f, 1}, TextAnchor::MiddleCenter, true);
    CanvasGroup& counterGroup = _counterText->Owner().AddComponent<CanvasGroup>();
    StartCounterAnimator = &_counterText->Owner().AddComponent<AnimationPlayer>();
    StartCounterAnimator->AddClip(CountdownClip(*_counterText, counterGroup));
}

void GameplayUI::SetTarget(const std::vector<Car*>& cars) {
    // An empty list keeps the car chosen earlier.
    if (!cars.empty()) _myCar = cars[0];
}

void GameplayUI::StartCounterAnimation() {
    StartCounterAnimator->Play("StartCounterAnimation");
}

void GameplayUI::OnMyOrderChanged(int order) {
    if (OrderText != nullptr) OrderText->text = std::to_string(order);
}

float GameplayUI::TargetBoostFraction() const {
    const Car* car = _myCar.Get();
    if (car == nullptr) return 0;
    return BoostBarFraction(car->BoostFrame, car->BoostStorage());
}

void GameplayUI::Update() {
    // Without a car the icon and bar stay as they were last drawn.
    if (!_myCar) return;
    const float dt = GetEngine().GetTime().DeltaTime();
    const float target = TargetBoostFraction();
    // Smoothing restarts from rest every frame, as the bar always has.
    float iconVelocity = 0;
    BoosterIconFill->fillAmount = SmoothDamp(BoosterIconFill->fillAmount, target, iconVelocity, BOOST_SMOOTH_TIME, dt);
    float barVelocity = 0;
    Vec2 size = BoosterIconFill2->Size();
    // The bar eases towards a width, not a fraction: a half-full store aims for 0.5 * 420 = 210.
    // The height is carried over unchanged.
    size.x = SmoothDamp(size.x, target * _maxBoosterX, barVelocity, BOOST_SMOOTH_TIME, dt);
    BoosterIconFill2->SetSize(size);
}

}  // namespace zk
