/*
 * Turns rows of sizes, colours and torque into complete car templates and hands them out as one
 * shared list. BuildShippedCars passes its rows through MakeCar, which works out wheel, body and
 * roof placement from the sizes given. Rows stand in id order from 0 with no gaps, so index and id
 * agree; GarageController::GetCarFromId compares an unknown id with the last index of its list, so
 * keep it that way when adding a car.
 */
#include "game/economy/car_template.h"

namespace zk {
namespace {

CarTemplate MakeCar(int id, const char* name, CarLook::Shape shape, std::uint32_t body, std::uint32_t accent,
                    float width, float height, float wheelRadius, float torque) {
    CarTemplate car;
    car.CarId = id;
    car.CarName = name;
    car.Look.shape = shape;
    car.Look.bodyColor = body;
    car.Look.accentColor = accent;
    car.Torque = torque;
    car.bodyWidth = width;
    car.bodyHeight = height;
    car.wheelRadius = wheelRadius;
    // The wheel's outer edge lands a tenth of a radius beyond half the body width. For car 0: 0.70
    // - 0.234 = 0.466, and 0.466 + 0.26 = 0.726 against 0.70.
    car.wheelOffsetX = width * 0.5f - wheelRadius * 0.9f;
    car.bodyOffsetY = height * 0.5f - wheelRadius * 0.3f;
    car.roofWidth = width * 0.6f;
    return car;
}

std::vector<CarTemplate> BuildShippedCars() {
    using S = CarLook::Shape;
    // Bigger wheels and longer bodies land more forgivingly; heavier bodies need more torque to flip.
    return {
        MakeCar(0, "Pebble", S::Buggy, 0xF4511E, 0xFFE0B2, 1.40f, 0.42f, 0.26f, 3.0f),
        MakeCar(1, "Scout", S::Jeep, 0x7CB342, 0xF1F8E9, 1.45f, 0.46f, 0.27f, 3.1f),
        MakeCar(2, "Hopper", S::Buggy, 0x039BE5, 0xE1F5FE, 1.45f, 0.42f, 0.28f, 3.2f),
        MakeCar(3, "Dune Cat", S::Pickup, 0xFDD835, 0x5D4037, 1.55f, 0.44f, 0.28f, 3.3f),
        MakeCar(4, "Ridgeback", S::Truck, 0x6D4C41, 0xFFCC80, 1.60f, 0.50f, 0.30f, 3.5f),
        MakeCar(5, "Comet", S::Coupe, 0x8E24AA, 0xF3E5F5, 1.55f, 0.38f, 0.26f, 3.4f),
        MakeCar(6, "Mule", S::Van, 0x546E7A, 0xECEFF1, 1.60f, 0.52f, 0.29f, 3.6f),
        MakeCar(7, "Viper", S::Racer, 0xD81B60, 0x212121, 1.65f, 0.36f, 0.26f, 3.5f),
        MakeCar(8, "Boulder", S::Truck, 0x43A047, 0x1B5E20, 1.65f, 0.52f, 0.32f, 3.8f),
        MakeCar(9, "Stinger", S::Racer, 0xFFB300, 0x000000, 1.65f, 0.36f, 0.27f, 3.6f),
        MakeCar(10, "Nomad", S::Jeep, 0x00897B, 0xE0F2F1, 1.60f, 0.48f, 0.31f, 3.7f),
        MakeCar(11, "Thunder", S::Pickup, 0x3949AB, 0xC5CAE9, 1.70f, 0.46f, 0.31f, 3.8f),
        MakeCar(12, "Phantom", S::Coupe, 0x212121, 0xB0BEC5, 1.70f, 0.38f, 0.28f, 3.7f),
        MakeCar(13, "Blaze", S::Racer, 0xE53935, 0xFFEB3B, 1.75f, 0.36f, 0.29f, 3.8f),
        MakeCar(14, "Titan", S::Truck, 0x5E35B1, 0xFFD54F, 1.75f, 0.52f, 0.33f, 4.0f),
        MakeCar(15, "Starlight", S::Rocket, 0x00ACC1, 0xFFFFFF, 1.80f, 0.40f, 0.30f, 4.0f),
    };
}

}  // namespace

const std::vector<CarTemplate>& ShippedCarTemplates() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<CarTemplate> CARS = BuildShippedCars();
    return CARS;
}

}  // namespace zk
