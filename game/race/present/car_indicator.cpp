#include "game/race/present/car_indicator.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/world/sprite_renderer.h"
#include "engine/present/world/world_text.h"
#include "game/race/car.h"
#include "game/race/race_display_math.h"

namespace zk {

void CarIndicator::Awake() {
    NameText = &Owner().AddComponent<WorldText>();
    NameText->fontSize = 0.4f;
    NameText->sortingOrder = 80;
}

void CarIndicator::Init(Car& car, Car& mainCar, const std::string& nickname, const std::string& /*countryCode*/) {
    Owner().SetActive(true);
    car.Indicator = this;
    _targetCar = &car;
    _mainCar = &mainCar;
    _showIndicator = true;
    NameText->text = nickname;  // world text is drawn centred on the marker: no shift to compute
}

void CarIndicator::SetFlag(Sprite flag) {
    if (FlagImage == nullptr) {
        GameObject& object = GetEngine().CreateObject("Flag");
        object.SetParent(&Owner(), false);
        FlagImage = &object.AddComponent<SpriteRenderer>();
        FlagImage->size = {FLAG_WIDTH, FLAG_WIDTH * 0.75f};
        FlagImage->sortingOrder = NameText->sortingOrder;
    }
    FlagImage->sprite = std::move(flag);
}

Vec2 CarIndicator::GetCarPosition() const {
    const Car* car = _targetCar.Get();
    return car != nullptr ? car->Position() : Vec2{};
}

void CarIndicator::SetAlpha(float alpha) {
    _alpha = alpha;
    NameText->color = NameText->color.WithAlpha(alpha);
    if (FlagImage != nullptr) FlagImage->color = FlagImage->color.WithAlpha(alpha);
}

void CarIndicator::Update() {
    Car* car = _targetCar.Get();
    if (car == nullptr) return;
    Vec2 p = car->Position();
    Owner().GetTransform().SetPosition({p.x, p.y + HEIGHT_ABOVE_CAR, 0});
    if (FlagImage != nullptr) {
        const float x = -(NameText->RenderedWidth() / 2 + FLAG_WIDTH * 0.7f);
        FlagImage->Owner().GetTransform().SetLocalPosition({x, 0, 0});
    }
    Car* main = _mainCar.Get();
    if (main == nullptr || !_showIndicator) return;
    if (main == car) {
        SetAlpha(1);
        return;
    }
    SetAlpha(GhostMarkerAlpha((main->Position() - p).Length()));
}

void CarIndicator::HideIndicator() {
    _showIndicator = false;
    _fade.Kill();
    CarIndicator* self = this;
    _fade = GetEngine().Tweens().To<float>(
        this, [self] { return self->_alpha; }, [self](const float& a) { self->SetAlpha(a); }, 0.0f, 0.5);
}

void CarIndicator::ShowIndicator() {
    _showIndicator = true;
    _fade.Kill();
    if (!_mainCar) SetAlpha(1);
}

}  // namespace zk
