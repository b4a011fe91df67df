#pragma once
// A car model as the race builds it: identity, look and physical make-up. The catalogue keeps one per
// car id; the race creates a car object from it. Plain data, no engine types, so the race simulation and
// the garage can share it.

#include <cstdint>
#include <string>
#include <vector>

namespace zk {

// The drawn shape of a car: body outline and colours (0xRRGGBB). The garage draws the same look
// larger as the store picture.
struct CarLook {
    enum class Shape { Buggy, Pickup, Coupe, Truck, Racer, Van, Jeep, Rocket };
    Shape shape = Shape::Buggy;
    std::uint32_t bodyColor = 0xE53935;
    std::uint32_t accentColor = 0xFFFFFF;
    std::uint32_t wheelColor = 0x263238;
};

struct CarTemplate {
    int CarId = 1;        // key of the car's configuration and of the catalogue
    std::string CarName;  // display name
    float Torque = 3.0f;  // turning torque applied in the air
    CarLook Look;

    // The car's origin, which is also its centre of mass, lies on the wheel axles: low, so that the car
    // rides over bumps instead of tipping onto its nose.
    // Body: a box of this size (units), centred bodyOffsetY above the origin.
    float bodyWidth = 1.5f;
    float bodyHeight = 0.45f;
    float bodyOffsetY = 0.15f;
    float bodyDensity = 1.0f;
    // Wheels: circles centred at (+-wheelOffsetX, 0).
    float wheelRadius = 0.26f;
    float wheelOffsetX = 0.55f;
    float wheelDensity = 1.0f;
    float wheelFriction = 0.08f;  // low: the wheels do not turn, so they must slide like rolling ones
    float hullFriction = 0.4f;
    // Roof sensor: a box on top of the body (explodes the car when it lies on its roof).
    float RoofTop() const { return bodyOffsetY + bodyHeight * 0.5f + roofHeight; }
    float roofWidth = 0.9f;
    float roofHeight = 0.15f;
    float linearDrag = 0.1f;
    float angularDrag = 0.5f;
};

// The sixteen shipped car models, ids 0 to 15 in order.
const std::vector<CarTemplate>& ShippedCarTemplates();

}  // namespace zk
