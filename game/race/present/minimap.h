#pragma once
// The progress bar of the race: one pointer per car, from the start (left) to the finish (right).
// A car past the finish stays at the right end; there is no clamp on the left.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace zk {

class Car;
class RectTransform;

class Minimap : public Component {
  public:
    static constexpr int MAX_OTHER_POINTERS = 7;

    void Awake() override;
    void Update() override;

    // The player's car first; the start is where the player's car is now.
    void SetTarget(const std::vector<Car*>& cars, float finishX);
    // Anchored x of the pointer of car `index` (0 = the player's).
    float PointerX(int index) const;

  private:
    RectTransform* _bar = nullptr;
    RectTransform* MyCarPointer = nullptr;
    std::vector<RectTransform*> OtherPointerList;
    std::vector<Ref<Car>> _carList;
    float _minimapWidth = 0;
    float _carStartX = 0;
    float _finishLineX = 0;
    float _miniMapLength = 0;
};

}  // namespace zk
