/*
 * Runs whole races through the race controller in a small physics world and checks what it
 * reports, and when. `MakeRace` lays the ground and a finish zone, creates the controller and runs
 * one step to set it up. The controller then talks to a recording view, whose counters and stored
 * result are what the tests read. `DriveToTheEnd` holds the player's button until that result
 * arrives. Match, development and tutorial races are covered, with ghosts that either have an
 * empty record or are placed close to the finish.
 */
#include "game/race/race_controller.h"

#include <fmt/format.h>

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "common/ghost_record.h"
#include "game/race/level/level_tags.h"
#include "race_test_world.h"

namespace zk {
namespace {

using zk::testing_support::RaceTestWorld;

// Shared by the finish zone and the fast ghost's record, so moving the finish moves the ghost's
// starting point with it.
constexpr float FINISH_X = 40.0f;

// Counts the controller's calls instead of drawing anything. `result` stays empty until the end
// page is shown, which is the signal `DriveToTheEnd` waits for, and it keeps its own copy of the
// result.
class RecordingView : public RaceView {
  public:
    void InitIndicator(int index, Car&, Car&, const std::string& nickname, const std::string&) override {
        indicators.push_back(fmt::format("{}:{}", index, nickname));
    }
    void StartCounterAnimation() override { ++countdowns; }
    void PlayCountdownSound() override { ++countdownSounds; }
    void PlayMusic() override { ++music; }
    void StopMusic() override { ++musicStops; }
    void SetTutorialTarget(Car&) override { ++tutorialTargets; }
    void OnMyOrderChanged(int order) override { orders.push_back(order); }
    void ShowEndGamePage(const RaceResult& r) override { result = r; }

    std::vector<std::string> indicators;
    int countdowns = 0, countdownSounds = 0, music = 0, musicStops = 0, tutorialTargets = 0;
    std::vector<int> orders;
    std::optional<RaceResult> result;
};

// A ghost that is snapped just short of the finish at race step 50 and rolls across it.
std::string FastGhost(int carId, float restHeight) {
    RecordDTO record;
    record.carId = carId;
    // With the finish at 40 the ghost is put at x 38.5. Every list holds a single entry, so the
    // record has just one sample and the ghost rolls on from there.
    record.posX = {ScaleForRecord(FINISH_X - 1.5f, GHOST_POSITION_SCALE)};
    record.posY = {ScaleForRecord(restHeight + 0.01f, GHOST_POSITION_SCALE)};
    record.velX = {12000};
    record.velY = {0};
    record.rot = {0};
    return GhostRecordToJson(record);
}

class RaceControllerTest : public ::testing::Test {
  protected:
    RaceController& MakeRace(RaceMode mode, std::vector<OpponentDTO> opponents = {}) {
        world.Ground(-20, 300);
        world.Zone({FINISH_X, 5}, {1, 10}, std::string(TAG_FINISH));
        RaceSetup setup;
        setup.mode = mode;
        setup.myCarId = 2;
        setup.myNickname = "me";
        setup.opponents = std::move(opponents);
        RaceLevel level;
        level.level = {5, 1};
        // The start height is computed for car 2, the same id as `myCarId` above. Changing one
        // without the other would start the car inside the ground or above it.
        level.carStartPosition = {0, RaceTestWorld::RestHeight(*world.garage.GetCarFromId(2)) + 0.01f};
        level.startMovingParts = [this] { ++movingPartStarts; };
        GameObject& object = world.engine.CreateObject("race");
        RaceController& race = object.AddComponent<RaceController>(setup, level, world.garage, world.config, &view);
        world.Step();  // the race sets itself up
        return race;
    }
    // Holds the button and runs until the race has ended (or a long time has passed).
    void DriveToTheEnd(RaceController& race) {
        // The button goes down once and is never released, in a match even before the countdown is
        // over. The loop gives up after 3000 steps (60 s), so callers have to assert that a result
        // exists before reading it.
        race.Cars()[0]->InputDown();
        for (int i = 0; i < 3000 && !view.result; ++i) world.Step();
    }
    OpponentDTO Opponent(const std::string& nickname, std::string record, int carId = 2) {
        OpponentDTO opponent;
        opponent.nickname = nickname;
        opponent.record = std::move(record);
        opponent.carId = carId;
        return opponent;
    }

    RaceTestWorld world;
    RecordingView view;
    int movingPartStarts = 0;
};

TEST_F(RaceControllerTest, MatchCountsDownThenStartsEveryCarAndTheLevelTogether) {
    RaceController& race = MakeRace(RaceMode::Match, {Opponent("a", ""), Opponent("b", "")});
    ASSERT_EQ(race.Cars().size(), 3u);
    EXPECT_EQ(view.indicators, (std::vector<std::string>{"0:me", "1:a", "2:b"}));
    EXPECT_EQ(view.countdowns, 1);
    EXPECT_EQ(view.countdownSounds, 1);
    EXPECT_TRUE(race.Cars()[0]->IsGhost() == false);
    EXPECT_TRUE(race.Cars()[1]->IsGhost());
    // The start is pinned between two moments: after these 130 steps nothing has moved and every
    // car's input is blocked, and 3 steps later the cars, level and music have all been started.
    world.Step(130);  // 2.6 s
    EXPECT_FALSE(race.HasStarted());
    EXPECT_EQ(movingPartStarts, 0);
    for (Car* car : race.Cars()) EXPECT_TRUE(car->IsInputBlocked());
    world.Step(3);
    EXPECT_TRUE(race.HasStarted());
    EXPECT_EQ(movingPartStarts, 1);
    EXPECT_EQ(view.music, 1);
    world.Step(2);
    int start = race.Cars()[0]->StartFrame();
    EXPECT_GT(start, 0);
    for (Car* car : race.Cars()) EXPECT_EQ(car->StartFrame(), start);  // their race steps coincide
}

TEST_F(RaceControllerTest, PlayerBehindOneGhostFinishesSecondOfThree) {
    float rest = RaceTestWorld::RestHeight(*world.garage.GetCarFromId(2));
    RaceController& race = MakeRace(RaceMode::Match, {Opponent("fast", FastGhost(2, rest)), Opponent("idle", "")});
    DriveToTheEnd(race);
    ASSERT_TRUE(view.result.has_value());
    EXPECT_EQ(view.result->myOrder, 2);
    EXPECT_EQ(view.result->participantCount, 3);
    EXPECT_EQ(view.result->carId, 2);
    EXPECT_EQ(view.result->level.id, 5);
    EXPECT_TRUE(race.IsRaceFinished());
    EXPECT_EQ(view.musicStops, 1);
    RecordDTO record = ReadGhostRecord(view.result->record).record;
    EXPECT_EQ(record.carId, 2);
    EXPECT_EQ(record.df, std::vector<int>{0});
    // Hundredths from the start, including the second between the finish and the end page.
    EXPECT_GE(view.result->time, GhostSampleCount(record) * 100 + 100);
    EXPECT_LT(view.result->time, GhostSampleCount(record) * 100 + 200);
    // The player leads at first, since cars that are level do not count as ahead, and drops to
    // second once the ghost is placed near the finish.
    EXPECT_EQ(view.orders.front(), 1);
    EXPECT_NE(std::find(view.orders.begin(), view.orders.end(), 2), view.orders.end());

    // The live position no longer changes, and the cars go a second later.
    std::size_t orders = view.orders.size();
    world.Step(60);
    EXPECT_EQ(view.orders.size(), orders);
    EXPECT_TRUE(race.Cars().empty());
}

TEST_F(RaceControllerTest, AGhostLevelWithThePlayerIsNotAhead) {
    RaceController& race = MakeRace(RaceMode::Match, {Opponent("a", ""), Opponent("b", "")});
    world.Step(140);
    // Past the countdown the bodies are made kinematic, so the cars stay exactly where the test
    // puts them and differences of 0.001 are meaningful.
    for (Car* car : race.Cars()) car->Body()->SetType(BodyType::Kinematic);
    Vec2 mine = race.Cars()[0]->Position();
    race.Cars()[1]->Body()->SetPosition(mine);
    // One ghost is exactly level and one is 0.001 ahead. Only the latter counts, which gives
    // position 2 and not 3; moving it 0.001 behind gives 1.
    race.Cars()[2]->Body()->SetPosition({mine.x + 0.001f, mine.y});
    world.Step(2);
    EXPECT_EQ(race.MyOrder(), 2);
    race.Cars()[2]->Body()->SetPosition({mine.x - 0.001f, mine.y});
    world.Step(2);
    EXPECT_EQ(race.MyOrder(), 1);
}

TEST_F(RaceControllerTest, DevelopmentRaceStartsAtOnceWithoutMusicOrLivePosition) {
    RaceController& race = MakeRace(RaceMode::Development);
    ASSERT_EQ(race.Cars().size(), 1u);
    // The single step inside `MakeRace` is enough to start the race, as this mode has no
    // countdown.
    EXPECT_TRUE(race.HasStarted());
    EXPECT_EQ(view.countdowns, 0);
    EXPECT_TRUE(view.indicators.empty());
    EXPECT_EQ(race.Recorder(), nullptr);
    DriveToTheEnd(race);
    EXPECT_EQ(view.music, 0);
    EXPECT_TRUE(view.orders.empty());
    ASSERT_TRUE(view.result.has_value());
    EXPECT_EQ(view.result->myOrder, 1);
    EXPECT_EQ(view.result->participantCount, 1);
    // There is no recorder in this mode, so the result carries an empty record.
    EXPECT_TRUE(view.result->record.empty());
}

// Like development, this mode skips the countdown and races alone, but it does play music and
// hands the car to the overlay exactly once.
TEST_F(RaceControllerTest, TutorialStartsAtOnceWithMusicAndTheOverlay) {
    RaceController& race = MakeRace(RaceMode::Tutorial);
    EXPECT_TRUE(race.HasStarted());
    EXPECT_EQ(view.music, 1);
    EXPECT_EQ(view.tutorialTargets, 1);
    EXPECT_EQ(view.countdowns, 0);
    DriveToTheEnd(race);
    ASSERT_TRUE(view.result.has_value());
    EXPECT_EQ(view.result->participantCount, 1);
}

}  // namespace
}  // namespace zk
