/*
 * Tests the physics world directly, without engine or game objects, by creating bodies and Box2D
 * shapes by hand. A test steps the world and then has it deliver the contact events of that step;
 * the fixture records them so that they can be counted over the whole test. Other tests read
 * positions, mass and velocity from the Box2D body underneath. One scene is hashed and compared
 * with a stored value, and the last tests check the helpers that validate and clean up shape
 * points before they reach Box2D.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/physics/shape_geometry.h"

namespace zk {
namespace {

constexpr float DT = 0.02f;

// Keeps the order of the points, since their direction decides which side of a chain is solid.
std::vector<b2Vec2> ToBox2D(const std::vector<Vec2>& points) {
    std::vector<b2Vec2> out;
    for (Vec2 p : points) out.emplace_back(p.x, p.y);
    return out;
}

// Holds ids instead of collider pointers, so a record can be compared after its colliders are
// gone.
struct Recorded {
    ContactKind kind;
    std::uint64_t a, b;
};

class WorldFixture : public ::testing::Test {
  protected:
    PhysicsWorld world;
    std::vector<Recorded> events;

    // Delivers after each single step, so events of different steps are not mixed in one delivery.
    // The list is not cleared, so counts cover everything since the test began.
    void StepAndCollect(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            world.Step(DT);
            world.DeliverEvents([&](const ContactEvent& e) { events.push_back({e.kind, e.a->id, e.b->id}); });
        }
    }
    int Count(ContactKind kind) const {
        int n = 0;
        for (const Recorded& e : events) n += e.kind == kind;
        return n;
    }

    PhysicsBody* StaticChain(const std::vector<Vec2>& drawn) {
        std::vector<b2Vec2> points = ToBox2D(drawn);
        PhysicsBody* ground = world.CreateBody({.type = BodyType::Static});
        b2ChainShape chain;
        // The last two arguments are the neighbour points Box2D uses to smooth collisions at the
        // ends of an open chain; here the end points stand in for them. The list must not be
        // empty.
        chain.CreateChain(points.data(), int(points.size()), points.front(), points.back());
        world.CreateCollider(ground, chain, {});
        return ground;
    }
    PhysicsBody* Ball(b2Vec2 at, float radius = 0.5f, int layer = 0) {
        PhysicsBody* body = world.CreateBody({.type = BodyType::Dynamic, .position = at});
        b2CircleShape circle;
        circle.m_radius = radius;
        world.CreateCollider(body, circle, {.layer = layer});
        return body;
    }
};

// A ground line drawn left to right faces down in Box2D; the orientation step must turn it up.
TEST_F(WorldFixture, GroundChainDrawnLeftToRightLetsBodiesThroughUnlessOriented) {
    std::vector<Vec2> drawn = {{-10, 0}, {0, 0}, {10, 0}};
    PhysicsBody* wrong = StaticChain(drawn);
    PhysicsBody* ball = Ball({0, 2});
    StepAndCollect(100);
    EXPECT_LT(ball->Box2D()->GetPosition().y, -1.0f) << "the unoriented chain should not hold the ball";
    // The first chain and ball go before the second half, so the ball dropped next meets the
    // oriented chain alone.
    world.DestroyBody(wrong);
    world.DestroyBody(ball);

    std::vector<Vec2> oriented = drawn;
    OrientOpenChain(oriented, SolidSide::Below);
    // Orientation reverses the list in place: the points now run from x = 10 to -10, which turns
    // the solid side up.
    EXPECT_GT(oriented.front().x, oriented.back().x);
    StaticChain(oriented);
    PhysicsBody* held = Ball({0, 2});
    StepAndCollect(100);
    EXPECT_NEAR(held->Box2D()->GetPosition().y, 0.5f, 0.05f);
}

TEST_F(WorldFixture, ClockwiseLoopIsTurnedSoItCollidesFromOutside) {
    std::vector<Vec2> clockwise = {{-5, 0}, {-5, 1}, {5, 1}, {5, 0}};
    ASSERT_LT(SignedArea(clockwise), 0);
    // Reverses the points in place, so from here on the variable holds a counterclockwise loop
    // despite its name.
    OrientLoop(clockwise);
    EXPECT_GT(SignedArea(clockwise), 0);
    PhysicsBody* ground = world.CreateBody({.type = BodyType::Static});
    b2ChainShape loop;
    std::vector<b2Vec2> points = ToBox2D(clockwise);
    loop.CreateLoop(points.data(), int(points.size()));
    world.CreateCollider(ground, loop, {});
    PhysicsBody* ball = Ball({0, 3});
    StepAndCollect(100);
    // The loop's top edge is at 1 and the ball's radius is 0.5, so it rests at 1.5.
    EXPECT_NEAR(ball->Box2D()->GetPosition().y, 1.5f, 0.05f);
}

// A box lying flat across several chain edges touches each of them through its own Box2D contact.
// Events must still come once per collider pair, or a car would count one wheel as two ground contacts.
TEST_F(WorldFixture, CollisionEventsComeOncePerColliderPairAcrossChainEdges) {
    std::vector<Vec2> ground = {{20, 0}, {1, 0}, {0, 0}, {-1, 0}, {-20, 0}};
    StaticChain(ground);
    PhysicsBody* crate = world.CreateBody({.type = BodyType::Dynamic, .position = {0, 0.55f}});
    b2PolygonShape box;
    // Half sizes: the box spans x from -1.5 to 1.5 and so lies across all four edges of the chain,
    // which meet at 1, 0 and -1.
    box.SetAsBox(1.5f, 0.5f);
    world.CreateCollider(crate, box, {});
    StepAndCollect(50);
    int touchingChildren = 0;
    // Counts the touching contacts inside Box2D, one per chain edge. With fewer than two, a single
    // enter event would prove nothing about merging.
    for (b2Contact* c = world.Box2D().GetContactList(); c; c = c->GetNext()) touchingChildren += c->IsTouching();
    ASSERT_GE(touchingChildren, 2) << "the scene must put the box on more than one edge";
    EXPECT_EQ(Count(ContactKind::CollisionEnter), 1);
    EXPECT_EQ(Count(ContactKind::CollisionExit), 0);

    crate->Box2D()->SetTransform({0, 10}, 0);
    crate->Box2D()->SetAwake(true);  // a resting body sleeps, and Box2D does not update a sleeper's contacts
    StepAndCollect(1);
    // Several edge contacts end in this step, but the pair as a whole ends once.
    EXPECT_EQ(Count(ContactKind::CollisionExit), 1);
}

TEST_F(WorldFixture, TriggerEnterThenStayEveryStepOfOverlapThenExit) {
    PhysicsBody* zone = world.CreateBody({.type = BodyType::Static});
    b2PolygonShape box;
    box.SetAsBox(5, 1);
    world.CreateCollider(zone, box, {.isTrigger = true});
    PhysicsBody* ball = Ball({0, 4}, 0.25f);
    int overlapSteps = 0;
    bool inside = false;
    for (int i = 0; i < 150; ++i) {
        world.Step(DT);
        float y = ball->Box2D()->GetPosition().y;
        // The zone spans heights -1 to 1, so a ball of radius 0.25 overlaps it while its centre is
        // between -1.25 and 1.25.
        bool overlapping = y - 0.25f < 1 && y + 0.25f > -1;
        int stays = 0;
        world.DeliverEvents([&](const ContactEvent& e) {
            if (e.kind == ContactKind::TriggerEnter) {
                EXPECT_FALSE(inside);
                inside = true;
            }
            if (e.kind == ContactKind::TriggerStay) {
                EXPECT_TRUE(inside);
                ++stays;
            }
            if (e.kind == ContactKind::TriggerExit) {
                EXPECT_TRUE(inside);
                inside = false;
            }
            events.push_back({e.kind, e.a->id, e.b->id});
        });
        // The enter and the first stay come in the same delivery, and the step that reports the
        // exit brings no stay. That is why the flag is read after delivery.
        EXPECT_EQ(stays, inside ? 1 : 0) << "step " << i;
        overlapSteps += overlapping;
    }
    EXPECT_EQ(Count(ContactKind::TriggerEnter), 1);
    EXPECT_EQ(Count(ContactKind::TriggerExit), 1);
    EXPECT_EQ(Count(ContactKind::CollisionEnter), 0);
    // Box2D tests overlap with a small margin; within a step or two of the geometric count.
    EXPECT_NEAR(Count(ContactKind::TriggerStay), overlapSteps, 2);
    EXPECT_GT(overlapSteps, 5);
}

TEST_F(WorldFixture, LayersThatDoNotCollidePassThroughEachOther) {
    constexpr int CAR = 8;
    world.SetLayersCollide(CAR, CAR, false);
    EXPECT_FALSE(world.LayersCollide(CAR, CAR));
    EXPECT_TRUE(world.LayersCollide(CAR, 0));
    PhysicsBody* floor = world.CreateBody({.type = BodyType::Static});
    b2PolygonShape slab;
    slab.SetAsBox(10, 0.5f, {0, -0.5f}, 0);
    world.CreateCollider(floor, slab, {});
    PhysicsBody* lower = Ball({0, 0.5f}, 0.5f, CAR);
    // Starts above the lower ball at the same x. If the two collided it would stop at about 1.5,
    // as the ball at x = 3 does, instead of sinking to the floor at 0.5.
    PhysicsBody* upper = Ball({0, 1.6f}, 0.5f, CAR);
    PhysicsBody* other = Ball({3, 0.5f}, 0.5f, 0);
    PhysicsBody* onOther = Ball({3, 1.6f}, 0.5f, CAR);
    StepAndCollect(100);
    EXPECT_NEAR(upper->Box2D()->GetPosition().y, 0.5f, 0.05f) << "car layer on car layer: passes through";
    EXPECT_NEAR(lower->Box2D()->GetPosition().y, 0.5f, 0.05f);
    EXPECT_NEAR(onOther->Box2D()->GetPosition().y, 1.5f, 0.05f) << "car layer on default layer: collides";
    EXPECT_NEAR(other->Box2D()->GetPosition().y, 0.5f, 0.05f);
}

TEST_F(WorldFixture, KinematicMoveCarriesTheBodyRestingOnIt) {
    PhysicsBody* platform = world.CreateBody({.type = BodyType::Kinematic});
    b2PolygonShape slab;
    slab.SetAsBox(3, 0.25f);
    world.CreateCollider(platform, slab, {.friction = 1});
    PhysicsBody* crate = world.CreateBody({.type = BodyType::Dynamic, .position = {0, 0.75f}});
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    world.CreateCollider(crate, box, {.friction = 1});
    StepAndCollect(25);  // settle
    float startX = crate->Box2D()->GetPosition().x;
    for (int i = 1; i <= 50; ++i) {
        // Each target is 0.02 further on and is reached within one step of 0.02 s, so the platform
        // runs at 1 m/s and must be exactly on target after every step.
        platform->MovePosition({0.02f * i, 0});
        StepAndCollect(1);
        EXPECT_FLOAT_EQ(platform->Box2D()->GetPosition().x, 0.02f * i);
    }
    // Friction needs a few steps to bring the crate up to the platform's 1 m/s.
    EXPECT_NEAR(crate->Box2D()->GetPosition().x - startX, 1.0f, 0.1f);
    EXPECT_EQ(platform->Box2D()->GetLinearVelocity().x, 0) << "a platform stands still when not moved";

    float angle = 0;
    for (int i = 0; i < 10; ++i) {
        angle += 0.01f;
        // The angle is absolute, like the position, so the platform ends at 0.1 rad, the sum of
        // the ten increments.
        platform->MoveRotation(angle);
        StepAndCollect(1);
    }
    EXPECT_FLOAT_EQ(platform->Box2D()->GetAngle(), angle);
}

TEST_F(WorldFixture, FrozenAxesHoldThroughSteps) {
    PhysicsBody* ball = Ball({1, 5});
    ball->Box2D()->SetLinearVelocity({3, 0});
    // The arguments freeze x, y and rotation in that order. The x velocity set before must
    // survive: 50 steps at 3 m/s take the ball from 1 to 4.
    ball->SetFreeze(false, true, true);
    // Set after the freeze on purpose: spin given to a frozen axis must be gone after stepping.
    ball->Box2D()->SetAngularVelocity(2);
    StepAndCollect(50);
    EXPECT_FLOAT_EQ(ball->Box2D()->GetPosition().y, 5);
    EXPECT_NEAR(ball->Box2D()->GetPosition().x, 4, 0.01f);
    EXPECT_EQ(ball->Box2D()->GetAngularVelocity(), 0);
    ball->SetFreeze(false, false, false);
    StepAndCollect(10);
    EXPECT_LT(ball->Box2D()->GetPosition().y, 5);
}

TEST_F(WorldFixture, CentreOfMassAndMassSurviveAddingColliders) {
    PhysicsBody* body = world.CreateBody({.type = BodyType::Dynamic});
    b2PolygonShape box;
    box.SetAsBox(1, 0.5f, {0.5f, 0.5f}, 0);
    world.CreateCollider(body, box, {});
    body->SetCenterOfMass({0, 0});
    body->SetMass(3);
    b2CircleShape wheel;
    // Box2D works out mass and centre anew when a fixture with density is added, so the values set
    // by hand have to be put back after this collider arrives.
    wheel.m_radius = 0.3f;
    wheel.m_p = {1, -0.5f};
    world.CreateCollider(body, wheel, {});
    EXPECT_FLOAT_EQ(body->Box2D()->GetLocalCenter().x, 0);
    EXPECT_FLOAT_EQ(body->Box2D()->GetLocalCenter().y, 0);
    EXPECT_FLOAT_EQ(body->Box2D()->GetMass(), 3);
    // The inertia must stay positive, or the body could no longer be turned by contacts.
    EXPECT_GT(body->Box2D()->GetInertia(), 0);
    // Changing the type makes Box2D reset the mass data as well, and a kinematic body has none, so
    // the mass must be restored on the way back.
    world.SetBodyType(body, BodyType::Kinematic);
    world.SetBodyType(body, BodyType::Dynamic);
    EXPECT_FLOAT_EQ(body->Box2D()->GetMass(), 3);
}

// Contacts that end between steps (a collider destroyed, a body made kinematic) are reported with the
// next delivery, to the side that still exists; the dead side reads as destroyed.
TEST_F(WorldFixture, ContactsEndedBetweenStepsAreDeliveredToTheSurvivor) {
    PhysicsBody* floor = world.CreateBody({.type = BodyType::Static});
    b2PolygonShape slab;
    slab.SetAsBox(10, 0.5f, {0, -0.5f}, 0);
    // Only the address matters: it gives the collider a non-null user pointer, which must read as
    // null once the collider is destroyed.
    int floorTag = 0;
    ColliderProxy* floorCollider = world.CreateCollider(floor, slab, {.user = &floorTag, .tag = "Obstacle"});
    PhysicsBody* ball = Ball({0, 0.5f});
    StepAndCollect(5);
    ASSERT_EQ(Count(ContactKind::CollisionEnter), 1);

    // Box2D lets kinematic and static bodies pass without contact, so the touching pair ends here,
    // and the next delivery must report it.
    world.SetBodyType(ball, BodyType::Kinematic);
    StepAndCollect(1);
    EXPECT_EQ(Count(ContactKind::CollisionExit), 1);
    world.SetBodyType(ball, BodyType::Dynamic);
    StepAndCollect(2);
    EXPECT_EQ(Count(ContactKind::CollisionEnter), 2);

    // Copied now because the collider is destroyed on the next line, and the event is matched by
    // this id.
    std::uint64_t floorId = floorCollider->id;
    world.DestroyCollider(floorCollider);
    bool sawExit = false;
    world.Step(DT);
    world.DeliverEvents([&](const ContactEvent& e) {
        if (e.kind != ContactKind::CollisionExit) return;
        sawExit = true;
        // The destroyed collider may be on either side of the pair. Its proxy can still be read
        // during delivery, with the tag kept.
        const ColliderProxy* dead = e.a->id == floorId ? e.a : e.b;
        EXPECT_EQ(dead->id, floorId);
        EXPECT_EQ(dead->user, nullptr);
        EXPECT_EQ(dead->tag, "Obstacle");
    });
    EXPECT_TRUE(sawExit);
}

// The same scene stepped twice gives the same bits; the stored value guards against a change in the
// step order or the solver settings going unnoticed.
std::uint64_t HashSteppedScene() {
    PhysicsWorld world;
    std::vector<b2Vec2> hills;
    // The points run from x = 40 down to -40, so the chain's solid side is up.
    for (int i = 40; i >= -40; --i) hills.push_back({float(i), std::sin(i * 0.3f) * 1.5f});
    PhysicsBody* ground = world.CreateBody({.type = BodyType::Static});
    b2ChainShape chain;
    chain.CreateChain(hills.data(), int(hills.size()), hills.front(), hills.back());
    world.CreateCollider(ground, chain, {});
    std::vector<PhysicsBody*> bodies;
    for (int i = 0; i < 6; ++i) {
        PhysicsBody* car = world.CreateBody({.type = BodyType::Dynamic, .position = {-30.0f + i * 4, 5}});
        b2PolygonShape box;
        box.SetAsBox(1, 0.3f);
        b2CircleShape wheel;
        wheel.m_radius = 0.35f;
        world.CreateCollider(car, box, {});
        wheel.m_p = {-0.8f, -0.4f};
        world.CreateCollider(car, wheel, {});
        wheel.m_p = {0.8f, -0.4f};
        world.CreateCollider(car, wheel, {});
        bodies.push_back(car);
    }
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        // Feeds the four bytes from lowest to highest by shifting, so the result does not depend
        // on the machine's byte order. For 1.0f, bits 0x3F800000, the order is 00, 00, 80, 3F.
        for (int k = 0; k < 4; ++k) hash = (hash ^ ((bits >> (8 * k)) & 0xFF)) * 1099511628211ull;
    };
    for (int step = 0; step < 500; ++step) {
        for (PhysicsBody* car : bodies) car->Box2D()->ApplyForceToCenter({20, 0}, true);
        world.Step(DT);
        world.DeliverEvents([](const ContactEvent&) {});
        for (PhysicsBody* car : bodies) {
            mix(car->Box2D()->GetPosition().x);
            mix(car->Box2D()->GetPosition().y);
            mix(car->Box2D()->GetAngle());
        }
    }
    return hash;
}

TEST(PhysicsDeterminism, SteppedSceneHashIsStable) {
    std::uint64_t first = HashSteppedScene();
    // Repeating the run first separates two failures: a scene that differs from itself, and one
    // that is steady but has moved away from the stored value.
    EXPECT_EQ(first, HashSteppedScene());
    EXPECT_EQ(first, 12717984673708141153ull)
        << "stored hash; update it only for a deliberate change of physics behaviour";
}

// The string is both the shape kind handed to the checker and the label in failure messages; an
// accepted shape is one whose problem text is empty.
struct ShapeCase {
    std::vector<Vec2> points;
    std::string what;
    bool ok;
};

TEST(ShapeGeometry, ProblemsAreNamed) {
    // The same five concave points fail as a polygon and pass as a loop. In the last chain the
    // segment from (2, 1) to (2, -1) crosses the first one at (2, 0).
    const std::vector<ShapeCase> cases = {
        {{{0, 0}, {1, 0}, {0, 1}}, "polygon", true},
        {{{0, 0}, {1, 0}, {2, 0}}, "polygon", false},                     // on one line
        {{{0, 0}, {2, 0}, {1, 0.2f}, {2, 2}, {0, 2}}, "polygon", false},  // concave
        {{{0, 0}, {1, 0}}, "polygon", false},
        {{{0, 0}, {2, 0}, {1, 0.2f}, {2, 2}, {0, 2}}, "loop", true},
        {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "loop", false},  // a bow tie crosses itself
        {{{0, 0}, {1, 0}}, "chain", true},
        {{{0, 0}}, "chain", false},
        {{{0, 0}, {4, 0}, {2, 1}, {2, -1}}, "chain", false},
    };
    for (const ShapeCase& c : cases) {
        std::string problem = ShapeProblem(c.points, c.what);
        EXPECT_EQ(problem.empty(), c.ok) << c.what << " with " << c.points.size() << " points: " << problem;
    }
}

TEST(ShapeGeometry, WeldDropsPointsBox2DWouldRefuse) {
    // The second point is 0.001 from the first and is dropped. The last one is far from its
    // predecessor (1, 1) but about 0.0007 from the first point, so it goes because the list is
    // treated as closed.
    std::vector<Vec2> points = {{0, 0}, {0.001f, 0}, {1, 0}, {1, 1}, {0.0005f, 0.0005f}};
    WeldPoints(points, true);
    EXPECT_EQ(points.size(), 3u);
}

}  // namespace
}  // namespace zk
