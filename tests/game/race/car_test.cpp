/*
 * Steps a small physics world by hand and checks how a car turns one button, its contacts and its
 * triggers into pushes, spin, boost, explosions and a finish. Tests on real ground let the engine
 * make the contacts, while tests in empty air call the collision and trigger handlers directly, so
 * the contact count is exact. A car has to be started before its input takes effect, and a change
 * made between steps shows up in the next step. Expected speeds are worked out from the car's own
 * mass, acceleration and boost factor, with a step of 0.02 s.
 */
#include "game/race/car.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/race/car_stuck_detector.h"
#include "game/race/car_top_part.h"
#include "game/race/level/level_tags.h"
#include "race_test_world.h"

namespace zk {
namespace {

using zk::testing_support::RaceTestWorld;

// A press or release with its step counted from the car's start. The defaulted equality lets a
// whole list be compared in one expectation.
struct InputChange {
    int raceStep;
    bool pressed;
    bool operator==(const InputChange&) const = default;
};

class CarTest : public ::testing::Test {
  protected:
    // A car of model 0 resting on long flat ground, settled, created `warmUp` steps before the test.
    Car& CarOnGround(int carId = 0, int warmUp = 30) {
        world.Ground(-50, 500);
        const CarTemplate& model = *world.garage.GetCarFromId(carId);
        // The small gap above the rest height keeps the wheels from starting inside the ground.
        Car& car = world.MakeCar(carId, {0, RaceTestWorld::RestHeight(model) + 0.01f});
        // These steps also put the later start frame above zero; a car started at frame 0 reports
        // no input at all.
        world.Step(warmUp);
        return car;
    }
    // A car high above nothing: contacts come only from the test.
    Car& CarInTheAir(int carId = 0) {
        Car& car = world.MakeCar(carId, {0, 100});
        world.Step(3);
        return car;
    }
    void Record(Car& car) {
        // StartFrame is read when the event arrives, not when subscribing, because the car has
        // usually not started yet at that point.
        _subscriptions.push_back(car.OnInputStateChanged.Subscribe([this, &car](int frame, bool pressed) {
            changes.push_back({frame - car.StartFrame(), pressed});
        }));
    }
    // Pretends one more solid contact of a car collider with the ground.
    void Touch(Car& car) { car.OnCollisionEnter2D(Collision2D{}); }
    // Pair each call with an earlier Touch, since the car keeps a running count of its contacts.
    void Leave(Car& car) { car.OnCollisionExit2D(Collision2D{}); }

    RaceTestWorld world;
    std::vector<InputChange> changes;

  private:
    // Declared last, so destroyed before the list and the world that the handlers refer to.
    std::vector<Subscription> _subscriptions;
};

TEST_F(CarTest, PressDuringTheCountdownIsReportedAtRaceStepZeroAndPushesFromTheNextStep) {
    Car& car = CarOnGround();
    Record(car);
    // Until its start a car waits where it was placed, out of the physics.
    const Vec2 placed = car.Position();
    EXPECT_EQ(car.TouchGroundCount(), 0);
    // The press is not lost: the button stays held and is reported as {0, true} in the start step.
    car.InputDown();  // still blocked: nothing happens before the start
    world.Step(5);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(car.Position().x, placed.x);
    EXPECT_EQ(car.Position().y, placed.y);

    car.StartCar();
    world.Step();  // the start step: the wheels meet the ground in it
    EXPECT_EQ(changes, (std::vector<InputChange>{{0, true}}));
    EXPECT_NEAR(car.Velocity().x, 0.0f, 0.05f);
    // The car decides on its push before the physics of the same step brings the wheel contacts,
    // so the first push has to wait one step.
    EXPECT_FALSE(car.IsAccelerating());
    EXPECT_GE(car.TouchGroundCount(), 1);

    world.Step();
    EXPECT_TRUE(car.IsAccelerating());
    EXPECT_GT(car.Velocity().x, 0.05f);
}

TEST_F(CarTest, CarStartedInItsFirstStepDrivesButReportsNothing) {
    world.Ground(-50, 500);
    Car& car = world.MakeCar(0, {0, RaceTestWorld::RestHeight(*world.garage.GetCarFromId(0))});
    std::vector<int> samples;
    auto sampleSubscription = car.OnCarTransformSave.Subscribe([&](Vec2, Vec2, float) { samples.push_back(1); });
    Record(car);
    car.StartCar();
    car.InputDown();
    // Long enough to pass race steps 50 and 100, where a recorded car would have given samples.
    world.Step(120);
    EXPECT_EQ(car.StartFrame(), 0);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(samples.empty());
    EXPECT_GT(car.Position().x, 1.0f);
}

TEST_F(CarTest, OneContactPushesForwardWithoutBoostTwoPushDownAndSpendBoost) {
    Car& single = CarInTheAir();
    single.StartCar();
    world.Step();
    // A stock above zero makes it visible whether a step spends boost: it stays 10 with one
    // contact and drops to 9 with two.
    single.BoostFrame = 10;
    Touch(single);
    single.InputDown();
    Vec2 before = single.Velocity();
    world.Step();
    EXPECT_EQ(single.BoostFrame, 10);
    float mass = single.Body()->Mass();
    float expectedGain = single.Acceleration() * 0.02f / mass * 0.02f;  // force x dt / m x dt
    EXPECT_NEAR(single.Velocity().x - before.x, expectedGain, expectedGain * 0.05f);

    Touch(single);  // two contacts: boost, and the push also presses down
    before = single.Velocity();
    world.Step();
    EXPECT_EQ(single.BoostFrame, 9);
    float boostedGain = expectedGain * single.BoostForce();
    EXPECT_NEAR(single.Velocity().x - before.x, boostedGain, boostedGain * 0.05f);
    // Gravity alone (scale 0.5 on the ground) would lower vy by 9.81 x 0.5 x 0.02.
    float gravityOnly = -9.81f * 0.5f * 0.02f;
    // The car is level, so its downward push is about as large as the forward one; the factor 0.9
    // leaves room for drag and slight turning.
    EXPECT_LT(single.Velocity().y - before.y, gravityOnly - boostedGain * 0.9f);
}

TEST_F(CarTest, AtTopSpeedNoPushButBoostStillSpent) {
    Car& car = CarInTheAir();
    car.StartCar();
    world.Step();
    car.BoostFrame = 5;
    Touch(car);
    Touch(car);
    car.InputDown();
    car.Body()->SetGravityScale(0);
    // Boost raises the speed limit, so the speed has to lie above the boosted limit for the push
    // to be refused.
    car.Body()->SetVelocity({car.TopSpeed() * car.BoostForce() + 1, 0});
    float vx = car.Velocity().x;
    world.Step();
    EXPECT_EQ(car.BoostFrame, 4);
    EXPECT_LE(car.Velocity().x, vx);  // only drag acted
}

TEST_F(CarTest, TorqueStartsInTheSixthAirStep) {
    Car& car = CarInTheAir();
    car.StartCar();
    Touch(car);
    world.Step(2);  // on the ground: the last ground step
    Leave(car);
    car.InputDown();
    for (int airStep = 1; airStep <= 5; ++airStep) {
        world.Step();
        // Exact zero is a fair check here: nothing touches the car, so only the button's torque
        // could turn it.
        EXPECT_EQ(car.Body()->AngularVelocity(), 0.0f) << "air step " << airStep;
    }
    world.Step();
    EXPECT_GT(car.Body()->AngularVelocity(), 0.0f);
}

TEST_F(CarTest, RockingInTheAirCountsFlipsFromSummedTurns) {
    Car& car = CarInTheAir();
    car.StartCar();
    world.Step();
    ASSERT_EQ(car.BoostCapacityFrames(), 50);
    // Back and forth by 60 degrees: the net turn stays at zero, the summed turn grows 60 per step.
    float angle = 0;
    int steps = 0;
    // The limit of 20 ends the loop if no flip is ever counted.
    while (car.RotateCount() == 0 && steps < 20) {
        angle = angle == 0 ? 60.0f : 0.0f;
        car.Body()->SetRotation(angle);
        // Without spin of its own, the car turns by exactly the 60 degrees set here, which keeps
        // the sum predictable.
        car.Body()->SetAngularVelocity(0);
        world.Step();
        ++steps;
    }
    EXPECT_EQ(steps, 6);  // 6 x 60 = 360 > 350
    EXPECT_EQ(car.BoostFrame, 25);
    // A flip takes 350 degrees off the sum and keeps the rest: 360 - 350 = 10 goes towards the
    // next one.
    EXPECT_NEAR(car.DeltaRotate(), 10.0f, 1e-3f);
    // Thirty more swings add 1800 degrees, enough for several flips. At 25 frames a flip the
    // second one already fills the store, 25 + 25 = 50, so later gains must be dropped.
    for (int i = 0; i < 30; ++i) {
        angle = angle == 0 ? 60.0f : 0.0f;
        car.Body()->SetRotation(angle);
        world.Step();
    }
    EXPECT_EQ(car.BoostFrame, 50);  // capped at 1 s of storage
    EXPECT_GE(car.RotateCount(), 3);
}

TEST_F(CarTest, SecondPadWhileOnTheFirstGivesNoSecondPush) {
    Car& car = CarInTheAir();
    // Both pads lie far below the car, so entering and leaving them happens only through the
    // direct calls.
    GameObject& padA = world.Zone({0, -50}, {1, 1}, std::string(TAG_ACCELERATOR));
    GameObject& padB = world.Zone({0, -60}, {1, 1}, std::string(TAG_ACCELERATOR));
    car.Body()->SetGravityScale(0);
    car.Body()->SetVelocity({0, 0});
    world.Step();
    car.OnTriggerEnter2D(world.ZoneCollider(padA));
    world.Step();
    float mass = car.Body()->Mass();
    // The pad acts as an impulse: the speed gained is the force divided by the mass, with no step
    // time in it.
    EXPECT_NEAR(car.Velocity().x, Car::ACCELERATOR_FORCE / mass, 0.1f);
    float afterFirst = car.Velocity().x;
    car.OnTriggerEnter2D(world.ZoneCollider(padB));
    world.Step();
    EXPECT_LE(car.Velocity().x, afterFirst);
    // Both pads have to be left before an entry counts as a first one again and pushes.
    car.OnTriggerExit2D(world.ZoneCollider(padA));
    car.OnTriggerExit2D(world.ZoneCollider(padB));
    car.OnTriggerEnter2D(world.ZoneCollider(padA));
    world.Step();
    EXPECT_GT(car.Velocity().x, afterFirst + Car::ACCELERATOR_FORCE / mass * 0.9f);
}

TEST_F(CarTest, FinishBlocksInputAndIsReportedOnce) {
    Car& car = CarOnGround();
    // Far beyond what the car covers in this test, so the finish is reached only by the calls
    // below.
    GameObject& finish = world.Zone({100, 0}, {1, 10}, std::string(TAG_FINISH));
    int finishes = 0;
    auto subscription = car.OnFinishLineReached.Subscribe([&](Car&) { ++finishes; });
    car.StartCar();
    car.InputDown();
    world.Step(20);
    car.OnTriggerEnter2D(world.ZoneCollider(finish));
    EXPECT_TRUE(car.IsFinished());
    EXPECT_TRUE(car.IsInputBlocked());
    float speed = car.Velocity().x;
    world.Step(10);
    // The button was never released, so losing speed shows that the finish itself cut the drive.
    EXPECT_LT(car.Velocity().x, speed);  // rolling on, no longer pushed
    car.OnTriggerEnter2D(world.ZoneCollider(finish));
    EXPECT_EQ(finishes, 1);
    car.ExplodeCar();  // a finished car cannot explode
    EXPECT_FALSE(car.IsExploded());
}

TEST_F(CarTest, ObstacleExplodesAndTheCarReturnsToItsStartPoseAfterFiftyOneSteps) {
    Car& car = CarOnGround();
    GameObject& obstacle = world.Ground(600, 601, 0, std::string(TAG_OBSTACLE));
    Vec2 start = car.Position();
    car.StartCar();
    car.InputDown();
    world.Step(40);
    // Set right before the hit, because driving on two contacts would spend it; the same 7 must
    // still be there after the return.
    car.BoostFrame = 7;
    Collision2D hit;
    hit.otherTag = TAG_OBSTACLE;
    hit.gameObject = &obstacle;
    car.OnCollisionEnter2D(hit);
    EXPECT_TRUE(car.IsExploded());
    EXPECT_TRUE(car.IsInputBlocked());
    Vec2 where = car.Position();
    car.OnCollisionEnter2D(hit);  // a second hit while exploded changes nothing
    for (int i = 0; i < 50; ++i) {
        world.Step();
        EXPECT_TRUE(car.IsExploded()) << i;
        EXPECT_NEAR(car.Position().x, where.x, 1e-4f);
    }
    world.Step();  // the 51st step brings it back
    EXPECT_FALSE(car.IsExploded());
    EXPECT_FALSE(car.IsInputBlocked());
    // No checkpoint was passed, so the return goes to the start pose.
    EXPECT_NEAR(car.Position().x, start.x, 0.05f);
    EXPECT_EQ(car.BoostFrame, 7);
    EXPECT_EQ(car.RotateCount(), 0);
    EXPECT_EQ(car.DeltaRotate(), 0.0f);
    EXPECT_TRUE(car.IsPressing());  // still held: drives off at once
    world.Step(10);
    EXPECT_GT(car.Position().x, start.x + 0.01f);
}

// The angle is first brought into one turn, and then counts as upside down strictly between 100
// and 250. So -900 becomes 180 and counts, while -90 becomes 270 and 1e9 leaves 280, which do not.
TEST(CarTopPart, RoofAnglesThatCountAsUpsideDown) {
    struct Case {
        float degrees;
        bool upsideDown;
    } cases[] = {{0, false},   {90, false},  {100, false}, {100.5f, true}, {180, true},  {249, true},  {250, false},
                 {-90, false}, {-180, true}, {540, true},  {-900, true},   {720, false}, {1e9f, false}};
    for (const Case& c : cases) EXPECT_EQ(CarTopPart::IsUpsideDown(c.degrees), c.upsideDown) << c.degrees;
}

TEST_F(CarTest, CarOnItsRoofExplodesOnItsSideDoesNot) {
    world.Ground(-50, 50);
    const CarTemplate& model = *world.garage.GetCarFromId(0);
    Car& onRoof = world.MakeCar(0, {0, model.RoofTop() + 0.02f}, 180);
    // Lying on its side, the car has half its body width below its centre. The -90 degrees equal
    // 270, outside the roof range, and x 10 keeps the two cars apart.
    Car& onSide = world.MakeCar(0, {10, model.bodyWidth / 2 + 0.02f}, -90);
    onRoof.StartCar();
    onSide.StartCar();
    world.Step(30);
    EXPECT_TRUE(onRoof.IsExploded());
    EXPECT_FALSE(onSide.IsExploded());
}

TEST_F(CarTest, HoldingAgainstAWallExplodesTheCarOnlyWhilePushing) {
    Car& car = CarOnGround();
    world.Block({2.0f, 1.5f}, {1.6f, 3.0f});  // a wall just in front
    Car& idle = world.MakeCar(0, {-20, RaceTestWorld::RestHeight(car.Model()) + 0.01f});
    car.SetAsMyCar();
    // Both cars get the same role, so the held button is what sets them apart.
    idle.SetAsMyCar();
    car.StartCar();
    idle.StartCar();
    car.InputDown();
    bool exploded = false;
    int steps = 0;
    while (!exploded && steps < 400) {
        world.Step();
        ++steps;
        exploded = car.IsExploded();
    }
    EXPECT_TRUE(exploded);
    // At 50 steps a second the explosion must come between 2 and 5 seconds: a short push against a
    // wall is forgiven, a lasting one is not.
    EXPECT_GT(steps, 100);
    EXPECT_LT(steps, 250);
    EXPECT_FALSE(idle.IsExploded());
}

}  // namespace
}  // namespace zk
