/*
 * Exercises an object pool against a live engine, then a seeded random generator on its own. The
 * pool tests register a template whose builder counts its runs, so a reused copy can be told from
 * a new one. The generator tests run equal and different seeds side by side, then check ranges and
 * spread.
 */
#include <array>
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/object_pool.h"
#include "engine/core/random.h"
#include "tests/engine/core/engine_fixture.h"

namespace zk::testing {
namespace {

class Pool : public EngineTest {
  protected:
    void SetUp() override {
        engine.RegisterTemplate("Spark", [this](Engine& e) -> GameObject& {
            GameObject& spark = e.CreateObject("Spark");
            spark.AddComponent<Recorder>(journal, "spark");
            ++built;
            return spark;
        });
    }
    int built = 0;
};

TEST_F(Pool, CopiesAreWarmedTakenGivenBackAndReused) {
    GameObject& holder = engine.CreateObject("pool");
    ObjectPool pool(engine, "Spark", &holder);
    pool.WarmUp(2);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(pool.IdleCount(), 2u);
    for (GameObject* child : holder.Children()) EXPECT_FALSE(child->ActiveInHierarchy());

    GameObject* a = pool.Take({3, 4, 0});
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_EQ(a->GetTransform().Position(), Vec3(3, 4, 0));
    GameObject* b = pool.Take();
    GameObject* c = pool.Take();  // pool empty: a new copy
    EXPECT_EQ(built, 3);
    EXPECT_EQ(pool.InUseCount(), 3u);

    pool.GiveBack(*a);
    // Listing the copy as idle twice would let two later calls to Take hand out the same object.
    pool.GiveBack(*a);  // twice: refused
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(pool.Take({1, 1, 0}), a);  // reused, not rebuilt
    EXPECT_EQ(built, 3);

    GameObject& coinParent = engine.CreateObject("coins");
    coinParent.GetTransform().SetPosition({100, 0, 0});
    // The position given to Take is in world space: 101 less the parent's 100 leaves a local x of
    // 1.
    GameObject* underParent = pool.Take({101, 2, 0}, &coinParent);
    EXPECT_EQ(underParent->Parent(), &coinParent);
    EXPECT_EQ(underParent->GetTransform().LocalPosition(), Vec3(1, 2, 0));
    pool.GiveBack(*underParent);
    EXPECT_EQ(underParent->Parent(), &holder);  // parked with the idle copies again

    GameObject& stranger = engine.CreateObject("stranger");
    pool.GiveBack(stranger);
    EXPECT_TRUE(stranger.ActiveSelf());

    // In use here are a, b and c, since underParent is parked and the stranger was refused.
    // Destroying b leaves two after the frame.
    engine.Destroy(b);
    Frame();
    EXPECT_EQ(pool.InUseCount(), 2u);  // a destroyed copy drops out
    (void)c;
}

TEST_F(Pool, UnknownTemplateGivesNothing) {
    ObjectPool pool(engine, "Nope");
    pool.WarmUp(3);
    EXPECT_EQ(pool.Take(), nullptr);
    EXPECT_EQ(pool.IdleCount(), 0u);
}

TEST(RandomGenerator, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const int salt = a.NextSalt();
        EXPECT_EQ(salt, b.NextSalt());
        differs |= salt != c.NextSalt();
        EXPECT_GE(salt, 0);
        EXPECT_LT(salt, Random::SALT_LIMIT);
        const int die = a.Range(1, 7);
        EXPECT_EQ(die, b.Range(1, 7));
        EXPECT_GE(die, 1);
        EXPECT_LE(die, 6);
        const float f = a.Range(-2.5f, 2.5f);
        EXPECT_EQ(f, b.Range(-2.5f, 2.5f));
        EXPECT_GE(f, -2.5f);
        EXPECT_LE(f, 2.5f);
        // Matches the draws made on a and b, so that the seed is the one difference between c and
        // the others.
        c.Range(1, 7);
        c.Range(0.f, 1.f);
    }
    EXPECT_TRUE(differs);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 2), 5);
    a.Seed(42);
    Random fresh(42);
    EXPECT_EQ(a.NextSalt(), fresh.NextSalt());
}

TEST(RandomGenerator, IntegersAreEvenlySpread) {
    Random random(9);
    std::array<int, 10> buckets{};
    const int draws = 200000;
    for (int i = 0; i < draws; ++i) ++buckets[static_cast<std::size_t>(random.Range(0, 10))];
    // Each bucket should hold 20000 draws, give or take 1000. One standard deviation is about 134,
    // so an even generator stays well inside the margin.
    for (int count : buckets) EXPECT_NEAR(count, draws / 10, draws / 10 * 0.05);
    // The top of the salt range is reached too: the upper half is drawn about half the time.
    int upper = 0;
    for (int i = 0; i < 10000; ++i) upper += random.NextSalt() >= Random::SALT_LIMIT / 2;
    EXPECT_NEAR(upper, 5000, 300);
}

}  // namespace
}  // namespace zk::testing
