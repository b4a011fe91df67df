/*
 * Sets up and drives the two sides of the race benchmarks: a full engine race and a plain Box2D
 * world to compare it with. A rig owns a temporary directory, a store and an engine; Begin puts a
 * session on them, and each Step then moves the clock by one fixed step and runs one frame.
 * RecordBotRun uses a rig of its own to produce a record that can be passed to a later Begin as a
 * ghost. BareWorld copies the level bodies out of an existing world, adds its own cars, and pushes
 * and steps them without the engine.
 */
#include "race_fixture.h"

#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "game/race/car.h"

namespace zk::bench {

// The process id and a running counter name the directory, so several rigs can be alive at once
// without sharing a store. The order matters: the config controller is built on the store, and the
// garage on the config controller.
RaceRig::RaceRig() {
    static int counter = 0;
    _dir = (std::filesystem::temp_directory_path() /
            ("zk-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
               .string();
    log::SetConsoleLevel(log::Level::Warning);
    _engine = std::make_unique<Engine>(_clock);
    _engine->SetTargetFrameRate(0);
    _store = std::make_unique<KeyValueStore>(std::filesystem::path(_dir) / "store.db");
    _config = std::make_unique<ConfigController>(*_store);
    _config->Init(0);
    _garage = std::make_unique<GarageController>(*_config, ShippedCarTemplates());
    _engine->RunFrame();
}

// The session goes before the engine it runs on, and the store is released before its directory is
// deleted. The error_code overload is used because an exception leaving a destructor would end the
// program.
RaceRig::~RaceRig() {
    _session.reset();
    _engine.reset();
    _store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
}

bool RaceRig::Begin(int level, const std::vector<std::string>& ghosts, std::string& error) {
    _session = std::make_unique<RaceSession>(*_engine, *_garage, *_config);
    RaceSessionOptions options;
    options.level = level;
    options.carId = BENCH_CAR_ID;
    options.bot = true;
    options.match = true;
    options.ghostRecords = ghosts;
    return _session->Begin(options, error);
}

void RaceRig::Step() {
    _clock.Advance(Time::FIXED_DELTA);
    _engine->RunFrame();
}

// Stops after 300 * 50 = 15,000 frames, 300 s at 50 steps a second, so a stuck autopilot cannot
// loop for ever. A run that ends without a result gives an empty string and sets error; when Begin
// fails, error is left as Begin set it.
std::string RecordBotRun(int level, std::string& error) {
    RaceRig rig;
    if (!rig.Begin(level, {}, error)) return {};
    for (int i = 0; i < 300 * 50 && !rig.Done(); ++i) rig.Step();
    if (!rig.Session().Result()) {
        error = "the autopilot did not finish level " + std::to_string(level);
        return {};
    }
    return rig.Session().Result()->record;
}

BareWorld::BareWorld(b2World& source, const CarTemplate& model, b2Vec2 start, int cars) {
    for (b2Body* body = source.GetBodyList(); body != nullptr; body = body->GetNext()) {
        // Dynamic bodies are left out; the cars are built from the model below instead.
        if (body->GetType() == b2_dynamicBody) continue;
        b2BodyDef def;
        def.type = body->GetType();
        def.position = body->GetPosition();
        def.angle = body->GetAngle();
        b2Body* copy = _world.CreateBody(&def);
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            b2FixtureDef fixtureDef;
            // Borrowed only for the call: CreateFixture clones the shape, so the new world does
            // not depend on the source's fixtures.
            fixtureDef.shape = fixture->GetShape();
            fixtureDef.isSensor = fixture->IsSensor();
            fixtureDef.friction = fixture->GetFriction();
            copy->CreateFixture(&fixtureDef);
        }
    }
    for (int i = 0; i < cars; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = start;
        def.linearDamping = model.linearDrag;
        def.angularDamping = model.angularDrag;
        b2Body* car = _world.CreateBody(&def);
        b2FixtureDef fixtureDef;
        // Fixtures sharing a negative group never collide, and the wheels and roof reuse this
        // definition. The level copies keep group 0, so cars still touch the ground.
        fixtureDef.filter.groupIndex = -1;  // cars pass through each other
        b2PolygonShape hull;
        hull.SetAsBox(model.bodyWidth / 2, model.bodyHeight / 2, b2Vec2(0, model.bodyOffsetY), 0);
        fixtureDef.shape = &hull;
        fixtureDef.density = model.bodyDensity;
        fixtureDef.friction = model.hullFriction;
        car->CreateFixture(&fixtureDef);
        for (float side : {-1.0f, 1.0f}) {
            b2CircleShape wheel;
            wheel.m_radius = model.wheelRadius;
            wheel.m_p.Set(side * model.wheelOffsetX, 0);
            fixtureDef.shape = &wheel;
            fixtureDef.density = model.wheelDensity;
            fixtureDef.friction = model.wheelFriction;
            car->CreateFixture(&fixtureDef);
        }
        b2PolygonShape roof;
        // Placed so that its upper edge lies at RoofTop(): with a top of 1.0 and a height of 0.2
        // the centre is at 0.9. As a sensor with density 0 it reports overlaps but adds no push
        // and no mass.
        roof.SetAsBox(model.roofWidth / 2, model.roofHeight / 2, b2Vec2(0, model.RoofTop() - model.roofHeight / 2), 0);
        fixtureDef.shape = &roof;
        fixtureDef.isSensor = true;
        fixtureDef.density = 0;
        car->CreateFixture(&fixtureDef);
        b2MassData mass;
        car->GetMassData(&mass);
        // Only the centre moves to the body origin; mass and inertia stay as computed. It is done
        // after the last fixture, as adding one with density would reset it.
        mass.center.SetZero();
        car->SetMassData(&mass);
        _cars.push_back(car);
    }
}

void BareWorld::Step() {
    for (b2Body* car : _cars) {
        b2Vec2 forward = car->GetWorldVector(b2Vec2(1, 0));
        b2Vec2 up = car->GetWorldVector(b2Vec2(0, 1));
        // The force points forward and down in the car's own frame: (7, -7) for a level car, so it
        // is also pressed onto the ground. The speed limit counts motion in any direction, falling
        // included.
        if (car->GetLinearVelocity().Length() < 14.0f) car->ApplyForceToCenter(0.02f * 350.0f * (forward - up), true);
    }
    _world.Step(0.02f, PHYSICS_VELOCITY_ITERATIONS, PHYSICS_POSITION_ITERATIONS);
}

}  // namespace zk::bench
