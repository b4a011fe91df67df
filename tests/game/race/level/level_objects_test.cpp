/*
 * Runs level parts in a real Engine on a clock moved by hand, and checks how they move, carry,
 * play sounds, hide and destroy themselves. The fixture gives each test its own engine, and Steps
 * adds one DT of time per frame, so step counts convert directly into seconds. Most tests put a
 * component on an object made on the spot, set its fields and then start or activate it. The last
 * two go the whole way from map text through ParseLevelMap and BuildLevel to moving objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/race/level/check_point.h"
#include "game/race/level/explode_particle.h"
#include "game/race/level/finish_point.h"
#include "game/race/level/level.h"
#include "game/race/level/level_effects.h"
#include "game/race/level/level_loader.h"
#include "game/race/level/mover.h"
#include "game/race/level/rotater.h"

namespace zk {
namespace {

// 50 steps make one second. The step numbers in the tests are worked out from this value, so
// changing it shifts their expected positions and angles.
constexpr float DT = 0.02f;

struct PlayedClip {
    // An owned copy, because the clip name arrives as a string_view that need not outlive the
    // call.
    std::string name;
    Vec3 position;
    float volume;
};

// Writes into a vector owned by the test, because the effects system takes the recorder itself
// through a unique_ptr and the test needs another way to read the results. The vector must still
// exist whenever a clip is played.
class RecordingEffects final : public LevelEffects {
  public:
    explicit RecordingEffects(std::vector<PlayedClip>& clips) : _clips(&clips) {}
    void PlayClipAtPoint(std::string_view clip, Vec3 position, float volume) override {
        _clips->push_back({std::string(clip), position, volume});
    }
    void PlayEmitter(GameObject&) override {}

  private:
    std::vector<PlayedClip>* _clips;
};

class LevelObjects : public ::testing::Test {
  protected:
    TestClock clock;
    Engine engine{clock};

    // Runs one frame before the clock is advanced, so tests add their objects to an engine that is
    // already running.
    void SetUp() override { engine.RunFrame(); }
    // The clock moves before the frame runs, so each frame sees exactly one DT of new time.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            clock.AdvanceSeconds(DT);
            engine.RunFrame();
        }
    }
    // A kinematic body moves as its component tells it and does not fall. The box is 4 wide and
    // 0.5 high, so its top lies 0.25 above the given point, and the friction lets it drag a crate
    // along.
    GameObject& Platform(Vec2 at) {
        GameObject& platform = engine.CreateObject("platform");
        platform.GetTransform().SetPosition(Vec3(at));
        platform.AddComponent<Rigidbody2D>(BodyType::Kinematic);
        platform.AddComponent<BoxCollider2D>(Vec2{4, 0.5f}).SetFriction(1);
        return platform;
    }
};

// The curve the mover is expected to follow, from 0 at k = 0 to 1 at k = 1, fast at first and
// slowing down. At k = 0.5 it has already reached 0.875.
float EaseOutCubic(float k) {
    return (k - 1) * (k - 1) * (k - 1) + 1;
}

TEST_F(LevelObjects, MoverEasesOutToItsTargetInOneLegAndComesBackTheSameWay) {
    GameObject& platform = Platform({0, 0});
    Mover& mover = platform.AddComponent<Mover>();
    mover.TargetPosition = {10, 5};
    mover.Time = 1;
    Steps(3);
    EXPECT_EQ(platform.GetTransform().Position().XY(), (Vec2{0, 0})) << "still until started";
    mover.StartMove();

    std::vector<Vec2> path;
    // One leg of 1 s takes 50 steps. The first sample is the start position, so path[i] is the
    // place i steps into the leg and the 51st sample, path[50], is its end.
    for (int i = 0; i < 51; ++i) {
        Steps(1);
        path.push_back(platform.GetTransform().Position().XY());
    }
    EXPECT_EQ(path[0], (Vec2{0, 0})) << "the first step of a leg is at its start";
    for (int i : {10, 25, 40}) {
        // For i = 10, k is 0.2 and e is 1 - 0.8 cubed = 0.488, so the platform should be at (4.88,
        // 2.44).
        float e = EaseOutCubic(float(i) * DT / 1.0f);
        EXPECT_NEAR(path[i].x, 10 * e, 1e-3f) << "step " << i;
        EXPECT_NEAR(path[i].y, 5 * e, 1e-3f) << "step " << i;
    }
    for (int i = 2; i < 50; ++i) {
        // Each step must be shorter than the one before it; the small allowance absorbs float
        // rounding.
        EXPECT_LT(path[i].x - path[i - 1].x, path[i - 1].x - path[i - 2].x + 1e-5f) << "slows down, step " << i;
    }
    // About 1 s after the start it stands at (or within one step of) the target...
    EXPECT_NEAR(path[50].x, 10, 0.01f);
    EXPECT_NEAR(path[50].y, 5, 0.01f);
    // ...and then goes back from the target along the same curve.
    Steps(1);
    EXPECT_FALSE(mover.direction);
    EXPECT_EQ(platform.GetTransform().Position().XY(), (Vec2{10, 5}));
    Steps(10);
    // Ten steps into the way back e is 0.488 again, now measured from the target: (5.12, 2.56).
    float e = EaseOutCubic(10 * DT);
    EXPECT_NEAR(platform.GetTransform().Position().x, 10 - 10 * e, 1e-3f);
    EXPECT_NEAR(platform.GetTransform().Position().y, 5 - 5 * e, 1e-3f);
}

TEST_F(LevelObjects, MoverCarriesTheBodyRestingOnIt) {
    GameObject& platform = Platform({0, 0});
    Mover& mover = platform.AddComponent<Mover>();
    mover.TargetPosition = {3, 0};
    // The curve starts at three times its average speed: 3 * 3 m / 6 s = 1.5 m/s.
    mover.Time = 6;  // starts at 1.5 m/s: friction brings the crate up to speed within a few centimetres
    GameObject& crate = engine.CreateObject("crate");
    // The platform's top is at 0.25 and the crate's centre half a unit above its base, so it
    // starts in contact at 0.75.
    crate.GetTransform().SetPosition({0, 0.75f, 0});
    crate.AddComponent<Rigidbody2D>();
    crate.AddComponent<BoxCollider2D>().SetFriction(1);
    // Half a second for the crate to settle before its start is noted, so that settling does not
    // count as being carried.
    Steps(25);
    float start = crate.GetTransform().Position().x;
    mover.StartMove();
    // 300 steps are 6 s, exactly one leg. The crate gets a wider tolerance than the platform
    // because it may slip while gaining speed.
    Steps(300);
    EXPECT_NEAR(platform.GetTransform().Position().x, 3, 0.01f);
    EXPECT_NEAR(crate.GetTransform().Position().x - start, 3, 0.15f);
}

struct RotaterCase {
    float speed;
    int limit;
    // Steps count from StartRotate and must ascend, because the loop below only runs forward.
    std::vector<std::pair<int, float>> expected;  // (step, rotation in degrees) — within one step's turn
};

TEST_F(LevelObjects, RotaterSweepsBetweenZeroAndItsLimitOrTurnsForever) {
    const std::vector<RotaterCase> cases = {
        {45, 90, {{50, 45}, {100, 90}, {150, 45}, {200, 0}, {250, 45}, {300, 90}}},
        {-30, 0, {{50, -30}, {150, -90}, {600, -360}}},
        {30, 0, {{100, 60}, {300, 180}}},
    };
    for (const RotaterCase& c : cases) {
        GameObject& platform = Platform({0, 0});
        Rotater& rotater = platform.AddComponent<Rotater>();
        rotater.RotateSpeed = c.speed;
        rotater.Limit = c.limit;
        Steps(2);
        rotater.StartRotate();
        // Carries over between the expected entries, so each one runs only the steps still
        // missing.
        int done = 0;
        float lowest = 0, highest = 0;
        for (auto [step, degrees] : c.expected) {
            for (; done < step; ++done) {
                Steps(1);
                float r = platform.GetTransform().Rotation();
                lowest = std::min(lowest, r);
                highest = std::max(highest, r);
            }
            // One step's turn is allowed either way, plus one percent for rounding: for 45 degrees
            // per second, about 0.91 degrees.
            EXPECT_NEAR(platform.GetTransform().Rotation(), degrees, std::fabs(c.speed) * DT * 1.01f)
                << "speed " << c.speed << " limit " << c.limit << " step " << step;
        }
        if (c.limit != 0) {
            // The test comes before the turn: overshoot of less than one step past each end.
            EXPECT_LT(highest, c.limit + std::fabs(c.speed) * DT * 1.01f);
            EXPECT_GT(lowest, -std::fabs(c.speed) * DT * 1.01f);
        }
        // Each case puts its platform at the origin, so the old one is removed before the next is
        // made.
        engine.Destroy(platform);
    }
}

TEST_F(LevelObjects, FinishSoundPlaysOnceAtTheFinish) {
    std::vector<PlayedClip> clips;
    // The recorder is installed before the first Activate, or that sound would go unrecorded.
    LevelEffectsSystem::Of(engine).SetEffects(std::make_unique<RecordingEffects>(clips));
    GameObject& finish = engine.CreateObject("finish");
    finish.GetTransform().SetPosition({40, 2, 0});
    FinishPoint& point = finish.AddComponent<FinishPoint>();
    EXPECT_FALSE(point.IsActive());
    point.Activate();
    // Repeats are tried both within one frame and after a step; neither may add a second clip.
    point.Activate();
    Steps(1);
    point.Activate();
    EXPECT_TRUE(point.IsActive());
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].name, "checkpoint");
    EXPECT_EQ(clips[0].position, (Vec3{40, 2, 0}));
    EXPECT_EQ(clips[0].volume, 1.0f);
}

TEST_F(LevelObjects, CheckPointHidesItsMarkersAndActivatesOnce) {
    GameObject& checkpoint = engine.CreateObject("checkpoint");
    GameObject& pose = engine.CreateObject("pose");
    GameObject& marker = engine.CreateObject("Marker");
    marker.SetParent(&pose);
    GameObject& dev = engine.CreateObject("dev");
    CheckPoint& point = checkpoint.AddComponent<CheckPoint>();
    // Both references are set before the first step, because that is when the markers are hidden.
    // The marker is found as a child of the pose, while the dev image is named directly.
    point.CarStartPos = pose;
    point.DevImage = dev;
    Steps(1);
    EXPECT_FALSE(marker.ActiveSelf());
    EXPECT_FALSE(dev.ActiveSelf());
    EXPECT_TRUE(pose.ActiveSelf()) << "the pose itself stays: cars read it";
    point.Activate();
    point.Activate();
    EXPECT_TRUE(point.IsActive());
}

TEST_F(LevelObjects, ExplosionEffectDestroysItselfAfterTwoSeconds) {
    GameObject& effect = engine.CreateObject("explosion");
    effect.AddComponent<ExplodeParticle>();
    // The handle tests false once its object is gone, so it can be asked after the destruction
    // where the plain reference could not.
    Ref<GameObject> handle = effect;
    Steps(100);  // 2.0 s: not yet more than 2
    EXPECT_TRUE(handle);
    Steps(2);
    EXPECT_FALSE(handle);
}

// A map with one listed and one unlisted mover and rotater.
const char* MOVING_MAP = R"({
  "type": "map", "orientation": "orthogonal", "tilewidth": 32, "tileheight": 32,
  "properties": [{"name": "Id", "type": "int", "value": 5}],
  "layers": [{"type": "objectgroup", "name": "Track", "objects": [
    {"id": 1, "name": "ground", "type": "Ground", "x": 0, "y": 320, "polyline": [{"x": 0, "y": 0}, {"x": 3200, "y": 0}]},
    {"id": 2, "name": "", "type": "Start", "x": 32, "y": 300, "point": true},
    {"id": 3, "name": "finish", "type": "Finish", "x": 3000, "y": 100, "width": 32, "height": 220},
    {"id": 4, "name": "listedMover", "type": "Mover", "x": 320, "y": 160, "width": 128, "height": 16,
     "properties": [{"name": "TargetPosition", "type": "object", "value": 5}, {"name": "Time", "type": "float", "value": 1}]},
    {"id": 5, "name": "", "type": "Target", "x": 384, "y": 64, "point": true},
    {"id": 6, "name": "quietMover", "type": "Mover", "x": 640, "y": 160, "width": 128, "height": 16,
     "properties": [{"name": "TargetPosition", "type": "object", "value": 5}, {"name": "Time", "type": "float", "value": 1},
                    {"name": "Listed", "type": "bool", "value": false}]},
    {"id": 7, "name": "listedRotater", "type": "Rotater", "x": 960, "y": 160, "width": 128, "height": 16,
     "properties": [{"name": "RotateSpeed", "type": "float", "value": 90}]},
    {"id": 8, "name": "quietRotater", "type": "Rotater", "x": 1280, "y": 160, "width": 128, "height": 16,
     "properties": [{"name": "RotateSpeed", "type": "float", "value": 90}, {"name": "Listed", "type": "bool", "value": false}]}
  ]}]
})";

TEST_F(LevelObjects, OnlyListedMoversAndRotatersMove) {
    LevelMap map;
    std::string error;
    ASSERT_TRUE(ParseLevelMap(MOVING_MAP, "moving.tmj", map, error)) << error;
    GameObject& root = BuildLevel(engine, map);
    Level* level = root.GetComponent<Level>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Id, 5);
    ASSERT_EQ(level->MoverList.size(), 1u);
    ASSERT_EQ(level->RotaterList.size(), 1u);
    // Finds a child by the name given in the map and returns copies of its position and rotation,
    // so a saved pose does not follow the object. The result of FindChild is used unchecked, so
    // the name must exist.
    auto pose = [&](const char* name) {
        const Transform& t = root.FindChild(name)->GetTransform();
        return std::pair{t.Position().XY(), t.Rotation()};
    };
    // Taken before the idle steps as well, so the quiet parts have to hold still both before and
    // after the start.
    auto before = std::vector{pose("listedMover"), pose("quietMover"), pose("listedRotater"), pose("quietRotater")};
    Steps(5);
    level->StartMovingParts();
    // Half a second is half of the mover's 1 s leg and about 45 degrees for the rotater, so
    // neither can be back where it began.
    Steps(25);
    EXPECT_NE(pose("listedMover").first, before[0].first);
    EXPECT_EQ(pose("quietMover"), before[1]);
    EXPECT_NE(pose("listedRotater").second, before[2].second);
    EXPECT_EQ(pose("quietRotater"), before[3]);
}

// Box2D chains collide on one side only; the loader must orient ground lines however they were drawn.
TEST_F(LevelObjects, GroundLineDrawnEitherWayHoldsACar) {
    std::string leftToRight = MOVING_MAP;
    std::string rightToLeft = leftToRight;
    // Must match the text in MOVING_MAP character for character, spaces included, since it is
    // searched for literally.
    const std::string drawn = R"("x": 0, "y": 320, "polyline": [{"x": 0, "y": 0}, {"x": 3200, "y": 0}])";
    // The same line from the other end: it starts at 3200 and its second point lies 3200 to the
    // left, at 0.
    const std::string reversed = R"("x": 3200, "y": 320, "polyline": [{"x": 0, "y": 0}, {"x": -3200, "y": 0}])";
    ASSERT_NE(rightToLeft.find(drawn), std::string::npos);
    rightToLeft.replace(rightToLeft.find(drawn), drawn.size(), reversed);
    for (const std::string& text : {leftToRight, rightToLeft}) {
        // Each drawing gets its own world. The clock is declared before the engine that uses it,
        // so it is destroyed after it.
        TestClock localClock;
        Engine local{localClock};
        local.RunFrame();
        LevelMap map;
        std::string error;
        ASSERT_TRUE(ParseLevelMap(text, "ground.tmj", map, error)) << error;
        GameObject& root = BuildLevel(local, map);
        Vec2 start = root.GetComponent<Level>()->CarStartPosition->GetTransform().Position().XY();
        GameObject& crate = local.CreateObject("crate");
        // The start is at pixel (32, 300), which is (1, -9.375) in the world, so the crate drops
        // from y -7.375.
        crate.GetTransform().SetPosition(Vec3(start + Vec2{0, 2}));
        crate.AddComponent<Rigidbody2D>();
        crate.AddComponent<BoxCollider2D>(Vec2{2, 1});
        for (int i = 0; i < 100; ++i) {
            localClock.AdvanceSeconds(DT);
            local.RunFrame();
        }
        // The line is at -320 / 32 = -10 and the crate is 1 high, so its centre rests at -9.5. A
        // chain facing the wrong way would let it fall through.
        EXPECT_NEAR(crate.GetTransform().Position().y, -320.0f / 32 + 0.5f, 0.05f) << "rests on the ground line";
    }
}

}  // namespace
}  // namespace zk
