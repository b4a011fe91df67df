#pragma once
// Builds a car object from its template: a dynamic body with a box body collider and two wheel circles
// (all counted as ground contacts), a roof sensor on a child, the ghost player, the stuck detector and
// the Car itself. Cars sit on LAYER_CAR, which the race keeps from colliding with itself.

#include "engine/core/math.h"
#include "game/economy/car_template.h"

namespace zk {

class Car;
class Engine;

// A new car at `position` (upright, rotated by `rotationDegrees`), input blocked until StartCar.
Car& BuildCar(Engine& engine, const CarTemplate& model, Vec2 position, float rotationDegrees = 0);

}  // namespace zk
