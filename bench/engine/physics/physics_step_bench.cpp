// One physics step of a shipped level with 8 car-like bodies (a box and two wheel circles each), through
// our layer (PhysicsSystem: transform sync, Box2D step, per-pair events, callback dispatch) against a
// bare Box2D world built directly with the same shapes and stepped the same way. Both run the same
// 3000 steps (60 s of driving) from the same start, so they meet the same contacts.
//
// Goal: our layer costs at most 1.15 times the bare world per step.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_callbacks.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody2d.h"
#include "game/race/level/level_loader.h"
#include "game/race/level/level_map.h"
#include "game/race/level/level_tags.h"

namespace zk {
namespace {

// Both benchmarks build the level and eight cars before the timed loop, so an iteration is just
// the pushes and one step. Map and CarStart give them the same pieces and positions. One side
// builds its cars from components, the other makes fixtures and mass by hand, so a change to the
// car has to be made in both.
constexpr int CARS = 8;
constexpr int STEPS = 3000;
constexpr float DT = 0.02f;
// 350 * 0.02 gives 7. On a bare car of mass 1 that force adds 7 * 0.02 = 0.14 to the speed per
// step, before friction and slopes.
constexpr float PUSH = 350 * DT;  // the race's push: acceleration times the fixed step
constexpr float TOP_SPEED = 14;
const char* LEVEL_FILE = "level8.tmj";

// Parsed at the first call and kept for the whole process. Both benchmarks make that call during
// setup, which keeps file reading out of the timing.
const LevelMap& Map() {
    static LevelMap map = [] {
        LevelMap m;
        std::string error;
        if (!LoadLevelMapFile((DefaultLevelsDir() / LEVEL_FILE).string(), m, error)) std::abort();
        return m;
    }();
    return map;
}

b2Vec2 B2(Vec2 v) {
    return {v.x, v.y};
}

// Starts are 0.5 apart but the boxes are 2 wide, so neighbours overlap at the start. The bare
// world's filter bits keep them from pushing each other away.
b2Vec2 CarStart(int i) {
    return B2(Map().startPosition) + b2Vec2{float(i) * 0.5f, 0.2f};
}

// Counts contacts the way a car does, so that dispatch does real work.
class ContactCounter : public Component, public PhysicsCallbacks {
  public:
    int ground = 0, triggers = 0;
    void OnCollisionEnter2D(const Collision2D&) override { ++ground; }
    void OnCollisionExit2D(const Collision2D&) override { --ground; }
    void OnTriggerEnter2D(const Collider2D&) override { ++triggers; }
};

void BM_StepThroughOurLayer(benchmark::State& state) {
    TestClock clock;
    Engine engine{clock};
    BuildLevel(engine, Map());
    std::vector<Rigidbody2D*> cars;
    for (int i = 0; i < CARS; ++i) {
        GameObject& car = engine.CreateObject("car");
        car.SetLayer(LAYER_CAR);
        b2Vec2 at = CarStart(i);
        car.GetTransform().SetPosition({at.x, at.y, 0});
        auto& body = car.AddComponent<Rigidbody2D>();
        car.AddComponent<BoxCollider2D>(Vec2{2.0f, 0.5f}, Vec2{0, 0.1f}).SetFriction(0.3f);
        for (float x : {-0.7f, 0.7f}) car.AddComponent<CircleCollider2D>(0.35f, Vec2{x, -0.25f}).SetFriction(0.2f);
        body.SetMass(1);
        body.SetCenterOfMass({0, 0});
        car.AddComponent<ContactCounter>();
        cars.push_back(&body);
    }
    PhysicsSystem& physics = *engine.GetSystem<PhysicsSystem>();
    for (auto _ : state) {
        for (Rigidbody2D* car : cars) {
            if (car->Speed() < TOP_SPEED) car->AddForce(car->GetRelativeVector({1, 0}) * PUSH);
        }
        // Stepping the physics system directly, with no RunFrame, keeps the rest of the engine's
        // frame out of the figure.
        physics.FixedStep(DT);
    }
    state.counters["car0_x"] = cars[0]->Position().x;
}

void BM_StepBareBox2D(benchmark::State& state) {
    b2World world({0, -9.81f});
    for (const MapPiece& piece : Map().pieces) {
        b2BodyDef def;
        bool moving = piece.className == "Mover" || piece.className == "Rotater";
        // The kinematic bodies are given no velocity here, so these pieces stand still in the bare
        // world.
        def.type = moving ? b2_kinematicBody : b2_staticBody;
        def.position = B2(piece.position);
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.isSensor = piece.isTrigger;
        fixture.friction = piece.friction;
        fixture.density = 1;
        std::vector<b2Vec2> p;
        for (Vec2 point : piece.shape.points) p.push_back(B2(point));
        // The fixture definition holds only a pointer to its shape, so the shapes live outside the
        // switch until CreateFixture has cloned the chosen one.
        b2PolygonShape polygon;
        b2ChainShape chain;
        b2CircleShape circle;
        switch (piece.shape.kind) {
            case MapShapeKind::Polygon:
                polygon.Set(p.data(), int(p.size()));
                fixture.shape = &polygon;
                break;
            case MapShapeKind::Loop:
                chain.CreateLoop(p.data(), int(p.size()));
                fixture.shape = &chain;
                break;
            case MapShapeKind::Chain:
                // An open chain needs a neighbour point beyond either end, here the inner point
                // mirrored through the end: p[0] = (0, 0) and p[1] = (1, 0) give (-1, 0). This
                // needs at least two points.
                chain.CreateChain(p.data(), int(p.size()), p[0] + (p[0] - p[1]),
                                  p.back() + (p.back() - p[p.size() - 2]));
                fixture.shape = &chain;
                break;
            case MapShapeKind::Circle:
                circle.m_radius = piece.shape.radius;
                circle.m_p = B2(piece.shape.center);
                fixture.shape = &circle;
                break;
        }
        body->CreateFixture(&fixture);
    }
    std::vector<b2Body*> cars;
    for (int i = 0; i < CARS; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = CarStart(i);
        def.angularDamping = 0.05f;
        b2Body* car = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.density = 1;
        fixture.filter.categoryBits = 0x0002;  // cars do not collide with cars
        // The mask is 0xFFFD. Level fixtures keep Box2D's default category 0x0001, so cars still
        // hit them.
        fixture.filter.maskBits = 0xFFFF & ~0x0002;
        b2PolygonShape box;
        box.SetAsBox(1.0f, 0.25f, {0, 0.1f}, 0);
        fixture.shape = &box;
        fixture.friction = 0.3f;
        car->CreateFixture(&fixture);
        for (float x : {-0.7f, 0.7f}) {
            b2CircleShape wheel;
            wheel.m_radius = 0.35f;
            wheel.m_p = {x, -0.25f};
            fixture.shape = &wheel;
            fixture.friction = 0.2f;
            car->CreateFixture(&fixture);
        }
        b2MassData mass;
        car->GetMassData(&mass);
        // GetMassData gives the inertia about the body origin, so the parallel axis term comes off
        // first. The box weighs 1.0 and the wheels about 0.385 each, 1.77 in all, and dividing by
        // that scales the inertia to mass 1.
        float centroidInertia = mass.I - mass.mass * b2Dot(mass.center, mass.center);
        mass.I = centroidInertia / mass.mass;  // mass 1, centre at the body origin
        mass.mass = 1;
        mass.center = {0, 0};
        // Must come after the last CreateFixture, which recomputes the mass from the densities and
        // would overwrite these values.
        car->SetMassData(&mass);
        cars.push_back(car);
    }
    for (auto _ : state) {
        for (b2Body* car : cars) {
            if (car->GetLinearVelocity().Length() < TOP_SPEED) {
                car->ApplyForceToCenter(PUSH * car->GetWorldVector({1, 0}), true);
            }
        }
        world.Step(DT, PHYSICS_VELOCITY_ITERATIONS, PHYSICS_POSITION_ITERATIONS);
    }
    state.counters["car0_x"] = cars[0]->GetPosition().x;
}

// With a free iteration count the library could run the two for different lengths, over different
// stretches of the level. A repetition starts again from a new world.
BENCHMARK(BM_StepThroughOurLayer)->Iterations(STEPS)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepBareBox2D)->Iterations(STEPS)->Repetitions(5)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
