// A decorative spinner: it turns about its own origin, faster with more torque, and leaves an object without
// a body alone.

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/economy/car_rotater.h"

namespace zk {
namespace {

TEST(CarRotaterTest, SpinsItsBodyInPlaceByItsTorque) {
    TestClock clock;
    Engine engine{clock};
    auto spinner = [&engine](const char* name, float torque, Vec2 at) -> Rigidbody2D& {
        GameObject& object = engine.CreateObject(name);
        object.GetTransform().SetPosition({at.x, at.y, 0});
        // Off-centre, so a body left at its colliders' centroid would swing round it instead of turning in place.
        object.AddComponent<CircleCollider2D>(0.5f, Vec2{0.4f, 0});
        auto& body = object.AddComponent<Rigidbody2D>();
        body.SetGravityScale(0);
        object.AddComponent<CarRotater>().Torque = torque;
        return body;
    };
    Rigidbody2D& slow = spinner("slow", 3, {0, 0});
    Rigidbody2D& fast = spinner("fast", 9, {10, 0});
    Rigidbody2D& still = spinner("still", 0, {20, 0});
    engine.CreateObject("bare").AddComponent<CarRotater>();  // no body: nothing to do, nothing to break
    for (int i = 0; i < 10; ++i) {                           // short of the physics' cap on turning per step
        clock.Advance(Time::FIXED_DELTA);
        engine.RunFrame();
    }
    EXPECT_GT(slow.AngularVelocity(), 0);
    EXPECT_GT(fast.AngularVelocity(), 2.5f * slow.AngularVelocity());
    EXPECT_EQ(still.AngularVelocity(), 0);
    EXPECT_NEAR(slow.CenterOfMass().x, 0, 1e-5f);
    EXPECT_NEAR(slow.Owner().GetTransform().Position().x, 0, 1e-3f) << "it turns in place";
    EXPECT_NEAR(slow.Owner().GetTransform().Position().y, 0, 1e-3f);
}

}  // namespace
}  // namespace zk
