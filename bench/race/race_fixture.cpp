/*
 * Builds and drives the two things the benchmarks compare: a complete headless race on its own
 * engine, and a plain Box2D world fed with the same bodies and recorded inputs. A rig is
 * constructed, begun on a level and then stepped by moving its test clock, so simulated time does
 * not depend on wall time. A first run without ghosts yields the record that later serves as
 * ghosts and as the bare world's script. The bare world reads bodies from a rig that has begun and
 * been stepped, then runs on its own copies, with its step counter deciding when platforms, inputs
 * and samples take effect.
 */
#include "race_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "game/race/car.h"
#include "game/race/level/level.h"
#include "game/race/level/mover.h"
#include "game/race/level/rotater.h"
#include "game/race/race_controller.h"

namespace zk::bench {
namespace {

constexpr float STEP_SECONDS = 0.02f;
// The fixed steps a match counts down before the cars start.
constexpr int COUNTDOWN_STEPS = static_cast<int>(RaceController::COUNTDOWN_SECONDS / STEP_SECONDS) + 1;

}  // namespace

// The process id and the counter give every rig its own folder, so two rigs alive at once, or two
// benchmark processes, do not share a store. The closing frame runs before the clock has moved, so
// each later Step is a frame exactly one fixed delta after the previous one.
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

// The session goes first because it was built on the engine, and the store goes before the folder
// holding its file is deleted. The error code overload keeps a failed delete from throwing out of
// the destructor.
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

// The clock must move before the frame runs, since the frame gets its elapsed time from it.
void RaceRig::Step() {
    _clock.Advance(Time::FIXED_DELTA);
    _engine->RunFrame();
}

std::string RecordBotRun(int level, std::string& error) {
    RaceRig rig;
    if (!rig.Begin(level, {}, error)) return {};
    // Gives up after 15,000 steps, which is 300 seconds at 50 steps per second, so a stuck
    // autopilot cannot hang the benchmark. Running out of steps and ending without a result both
    // land in the error branch below.
    for (int i = 0; i < 300 * 50 && !rig.Done(); ++i) rig.Step();
    if (!rig.Session().Result()) {
        error = "the autopilot did not finish level " + std::to_string(level);
        return {};
    }
    return rig.Session().Result()->record;
}

BareWorld::BareWorld(b2World& source, const Level& level, const Car& car, const RecordDTO& record, int cars)
    : _topSpeed(car.TopSpeed()), _push(car.Acceleration()), _torque(car.Model().Torque) {
    // Maps each source body to its copy so that the level's movers and rotaters can be matched to
    // copied bodies further down.
    std::map<const b2Body*, b2Body*> copies;
    for (b2Body* body = source.GetBodyList(); body != nullptr; body = body->GetNext()) {
        // Dynamic bodies are left out here; the cars are created separately from the model car.
        if (body->GetType() == b2_dynamicBody) continue;
        b2BodyDef def;
        def.type = body->GetType();
        def.position = body->GetPosition();
        def.angle = body->GetAngle();
        b2Body* copy = _world.CreateBody(&def);
        copies[body] = copy;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            b2FixtureDef fixtureDef;
            // Box2D clones the shape in CreateFixture, so the copy does not depend on the source
            // fixture afterwards.
            fixtureDef.shape = fixture->GetShape();
            fixtureDef.isSensor = fixture->IsSensor();
            fixtureDef.friction = fixture->GetFriction();
            copy->CreateFixture(&fixtureDef);
        }
    }
    // Goes from a component to its owner's rigidbody, then its Box2D body, then the copy. A gap
    // anywhere, or a dynamic body, gives null and the platform is skipped.
    auto copyOf = [&](const Component* part) -> b2Body* {
        const Rigidbody2D* body = part != nullptr ? part->Owner().GetComponent<Rigidbody2D>() : nullptr;
        auto it = body != nullptr && body->Body() != nullptr ? copies.find(body->Body()->Box2D()) : copies.end();
        return it != copies.end() ? it->second : nullptr;
    };
    for (const Ref<Mover>& mover : level.MoverList) {
        if (b2Body* body = copyOf(mover.Get())) {
            Platform platform{body, false};
            // The leg starts where the body stands at the time of copying, so the source has to be
            // a level whose platforms have not moved yet.
            platform.from = body->GetPosition();
            platform.to = b2Vec2(mover->TargetPosition.x, mover->TargetPosition.y);
            platform.legSeconds = mover->Time;
            _platforms.push_back(platform);
        }
    }
    for (const Ref<Rotater>& rotater : level.RotaterList) {
        if (b2Body* body = copyOf(rotater.Get())) {
            Platform platform{body, true};
            platform.degreesPerSecond = rotater->RotateSpeed;
            platform.limit = rotater->Limit;
            _platforms.push_back(platform);
        }
    }
    b2Body* model = car.Body()->Body()->Box2D();
    b2MassData mass;
    model->GetMassData(&mass);
    for (int i = 0; i < cars; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = model->GetPosition();
        def.angle = model->GetAngle();
        def.linearDamping = model->GetLinearDamping();
        def.angularDamping = model->GetAngularDamping();
        def.gravityScale = Car::GROUND_GRAVITY_SCALE;
        b2Body* body = _world.CreateBody(&def);
        for (b2Fixture* fixture = model->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            b2FixtureDef fixtureDef;
            fixtureDef.shape = fixture->GetShape();
            fixtureDef.isSensor = fixture->IsSensor();
            fixtureDef.density = fixture->GetDensity();
            fixtureDef.friction = fixture->GetFriction();
            fixtureDef.filter.groupIndex = -1;  // cars pass through each other
            body->CreateFixture(&fixtureDef);
        }
        // Must follow the fixtures: creating one with density makes Box2D recompute the body's
        // mass, which would overwrite the model's values.
        body->SetMassData(&mass);
        _cars.push_back({body});
    }
    _playback.Load(record);
    // The run ends at the last sample or the last press or release, whichever is later, plus one
    // sample interval. Ten samples with all inputs inside them give eleven intervals.
    int lastStep = GhostSampleCount(record) * GHOST_SAMPLE_STEPS;
    for (int step : record.df) lastStep = std::max(lastStep, step);
    for (int step : record.uf) lastStep = std::max(lastStep, step);
    _runSteps = lastStep + GHOST_SAMPLE_STEPS;
}

int BareWorld::RaceSteps() const {
    return COUNTDOWN_STEPS + _runSteps;
}

// Once 16 distinct pairs are stored, further ones are not counted. Step only asks for at least one
// or at least two, so the cap does not change its choices.
int BareWorld::GroundContacts(b2Body* body) const {
    // As the car counts them: one per touching pair of solid colliders, however many chain edges it spans.
    std::array<std::pair<const b2Fixture*, const b2Fixture*>, 16> pairs;
    int count = 0;
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next) {
        b2Contact* contact = edge->contact;
        if (!contact->IsTouching() || contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) {
            continue;
        }
        std::pair<const b2Fixture*, const b2Fixture*> pair{contact->GetFixtureA(), contact->GetFixtureB()};
        if (std::find(pairs.begin(), pairs.begin() + count, pair) != pairs.begin() + count) continue;
        if (count < static_cast<int>(pairs.size())) pairs[count++] = pair;
    }
    return count;
}

// As the Mover and Rotater components move their bodies: the pose of the next step, reached by velocity.
void BareWorld::MovePlatform(Platform& p) const {
    if (p.turns) {
        float step = p.degreesPerSecond * STEP_SECONDS;
        if (p.limit != 0) {
            // The sweep turns round only after passing a bound, so it overshoots by up to one
            // step. At 90 degrees per second and a limit of 40, a step is 1.8 degrees: the sum
            // reaches 41.4, and the next call flips the direction and brings it to 39.6.
            if ((p.direction == 1 && p.turned > float(p.limit)) || (p.direction == -1 && p.turned < 0)) {
                p.direction = -p.direction;
            }
            step *= float(p.direction);
        }
        p.turned += std::fabs(step) * float(p.direction);
        p.body->SetAngularVelocity(step * DEG_TO_RAD / STEP_SECONDS);
        return;
    }
    if (p.elapsed > p.legSeconds) {
        p.outward = !p.outward;
        p.elapsed = 0;
    }
    const float k = p.elapsed / p.legSeconds;
    // Cubic ease-out: fast at first, slowing towards the end of the leg. Halfway in time (k = 0.5)
    // the platform has covered 0.875 of the distance.
    const float eased = (k - 1) * (k - 1) * (k - 1) + 1;
    const b2Vec2 a = p.outward ? p.from : p.to;
    const b2Vec2 b = p.outward ? p.to : p.from;
    const b2Vec2 target = a + eased * (b - a);
    p.elapsed += STEP_SECONDS;
    // Dividing the remaining offset by the step length makes the next world step land on the
    // target, and the body carries a real velocity for the cars resting on it.
    p.body->SetLinearVelocity((1.0f / STEP_SECONDS) * (target - p.body->GetPosition()));
}

// Forces, velocities and snaps are set before the world advances, and contacts are those left by
// the previous step. Platforms start at race step 0 and cars at 1; during the countdown only the
// world itself steps.
void BareWorld::Step() {
    const int raceStep = _step - COUNTDOWN_STEPS;
    if (raceStep >= 0) {
        for (Platform& platform : _platforms) MovePlatform(platform);
    }
    if (raceStep > 0) {
        // No value means no change, so the last press or release stays in force.
        if (std::optional<bool> pressed = _playback.InputAt(raceStep)) _pressing = *pressed;
        for (BareCar& car : _cars) {
            b2Body* body = car.body;
            const int contacts = GroundContacts(body);
            if (contacts >= 1) car.lastGroundStep = raceStep;
            body->SetGravityScale(contacts >= 1 ? Car::GROUND_GRAVITY_SCALE : Car::AIR_GRAVITY_SCALE);
            if (!_pressing) continue;
            if (contacts >= 1) {
                if (body->GetLinearVelocity().Length() >= _topSpeed) continue;
                b2Vec2 direction = body->GetWorldVector(b2Vec2(1, 0));
                // With two contacts the push points along the body's (1, -1) and is not
                // normalised, so the downward part is added to the full forward push.
                if (contacts >= 2) direction -= body->GetWorldVector(b2Vec2(0, 1));
                body->ApplyForceToCenter(STEP_SECONDS * _push * direction, true);
            } else if (raceStep - car.lastGroundStep > Car::ROTATE_WAIT_FRAME) {
                body->ApplyTorque(_torque, true);
            }
        }
        // Comes after the pushes so that the sample has the last word on pose and linear velocity.
        // Angular velocity is kept, and a force applied above still acts in the world step below.
        if (std::optional<GhostSample> sample = _playback.SampleAt(raceStep)) {
            for (BareCar& car : _cars) {
                car.body->SetTransform(b2Vec2(sample->x, sample->y), sample->rotationDegrees * DEG_TO_RAD);
                car.body->SetLinearVelocity(b2Vec2(sample->velocityX, sample->velocityY));
            }
        }
    }
    _world.Step(STEP_SECONDS, PHYSICS_VELOCITY_ITERATIONS, PHYSICS_POSITION_ITERATIONS);
    ++_step;
}

}  // namespace zk::bench
