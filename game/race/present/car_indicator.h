#pragma once
// The name marker floating over a car. Ghost markers fade out as the ghost comes within 2 units of the
// player's car and vanish within 1; the player's own marker stays opaque. Hidden while its car is exploded.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/tween.h"
#include "engine/present/gfx/sprite.h"
#include "game/race/car_effects.h"

namespace zk {

class Car;
class SpriteRenderer;
class WorldText;

class CarIndicator : public Component, public CarMarker {
  public:
    static constexpr float HEIGHT_ABOVE_CAR = 0.85f;
    static constexpr float FLAG_WIDTH = 0.4f;  // world units, left of the name

    void Awake() override;
    void Update() override;

    void Init(Car& car, Car& mainCar, const std::string& nickname, const std::string& countryCode);
    // The country's flag, drawn left of the name.
    void SetFlag(Sprite flag);
    void ShowIndicator() override;
    void HideIndicator() override;
    Vec2 GetCarPosition() const;
    float Alpha() const { return _alpha; }

  private:
    void SetAlpha(float alpha);

    WorldText* NameText = nullptr;
    SpriteRenderer* FlagImage = nullptr;
    Ref<Car> _targetCar;
    Ref<Car> _mainCar;
    bool _showIndicator = false;
    float _alpha = 1;
    Tween _fade;
};

}  // namespace zk
