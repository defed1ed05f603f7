/*
 * Tests the physics layer. World owns masses and systems and splits each frame into sub-steps, and
 * Mass turns force and velocity into moves of its IMoveable target. Spring, Thread and
 * MassGravities are systems that add forces before the masses step. Each sub-step runs the enabled
 * systems, then each active mass's step with its OnStep, OnForces and OnMoved events, then the
 * after and post systems. Body, Recorder and Failing are small test doubles for targets, system
 * order and error reporting. Later cases cover damping, gravity, inactive or orphaned masses,
 * removal during an update, and MassMover.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Animation/AnimationManager.h"
#include "GameEngine2D/Animation/MassMover.h"
#include "GameEngine2D/Physics/Mass.h"
#include "GameEngine2D/Physics/MassGravities.h"
#include "GameEngine2D/Physics/PhysSys.h"
#include "GameEngine2D/Physics/Spring.h"
#include "GameEngine2D/Physics/SpringData.h"
#include "GameEngine2D/Physics/Thread.h"
#include "GameEngine2D/Physics/World.h"
#include "GameEngine2D/Scene/Common/IMoveable.h"
#include "support/TestSupport.h"

using Common::Point3D;
using namespace GameEngine2D;

namespace {

// Minimal IMoveable whose position is a public field, so tests can read where a mass moved it.
class Body : public IMoveable {
public:
    explicit Body(Point3D p = Point3D(0.0f, 0.0f, 0.0f)) : position(p) {}
    Point3D Position() const override { return position; }
    void SetPosition(const Point3D& p) override { position = p; }
    Point3D position;
};

// Records the order of system applications and their step length.
class Recorder : public PhysSys {
public:
    // The trace is held by reference, so the vector must outlive the recorder. Several recorders
    // share one trace to record their order.
    Recorder(std::string name, std::vector<std::string>& trace) : name_(std::move(name)), trace_(trace) {}
    void Apply(float dt) override {
        trace_.push_back(name_);
        steps.push_back(dt);
    }
    std::vector<float> steps;

private:
    std::string name_;
    std::vector<std::string>& trace_;
};

// A system whose Apply always throws, used to check how World reports a failure.
class Failing : public PhysSys {
public:
    void Apply(float) override { throw Common::Error("inner failure"); }
};

// Zero gravity and zero damping, so velocities change only through explicit forces.
World QuietWorld() { return World(Point3D(0.0f, 0.0f, 0.0f), 0.0f); }

// Exact comparison per component, for results expected without rounding.
void ExpectPoint(const Point3D& actual, const Point3D& expected) {
    EXPECT_EQ(actual.X(), expected.X());
    EXPECT_EQ(actual.Y(), expected.Y());
    EXPECT_EQ(actual.Z(), expected.Z());
}

}  // namespace

// The step count is the sub-step count, doubled when doubleSteps is set, raised to the number of
// 0.01 s pieces the world time needs, and capped at 1000. For example, 31 ms would give 3 steps of
// over 0.01 s, so it becomes 4. 150 ms doubled wants 6 but needs 15. 20000 ms stops at 1000 steps
// of 0.02 s.
TEST(WorldTest, SubStepsAndStepLength) {
    struct Case {
        uint32_t frameMs;
        bool doubleSteps;
        int subSteps;
        float speed;
        int expectedSteps;
    };
    const std::vector<Case> cases = {
        {30, false, 3, 1.0f, 3},
        {30, true, 3, 1.0f, 6},
        {30, false, 3, 0.5f, 3},
        {16, false, 5, 1.0f, 5},
        {16, true, 1, 1.0f, 2},
        // A slow frame: steps of at most 0.01 s of world time.
        {31, false, 3, 1.0f, 4},
        {150, false, 3, 1.0f, 15},
        {150, true, 3, 1.0f, 15},
        {150, false, 3, 0.2f, 3},
        {60, true, 3, 1.0f, 6},
        {20000, false, 3, 1.0f, 1000},
    };
    for (const auto& c : cases) {
        World world = QuietWorld();
        world.SetSubSteps(c.subSteps);
        world.SetSpeed(c.speed);
        Body body;
        auto mass = world.CreateMass(&body, 1.0f);
        std::vector<float> steps;
        mass->OnStep().Add(nullptr, "rec", [&](float h) { steps.push_back(h); });
        world.Update(c.frameMs, c.doubleSteps);
        // Each step is an even share of the world time in seconds. For example, 150 ms at speed
        // 0.2 is 0.03 s over 3 steps, so 0.01 s each.
        const float h = static_cast<float>(c.frameMs) / 1000.0f * c.speed / static_cast<float>(c.expectedSteps);
        EXPECT_EQ(steps, std::vector<float>(static_cast<size_t>(c.expectedSteps), h)) << c.frameMs;
        // TotalTime counts frame milliseconds, so the speed does not change it.
        EXPECT_EQ(world.TotalTime(), c.frameMs);
    }
    // The cases the frame loop meets: 0.01 s and, recording, 0.005 s.
    World world = QuietWorld();
    Body body;
    auto mass = world.CreateMass(&body, 1.0f);
    std::vector<float> steps;
    mass->OnStep().Add(nullptr, "rec", [&](float h) { steps.push_back(h); });
    // With the default 3 sub-steps, 30 ms gives 3 steps of 0.01 s. Doubled, it gives 6 steps of
    // 0.005 s, 9 in all.
    world.Update(30, false);
    world.Update(30, true);
    ASSERT_EQ(steps.size(), 9u);
    EXPECT_FLOAT_EQ(steps[0], 0.01f);
    EXPECT_FLOAT_EQ(steps[8], 0.005f);
    EXPECT_EQ(world.TotalTime(), 60u);
}

// A rope swung out comes to rest at any frame rate: slow frames must not
// make it fly apart.
TEST(WorldTest, ASwingingRopeComesToRestWhateverTheFrameLength) {
    // Each frame length runs about 20 s of frames. At 250 ms the step limit splits each frame into
    // 25 steps of 0.01 s.
    for (const uint32_t frameMs : {16u, 30u, 90u, 250u}) {
        World world(Point3D(0.0f, 0.0f, 0.0f), 0.002f);
        auto thread = world.CreateThread();
        // Stiffness 60, rest length 10 and damping 0.1, matching the argument order used in the
        // spring tests below.
        const auto data = std::make_shared<SpringData>(60.0f, 10.0f, 0.1f);
        std::vector<std::unique_ptr<Body>> bodies;
        std::vector<std::shared_ptr<Mass>> masses;
        for (int i = 0; i < 5; ++i) {
            // Bodies sit 11 apart on x, so each spring of rest length 10 starts stretched by 1.
            // The middle body is lifted to y 3 to start the swing.
            bodies.push_back(std::make_unique<Body>(Point3D(11.0f * static_cast<float>(i), i == 2 ? 3.0f : 0.0f, 0.0f)));
            // Both ends held.
            masses.push_back(world.CreateMass(bodies.back().get(), i == 0 || i == 4 ? 0.0f : 1.0f));
            // Each spring joins a body to its neighbour, so four springs form a chain.
            if (i > 0) thread->AddSpring(masses[i - 1], masses[i], data);
        }
        float farthest = 0.0f;
        // Records the largest absolute y on any body. It must never exceed the starting lift of 3,
        // and the middle body must settle within 0.01.
        for (uint32_t t = 0; t < 20000; t += frameMs) {
            world.Update(frameMs, false);
            for (const auto& body : bodies) farthest = std::max(farthest, std::fabs(body->position.Y()));
        }
        EXPECT_LE(farthest, 3.0f) << frameMs << " ms frames";
        EXPECT_LT(std::fabs(bodies[2]->position.Y()), 0.01f) << frameMs << " ms frames";
    }
}

// The flags follow the values: a non-zero gravity or damping sets them, and zero clears them. The
// defaults are 3 sub-steps and speed 1.
TEST(WorldTest, ConstructorAndSettersSetTheFlags) {
    World world(Point3D(0.0f, 0.0f, 0.0f), 0.002f);
    EXPECT_FALSE(world.HasGravity());
    EXPECT_TRUE(world.HasDamping());
    EXPECT_EQ(world.SubSteps(), 3);
    EXPECT_EQ(world.Speed(), 1.0f);
    world.SetGravity(Point3D(0.0f, 0.0f, -1.0f));
    EXPECT_TRUE(world.HasGravity());
    world.SetDamping(0.0f);
    EXPECT_FALSE(world.HasDamping());
    world.SetGravity(Point3D(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(world.HasGravity());
}

// Systems added with AddSystem run in list order before the masses, the disabled one never runs,
// and the after and post systems follow. 20 ms over 2 sub-steps gives two rounds of 0.01 s each.
TEST(WorldTest, SystemsRunBeforeAndAfterTheMassesInListOrder) {
    World world = QuietWorld();
    world.SetSubSteps(2);
    std::vector<std::string> trace;
    auto a = std::make_shared<Recorder>("before1", trace);
    auto b = std::make_shared<Recorder>("before2", trace);
    auto c = std::make_shared<Recorder>("after1", trace);
    auto d = std::make_shared<Recorder>("after2", trace);
    auto off = std::make_shared<Recorder>("disabled", trace);
    off->SetEnabled(false);
    world.AddSystem(a);
    world.AddSystem(off);
    world.AddSystem(b);
    world.AddAfterSystem(c);
    world.AddPostSystem(d);
    Body body;
    auto mass = world.CreateMass(&body, 1.0f);
    mass->OnStep().Add(nullptr, "m", [&](float) { trace.push_back("mass"); });
    world.Update(20, false);
    const std::vector<std::string> one = {"before1", "before2", "mass", "after1", "after2"};
    std::vector<std::string> expected = one;
    expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(a->steps, (std::vector<float>{0.01f, 0.01f}));
}

// The thread and gravities made by the world become systems ahead of the masses, so the spring
// stretched from rest length 2 to 4 acts in the same step.
TEST(WorldTest, CreatedSystemsAreAppendedBeforeTheMasses) {
    World world = QuietWorld();
    auto thread = world.CreateThread();
    auto gravities = world.CreateMassGravities();
    Body b1(Point3D(0.0f, 0.0f, 0.0f));
    Body b2(Point3D(4.0f, 0.0f, 0.0f));
    auto m1 = world.CreateMass(&b1, 1.0f);
    auto m2 = world.CreateMass(&b2, 1.0f);
    thread->AddSpring(m1, m2, std::make_shared<SpringData>(1.0f, 2.0f, 0.0f));
    world.SetSubSteps(1);
    world.Update(10, false);
    // The stretched spring pulled both masses together within that step.
    EXPECT_GT(m1->Velocity().X(), 0.0f);
    EXPECT_LT(m2->Velocity().X(), 0.0f);
}

// Invalid values throw and leave the previous count of 3 in place.
TEST(WorldTest, RefusesSubStepsOfZeroOrLess) {
    World world = QuietWorld();
    EXPECT_THROW(world.SetSubSteps(0), Common::IllegalArgument);
    EXPECT_THROW(world.SetSubSteps(-2), Common::IllegalArgument);
    EXPECT_EQ(world.SubSteps(), 3);
}

// The inner error is logged as a warning with its own message, and Update then throws a
// Common::Error with a fixed message.
TEST(WorldTest, ErrorsAreWarnedAndReplaced) {
    TestSupport::LogCapture log;
    World world = QuietWorld();
    world.AddSystem(std::make_shared<Failing>());
    try {
        world.Update(16, false);
        FAIL() << "no error";
    } catch (const Common::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Error in Physics.Update");
    }
    EXPECT_TRUE(log.PrintedEndsWith("Warning| inner failure"));
}

// Removing masses from an OnMoved handler leaves the update going: m3 still steps in both
// sub-steps and is the only mass left.
TEST(WorldTest, HandlersMayRemoveMassesDuringTheUpdate) {
    World world = QuietWorld();
    world.SetSubSteps(2);
    Body b1, b2, b3;
    auto m1 = world.CreateMass(&b1, 1.0f);
    auto m2 = world.CreateMass(&b2, 1.0f);
    auto m3 = world.CreateMass(&b3, 1.0f);
    int m3Steps = 0;
    m3->OnStep().Add(nullptr, "n", [&](float) { ++m3Steps; });
    // The first mass removes itself and the second from the world.
    m1->OnMoved().Add(nullptr, "r", [&](Point3D) {
        world.RemoveMass(m1);
        world.RemoveMass(m2);
    });
    world.Update(20, false);
    EXPECT_EQ(world.GetMasses().Count(), 1);
    EXPECT_TRUE(world.GetMasses().Contains(m3));
    EXPECT_EQ(m3Steps, 2);
}

TEST(MassTest, FreeMassMovesByVelocityTimesStep) {
    World world(Point3D(0.0f, 0.0f, 0.0f), 0.002f);
    Body body(Point3D(1.0f, 2.0f, 3.0f));
    // Value 0: ignores forces, keeps its velocity.
    auto mass = world.CreateMass(&body, 0.0f);
    mass->SetVelocity(Point3D(10.0f, 0.0f, 0.0f));
    mass->AddForce(Point3D(100.0f, 0.0f, 0.0f));
    std::vector<Point3D> moved;
    mass->OnMoved().Add(nullptr, "m", [&](Point3D d) { moved.push_back(d); });
    // Moves by 10 × 0.01 = 0.1, passed to OnMoved as the displacement and added to the target's x
    // of 1. The unused force is still cleared.
    mass->Step(0.01f);
    ExpectPoint(mass->Velocity(), Point3D(10.0f, 0.0f, 0.0f));
    ExpectPoint(mass->Force(), Point3D(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_FLOAT_EQ(moved[0].X(), 0.1f);
    EXPECT_FLOAT_EQ(body.position.X(), 1.1f);
    EXPECT_EQ(body.position.Y(), 2.0f);
}

// Force over mass is added to the velocity without scaling by the step: 4 / 2 = 2. The move is
// then 2 × 0.01.
TEST(MassTest, ForceChangesVelocityWithoutStepLength) {
    World world(Point3D(0.0f, 0.0f, 0.0f), 0.002f);
    Body body;
    auto mass = world.CreateMass(&body, 2.0f);
    mass->AddForce(Point3D(4.0f, 0.0f, 0.0f));
    mass->Step(0.01f);
    ExpectPoint(mass->Velocity(), Point3D(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(body.position.X(), 2.0f * 0.01f);
    ExpectPoint(mass->Force(), Point3D(0.0f, 0.0f, 0.0f));
}

// With damping 0.002 and a 0.01 s step, 100 becomes 99.8 and −50 becomes −49.9. Friction 10 raises
// the loss tenfold, so 100 becomes 98.
TEST(MassTest, DampingKeepsPartOfTheVelocityPerStep) {
    World world(Point3D(0.0f, 0.0f, 0.0f), 0.002f);
    Body body;
    auto mass = world.CreateMass(&body, 1.0f);
    mass->SetVelocity(Point3D(100.0f, -50.0f, 0.0f));
    mass->Step(0.01f);
    EXPECT_FLOAT_EQ(mass->Velocity().X(), 99.8f);
    EXPECT_FLOAT_EQ(mass->Velocity().Y(), -49.9f);
    // Friction multiplies the damping.
    mass->SetFriction(10.0f);
    mass->SetVelocity(Point3D(100.0f, 0.0f, 0.0f));
    mass->Step(0.01f);
    EXPECT_FLOAT_EQ(mass->Velocity().X(), 98.0f);
}

// World gravity is added to the force as gravity × mass before OnForces fires, giving 19.62 for
// mass 2 and a velocity gain of 9.81. A mass that opts out of gravity, or has mass 0, gains
// nothing.
TEST(MassTest, WorldGravityReachesMassesThatUseIt) {
    World world(Point3D(0.0f, 9.81f, 0.0f), 0.0f);
    Body b1, b2, b3;
    auto heavy = world.CreateMass(&b1, 2.0f);
    auto floating = world.CreateMass(&b2, 2.0f);
    floating->SetUsesGravity(false);
    auto weightless = world.CreateMass(&b3, 0.0f);
    std::vector<Point3D> forcesSeen;
    heavy->OnForces().Add(nullptr, "f", [&](float) { forcesSeen.push_back(heavy->Force()); });
    world.SetSubSteps(1);
    world.Update(10, false);
    ASSERT_EQ(forcesSeen.size(), 1u);
    ExpectPoint(forcesSeen[0], Point3D(0.0f, 9.81f * 2.0f, 0.0f));
    EXPECT_FLOAT_EQ(heavy->Velocity().Y(), 9.81f);
    EXPECT_EQ(floating->Velocity().Y(), 0.0f);
    EXPECT_EQ(weightless->Velocity().Y(), 0.0f);
}

// OnStep fires before the forces are gathered, OnForces after them, and OnMoved after the target
// moves.
TEST(MassTest, StepFiresItsEventsInOrder) {
    World world(Point3D(0.0f, 1.0f, 0.0f), 0.0f);
    Body body;
    auto mass = world.CreateMass(&body, 1.0f);
    std::vector<std::string> trace;
    mass->OnStep().Add(nullptr, "s", [&](float) { trace.push_back("step"); });
    mass->OnForces().Add(nullptr, "f", [&](float) { trace.push_back("forces"); });
    mass->OnMoved().Add(nullptr, "m", [&](Point3D) { trace.push_back("moved"); });
    mass->Step(0.01f);
    EXPECT_EQ(trace, (std::vector<std::string>{"step", "forces", "moved"}));
}

// The world update skips an inactive mass, so OnStep never fires, yet its queued force is
// discarded. After reactivation the old velocity of 5 is still there.
TEST(MassTest, InactiveMassNeitherMovesNorKeepsForces) {
    World world = QuietWorld();
    Body body;
    auto mass = world.CreateMass(&body, 1.0f);
    mass->SetVelocity(Point3D(5.0f, 0.0f, 0.0f));
    mass->SetActive(false);
    int steps = 0;
    mass->OnStep().Add(nullptr, "s", [&](float) { ++steps; });
    mass->AddForce(Point3D(50.0f, 0.0f, 0.0f));
    world.Update(30, false);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(body.position.X(), 0.0f);
    ExpectPoint(mass->Force(), Point3D(0.0f, 0.0f, 0.0f));
    mass->SetActive(true);
    mass->Step(0.01f);
    EXPECT_EQ(mass->Velocity().X(), 5.0f);
}

// Destroying the target makes Target() return null. The world then skips that mass, and neither
// the spring nor the gravity pair with it adds any force to kept.
TEST(MassTest, AMassWhoseTargetIsDestroyedIsNeitherSteppedNorMeasured) {
    World world = QuietWorld();
    Body stays;
    auto goes = std::make_unique<Body>(Point3D(1.0f, 0.0f, 0.0f));
    auto kept = world.CreateMass(&stays, 1.0f);
    auto lost = world.CreateMass(goes.get(), 1.0f);
    world.CreateThread()->AddSpring(kept, lost, std::make_shared<SpringData>(10.0f, 0.0f, 1.0f));
    auto gravities = world.CreateMassGravities();
    gravities->SetConstantMode(true);
    gravities->AddMass(kept);
    gravities->AddMass(lost);
    lost->SetVelocity(Point3D(5.0f, 0.0f, 0.0f));
    int moves = 0;
    lost->OnMoved().Add(nullptr, "m", [&](Point3D) { ++moves; });

    goes.reset();
    EXPECT_EQ(lost->Target(), nullptr);
    world.Update(30, false);
    EXPECT_EQ(moves, 0);
    ExpectPoint(kept->Velocity(), Point3D(0.0f, 0.0f, 0.0f));
    ExpectPoint(stays.position, Point3D(0.0f, 0.0f, 0.0f));
}

// Nothing is logged until EnableSpeedLog. After that, each step writes the velocity at Info level
// with seven decimals.
TEST(MassTest, SpeedLogWritesTheVelocity) {
    TestSupport::LogCapture log;
    World world = QuietWorld();
    Body body;
    auto mass = world.CreateMass(&body, 1.0f);
    mass->SetVelocity(Point3D(1.5f, -2.0f, 0.0f));
    mass->Step(0.01f);
    EXPECT_FALSE(TestSupport::LogCapture::RingEndsWith("speed: 1.5000000;-2.0000000;0.0000000"));
    mass->EnableSpeedLog();
    mass->Step(0.01f);
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Info| speed: 1.5000000;-2.0000000;0.0000000"));
}

// Construction requires a target; a null target is refused.
TEST(MassTest, RefusesANullTarget) { EXPECT_THROW(Mass(nullptr, nullptr, 1.0f, 1.0f), Common::IllegalArgument); }

// Masses compares by pointer. Removing a drops only its first copy, leaving b then a, and a new
// mass built the same way is not found.
TEST(MassesTest, RemoveTakesTheFirstOccurrenceOfThatMass) {
    Body body;
    auto a = std::make_shared<Mass>(&body, nullptr, 1.0f, 1.0f);
    auto b = std::make_shared<Mass>(&body, nullptr, 1.0f, 1.0f);
    Masses masses;
    masses.Add(a);
    masses.Add(b);
    masses.Add(a);
    masses.Remove(a);
    ASSERT_EQ(masses.Count(), 2);
    EXPECT_EQ(masses.List()[0], b);
    EXPECT_EQ(masses.List()[1], a);
    masses.Remove(std::make_shared<Mass>(&body, nullptr, 1.0f, 1.0f));
    EXPECT_EQ(masses.Count(), 2);
    masses.Clear();
    EXPECT_FALSE(masses.Contains(a));
}

// The force on mass1 is stiffness × (distance − rest) toward mass2, and mass2 gets the opposite.
// So 3 × (4 − 2) = 6 and 3 × (1 − 2) = −3. At distance 0 there is no direction and no force.
TEST(SpringTest, ForceFollowsTheStretch) {
    struct Case {
        float distance;
        float expectedOnMass1;  // x component; mass1 at 0, mass2 at distance
    };
    // Stiffness 3, rest length 2.
    const std::vector<Case> cases = {
        {2.0f, 0.0f},   // at rest
        {4.0f, 6.0f},   // twice the rest length: k x rest toward mass2
        {1.0f, -3.0f},  // compressed: pushed away
        {0.0f, 0.0f},   // same place: no direction, no force
    };
    for (const auto& c : cases) {
        Body b1(Point3D(0.0f, 0.0f, 0.0f));
        Body b2(Point3D(c.distance, 0.0f, 0.0f));
        auto m1 = std::make_shared<Mass>(&b1, nullptr, 1.0f, 1.0f);
        auto m2 = std::make_shared<Mass>(&b2, nullptr, 1.0f, 1.0f);
        Spring spring(m1, m2, std::make_shared<SpringData>(3.0f, 2.0f, 0.5f));
        spring.Apply(0.01f);
        EXPECT_FLOAT_EQ(m1->Force().X(), c.expectedOnMass1) << c.distance;
        EXPECT_FLOAT_EQ(m2->Force().X(), -c.expectedOnMass1) << c.distance;
        EXPECT_EQ(m1->Force().Y(), 0.0f);
    }
}

// The damping force is damping × relative velocity, applied even at length 0. Here 0.5 × (3 − 1) =
// 1 acts against m1 and toward m2. The y velocities match, so y adds nothing.
TEST(SpringTest, DampingActsOnTheRelativeVelocity) {
    Body b1(Point3D(0.0f, 0.0f, 0.0f));
    Body b2(Point3D(0.0f, 0.0f, 0.0f));  // also applied at length 0
    auto m1 = std::make_shared<Mass>(&b1, nullptr, 1.0f, 1.0f);
    auto m2 = std::make_shared<Mass>(&b2, nullptr, 1.0f, 1.0f);
    m1->SetVelocity(Point3D(3.0f, 1.0f, 0.0f));
    m2->SetVelocity(Point3D(1.0f, 1.0f, 0.0f));
    Spring spring(m1, m2, std::make_shared<SpringData>(3.0f, 2.0f, 0.5f));
    spring.Apply(0.01f);
    ExpectPoint(m1->Force(), Point3D(-1.0f, 0.0f, 0.0f));
    ExpectPoint(m2->Force(), Point3D(1.0f, -0.0f, -0.0f));
}

// CreateSpring builds a spring without adding it, and AppendSpring adds it at the end. Spring(i)
// throws IllegalArgument for an index outside 0 to count − 1.
TEST(ThreadTest, ListOperations) {
    Body body;
    auto m1 = std::make_shared<Mass>(&body, nullptr, 1.0f, 1.0f);
    auto m2 = std::make_shared<Mass>(&body, nullptr, 1.0f, 1.0f);
    auto data = std::make_shared<SpringData>(1.0f, 1.0f, 0.0f);
    Thread thread;
    thread.AddSpring(m1, m2, data);
    auto loose = thread.CreateSpring(m2, m1, data);
    EXPECT_EQ(thread.SpringCount(), 1);
    thread.AppendSpring(loose);
    EXPECT_EQ(thread.Spring(1), loose);
    EXPECT_EQ(thread.Spring(0)->Mass1(), m1);
    thread.RemoveSpring(loose);
    EXPECT_EQ(thread.SpringCount(), 1);
    EXPECT_THROW(thread.Spring(1), Common::IllegalArgument);
    EXPECT_THROW(thread.Spring(-1), Common::IllegalArgument);
    thread.SetPoint(Point3D(1.0f, 2.0f, 3.0f));
    ExpectPoint(thread.Point(), Point3D(1.0f, 2.0f, 3.0f));
}

TEST(MassGravitiesTest, AttractionUsesHalfDistanceTimesThousandAtLeastOne) {
    struct Case {
        float distance;
        float r;
    };
    for (const Case c : {Case{0.001f, 1.0f}, Case{0.01f, 5.0f}, Case{0.0001f, 1.0f}, Case{1.0f, 500.0f}}) {
        MassGravities gravities;
        gravities.SetStrength(2.0f);
        Body b1(Point3D(0.0f, 0.0f, 0.0f));
        Body b2(Point3D(c.distance, 0.0f, 0.0f));
        auto m1 = std::make_shared<Mass>(&b1, nullptr, 3.0f, 1.0f);
        auto m2 = std::make_shared<Mass>(&b2, nullptr, 5.0f, 1.0f);
        gravities.AddMass(m1);
        gravities.AddMass(m2);
        gravities.Apply(0.01f);
        const float magnitude = MassGravities::G * 3.0f * 5.0f / (c.r * c.r * 2.0f);
        EXPECT_FLOAT_EQ(m1->Force().X(), magnitude) << c.distance;
        EXPECT_FLOAT_EQ(m2->Force().X(), -magnitude) << c.distance;
    }
}

// In constant mode each pair adds G × m1 × m2 / 20 toward the other at any distance. The only
// exception is a pair at the same point, which has no direction. So m2 collects both pulls.
TEST(MassGravitiesTest, ConstantModeIgnoresDistanceAndEveryPairCounts) {
    MassGravities gravities;
    gravities.SetConstantMode(true);
    EXPECT_TRUE(gravities.IsConstantMode());
    Body b1(Point3D(0.0f, 0.0f, 0.0f));
    Body b2(Point3D(100.0f, 0.0f, 0.0f));
    Body b3(Point3D(0.0f, 0.0f, 0.0f));  // on top of the first: that pair adds nothing
    auto m1 = std::make_shared<Mass>(&b1, nullptr, 1.0f, 1.0f);
    auto m2 = std::make_shared<Mass>(&b2, nullptr, 2.0f, 1.0f);
    auto m3 = std::make_shared<Mass>(&b3, nullptr, 1.0f, 1.0f);
    gravities.AddMass(m1);
    gravities.AddMass(m2);
    gravities.AddMass(m3);
    gravities.Apply(0.01f);
    const float pull = MassGravities::G * 1.0f * 2.0f / 20.0f;
    EXPECT_FLOAT_EQ(m1->Force().X(), pull);
    EXPECT_FLOAT_EQ(m3->Force().X(), pull);
    EXPECT_FLOAT_EQ(m2->Force().X(), -2.0f * pull);
}

// Zero, negative and NaN values are refused, and the default of 1 stays.
TEST(MassGravitiesTest, StrengthMustBeGreaterThanZero) {
    MassGravities gravities;
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_THROW(gravities.SetStrength(bad), Common::IllegalArgument) << bad;
    }
    EXPECT_EQ(gravities.Strength(), 1.0f);
    gravities.SetStrength(0.5f);
    EXPECT_EQ(gravities.Strength(), 0.5f);
}

// While it runs on a started AnimationManager, the mover adds its force every sub-step. A force of
// 1 over 2 steps gives velocity 2, and a force of 3 in y gives 6. After Stop the velocity stays,
// because the world has no damping.
TEST(MassMoverTest, PushesItsMassOnEveryStepWhileRunning) {
    World world = QuietWorld();
    world.SetSubSteps(2);
    Body body;
    auto mass = world.CreateMass(&body, 1.0f);
    AnimationManager clock;
    clock.Start();
    auto mover = std::make_shared<MassMover>(mass, Point3D(1.0f, 0.0f, 0.0f));
    mover->Start(&clock);
    world.Update(20, false);
    EXPECT_EQ(mass->Velocity().X(), 2.0f);
    mover->SetForce(Point3D(0.0f, 3.0f, 0.0f));
    world.Update(20, false);
    EXPECT_EQ(mass->Velocity().Y(), 6.0f);
    mover->Stop();
    world.Update(20, false);
    ExpectPoint(mass->Velocity(), Point3D(2.0f, 6.0f, 0.0f));
    EXPECT_THROW(MassMover(nullptr, Point3D(0.0f, 0.0f, 0.0f)), Common::IllegalArgument);
}
