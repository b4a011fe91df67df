/*
 * Checks the scalar helpers and the small vector and colour types on fixed inputs with
 * hand-computed results, with no engine and no state shared between tests.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace zk {
namespace {

TEST(Math, AngleAndStepHelpersHandleTheirEdges) {
    struct AngleCase {
        float current, target, expected;
    };
    // The expected turn is the shortest one, within (-180, 180]: 10 to 350 is 340 forwards and so
    // becomes -20, while a half turn counts as +180 even when asked for as -180. Whole turns
    // vanish, so -90 to 630, a difference of 720, gives 0.
    for (const AngleCase& c :
         {AngleCase{0, 90, 90}, AngleCase{350, 10, 20}, AngleCase{10, 350, -20}, AngleCase{0, 180, 180},
          AngleCase{0, -180, 180}, AngleCase{720, 0, 0}, AngleCase{-90, 630, 0}}) {
        EXPECT_NEAR(DeltaAngle(c.current, c.target), c.expected, 1e-4) << c.current << " -> " << c.target;
    }
    EXPECT_EQ(MoveTowards(0, 10, 3), 3);
    EXPECT_EQ(MoveTowards(9, 10, 3), 10);  // never overshoots
    EXPECT_EQ(MoveTowards(10, -10, 4), 6);
    EXPECT_EQ(InverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(InverseLerp(2, 4, 9), 1.0f);
    EXPECT_EQ(InverseLerp(2, 2, 2), 0.0f);  // empty range: no division by zero
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_TRUE(Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
}

TEST(Math, VectorsNormaliseSafelyAndInterpolate) {
    EXPECT_EQ(Vec3{}.Normalized(), Vec3{});
    EXPECT_NEAR(Vec2(3, 4).Normalized().x, 0.6f, 1e-6);
    EXPECT_EQ(Vec2(3, 4).Length(), 5.0f);
    EXPECT_EQ(Vec3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
    EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {2, 4, 8}, 0.5f), Vec3(1, 2, 4));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    Vec3 fromFlat = Vec2(1, 2);
    EXPECT_EQ(fromFlat, Vec3(1, 2, 0));
}

}  // namespace
}  // namespace zk
