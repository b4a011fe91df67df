/*
 * Assembles one car as two game objects: the car itself, with its body, hull and wheels, and a
 * child roof holding a trigger and its CarTopPart. All sizes are offsets from the car's origin,
 * which lies on the wheel axles. The Car component is created before the roof part, which takes
 * its address.
 */
#include "game/race/car_builder.h"

#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody2d.h"
#include "game/race/car.h"
#include "game/race/car_stuck_detector.h"
#include "game/race/car_top_part.h"
#include "game/race/level/level_tags.h"
#include "game/race/replay_controller.h"

namespace zk {

Car& BuildCar(Engine& engine, const CarTemplate& model, Vec2 position, float rotationDegrees) {
    PhysicsSystem::Of(engine).SetLayersCollide(LAYER_CAR, LAYER_CAR, false);

    GameObject& object = engine.CreateObject("Car" + std::to_string(model.CarId));
    object.SetLayer(LAYER_CAR);
    object.GetTransform().SetPosition({position.x, position.y, 0});
    object.GetTransform().SetRotation(rotationDegrees);

    auto& body = object.AddComponent<Rigidbody2D>(BodyType::Dynamic);
    body.SetDrag(model.linearDrag);
    body.SetAngularDrag(model.angularDrag);

    auto& hull =
        object.AddComponent<BoxCollider2D>(Vec2{model.bodyWidth, model.bodyHeight}, Vec2{0, model.bodyOffsetY});
    hull.SetDensity(model.bodyDensity);
    hull.SetFriction(model.hullFriction);
    hull.SetEdgeRadius(0.04f);
    // One wheel on each side, centred at the origin's height. With the template defaults they sit
    // at x = -0.55 and 0.55 and reach down to -0.26, below the hull's underside at 0.15 - 0.225 =
    // -0.075.
    for (float side : {-1.0f, 1.0f}) {
        auto& wheel = object.AddComponent<CircleCollider2D>(model.wheelRadius, Vec2{side * model.wheelOffsetX, 0});
        wheel.SetDensity(model.wheelDensity);
        wheel.SetFriction(model.wheelFriction);
    }

    GameObject& roof = engine.CreateObject("CarTop");
    roof.SetLayer(LAYER_CAR);
    roof.SetParent(&object, false);
    // RoofTop() is the sensor's upper edge, so half its height is taken off to get its centre: by
    // default 0.525 - 0.075 = 0.45.
    roof.GetTransform().SetLocalPosition({0, model.RoofTop() - model.roofHeight * 0.5f, 0});
    auto& roofSensor = roof.AddComponent<BoxCollider2D>(Vec2{model.roofWidth, model.roofHeight});
    roofSensor.SetTrigger(true);
    roofSensor.SetDensity(0);  // a sensor must not change the car's mass

    object.AddComponent<ReplayController>();
    object.AddComponent<CarStuckDetector>();
    Car& car = object.AddComponent<Car>(model);
    roof.AddComponent<CarTopPart>(&car);
    return car;
}

}  // namespace zk
