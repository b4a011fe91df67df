// Can a car at its highest speed pass through the thinnest solid of a shipped level in one step? Every
// line of ground or obstacle is a chain without any thickness, and moving platforms are thin boxes. Cars
// are shot straight at them from every level, faster than any car can go there; afterwards each must
// be on the side it came from. Box2D's continuous collision (time of impact against static and
// kinematic bodies, on by default) is what keeps them there; bullets only matter between two dynamic
// bodies, and cars never collide with each other.

#include <box2d/box2d.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics_system.h"
#include "game/race/level/level_loader.h"
#include "game/race/level/level_map.h"
#include "race_test_world.h"

namespace zk {
namespace {

using zk::testing_support::RaceTestWorld;

// A stretch of solid surface: `from` to `to`, cars meet it from the side `normal` points to.
struct Surface {
    b2Vec2 from, to, normal;
    std::string what;
};

b2Vec2 B2(Vec2 v) {
    return {v.x, v.y};
}

b2Vec2 RightOf(b2Vec2 d) {
    b2Vec2 n(d.y, -d.x);
    n.Normalize();
    return n;
}

// The open side of every chain (a few segments of each) and the top face of every solid polygon.
std::vector<Surface> SolidSurfaces(const LevelMap& map) {
    std::vector<Surface> surfaces;
    for (const MapPiece& piece : map.pieces) {
        if (piece.isTrigger) continue;
        const b2Vec2 at = B2(piece.position);
        std::vector<b2Vec2> p;
        for (Vec2 point : piece.shape.points) p.push_back(B2(point));
        if (piece.shape.kind == MapShapeKind::Chain) {
            // Chains are oriented so that bodies meet them from the right-hand side.
            const std::size_t every = std::max<std::size_t>(1, p.size() / 8);
            for (std::size_t i = 0; i + 1 < p.size(); i += every) {
                surfaces.push_back({at + p[i], at + p[i + 1], RightOf(p[i + 1] - p[i]),
                                    fmt::format("{} line {} segment {}", piece.className, piece.objectId, i)});
            }
        } else if (piece.shape.kind == MapShapeKind::Polygon) {
            // Counter-clockwise: the outward normal is on the right; take the face looking most upwards.
            std::size_t top = 0;
            for (std::size_t i = 0; i < p.size(); ++i) {
                if (RightOf(p[(i + 1) % p.size()] - p[i]).y > RightOf(p[(top + 1) % p.size()] - p[top]).y) top = i;
            }
            b2Vec2 a = p[top], b = p[(top + 1) % p.size()];
            surfaces.push_back(
                {at + a, at + b, RightOf(b - a), fmt::format("{} {} top face", piece.className, piece.objectId)});
        }
    }
    return surfaces;
}

// An upper bound of any car's speed on `map`: the fastest boosted top speed, plus an accelerator pad's
// kick to the lightest car, plus a free fall from the level's highest solid point to its lowest.
float HighestSpeed(RaceTestWorld& world, const LevelMap& map) {
    float boosted = 0;
    float lightest = 1e9f;
    for (int carId = 0; carId < 16; ++carId) {
        CarConfigDTO stats = world.garage.GetCarConfig(carId);
        boosted =
            std::max(boosted, ConfigController::LevelValue(world.config.SpeedLevelInfos(), stats.speed) *
                                  ConfigController::LevelValue(world.config.BoostForceLevelInfos(), stats.boostForce));
        Car& probe = world.MakeCar(carId, {0, -1000});
        lightest = std::min(lightest, probe.Body()->Body()->Box2D()->GetMass());
        world.engine.Destroy(probe.Owner());
    }
    world.Step();
    float low = 1e9f, high = -1e9f;
    for (const MapPiece& piece : map.pieces) {
        if (piece.isTrigger) continue;
        for (Vec2 p : piece.shape.points)
            low = std::min(low, piece.position.y + p.y), high = std::max(high, piece.position.y + p.y);
    }
    const float fall = std::sqrt(2 * 9.81f * Car::AIR_GRAVITY_SCALE * std::max(0.0f, high - low));
    return boosted + Car::ACCELERATOR_FORCE / lightest + fall;
}

// Shoots a car at every surface of `level` at `speed`; the surfaces a car ended up beyond.
std::vector<std::string> TunnelledSurfaces(int level, bool continuous, float* speedUsed = nullptr) {
    RaceTestWorld world;
    LevelMap map;
    std::string error;
    const std::string file = level == 0 ? "tutorial.tmj" : fmt::format("level{}.tmj", level);
    EXPECT_TRUE(LoadLevelMapFile((DefaultLevelsDir() / file).string(), map, error)) << error;
    BuildLevel(world.engine, map);
    PhysicsSystem::Of(world.engine).SetContinuousPhysics(continuous);
    const float speed = HighestSpeed(world, map);
    if (speedUsed != nullptr) *speedUsed = speed;

    // Several cars per surface, started a fifth of a step's travel apart, so that some arrive at every
    // phase of a step: a discrete step jumps a car through a surface only from some distances.
    constexpr int PHASES = 5;
    const std::vector<Surface> surfaces = SolidSurfaces(map);
    std::vector<std::pair<Car*, const Surface*>> shots;
    for (const Surface& s : surfaces) {
        for (int k = 0; k < PHASES; ++k) {
            // Wheels first, from a few units out from the middle of the surface, straight at it.
            const float distance = 2.5f + speed * 0.02f * static_cast<float>(k) / PHASES;
            b2Vec2 start = 0.5f * (s.from + s.to) + distance * s.normal;
            float rotation = std::atan2(-s.normal.x, s.normal.y) * RAD_TO_DEG;
            shots.push_back({&world.MakeCar(15, {start.x, start.y}, rotation), &s});
        }
    }
    for (auto [car, s] : shots) car->StartCar();
    world.Step();  // the cars are in the physics now, each in its own world
    for (auto [car, s] : shots) car->Body()->SetVelocity(Vec2{-s->normal.x, -s->normal.y} * speed);
    world.Step(10);  // 0.2 s: every car has reached its surface within three steps

    std::vector<std::string> tunnelled;
    for (auto [car, s] : shots) {
        // A car that met the surface rests on it, its centre a wheel radius out, or slid off its end; one
        // beyond it and in front of it went through.
        b2Vec2 p(car->Position().x, car->Position().y);
        b2Vec2 along = s->to - s->from;
        const float length = along.Normalize();
        const float out = b2Dot(p - s->from, s->normal);
        const float across = b2Dot(p - s->from, along);
        if (out < -0.3f && across > -0.5f && across < length + 0.5f) tunnelled.push_back(s->what);
    }
    return tunnelled;
}

TEST(Tunnelling, NoCarPassesThroughAnySolidOfAShippedLevel) {
    for (int level = 0; level <= LEVEL_COUNT; ++level) {
        float speed = 0;
        std::vector<std::string> through = TunnelledSurfaces(level, true, &speed);
        EXPECT_GT(speed, 20.0f);
        EXPECT_TRUE(through.empty()) << "level " << level << " at " << speed
                                     << " units/s: " << fmt::format("{}", fmt::join(through, ", "));
    }
}

// The same shots without continuous collision: cars go through, so it must stay on.
TEST(Tunnelling, WithoutContinuousCollisionCarsPassThrough) {
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        EXPECT_FALSE(TunnelledSurfaces(level, false).empty()) << "level " << level;
    }
}

}  // namespace
}  // namespace zk
