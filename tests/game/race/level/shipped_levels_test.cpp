/*
 * Checks the levels that ship with the game, first for their contents and then by driving them.
 * One test instantiates each template in a shared engine and inspects its parts. The other calls
 * Drive, which puts a test car into a new engine and steps it until it finishes or runs out of
 * time. Both take their list from TemplateNames.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "game/race/level/check_point.h"
#include "game/race/level/finish_point.h"
#include "game/race/level/level.h"
#include "game/race/level/level_loader.h"
#include "game/race/level/level_tags.h"
#include "game/race/level/mover.h"
#include "game/race/level/rotater.h"
#include "tests/game/race/level/test_driver.h"

namespace zk {
namespace {

using testing_support::MakeTestCar;
using testing_support::TestCar;

// The numbered levels come first, in order, and the tutorial last. The test below relies on that
// order when it counts up the expected ids.
std::vector<std::string> TemplateNames() {
    std::vector<std::string> names;
    for (int n = 1; n <= LEVEL_COUNT; ++n) names.push_back(LevelTemplateName(n));
    names.push_back(TUTORIAL_LEVEL_TEMPLATE);
    return names;
}

TEST(ShippedLevels, AllNineLoadAndHoldWhatARaceNeeds) {
    TestClock clock;
    Engine engine{clock};
    std::vector<std::string> errors;
    EXPECT_TRUE(RegisterLevelTemplates(engine, DefaultLevelsDir(), &errors));
    // Each loader error becomes its own failure, so one run shows all the broken levels.
    for (const std::string& e : errors) ADD_FAILURE() << e;
    int expectedId = 1;
    for (const std::string& name : TemplateNames()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(engine.HasTemplate(name));
        GameObject* root = engine.Instantiate(name);
        ASSERT_NE(root, nullptr);
        Level* level = root->GetComponent<Level>();
        ASSERT_NE(level, nullptr);
        // The tutorial has Id 0 and leaves the counter alone; the others must be 1, 2, 3 and so
        // on.
        EXPECT_EQ(level->Id, name == TUTORIAL_LEVEL_TEMPLATE ? 0 : expectedId++);
        EXPECT_GE(level->Version, 1);
        ASSERT_TRUE(level->CarStartPosition);
        ASSERT_TRUE(level->FinishLine);
        EXPECT_GT(level->FinishLine->GetTransform().Position().x, level->CarStartPosition->GetTransform().Position().x);

        int finishes = 0, checkpoints = 0;
        // Four slots let the part number serve as the index, with slot 0 unused. -1 marks a zone
        // not found, so a real zone has to lie at x 0 or further right.
        std::vector<float> tutorialZones(4, -1);
        for (GameObject* child : root->Children()) {
            if (child->GetComponent<FinishPoint>()) ++finishes;
            if (CheckPoint* cp = child->GetComponent<CheckPoint>()) {
                ++checkpoints;
                EXPECT_TRUE(cp->CarStartPos) << child->Name();
            }
            for (int part = 1; part <= 3; ++part) {
                if (child->CompareTag("TutorialPart" + std::to_string(part))) {
                    tutorialZones[part] = child->GetTransform().Position().x;
                }
            }
        }
        EXPECT_EQ(finishes, 1);
        if (name == TUTORIAL_LEVEL_TEMPLATE) {
            for (int part = 1; part <= 3; ++part) EXPECT_GE(tutorialZones[part], 0) << "zone " << part;
            // The zones must follow one another from left to right, the way the car drives.
            EXPECT_LT(tutorialZones[1], tutorialZones[2]);
            EXPECT_LT(tutorialZones[2], tutorialZones[3]);
        } else {
            EXPECT_GE(checkpoints, 3);
        }
        engine.Destroy(root);
        // A frame passes after the old level is destroyed and before the next is created.
        engine.RunFrame();
    }
}

struct DriveResult {
    bool finished;
    double seconds;
    int explosions;
    std::string detail;
};

// Runs one level in an engine of its own, so nothing carries over between drives. A run that hits
// the time limit is not a failure here; it comes back with finished false, and the caller decides.
DriveResult Drive(const std::string& templateName, double limitSeconds) {
    TestClock clock;
    Engine engine{clock};
    EXPECT_TRUE(RegisterLevelTemplates(engine));
    engine.RunFrame();
    GameObject* root = engine.Instantiate(templateName);
    Level* level = root->GetComponent<Level>();
    TestCar& car = MakeTestCar(engine, level->CarStartPosition->GetTransform().Position().XY());
    engine.RunFrame();
    // Listed movers and rotaters stand still until this call, so without it the car would meet a
    // frozen level.
    level->StartMovingParts();
    // 50 steps a second, so a limit of 240 s allows 12000 steps.
    int limit = int(limitSeconds * 50);
    // ZIPKART_TRACE_LEVEL=Levels/Level3 prints the car's path, for tuning a level.
    const char* trace = std::getenv("ZIPKART_TRACE_LEVEL");
    // The variable may be unset, so the pointer is tested before the comparison.
    bool tracing = trace && templateName == trace;
    for (int i = 0; i < limit && !car.finished; ++i) {
        clock.AdvanceSeconds(0.02);
        engine.RunFrame();
        // Every tenth step is one line per 0.2 s of driving.
        if (tracing && i % 10 == 0) {
            const Transform& t = car.Owner().GetTransform();
            std::printf("t %6.2f x %7.2f y %6.2f rot %7.1f exp %d %s\n", i * 0.02, t.Position().x, t.Position().y,
                        t.Rotation(), car.explosions, car.lastExplosion.c_str());
        }
    }
    char detail[200];
    // snprintf cuts a longer text off at the buffer's end and still terminates it.
    std::snprintf(detail, sizeof detail,
                  "furthest x %.1f of %.1f; explosions %d (obstacle %d, roof %d, stuck %d), last: %s", car.furthestX,
                  level->FinishLine->GetTransform().Position().x, car.explosions, car.obstacleHits, car.roofHits,
                  car.stuckHits, car.lastExplosion.c_str());
    // The buffer is copied into a std::string here, so the result does not point into this
    // function's stack.
    return {car.finished, car.steps * 0.02, car.explosions, detail};
}

// Every level can be finished by a plain driver with the race's one-button rules; a good driver takes
// 30 to 90 seconds on a race level. This driver is not clever (it never waits for a platform), so it
// is allowed some explosions and more time.
TEST(ShippedLevels, EveryLevelCanBeDrivenToTheFinish) {
    for (const std::string& name : TemplateNames()) {
        DriveResult result = Drive(name, 240);
        std::printf("%-22s finished %d in %6.2f s, %s\n", name.c_str(), result.finished, result.seconds,
                    result.detail.c_str());
        EXPECT_TRUE(result.finished) << name << ": " << result.detail;
        if (name != TUTORIAL_LEVEL_TEMPLATE) {
            // The lower bound catches a level that is over too soon; the tutorial is exempt
            // because it may be short.
            EXPECT_GT(result.seconds, 25) << name << " is too short";
        }
    }
}

}  // namespace
}  // namespace zk
