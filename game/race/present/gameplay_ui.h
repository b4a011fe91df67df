#pragma once
// The race HUD: the live position, the boost bar (its icon and bar follow the player's boost store
// against the car model's capacity, smoothed) and the countdown. Built in code on a screen canvas.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace zk {

class AnimationPlayer;
class Car;
class Image;
class RectTransform;
class Text;

class GameplayUI : public Component {
  public:
    static constexpr float BOOST_SMOOTH_TIME = 0.05f;

    void Awake() override;
    void Update() override;

    void SetTarget(const std::vector<Car*>& cars);
    void StartCounterAnimation();
    void OnMyOrderChanged(int order);

    // The boost store as a fraction of the capacity the bar shows (0..1 for a valid car).
    float TargetBoostFraction() const;

    // Plays "StartCounterAnimation": the countdown on the counter text.
    AnimationPlayer* StartCounterAnimator = nullptr;
    const Text* CounterText() const { return _counterText; }

  private:
    Text* OrderText = nullptr;
    Text* _counterText = nullptr;
    Image* BoosterIconFill = nullptr;
    RectTransform* BoosterIconFill2 = nullptr;
    RectTransform* BoosterMaskFill = nullptr;
    float _maxBoosterX = 0;
    Ref<Car> _myCar;
};

}  // namespace zk
