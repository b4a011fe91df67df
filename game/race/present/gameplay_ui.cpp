#include "game/race/present/gameplay_ui.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/config/config_controller.h"
#include "game/economy/garage_controller.h"
#include "game/race/car.h"
#include "game/race/race_display_math.h"
#include "game/race/smooth_damp.h"

namespace zk {
namespace {

Routine CountDown(Ref<Text> text) {
    for (const char* step : {"3", "2", "1"}) {
        if (Text* t = text.Get()) t->text = step;
        co_await WaitSeconds(0.8);
    }
    if (Text* t = text.Get()) t->text = "GO!";
    co_await WaitSeconds(0.6);
    if (Text* t = text.Get()) t->text.clear();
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
    BoosterIconFill2 = &ui::CreateRect(bar.Owner(), "BoosterIconFill2", {0, 0.5f}, {0, 0}, {0, 26}, {0, 0.5f});
    ui::AddImage(BoosterIconFill2->Owner(), Sprite::RoundedRect(13), Color{0.35f, 0.75f, 1.0f, 1});
    RectTransform& icon = ui::CreateRect(bar.Owner(), "BoosterIcon", {0, 0.5f}, {-30, 0}, {48, 48});
    BoosterIconFill = &ui::AddImage(icon.Owner(), Sprite::Circle(), Color{0.35f, 0.75f, 1.0f, 1});
    BoosterIconFill->type = ImageType::Filled;
    BoosterIconFill->fillMethod = FillMethod::Radial360;
    BoosterIconFill->fillAmount = 0;
    _counterText = &ui::AddText(ui::CreateRect(root, "StartCounter", {0.5f, 0.5f}, {0, 60}, {400, 200}).Owner(), "",
                                140, Color{1, 0.9f, 0.3f, 1}, TextAnchor::MiddleCenter, true);
}

void GameplayUI::SetTarget(const std::vector<Car*>& cars) {
    if (!cars.empty()) _myCar = cars[0];
}

void GameplayUI::StartCounterAnimation() {
    StartRoutine(CountDown(_counterText));
}

void GameplayUI::OnMyOrderChanged(int order) {
    if (OrderText != nullptr) OrderText->text = std::to_string(order);
}

float GameplayUI::TargetBoostFraction() const {
    const Car* car = _myCar.Get();
    if (car == nullptr) return 0;
    float storage =
        ConfigController::LevelValue(_config.BoostStorageLevelInfos(), _garage.GetCarConfig(car->CarId()).boostStorage);
    return BoostBarFraction(car->BoostFrame, storage);
}

void GameplayUI::Update() {
    if (!_myCar) return;
    const float dt = GetEngine().GetTime().DeltaTime();
    const float target = TargetBoostFraction();
    // Smoothing restarts from rest every frame, as the bar always has.
    float iconVelocity = 0;
    BoosterIconFill->fillAmount = SmoothDamp(BoosterIconFill->fillAmount, target, iconVelocity, BOOST_SMOOTH_TIME, dt);
    float barVelocity = 0;
    Vec2 size = BoosterIconFill2->Size();
    size.x = SmoothDamp(size.x, target * _maxBoosterX, barVelocity, BOOST_SMOOTH_TIME, dt);
    BoosterIconFill2->SetSize(size);
}

}  // namespace zk
