// The autopilot switch: a race that appears while it is on is driven; turning it off lets go.
#include "game/automation/bot_driver.h"

#include <gtest/gtest.h>

#include "game/race/autopilot.h"
#include "game/race/level/level_loader.h"
#include "game/race/level/level_map.h"
#include "game/race/level/level_tags.h"
#include "game/race/race_session.h"
#include "tests/game/race/race_test_world.h"

namespace zk {
namespace {

// A flat road with the finish far away.
void RegisterFlatLevel(Engine& engine) {
    // The start is 0.4 above the road, whose top lies at y = 0. The road's points are relative to
    // its position, so it runs from x = -10 to 590, past the finish at 500.
    LevelMap map;
    map.id = 1;
    map.startPosition = {0, 0.4f};
    map.finishLine = {500, 2};
    MapPiece road;
    road.className = "Ground";
    road.position = {-10, 0};
    road.shape.kind = MapShapeKind::Polygon;
    road.shape.points = {{0, -2}, {600, -2}, {600, 0}, {0, 0}};
    map.pieces.push_back(road);
    // The map is captured by copy because the template is built later, when this function's local
    // is gone.
    engine.RegisterTemplate(LevelTemplateName(1), [map](Engine& e) -> GameObject& { return BuildLevel(e, map); });
}

TEST(BotDriver, DrivesTheRaceWhileOnAndLetsGoWhenOff) {
    testing_support::RaceTestWorld world;
    RegisterFlatLevel(world.engine);
    // The driver is added before there is a race, so it has to notice the one that Begin creates.
    // Nothing calls SetEnabled(true): the argument already switches it on.
    BotDriver& bot = world.engine.AddSystem<BotDriver>(true);
    RaceSession session(world.engine, world.garage, world.config);
    std::string error;
    ASSERT_TRUE(session.Begin(RaceSessionOptions{}, error)) << error;
    world.Step(150);
    Car* car = session.MyCar();
    ASSERT_NE(car, nullptr);
    EXPECT_NE(session.Race()->Owner().GetComponent<Autopilot>(), nullptr);
    // The car starts at x = 0, so its position is also the distance driven.
    const float driven = car->Position().x;
    EXPECT_GT(driven, 5.0f) << "the autopilot did not drive";

    bot.SetEnabled(false);
    // The switch is given one step to take effect before the autopilot must be gone and the press
    // released.
    world.Step(1);
    EXPECT_EQ(session.Race()->Owner().GetComponent<Autopilot>(), nullptr);
    EXPECT_FALSE(car->IsPressing());
    int pressedSteps = 0;
    // Looking after each step catches even a short press, which a single check after 150 steps
    // could miss.
    for (int i = 0; i < 150; ++i) {
        world.Step(1);
        if (car->IsPressing()) ++pressedSteps;
    }
    EXPECT_EQ(pressedSteps, 0) << "the car is still driven";
}

}  // namespace
}  // namespace zk
