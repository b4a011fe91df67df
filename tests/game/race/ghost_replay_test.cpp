// Recording a run and replaying it as a ghost on the same level and car.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "common/ghost_record.h"
#include "common/wire/match_dto.h"
#include "game/race/level/level_tags.h"
#include "game/race/record_controller.h"
#include "race_test_world.h"

namespace zk {
namespace {

using zk::testing_support::RaceTestWorld;

constexpr int CAR_ID = 3;
constexpr float REPLAY_FINISH_X = 45.0f;

// Presses and releases of the scripted run, by race step.
const std::map<int, bool> SCRIPT = {{0, true},   {70, false},  {95, true},  {160, false},
                                    {175, true}, {260, false}, {262, true}, {400, false}};

// The same track every time: flat ground, a kicker and a finish line.
void BuildTrack(RaceTestWorld& world) {
    world.Ground(-20, 200);
    GameObject& kicker = world.engine.CreateObject("kicker");
    kicker.GetTransform().SetPosition({12, 0, 0});
    kicker.AddComponent<PolygonCollider2D>(std::vector<Vec2>{{0, 0}, {5, 0}, {5, 1.2f}});
    GameObject& hump = world.engine.CreateObject("hump");
    hump.GetTransform().SetPosition({26, 0, 0});
    hump.AddComponent<PolygonCollider2D>(std::vector<Vec2>{{0, 0}, {6, 0}, {3, 0.8f}});
    world.Zone({REPLAY_FINISH_X, 5}, {0.5f, 10}, std::string(TAG_FINISH));
}

Car& StartLine(RaceTestWorld& world) {
    const CarTemplate& model = *world.garage.GetCarFromId(CAR_ID);
    return world.MakeCar(CAR_ID, {0, RaceTestWorld::RestHeight(model) + 0.01f});
}

struct Change {
    int raceStep;
    bool pressed;
    bool operator==(const Change&) const = default;
};

TEST(GhostReplay, ReplayReproducesEveryInputStepAndFollowsEverySample) {
    // Record.
    RaceTestWorld recordWorld;
    BuildTrack(recordWorld);
    Car& player = StartLine(recordWorld);
    auto& recorder = recordWorld.engine.CreateObject("recorder").AddComponent<RecordController>();
    recorder.SetTarget(player);
    recordWorld.Step(10);
    player.StartCar();
    for (int raceStep = 0; raceStep < 1500 && !recorder.Record(); ++raceStep) {
        auto it = SCRIPT.find(raceStep);
        if (it != SCRIPT.end()) it->second ? player.InputDown() : player.InputUp();
        recordWorld.Step();
    }
    ASSERT_TRUE(recorder.Record().has_value()) << "the scripted run did not finish";
    GhostRecordReadResult read = ReadGhostRecord(*recorder.Record());
    ASSERT_TRUE(read.Clean());
    const RecordDTO& record = read.record;
    EXPECT_EQ(record.carId, CAR_ID);
    ASSERT_GE(GhostSampleCount(record), 3);
    std::vector<Change> expected;
    for (auto [step, pressed] : SCRIPT) {
        if (step < GhostSampleCount(record) * GHOST_SAMPLE_STEPS) expected.push_back({step, pressed});
    }

    // Replay on a fresh copy of the track, built the same way.
    RaceTestWorld replayWorld;
    BuildTrack(replayWorld);
    Car& ghost = StartLine(replayWorld);
    OpponentDTO opponent;
    opponent.nickname = "ghost";
    opponent.carId = CAR_ID;
    opponent.record = *recorder.Record();
    ghost.InitOpponent(opponent, 0, nullptr);
    std::vector<std::array<int, 5>> seen;  // the ghost's own samples, before each correction
    auto sampleSubscription = ghost.OnCarTransformSave.Subscribe([&](Vec2 p, Vec2 v, float r) {
        seen.push_back({ScaleForRecord(p.x, GHOST_POSITION_SCALE), ScaleForRecord(p.y, GHOST_POSITION_SCALE),
                        ScaleForRecord(v.x, GHOST_POSITION_SCALE), ScaleForRecord(v.y, GHOST_POSITION_SCALE),
                        ScaleForRecord(r, GHOST_ROTATION_SCALE)});
    });
    replayWorld.Step(10);
    ghost.StartCar();
    std::vector<Change> replayed;
    bool pressed = false;
    for (int i = 0; i < 1500 && !ghost.IsFinished(); ++i) {
        replayWorld.Step();
        if (ghost.IsPressing() != pressed) {
            pressed = ghost.IsPressing();
            replayed.push_back({ghost.FixedFrameCount - 1 - ghost.StartFrame(), pressed});
        }
    }
    EXPECT_TRUE(ghost.IsFinished());
    std::vector<Change> recordedInputs;
    for (std::size_t i = 0; i < record.df.size(); ++i) {
        recordedInputs.push_back({record.df[i], true});
        if (i < record.uf.size()) recordedInputs.push_back({record.uf[i], false});
    }
    EXPECT_EQ(replayed, recordedInputs);
    for (const Change& change : expected) {
        EXPECT_NE(std::find(recordedInputs.begin(), recordedInputs.end(), change), recordedInputs.end())
            << "scripted change at " << change.raceStep;
    }

    ASSERT_GE(seen.size(), static_cast<std::size_t>(GhostSampleCount(record)));
    // Until the first correction both runs are the same simulation: the first sample matches exactly.
    EXPECT_EQ(seen[0],
              (std::array<int, 5>{record.posX[0], record.posY[0], record.velX[0], record.velY[0], record.rot[0]}));
    // Later ones start from a corrected (truncated) state; tumbling over the hump amplifies that
    // millimetre, so they only stay close, and each correction pulls the ghost back onto the run.
    for (int k = 1; k < GhostSampleCount(record); ++k) {
        auto index = static_cast<std::size_t>(k);
        EXPECT_LE(std::abs(seen[index][0] - record.posX[index]), 300) << "sample " << k;
        EXPECT_LE(std::abs(seen[index][1] - record.posY[index]), 300) << "sample " << k;
        EXPECT_LE(std::abs(seen[index][4] - record.rot[index]), 1000) << "sample " << k;
    }
}

TEST(GhostReplay, CorrectionSnapsTheGhostToTheSample) {
    RaceTestWorld world;
    world.Ground(-20, 200);
    Car& ghost = StartLine(world);
    OpponentDTO opponent;
    opponent.record =
        R"({"carId":3,"uf":[],"df":[],"posX":[5250],"posY":[3000],"velX":[2500],"velY":[-1000],"rot":[4500]})";
    ghost.InitOpponent(opponent, 0, nullptr);
    world.Step(2);
    ghost.StartCar();
    world.Step(50);  // race steps 0..49
    EXPECT_LT(ghost.Position().x, 1.0f);
    world.Step(1);  // race step 50: snapped after its own processing, then physics moves it on one step
    EXPECT_NEAR(ghost.Position().x, 5.25f + 2.5f * 0.02f, 0.02f);
    EXPECT_NEAR(ghost.RotationDegrees(), 45.0f, 1.0f);
}

TEST(GhostReplay, EmptyAndMalformedRecordsLeaveTheGhostAtTheStart) {
    for (const char* text : {"", "not json", R"({"df":"x"})", R"({"df":[-5,3],"uf":[1]})"}) {
        RaceTestWorld world;
        world.Ground(-20, 200);
        Car& ghost = StartLine(world);
        Vec2 start = ghost.Position();
        OpponentDTO opponent;
        opponent.record = text;
        ghost.InitOpponent(opponent, 2, nullptr);
        world.Step(2);
        ghost.StartCar();
        world.Step(300);
        EXPECT_FALSE(ghost.IsPressing()) << text;
        EXPECT_NEAR(ghost.Position().x, start.x, 0.05f) << text;
    }
}

// A finish in race step 149 comes after the samples of steps 50 and 100; in step 150 the step's own
// sample is taken before the finish contact is delivered.
TEST(GhostRecorder, SampleCountsAtTheFinish) {
    for (auto [finishStep, samples] : {std::pair{149, 2}, std::pair{150, 3}, std::pair{49, 0}, std::pair{50, 1}}) {
        RaceTestWorld world;
        world.Ground(-20, 500);
        GameObject& finish = world.Zone({400, 5}, {0.5f, 10}, std::string(TAG_FINISH));
        Car& car = StartLine(world);
        auto& recorder = world.engine.CreateObject("recorder").AddComponent<RecordController>();
        recorder.SetTarget(car);
        world.Step(3);
        car.StartCar();
        car.InputDown();
        world.Step(finishStep + 1);  // race steps 0..finishStep
        EXPECT_FALSE(recorder.Record().has_value());
        car.OnTriggerEnter2D(*finish.GetComponent<Collider2D>());
        ASSERT_TRUE(recorder.Record().has_value());
        RecordDTO record = ReadGhostRecord(*recorder.Record()).record;
        EXPECT_EQ(GhostSampleCount(record), samples) << finishStep;
        EXPECT_EQ(record.df, std::vector<int>{0});
        EXPECT_TRUE(record.uf.empty());
        // Later events still extend the run but not the finished record.
        std::string finished = *recorder.Record();
        world.Step(60);
        EXPECT_EQ(*recorder.Record(), finished);
        EXPECT_GT(recorder.Recording().SampleCount(), samples);
    }
}

}  // namespace
}  // namespace zk
