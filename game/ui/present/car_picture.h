#pragma once
// A car drawn flat from its look, as a picture in the UI (the search popup's racers, later the garage): body,
// cabin, window, stripe and wheels in the look's colours, scaled to the rectangle of its object (side view,
// facing right, about twice as wide as high).

#include <vector>

#include "engine/core/component.h"
#include "game/economy/car_template.h"

namespace zk {

class Image;

class CarPicture : public Component {
  public:
    // Draws `look`, replacing what was drawn before. Safe to call before the object's first frame.
    void SetLook(const CarLook& look);
    const CarLook& Look() const { return _look; }

  private:
    CarLook _look;
    std::vector<Image*> _parts;
};

}  // namespace zk
