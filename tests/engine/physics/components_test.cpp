/*
 * Builds small scenes of game objects in a whole engine and checks what the physics components do
 * to them. The clock is moved by hand, 0.02 s per frame, and each such frame makes one physics
 * step, so times and distances follow from step counts. Contacts reach the tests through a logging
 * component that appends text entries to a vector, which is then counted or searched. The last
 * tests build their own engine; some fold body states into a hash to compare runs bit for bit, and
 * one follows a body in a world of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_callbacks.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody2d.h"

namespace zk {
namespace {

// Writes every physics callback it receives as "<kind> <our collider's object> <other's tag>".
class ContactLog : public Component, public PhysicsCallbacks {
  public:
    // Keeps just the address, so entries land in the test's own vector and can be read between
    // steps. The vector has to exist for as long as callbacks can arrive.
    explicit ContactLog(std::vector<std::string>& log) : _log(&log) {}
    // A collision names the object of the collider that touched, which may be a child, so a log on
    // the car can write "enter rear Untagged".
    void OnCollisionEnter2D(const Collision2D& c) override { Note("enter", c.collider->Owner(), c.otherTag); }
    void OnCollisionExit2D(const Collision2D& c) override { Note("exit", c.collider->Owner(), c.otherTag); }
    // A trigger callback passes only the other collider, so the entry names the object this log
    // sits on. Four car colliders entering one zone give the same line four times in the car's
    // log.
    void OnTriggerEnter2D(const Collider2D& other) override { Note("tenter", Owner(), other.Tag()); }
    void OnTriggerStay2D(const Collider2D& other) override { Note("tstay", Owner(), other.Tag()); }
    void OnTriggerExit2D(const Collider2D& other) override { Note("texit", Owner(), other.Tag()); }

  private:
    void Note(const char* kind, const GameObject& mine, std::string_view tag) {
        _log->push_back(std::string(kind) + " " + mine.Name() + " " + std::string(tag));
    }
    std::vector<std::string>* _log;
};

class PhysicsComponents : public ::testing::Test {
  protected:
    TestClock clock;
    Engine engine{clock};
    std::vector<std::string> log;

    void SetUp() override { engine.RunFrame(); }  // the first frame only starts the clock
    // The clock moves before the frame runs, so Steps(60) is 1.2 s of game time and 60 physics
    // steps.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            clock.AdvanceSeconds(0.02);
            engine.RunFrame();
        }
    }
    // Compares whole entries: kind, object name and tag must all match.
    int Count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }

    GameObject& Ground(float y = 0, std::string tag = "Untagged") {
        GameObject& ground = engine.CreateObject("ground");
        ground.SetTag(std::move(tag));
        ground.GetTransform().SetPosition({0, y, 0});
        // Right to left: the colliding side is up.
        ground.AddComponent<EdgeCollider2D>(std::vector<Vec2>{{50, 0}, {0, 0}, {-50, 0}});
        return ground;
    }
    // A car: a body box on the root and two wheels on child objects, plus a roof trigger.
    GameObject& Car(Vec2 at, int layer = 0) {
        // Measured from the root, the body box spans heights 0.15 to 0.65, the wheels reach down
        // to -0.3 and the roof trigger spans 0.7 to 0.9. On ground at 0 the car therefore rests
        // with its root at 0.3 and the box 0.45 clear.
        GameObject& car = engine.CreateObject("car");
        car.SetLayer(layer);
        car.GetTransform().SetPosition(Vec3(at));
        car.AddComponent<Rigidbody2D>();
        car.AddComponent<BoxCollider2D>(Vec2{2, 0.5f}, Vec2{0, 0.4f});
        // The wheels have no Rigidbody2D of their own. Their colliders belong to the car's body,
        // so they move with it and do not roll.
        for (auto [name, x] : {std::pair{"rear", -0.8f}, std::pair{"front", 0.8f}}) {
            GameObject& wheel = engine.CreateObject(name);
            wheel.SetLayer(layer);
            wheel.SetParent(&car, false);
            wheel.GetTransform().SetLocalPosition({x, 0, 0});
            wheel.AddComponent<CircleCollider2D>(0.3f);
        }
        GameObject& roof = engine.CreateObject("roof");
        roof.SetLayer(layer);
        roof.SetParent(&car, false);
        roof.GetTransform().SetLocalPosition({0, 0.8f, 0});
        roof.AddComponent<BoxCollider2D>(Vec2{0.8f, 0.2f}).SetTrigger(true);
        return car;
    }
};

TEST_F(PhysicsComponents, SeveralCollidersReportPerPairToTheirObjectAndTheBodyObject) {
    Ground();
    GameObject& car = Car({0, 1});
    // This log sits beside the Rigidbody2D and so hears the contacts of the child wheels too,
    // while the log on the rear wheel hears that wheel alone.
    car.AddComponent<ContactLog>(log);
    GameObject* rear = car.FindChild("rear");
    std::vector<std::string> wheelLog;
    rear->AddComponent<ContactLog>(wheelLog);
    Steps(60);
    EXPECT_EQ(Count("enter rear Untagged"), 1);
    EXPECT_EQ(Count("enter front Untagged"), 1);
    EXPECT_EQ(Count("enter car Untagged"), 0) << "the body box stays off the ground";
    EXPECT_EQ(wheelLog, std::vector<std::string>{"enter rear Untagged"}) << "a wheel's own object hears only it";
    EXPECT_EQ(engine.GetSystem<PhysicsSystem>()->StepCount(), 60);

    // The Transform follows the body; moving the Transform moves the body (a teleport).
    EXPECT_NEAR(car.GetTransform().Position().y, 0.3f, 0.02f);
    // The jump itself sends nothing; the exits must come with the next step. Gravity acts in that
    // step too, hence a height just below 5.
    car.GetTransform().SetPosition({0, 5, 0});
    Steps(1);
    EXPECT_EQ(Count("exit rear Untagged"), 1);
    EXPECT_EQ(Count("exit front Untagged"), 1);
    EXPECT_LT(car.GetComponent<Rigidbody2D>()->Position().y, 5);
    EXPECT_GT(car.GetComponent<Rigidbody2D>()->Position().y, 4.9f);
}

TEST_F(PhysicsComponents, TriggerZoneGivesEnterStayExitPerColliderInOrder) {
    GameObject& zone = engine.CreateObject("zone");
    zone.SetTag("TutorialPart1");
    zone.GetTransform().SetPosition({0, 0, 0});
    zone.AddComponent<BoxCollider2D>(Vec2{4, 4}).SetTrigger(true);
    std::vector<std::string> zoneLog;
    zone.AddComponent<ContactLog>(zoneLog);
    GameObject& car = Car({-6, 0});
    car.AddComponent<ContactLog>(log);
    auto* body = car.GetComponent<Rigidbody2D>();
    // Without gravity the car stays level with the zone, which covers x from -2 to 2. From -6 it
    // travels 5 * 150 * 0.02 = 15 units to 9, so every collider is past the zone at the end.
    body->SetGravityScale(0);
    body->SetVelocity({5, 0});
    Steps(150);
    // Four colliders (box, two wheels, roof) each enter and leave once; the body's object hears all.
    EXPECT_EQ(Count("tenter car TutorialPart1"), 4);
    EXPECT_EQ(Count("texit car TutorialPart1"), 4);
    EXPECT_EQ(std::count(zoneLog.begin(), zoneLog.end(), "tenter zone Untagged"), 4);
    // Stays come every step of overlap: the 4-wide zone is crossed by a 2-wide car at 5 m/s, so each
    // collider overlaps for about (4 + its width) / 5 s.
    int stays = Count("tstay car TutorialPart1");
    // Per collider: the box overlaps for (4 + 2) / 5 = 1.2 s or 60 steps, each wheel for 46 and
    // the roof for 48, about 200 stays in all. The limits are 160 and 280.
    EXPECT_GT(stays, 4 * 40);
    EXPECT_LT(stays, 4 * 70);
    // Nothing stays after the last exit, and nothing enters after it.
    auto lastExit = std::find(log.rbegin(), log.rend(), "texit car TutorialPart1");
    // The search runs from the newest entry back to the last exit and returns its end, lastExit,
    // when no stay lies between.
    EXPECT_EQ(std::find(log.rbegin(), lastExit, "tstay car TutorialPart1"), lastExit);
    auto firstEnter = std::find(log.begin(), log.end(), "tenter car TutorialPart1");
    EXPECT_EQ(std::find(log.begin(), firstEnter, "tstay car TutorialPart1"), firstEnter);
}

TEST_F(PhysicsComponents, CarsOnTheCarLayerPassThroughEachOther) {
    constexpr int CAR_LAYER = 8;
    // Naming the same layer twice stops collisions within it. The ground is on another layer and
    // still holds both cars.
    PhysicsSystem::Of(engine).SetLayersCollide(CAR_LAYER, CAR_LAYER, false);
    Ground();
    GameObject& lower = Car({0, 0.35f}, CAR_LAYER);
    GameObject& upper = Car({0, 1.5f}, CAR_LAYER);
    upper.SetName("upper");
    upper.AddComponent<ContactLog>(log);
    Steps(80);
    // Both cars start at x = 0, one above the other. If they collided, the upper one would come to
    // rest on the lower; instead both settle at the same height.
    EXPECT_NEAR(upper.GetTransform().Position().y, lower.GetTransform().Position().y, 0.02f);
    for (const std::string& entry : log) EXPECT_NE(entry.find("Untagged"), std::string::npos) << entry;
}

// A ray straight down through a car above the ground: triggers are never hit, and without dynamic bodies
// the ray finds the ground below the car.
TEST_F(PhysicsComponents, RaycastFindsTheNearestColliderTheFilterLetsThrough) {
    GameObject& ground = Ground();
    GameObject& car = Car({0, 3});
    Steps(1);
    PhysicsSystem& physics = PhysicsSystem::Of(engine);

    // The second argument is the end point of the ray, not a direction. At x = 0 the ray meets the
    // roof trigger first, then the top of the body box, 0.4 + 0.25 = 0.65 above the car's root.
    std::optional<RaycastHit2D> carHit = physics.Raycast({0, 10}, {0, -5});
    ASSERT_TRUE(carHit);
    ASSERT_NE(carHit->collider, nullptr);
    EXPECT_EQ(&carHit->collider->Owner(), &car) << "the roof trigger above the body is skipped";
    EXPECT_NEAR(carHit->point.y, car.GetTransform().Position().y + 0.65f, 0.01f);
    EXPECT_NEAR(carHit->normal.y, 1, 1e-4f);

    std::optional<RaycastHit2D> groundHit = physics.Raycast({0, 10}, {0, -5}, RaycastFilter{.dynamicBodies = false});
    ASSERT_TRUE(groundHit);
    ASSERT_NE(groundHit->collider, nullptr);
    EXPECT_EQ(&groundHit->collider->Owner(), &ground);
    EXPECT_NEAR(groundHit->point.y, 0, 1e-4f);
    // The fraction is the share of the ray covered before the hit: 10 of its 15 units.
    EXPECT_NEAR(groundHit->fraction, 10.0f / 15.0f, 1e-4f);

    EXPECT_FALSE(physics.Raycast({80, 10}, {80, -5})) << "beyond the ground's end";
    EXPECT_FALSE(physics.Raycast({0, 10}, {0, 10})) << "a ray of no length";
}

TEST_F(PhysicsComponents, KinematicPlatformCarriesACarAndStopsWhenNotMoved) {
    GameObject& platform = engine.CreateObject("platform");
    auto& body = platform.AddComponent<Rigidbody2D>(BodyType::Kinematic);
    platform.AddComponent<BoxCollider2D>(Vec2{8, 0.5f}).SetFriction(1);
    GameObject& car = Car({0, 0.6f});
    Steps(20);
    float carStart = car.GetTransform().Position().x;
    for (int i = 1; i <= 100; ++i) {
        // Targets are absolute, each 0.02 beyond the last, so the platform moves at 1 m/s and ends
        // at 2. The car is dragged along by friction alone, which is why its travel gets a wider
        // tolerance.
        body.MovePosition({0.02f * i, 0});
        Steps(1);
    }
    EXPECT_FLOAT_EQ(platform.GetTransform().Position().x, 2);
    EXPECT_NEAR(car.GetTransform().Position().x - carStart, 2, 0.15f);
    // No target is set for these steps, and the platform must not coast on with the speed of its
    // last move.
    Steps(5);
    EXPECT_FLOAT_EQ(platform.GetTransform().Position().x, 2);
}

TEST_F(PhysicsComponents, DestroyedColliderEndsTheContactOfTheSurvivorWithItsTag) {
    GameObject& spikes = Ground(0, "Obstacle");
    GameObject& car = Car({0, 0.35f});
    car.AddComponent<ContactLog>(log);
    Steps(10);
    ASSERT_EQ(Count("enter rear Obstacle"), 1);
    engine.Destroy(spikes);
    Steps(2);
    // The tagged object is gone by now, yet the exit must still carry its tag, or a receiver
    // counting contacts by tag could not match it to the enter.
    EXPECT_EQ(Count("exit rear Obstacle"), 1);
    EXPECT_EQ(Count("exit front Obstacle"), 1);
    Steps(20);
    EXPECT_LT(car.GetTransform().Position().y, 0.0f) << "nothing holds the car any more";
}

TEST_F(PhysicsComponents, ExplodeAndRespawnKeepsContactCountsBalanced) {
    Ground();
    GameObject& car = Car({0, 0.35f});
    auto* body = car.GetComponent<Rigidbody2D>();
    car.AddComponent<ContactLog>(log);
    Steps(10);
    // The explosion of the race: frozen, still, kinematic; later dynamic again at a respawn pose.
    body->SetConstraints(FREEZE_ALL);
    body->SetVelocity({});
    body->SetAngularVelocity(0);
    // A kinematic body makes no contacts with static ground, so this change ends both wheel
    // contacts. The 50 steps that follow must not bring a second exit.
    body->SetType(BodyType::Kinematic);
    Steps(50);
    EXPECT_EQ(Count("exit rear Untagged"), 1);
    EXPECT_EQ(Count("exit front Untagged"), 1);
    body->SetType(BodyType::Dynamic);
    body->SetConstraints(CONSTRAINTS_NONE);
    // At this height the wheels hang 0.1 above the ground and must touch down again. Two enters
    // against one exit leave one open contact per wheel, which matches a standing car.
    body->SetPosition({10, 0.4f});
    body->SetRotation(0);
    Steps(20);
    EXPECT_EQ(Count("enter rear Untagged"), 2);
    EXPECT_EQ(Count("enter front Untagged"), 2);
    EXPECT_NEAR(car.GetTransform().Position().x, 10, 0.05f);
}

TEST_F(PhysicsComponents, CentreOfMassStaysWhereSetWhenChildCollidersArrive) {
    GameObject& car = engine.CreateObject("car");
    auto& body = car.AddComponent<Rigidbody2D>();
    car.AddComponent<BoxCollider2D>(Vec2{2, 0.5f}, Vec2{0.5f, 0.5f});
    // The box is centred at (0.5, 0.5) and the wheel arrives at (1, -0.5), so a centre computed
    // from the shapes would not be the origin. No step runs, so the values must hold as soon as
    // the collider is added.
    body.SetCenterOfMass({0, 0});
    GameObject& wheel = engine.CreateObject("wheel");
    wheel.SetParent(&car, false);
    wheel.GetTransform().SetLocalPosition({1, -0.5f, 0});
    wheel.AddComponent<CircleCollider2D>(0.4f);
    EXPECT_EQ(body.CenterOfMass().x, 0);
    EXPECT_EQ(body.CenterOfMass().y, 0);
    EXPECT_GT(body.Mass(), 1);
}

TEST_F(PhysicsComponents, ColliderAddedBeforeItsRigidbodyMovesOntoIt) {
    GameObject& crate = engine.CreateObject("crate");
    crate.GetTransform().SetPosition({0, 3, 0});
    crate.AddComponent<BoxCollider2D>();
    crate.AddComponent<Rigidbody2D>();
    // Checked before any step: the collider has to be attached by the time AddComponent returns.
    EXPECT_NE(crate.GetComponent<BoxCollider2D>()->AttachedRigidbody(), nullptr);
    Steps(10);
    EXPECT_LT(crate.GetTransform().Position().y, 3);
}

TEST_F(PhysicsComponents, InactiveObjectsTakeNoPartUntilActivated) {
    Ground();
    GameObject& crate = engine.CreateObject("crate");
    // Switched off before the components are added, which covers components that start out
    // inactive, not just ones disabled later.
    crate.SetActive(false);
    crate.GetTransform().SetPosition({0, 3, 0});
    crate.AddComponent<Rigidbody2D>();
    crate.AddComponent<BoxCollider2D>();
    Steps(20);
    EXPECT_EQ(crate.GetTransform().Position().y, 3);
    crate.SetActive(true);
    Steps(60);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.02f) << "falls and lands once active";
    crate.SetActive(false);
    Steps(1);
    // Moves the object while its collider has no shape to move along.
    crate.GetTransform().SetPosition({0, 0.5f, 0});
    EXPECT_EQ(crate.GetComponent<BoxCollider2D>()->Proxy(), nullptr) << "a disabled collider has no shape";
}

std::uint64_t HashComponentScene() {
    TestClock clock;
    Engine engine{clock};
    engine.RunFrame();
    GameObject& ground = engine.CreateObject("ground");
    std::vector<Vec2> hills;
    // The points run from x = 60 down to -20, because an edge drawn right to left collides on its
    // upper side.
    for (int i = 60; i >= -20; --i) hills.push_back({float(i), std::sin(i * 0.4f)});
    ground.AddComponent<EdgeCollider2D>(hills);
    std::vector<Rigidbody2D*> cars;
    for (int i = 0; i < 4; ++i) {
        GameObject& car = engine.CreateObject("car");
        car.GetTransform().SetPosition({-10.0f + i * 3, 3, 0});
        cars.push_back(&car.AddComponent<Rigidbody2D>());
        car.AddComponent<BoxCollider2D>(Vec2{2, 0.5f});
        car.AddComponent<CircleCollider2D>(0.35f, Vec2{-0.8f, -0.4f});
        car.AddComponent<CircleCollider2D>(0.35f, Vec2{0.8f, -0.4f});
    }
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&](float f) {
        // Takes the bit pattern, not the value, so a difference in the last bit already counts.
        // Multiplying after each xor makes the order of the samples matter as well.
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    for (int step = 0; step < 400; ++step) {
        for (Rigidbody2D* car : cars) car->AddForce({15, 0});
        clock.AdvanceSeconds(0.02);
        engine.RunFrame();
        for (Rigidbody2D* car : cars) {
            mix(car->Position().x);
            mix(car->Position().y);
            mix(car->Rotation());
            mix(car->Velocity().x);
        }
    }
    return hash;
}

TEST(PhysicsComponentDeterminism, SameSceneSameInputsSameBits) {
    EXPECT_EQ(HashComponentScene(), HashComponentScene());
}

// One car in a world of its own, on hills with a moving platform, beside `others` cars in the shared world
// (all on one layer, so in one world they would collide); the hash of the car's own states.
std::uint64_t HashCarInOwnWorld(int others, std::size_t* worldsWhileRacing = nullptr) {
    TestClock clock;
    Engine engine{clock};
    engine.RunFrame();
    GameObject& ground = engine.CreateObject("ground");
    std::vector<Vec2> hills;
    for (int i = 80; i >= -20; --i) hills.push_back({float(i), std::sin(i * 0.4f)});
    ground.AddComponent<EdgeCollider2D>(hills);
    GameObject& platform = engine.CreateObject("platform");
    platform.GetTransform().SetPosition({12, 1.5f, 0});
    auto& platformBody = platform.AddComponent<Rigidbody2D>(BodyType::Kinematic);
    platform.AddComponent<BoxCollider2D>(Vec2{4, 0.3f});
    auto makeCar = [&](float x) -> Rigidbody2D& {
        GameObject& car = engine.CreateObject("car");
        car.GetTransform().SetPosition({x, 3, 0});
        auto& body = car.AddComponent<Rigidbody2D>();
        car.AddComponent<BoxCollider2D>(Vec2{2, 0.5f});
        car.AddComponent<CircleCollider2D>(0.35f, Vec2{-0.8f, -0.4f});
        car.AddComponent<CircleCollider2D>(0.35f, Vec2{0.8f, -0.4f});
        return body;
    };
    // With others = 3 these start at -1, 0.5 and 2, in reach of the measured car at 0, so a leak
    // between worlds would disturb it.
    for (int i = 0; i < others; ++i) makeCar(-1.0f + 1.5f * float(i)).StartOwnWorld();
    Rigidbody2D& mine = makeCar(0);
    mine.StartOwnWorld();
    for (int i = 0; i < others; ++i) makeCar(0.5f + 1.2f * float(i));  // these stay in the shared world
    if (worldsWhileRacing != nullptr) *worldsWhileRacing = PhysicsSystem::Of(engine).WorldCount();
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    for (int step = 0; step < 400; ++step) {
        mine.AddForce({15, 0});
        // The target swings between x = 9 and 15 and depends on the step number alone, so the
        // platform moves alike in every run.
        platformBody.MovePosition({12 + 3 * std::sin(float(step) * 0.05f), 1.5f});
        clock.AdvanceSeconds(0.02);
        engine.RunFrame();
        for (float f : {mine.Position().x, mine.Position().y, mine.Rotation(), mine.Velocity().x}) mix(f);
    }
    return hash;
}

TEST(PhysicsComponentDeterminism, ABodyInItsOwnWorldStepsTheSameWhateverElseMoves) {
    const std::uint64_t alone = HashCarInOwnWorld(0);
    // For others = 3 there are six extra cars, three in worlds of their own and three in the
    // shared one. With the measured car's world that makes 1 + 3 + 1 = 5 worlds.
    for (int others : {1, 3, 7}) {
        std::size_t worlds = 0;
        EXPECT_EQ(HashCarInOwnWorld(others, &worlds), alone) << others << " other cars";
        EXPECT_EQ(worlds, static_cast<std::size_t>(2 + others)) << "the shared world and one per started car";
    }
}

TEST(PhysicsOwnWorld, TheSceneryIsInEveryWorldAndAWorldEndsWithItsBody) {
    TestClock clock;
    Engine engine{clock};
    engine.RunFrame();
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            clock.AdvanceSeconds(0.02);
            engine.RunFrame();
        }
    };
    GameObject& floor = engine.CreateObject("floor");
    floor.AddComponent<BoxCollider2D>(Vec2{40, 1});
    GameObject& crate = engine.CreateObject("crate");
    crate.GetTransform().SetPosition({0, 3, 0});
    auto& body = crate.AddComponent<Rigidbody2D>();
    crate.AddComponent<BoxCollider2D>();
    body.StartOwnWorld();
    PhysicsSystem& physics = PhysicsSystem::Of(engine);
    ASSERT_EQ(physics.WorldCount(), 2u);
    // Scenery made after the world lands in it too: the crate rests on a shelf made later, not on the floor.
    GameObject& shelf = engine.CreateObject("shelf");
    shelf.GetTransform().SetPosition({0, 1.5f, 0});
    shelf.AddComponent<BoxCollider2D>(Vec2{4, 0.2f});
    step(80);
    // The shelf's top is at 1.6 and the crate is 1 high, so its centre rests at 2.1.
    EXPECT_NEAR(body.Position().y, 2.1f, 0.03f);
    // Moved by game code, the shelf moves in every world: the crate falls to the floor.
    shelf.GetTransform().SetPosition({10, 1.5f, 0});
    // A crate at rest may be asleep, and a sleeping body would stay hanging where the shelf was.
    body.WakeUp();
    step(80);
    // On the floor's top at 0.5 the crate spans 0.5 to 1.5. The ray below ends at 1.2, above the
    // floor, so the crate is the one thing it could meet.
    EXPECT_NEAR(body.Position().y, 1.0f, 0.03f);
    // The shared world's ray casts see the scenery, never the crate in its world.
    EXPECT_FALSE(physics.Raycast({0, 5}, {0, 1.2f}).has_value());
    engine.Destroy(crate);
    step(1);
    EXPECT_EQ(physics.WorldCount(), 1u);
    engine.Destroy(shelf);
    step(1);
}

}  // namespace
}  // namespace zk
