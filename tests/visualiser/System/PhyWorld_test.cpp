/*
 * Exercises the rope physics of the visual: a PhyWorld places 46 PhyMass objects in a GameEngine2D
 * World and links them with a rope of springs, a blast point and an optional closing spring, while
 * one shared PhyData holds the tuning vectors that every mass and spring reads. Each PhyMass adds
 * its home pull, its band push toward a destination, and its border and NaN checks to the forces
 * of its engine mass. SingleMass puts one mass in a world of its own and is checked right after a
 * single call. Physics builds the full rope, switched on by setting homes, then destinations, then
 * ResetMasses, and driven by Tick, which applies the spectrum before advancing the world by 30 ms.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Physics/Mass.h"
#include "GameEngine2D/Physics/Spring.h"
#include "GameEngine2D/Physics/SpringData.h"
#include "GameEngine2D/Physics/Thread.h"
#include "GameEngine2D/Physics/World.h"
#include "support/TestSupport.h"
#include "visualiser/System/PhyData.h"
#include "visualiser/System/PhyMass.h"
#include "visualiser/System/PhyWorld.h"

using Common::Point2D;
using Common::Point3D;
using Common::Vector3;
using GameEngine2D::World;
using namespace Vistrel;

namespace {

// Used as a position coordinate and as a fix-dot index to reach the not-a-number branches.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Every Physics set-up and the construction test share this world; the construction test expects
// PhyWorld to change it to three sub-steps with neither damping nor gravity.
std::shared_ptr<World> SceneWorld() { return std::make_shared<World>(Point3D(0.0f, 0.0f, 0.0f), 0.002f); }

// With the default tolerance of zero, EXPECT_NEAR demands exact equality, so only calls that pass
// a tolerance allow rounding from stepping.
void ExpectXY(const Point3D& actual, float x, float y, float tolerance = 0.0f) {
    EXPECT_NEAR(actual.X(), x, tolerance);
    EXPECT_NEAR(actual.Y(), y, tolerance);
}

// One band value per mass; ApplySpectrum throws IllegalArgument when given 45 values instead.
std::vector<float> Bands(float value = 0.0f) { return std::vector<float>(PhyWorld::MassCount, value); }

// One mass of its own in a quiet world, active.
struct SingleMass {
    // A world of its own, so a Step or Update moves only this mass and the checked force holds
    // only what the call under test added.
    std::shared_ptr<World> world = std::make_shared<World>(Point3D(0.0f, 0.0f, 0.0f), 0.0f);
    std::shared_ptr<PhyData> data = std::make_shared<PhyData>();
    std::shared_ptr<PhyMass> mass;

    // The default (50, 50) lies inside the 0..100 border that CheckNode keeps, so no clamping
    // interferes.
    explicit SingleMass(Point3D position = Point3D(50.0f, 50.0f, 0.0f)) {
        mass = std::make_shared<PhyMass>("m", position, world, data);
    }
    // Reads the force accumulated on the engine mass; it starts at zero, as the case with no
    // direction shows.
    Point3D Force() const { return mass->GetMass()->Force(); }
};

// A world of 46 masses switched on as the visual does.
struct Physics {
    std::shared_ptr<World> world = SceneWorld();
    PhyWorld phy{world};

    // Reference into the vector that phy keeps, so changes through it act on the very masses the
    // world steps.
    PhyMass& Mass(int i) { return *(*phy.GetMasses())[i]; }
    void PlaceAll(float x, float y) {
        for (auto& m : *phy.GetMasses()) m->SetPosition(Point3D(x, y, 0.0f));
    }
    // Order as the visual switches on: homes and destinations are stored first, then ResetMasses
    // activates every mass, clears its velocity and force while leaving its position, and turns
    // the rope off.
    void SwitchOn(const std::vector<Vector3>& homes, const std::vector<Vector3>& destinations) {
        phy.SetHomePositions(homes);
        phy.SetDestinations(destinations);
        phy.ResetMasses();
    }
    // One clock tick and one frame of 30 ms.
    void Tick(const std::vector<float>& bands) {
        phy.ApplySpectrum(bands);
        world->Update(30, false);
    }
};

// Same point for all 46 masses, used for homes or destinations.
std::vector<Vector3> All(float x, float y) { return std::vector<Vector3>(PhyWorld::MassCount, Vector3(x, y, 0.0f)); }

}  // namespace

TEST(PhyWorld, ConstructionBuildsAnInactiveRopeOfFortySixMasses) {
    TestSupport::LogCapture log;
    // Logging must be on for the constructor's message to reach the capture.
    Common::MyLog::ShowLog = true;
    auto world = SceneWorld();
    PhyWorld phy(world);

    EXPECT_TRUE(log.PrintedEndsWith("Creating PhyWorld"));
    EXPECT_EQ(world->SubSteps(), 3);
    EXPECT_FALSE(world->HasDamping());
    EXPECT_FALSE(world->HasGravity());
    // Both PhyWorld's own list and the world hold the 46 masses; each starts hidden, inactive, at
    // the origin, with mass 1 and radius 0.
    ASSERT_EQ(phy.GetMasses()->size(), 46u);
    EXPECT_EQ(world->GetMasses().Count(), 46);
    for (int i = 0; i < 46; ++i) {
        const auto& m = (*phy.GetMasses())[i];
        EXPECT_EQ(m->Name(), "mass_" + std::to_string(i));
        EXPECT_FALSE(m->IsVisible());
        EXPECT_FALSE(m->GetMass()->IsActive());
        ExpectXY(m->Position(), 0.0f, 0.0f);
        EXPECT_EQ(m->GetMass()->MassValue(), 1.0f);
        EXPECT_EQ(m->GetRadius(), 0.0f);
    }
    // 45 springs join neighbours, spring 0 starting at mass 0 and spring 44 ending at mass 45;
    // rope, blast point and closing spring all start off.
    ASSERT_EQ(phy.GetRope()->SpringCount(), 45);
    EXPECT_EQ(phy.GetRope()->Spring(0)->Mass1(), phy.GetMasses()->at(0)->GetMass());
    EXPECT_EQ(phy.GetRope()->Spring(44)->Mass2(), phy.GetMasses()->at(45)->GetMass());
    EXPECT_FALSE(phy.GetRope()->IsEnabled());
    EXPECT_FALSE(phy.GetBlastPoint()->IsEnabled());
    EXPECT_EQ(phy.GetClosingSpring(), nullptr);
    // A null world is refused at construction.
    EXPECT_THROW(PhyWorld(nullptr), Common::IllegalArgument);
}

TEST(PhyWorld, DataDefaultsAndSharedSpringValues) {
    PhyData data;
    // Each default vector is compared component by component; GetUsePhysic and GetMiscSettings
    // start at zero.
    const std::vector<std::pair<Vector3, Vector3>> cases = {
        {data.GetMass(), Vector3(1.0f, 0.0f, 0.05f)},       {data.GetForceToPos(), Vector3(0.0f, 0.0f, 1.0f)},
        {data.GetForceToDest(), Vector3(0.0f, 0.0f, 1.0f)}, {data.GetFixDot(), Vector3(0.0f, 0.0f, -1.0f)},
        {data.GetThreadValues(), Vector3(1.0f, 0.05f, 0.2f)}, {data.GetUsePhysic(), Vector3(0.0f, 0.0f, 0.0f)},
        {data.GetMiscSettings(), Vector3(0.0f, 0.0f, 0.0f)},
    };
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual.x, expected.x);
        EXPECT_EQ(actual.y, expected.y);
        EXPECT_EQ(actual.z, expected.z);
    }
    // The spring data is one shared object: SetThreadValues writes into it in place, x as
    // stiffness, y as rest length and z as damping, so every spring holding the pointer sees the
    // change.
    const auto shared = data.GetSpringData();
    data.SetThreadValues(Vector3(3.0f, 0.5f, 0.25f));
    EXPECT_EQ(data.GetSpringData(), shared);
    EXPECT_EQ(shared->stiffness, 3.0f);
    EXPECT_EQ(shared->restLength, 0.5f);
    EXPECT_EQ(shared->damping, 0.25f);
}

// AddPull(d, s, c, p) adds d * p * s plus the unit direction of d times c * s, and nothing when
// both components of d are below 0.01. For d = (3, 4), s = 2, c = 5, p = 0 the unit direction
// (0.6, 0.8) times 10 gives (6, 8); with s = 1, c = 5, p = 1 the parts (3, 4) and (3, 4) give the
// same (6, 8).
TEST(PhyMass, PullDirectionsThresholdsAndScales) {
    struct Case {
        Point2D d;
        float s, c, p;
        float fx, fy;
    };
    const std::vector<Case> cases = {
        {{0.0f, 0.0f}, 1, 1, 1, 0, 0},          // no direction
        {{0.009f, -0.009f}, 1, 1, 1, 0, 0},     // within 0.01 on both axes
        {{0.01f, 0.0f}, 1, 0, 1, 0.01f, 0},     // 0.01 on one axis pulls
        {{0.0f, -0.01f}, 1, 0, 1, 0, -0.01f},
        {{10.0f, 0.0f}, 0, 1, 1, 0, 0},         // no strength
        {{10.0f, 0.0f}, 0.5f, 0, 2, 10, 0},     // proportional: d * p * s
        {{3.0f, 4.0f}, 2, 5, 0, 6, 8},          // constant: direction * c * s
        {{3.0f, 4.0f}, 1, 5, 1, 6, 8},          // both add up
        {{3.0f, 4.0f}, -1, 0, 1, -3, -4},       // negative strength turns it round
    };
    for (const auto& c : cases) {
        SingleMass m;
        m.mass->AddPull(c.d, c.s, c.c, c.p);
        SCOPED_TRACE(std::to_string(c.d.x) + "," + std::to_string(c.d.y));
        EXPECT_NEAR(m.Force().X(), c.fx, 1e-6f);
        EXPECT_NEAR(m.Force().Y(), c.fy, 1e-6f);
        EXPECT_EQ(m.Force().Z(), 0.0f);
    }
}

// ForceToPos drives the home pull with x as the constant factor and y as the proportional factor:
// from (50, 50) to home (60, 50) with factor 1 the force is (10, 0). With a step of 0.01 on mass
// 1, the velocity then equals the force.
TEST(PhyMass, HomePullActsInEverySubStep) {
    SingleMass m(Point3D(50.0f, 50.0f, 0.0f));
    m.mass->SetHome(Point2D(60.0f, 50.0f));
    m.data->SetForceToPos(Vector3(0.0f, 1.0f, 0.0f));
    m.mass->GetMass()->Step(0.01f);
    // Force (10, 0) on mass 1: velocity 10, moved by 0.1.
    ExpectXY(m.mass->Position(), 50.1f, 50.0f, 1e-5f);
    ExpectXY(m.mass->GetMass()->Velocity(), 10.0f, 0.0f, 1e-5f);

    // A constant pull is the same size far away and near.
    SingleMass far(Point3D(0.0f, 0.0f, 0.0f));
    far.mass->SetHome(Point2D(0.0f, 80.0f));
    far.data->SetForceToPos(Vector3(2.0f, 0.0f, 0.0f));
    far.mass->GetMass()->Step(0.01f);
    // Distance 80 still yields velocity 2, the constant factor alone.
    ExpectXY(far.mass->GetMass()->Velocity(), 0.0f, 2.0f, 1e-6f);

    // At home nothing pulls.
    SingleMass home(Point3D(50.0f, 50.0f, 0.0f));
    // No SetHome here: the mass stays put only because the default home coincides with its start
    // at (50, 50).
    home.data->SetForceToPos(Vector3(2.0f, 1.0f, 0.0f));
    home.mass->GetMass()->Step(0.01f);
    ExpectXY(home.mass->Position(), 50.0f, 50.0f);
}

// ForceToDest y is the push spring and z the limit, and the band value v scales the push. From x =
// 25 the push is (30 - 25) * 2 * 0.5 = 5; from x = 5, behind home, it is (30 - 5) * 2 * 1 = 50.
// Past the destination the push reverses to -5 unless the limit is exactly 1, which drops it to 0.
TEST(PhyMass, BandPushTowardDestinationAndItsLimit) {
    struct Case {
        const char* what;
        Point3D position;
        float limit;
        float v;
        float fx;
    };
    // Home (10, 10), destination (30, 10), push spring 2: force = (dest - x) * 2 * v.
    const std::vector<Case> cases = {
        {"at home", {10, 10, 0}, 1, 0.5f, 20},
        {"on the way", {25, 10, 0}, 1, 0.5f, 5},
        {"passed the destination, limited", {35, 10, 0}, 1, 0.5f, 0},
        {"passed the destination, not limited", {35, 10, 0}, 0, 0.5f, -5},
        {"limit must be exactly 1", {35, 10, 0}, 0.999f, 0.5f, -5},
        {"behind home keeps the push", {5, 10, 0}, 1, 1.0f, 50},
        {"silent band", {10, 10, 0}, 1, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SingleMass m(c.position);
        m.mass->SetHome(Point2D(10.0f, 10.0f));
        m.mass->SetDestination(Point2D(30.0f, 10.0f));
        m.data->SetForceToDest(Vector3(0.0f, 2.0f, c.limit));
        m.mass->ApplySpecEffect(c.v);
        EXPECT_NEAR(m.Force().X(), c.fx, 1e-5f);
        EXPECT_EQ(m.Force().Y(), 0.0f);
    }
}

// The results match x + y * band for the SetMass vector: 1 + 2 * 0.5 = 2 and 1 - 2 * 0.5 = 0.
TEST(PhyMass, BandSetsTheMassValue) {
    SingleMass m;
    m.data->SetMass(Vector3(1.0f, 2.0f, 0.05f));
    m.mass->ApplySpecEffect(0.5f);
    EXPECT_EQ(m.mass->GetMass()->MassValue(), 2.0f);
    m.data->SetMass(Vector3(1.0f, -2.0f, 0.05f));
    m.mass->ApplySpecEffect(0.5f);
    EXPECT_EQ(m.mass->GetMass()->MassValue(), 0.0f);
}

// The home-to-destination vector is destination minus home, here (3, 4) with length 5, and it
// follows later moves of the home: once the two coincide the length is 0.
TEST(PhyMass, HomeAndDestinationKeepTheirDistance) {
    SingleMass m;
    m.mass->SetHome(Point2D(10.0f, 10.0f));
    m.mass->SetDestination(Point2D(13.0f, 14.0f));
    EXPECT_EQ(m.mass->GetHomeToDest().x, 3.0f);
    EXPECT_EQ(m.mass->GetHomeToDest().y, 4.0f);
    EXPECT_EQ(m.mass->GetHomeToDestLength(), 5.0f);
    m.mass->SetHome(Point2D(13.0f, 14.0f));
    EXPECT_EQ(m.mass->GetHomeToDestLength(), 0.0f);
}

// CheckNode keeps the mass inside 0..100 on both axes by clamping a coordinate that lies outside
// to the edge. In these cases both coordinates are out, and the velocity ends reversed and scaled
// by the absorb factor from MiscSettings y, so (3, 4) at 0.5 becomes (-1.5, -2). Positions on the
// edge count as inside and keep their velocity.
TEST(PhyMass, BorderClampsAndAbsorbs) {
    struct Case {
        Point3D position;
        Point3D velocity;
        float absorb;
        float x, y, vx, vy;
    };
    const std::vector<Case> cases = {
        {{120, -5, 0}, {3, 4, 0}, 0.5f, 100, 0, -1.5f, -2},
        {{120, -5, 0}, {3, 4, 0}, 0.0f, 100, 0, 0, 0},  // stops at the border
        {{-1, 101, 0}, {3, 4, 0}, 1.0f, 0, 100, -3, -4}, // bounces at full speed
        {{50, 100, 0}, {3, 4, 0}, 0.5f, 50, 100, 3, 4},  // on the border is inside
        {{0, 0, 0}, {3, 4, 0}, 0.5f, 0, 0, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position.ToString(";", 1));
        SingleMass m(c.position);
        m.data->SetMiscSettings(Vector3(0.0f, c.absorb, 0.0f));
        m.mass->GetMass()->SetVelocity(c.velocity);
        m.mass->CheckNode();
        ExpectXY(m.mass->Position(), c.x, c.y);
        EXPECT_FLOAT_EQ(m.mass->GetMass()->Velocity().X(), c.vx);
        EXPECT_FLOAT_EQ(m.mass->GetMass()->Velocity().Y(), c.vy);
    }
}

// Each of the three entry points, CheckNode, ApplySpecEffect and a step of the engine mass, puts a
// mass whose x or y is NaN back at its home with zero velocity and logs the path that noticed it.
TEST(PhyMass, PositionsThatAreNotNumbersResetToHome) {
    struct Case {
        Point3D position;
        const char* cause;
    };
    const std::vector<Case> cases = {{{NaN, 5, 0}, "CheckNode"},
                                     {{5, NaN, 0}, "CheckNode"},
                                     {{NaN, 5, 0}, "ApplySpecEffect"},
                                     {{5, NaN, 0}, "ApplySpecEffect"},
                                     {{NaN, 5, 0}, "UpdateMassPhysics"},
                                     {{5, NaN, 0}, "UpdateMassPhysics"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        TestSupport::LogCapture log;
        SingleMass m(c.position);
        m.mass->SetHome(Point2D(20.0f, 30.0f));
        m.mass->GetMass()->SetVelocity(Point3D(5.0f, 5.0f, 0.0f));
        // Copied to a string so the comparisons below test content, not pointer identity.
        const std::string cause = c.cause;
        if (cause == "CheckNode") m.mass->CheckNode();
        if (cause == "ApplySpecEffect") m.mass->ApplySpecEffect(0.0f);
        if (cause == "UpdateMassPhysics") m.mass->GetMass()->Step(0.01f);
        ExpectXY(m.mass->Position(), 20.0f, 30.0f);
        ExpectXY(m.mass->GetMass()->Velocity(), 0.0f, 0.0f);
        EXPECT_TRUE(log.PrintedEndsWith("resetting Mass m due to position.nan " + cause));
    }
}

// SetVisible(false) also makes the engine mass inactive, so the world skips it; once visible
// again, velocity 100 over a 30 ms frame moves it by 3, from 10 to 13.
TEST(PhyMass, HiddenMassIsNotStepped) {
    SingleMass m(Point3D(10.0f, 10.0f, 0.0f));
    m.mass->GetMass()->SetVelocity(Point3D(100.0f, 0.0f, 0.0f));
    m.mass->SetVisible(false);
    EXPECT_FALSE(m.mass->GetMass()->IsActive());
    m.world->Update(30, false);
    ExpectXY(m.mass->Position(), 10.0f, 10.0f);
    m.mass->SetVisible(true);
    m.world->Update(30, false);
    ExpectXY(m.mass->Position(), 13.0f, 10.0f, 1e-4f);
}

// Destroying the PhyMass removes its mass from the world, and the following update runs without
// it; a null world or null data is refused.
TEST(PhyMass, LeavesTheWorldWhenItGoesAway) {
    auto world = SceneWorld();
    auto data = std::make_shared<PhyData>();
    auto mass = std::make_shared<PhyMass>("m", Point3D(0.0f, 0.0f, 0.0f), world, data);
    EXPECT_EQ(world->GetMasses().Count(), 1);
    mass.reset();
    EXPECT_EQ(world->GetMasses().Count(), 0);
    world->Update(30, false);
    EXPECT_THROW(PhyMass("m", Point3D(0, 0, 0), nullptr, data), Common::IllegalArgument);
    EXPECT_THROW(PhyMass("m", Point3D(0, 0, 0), world, nullptr), Common::IllegalArgument);
}

TEST(PhyWorld, SwitchingOnActivatesAndStopsTheMassesWhereTheyAre) {
    Physics p;
    p.PlaceAll(5.0f, 6.0f);
    p.Mass(3).GetMass()->SetVelocity(Point3D(1.0f, 1.0f, 0.0f));
    p.Mass(3).GetMass()->SetForce(Point3D(1.0f, 1.0f, 0.0f));
    p.phy.GetRope()->SetEnabled(true);
    p.SwitchOn(All(20.0f, 30.0f), All(40.0f, 50.0f));
    for (int i = 0; i < 46; ++i) {
        EXPECT_TRUE(p.Mass(i).GetMass()->IsActive());
        ExpectXY(p.Mass(i).Position(), 5.0f, 6.0f);
        EXPECT_EQ(p.Mass(i).GetHome().x, 20.0f);
        EXPECT_EQ(p.Mass(i).GetDestination().y, 50.0f);
    }
    // Only mass 3 had motion and force, and both are cleared while the shared position (5, 6)
    // stays.
    ExpectXY(p.Mass(3).GetMass()->Velocity(), 0.0f, 0.0f);
    ExpectXY(p.Mass(3).GetMass()->Force(), 0.0f, 0.0f);
    // ResetMasses turns off the rope that was enabled just before.
    EXPECT_FALSE(p.phy.GetRope()->IsEnabled());
}

// Arrays of 45 are refused for homes, destinations and bands alike; the failed call leaves the
// previous home, whose x is 50, in place.
TEST(PhyWorld, ShortArraysAreRefused) {
    Physics p;
    const std::vector<Vector3> short45(45, Vector3(1.0f, 1.0f, 0.0f));
    EXPECT_THROW(p.phy.SetHomePositions(short45), Common::IllegalArgument);
    EXPECT_THROW(p.phy.SetDestinations(short45), Common::IllegalArgument);
    EXPECT_THROW(p.phy.ApplySpectrum(std::vector<float>(45, 0.0f)), Common::IllegalArgument);
    EXPECT_EQ(p.Mass(0).GetHome().x, 50.0f);
}

// Band 3 moves only mass 3: (90 - 10) * 1 * 0.5 = 40 along x, while its neighbour with band 0 gets
// nothing. The z of the mass settings becomes the world damping, 0.25 here, and a zero z switches
// damping off.
TEST(PhyWorld, BandsPushTheirOwnMassesAndFrictionComesFromTheMassSettings) {
    Physics p;
    p.SwitchOn(All(10.0f, 50.0f), All(90.0f, 50.0f));
    p.PlaceAll(10.0f, 50.0f);
    auto data = p.phy.GetPhyData();
    data->SetForceToDest(Vector3(0.0f, 1.0f, 1.0f));
    data->SetMass(Vector3(1.0f, 0.0f, 0.25f));
    auto bands = Bands();
    bands[3] = 0.5f;
    p.phy.ApplySpectrum(bands);
    EXPECT_EQ(p.world->Damping(), 0.25f);
    ExpectXY(p.Mass(3).GetMass()->Force(), 40.0f, 0.0f, 1e-5f);
    ExpectXY(p.Mass(2).GetMass()->Force(), 0.0f, 0.0f);
    data->SetMass(Vector3(1.0f, 0.0f, 0.0f));
    p.phy.ApplySpectrum(Bands());
    EXPECT_FALSE(p.world->HasDamping());
}

// Home pull and band push both use factor 1 and the rope is off, so each dot moves on its own.
// With home 20 and destination 80 the balance 3 (20 - x) = x - 80 gives x = 35; with silent bands
// only the home pull remains, and the dots return to 20.
TEST(PhyWorld, LoudBandsDriveDotsTowardTheDestinationAndSilenceBringsThemHome) {
    Physics p;
    auto data = p.phy.GetPhyData();
    data->SetForceToPos(Vector3(0.0f, 1.0f, 0.0f));
    data->SetForceToDest(Vector3(0.0f, 1.0f, 0.0f));
    data->SetThreadValues(Vector3(0.0f, 0.05f, 0.0f));  // no rope
    p.SwitchOn(All(20.0f, 50.0f), All(80.0f, 50.0f));
    p.PlaceAll(20.0f, 50.0f);
    // The home pull acts in each of the 3 sub-steps, the band push once per
    // tick: at band 1 the dots settle where 3 (home - x) = x - dest.
    for (int t = 0; t < 300; ++t) p.Tick(Bands(1.0f));
    for (int i = 0; i < 46; ++i) ExpectXY(p.Mass(i).Position(), 35.0f, 50.0f, 0.5f);
    for (int t = 0; t < 300; ++t) p.Tick(Bands(0.0f));
    for (int i = 0; i < 46; ++i) ExpectXY(p.Mass(i).Position(), 20.0f, 50.0f, 0.5f);
}

// FixDot x and y give the pin position and z the index of the pinned dot, truncated. With the rope
// off the neighbours move freely: at velocity 100 they pass 12 in one tick, while dot 5 stays at
// (30, 40) with zero velocity.
TEST(PhyWorld, FixDotPinsOneMassInEverySubStep) {
    Physics p;
    p.SwitchOn(All(50.0f, 50.0f), All(50.0f, 50.0f));
    p.PlaceAll(10.0f, 10.0f);
    for (auto& m : *p.phy.GetMasses()) m->GetMass()->SetVelocity(Point3D(100.0f, 0.0f, 0.0f));
    auto data = p.phy.GetPhyData();
    data->SetThreadValues(Vector3(0.0f, 0.05f, 0.0f));

    data->SetFixDot(Vector3(30.0f, 40.0f, 5.7f));  // truncated to dot 5
    p.Tick(Bands());
    ExpectXY(p.Mass(5).Position(), 30.0f, 40.0f);
    ExpectXY(p.Mass(5).GetMass()->Velocity(), 0.0f, 0.0f);
    EXPECT_GT(p.Mass(4).Position().X(), 12.0f);
    EXPECT_GT(p.Mass(6).Position().X(), 12.0f);

    // An index of 6 pins dot 6 and frees dot 5, which moves on from (30, 40).
    data->SetFixDot(Vector3(30.0f, 40.0f, 6.0f));
    p.Mass(5).GetMass()->SetVelocity(Point3D(100.0f, 0.0f, 0.0f));
    p.Tick(Bands());
    EXPECT_GT(p.Mass(5).Position().X(), 32.0f);  // released
    ExpectXY(p.Mass(6).Position(), 30.0f, 40.0f);

    // Indices below 0, at or above 46, or NaN pin no dot.
    for (const float none : {-1.0f, 46.0f, NaN}) {
        data->SetFixDot(Vector3(30.0f, 40.0f, none));
        p.phy.ApplySpectrum(Bands());
        for (int i = 0; i < 46; ++i) EXPECT_FALSE(p.Mass(i).GetFixedPosition().has_value());
    }
}

// ApplySpectrum enables the rope when stiffness (x) or damping (z) is non-zero; the rest length
// alone does not.
TEST(PhyWorld, RopeIsSwitchedByItsValuesAtTheNextTick) {
    Physics p;
    auto data = p.phy.GetPhyData();
    p.SwitchOn(All(50.0f, 50.0f), All(50.0f, 50.0f));
    struct Case {
        Vector3 values;
        bool on;
    };
    const std::vector<Case> cases = {{{0.0f, 0.05f, 0.0f}, false},
                                     {{0.0f, 0.05f, 0.1f}, true},
                                     {{0.5f, 0.05f, 0.0f}, true},
                                     {{1.0f, 0.05f, 0.2f}, true}};
    for (const auto& c : cases) {
        data->SetThreadValues(c.values);
        p.phy.ApplySpectrum(Bands());
        EXPECT_EQ(p.phy.GetRope()->IsEnabled(), c.on);
    }
    // Every spring reads the shared values.
    p.PlaceAll(0.0f, 0.0f);
    // Mass 0 at x = 10 and mass 1 at 0 stretch spring 0 to length 10, so with rest length 0.05 the
    // force on mass 0 is -(10 - 0.05) * k; both k values act without rebuilding the rope.
    p.Mass(0).SetPosition(Point3D(10.0f, 0.0f, 0.0f));
    for (const float k : {2.0f, 3.0f}) {
        data->SetThreadValues(Vector3(k, 0.05f, 0.0f));
        p.Mass(0).GetMass()->SetForce(Point3D(0.0f, 0.0f, 0.0f));
        p.phy.GetRope()->Apply(0.01f);
        EXPECT_NEAR(p.Mass(0).GetMass()->Force().X(), -(10.0f - 0.05f) * k, 1e-4f);
    }
}

// A value of 1 appends a spring from mass 0 to mass 45 as the rope's last spring, and a second
// call adds nothing. A value of 0.999 removes it again, and a further 0 leaves the count at 45.
TEST(PhyWorld, ClosingSpringIsAddedOnceAndRemovedAgain) {
    Physics p;
    const auto rope = p.phy.GetRope();
    p.phy.SetConnectThreadEnd(1.0f);
    p.phy.SetConnectThreadEnd(1.0f);
    ASSERT_EQ(rope->SpringCount(), 46);
    const auto closing = p.phy.GetClosingSpring();
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(rope->Spring(45), closing);
    EXPECT_EQ(closing->Mass1(), p.Mass(0).GetMass());
    EXPECT_EQ(closing->Mass2(), p.Mass(45).GetMass());
    p.phy.SetConnectThreadEnd(0.999f);
    EXPECT_EQ(rope->SpringCount(), 45);
    EXPECT_EQ(p.phy.GetClosingSpring(), nullptr);
    p.phy.SetConnectThreadEnd(0.0f);
    EXPECT_EQ(rope->SpringCount(), 45);
}

// The blast vector holds the point in x and y and the force in z, and a force of 0 disables it.
// Each mass within 20 of the point gets (20 - r) * force pointing away from the point: at r = 10
// that is (20 - 10) * 2 = 20, and at r = 5 below the point it is 15 * 2 = 30 along -y.
TEST(PhyWorld, BlastPointPushesNearMassesAway) {
    Physics p;
    const auto blast = p.phy.GetBlastPoint();
    blast->SetBlast(Vector3(50.0f, 50.0f, 0.0f));
    EXPECT_FALSE(blast->IsEnabled());
    blast->SetBlast(Vector3(40.0f, 50.0f, 2.0f));
    EXPECT_TRUE(blast->IsEnabled());
    EXPECT_EQ(blast->GetBlast().z, 2.0f);
    EXPECT_EQ(blast->GetPoint().x, 40.0f);

    struct Case {
        Point3D position;
        float fx, fy;
    };
    const std::vector<Case> cases = {
        {{50, 50, 0}, 20, 0},       // r 10: (20 - 10) * 2 away from the point
        {{40, 45, 0}, 0, -30},      // r 5
        {{60, 50, 0}, 0, 0},        // r 20 is out of reach
        {{40, 50, 0}, 0, 0},        // on the point: no direction, left alone
        {{NaN, 50, 0}, 0, 0},       // repaired by the mass itself
    };
    for (std::size_t i = 0; i < cases.size(); ++i) p.Mass(i).SetPosition(cases[i].position);
    for (std::size_t i = cases.size(); i < 46; ++i) p.Mass(i).SetPosition(Point3D(95.0f, 95.0f, 0.0f));
    blast->Apply(0.01f);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Point3D f = p.Mass(i).GetMass()->Force();
        EXPECT_NEAR(f.X(), cases[i].fx, 1e-4f);
        EXPECT_NEAR(f.Y(), cases[i].fy, 1e-4f);
        // The NaN position is repaired by the mass, so no NaN reaches the force.
        EXPECT_FALSE(std::isnan(f.X()));
    }
    // A negative force pulls toward the point.
    p.Mass(0).GetMass()->SetForce(Point3D(0.0f, 0.0f, 0.0f));
    // A force of -2 reverses the push on mass 0 to -20, toward the point.
    blast->SetBlast(Vector3(40.0f, 50.0f, -2.0f));
    blast->Apply(0.01f);
    EXPECT_NEAR(p.Mass(0).GetMass()->Force().X(), -20.0f, 1e-4f);
}

// The blast is also applied inside the world update: the mass 5 left of the point moves further
// left, the one exactly on it has no direction and stays, and those at (95, 95) are out of reach.
// With the rope off the masses don't pull each other.
TEST(PhyWorld, BlastPointRunsInTheWorldStep) {
    Physics p;
    p.phy.GetPhyData()->SetThreadValues(Vector3(0.0f, 0.05f, 0.0f));  // no rope
    p.SwitchOn(All(50.0f, 50.0f), All(50.0f, 50.0f));
    p.PlaceAll(95.0f, 95.0f);
    p.Mass(0).SetPosition(Point3D(50.0f, 50.0f, 0.0f));  // exactly on it
    p.Mass(1).SetPosition(Point3D(45.0f, 50.0f, 0.0f));
    p.phy.GetBlastPoint()->SetBlast(Vector3(50.0f, 50.0f, 1.0f));
    p.Tick(Bands());
    ExpectXY(p.Mass(0).Position(), 50.0f, 50.0f);
    EXPECT_LT(p.Mass(1).Position().X(), 45.0f);
    ExpectXY(p.Mass(2).Position(), 95.0f, 95.0f, 1e-4f);
}
