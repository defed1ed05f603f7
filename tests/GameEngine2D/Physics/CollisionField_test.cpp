/*
 * Tests CollisionField, which gives each registered mass an entry with a radius. When that mass
 * steps, its entry measures the distances to the other entries, reports sphere hits and reverses
 * the velocity on contact with a visible node box. The Field helper pairs a World without gravity
 * or damping with a field. Masses are created from EmptyNode targets and then added to the field.
 * The cases cover box bounces, sphere hits, distance queries, and entries that outlive the other's
 * target or their field.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Point3D.h"
#include "GameEngine2D/Physics/CollisionField.h"
#include "GameEngine2D/Physics/Mass.h"
#include "GameEngine2D/Physics/World.h"
#include "GameEngine2D/Scene/EmptyNode.h"

using namespace GameEngine2D;
using Common::Point3D;

namespace {

std::shared_ptr<EmptyNode> MakeNode(const std::string& name, Point3D position, Point3D size) {
    return std::make_shared<EmptyNode>(name, position, size);
}

// Zero gravity and zero damping, so a step moves a mass by exactly velocity times step length.
struct Field {
    Field() : world(Point3D(0, 0, 0), 0.0f) {}
    std::shared_ptr<Mass> AddMass(const std::shared_ptr<EmptyNode>& node) { return world.CreateMass(node.get(), 1.0f); }

    World world;
    CollisionField field;
};

}  // namespace

// The wall box reaches 15..25 on x. Moving from 10 at 5 would land on 15, which counts as inside,
// so the velocity flips before the move and the ball ends at 5. With the wall hidden, the same
// step reaches 15 unopposed.
TEST(CollisionFieldTest, MassBouncesOffVisibleNodeBoxOnly) {
    Field f;
    auto wall = MakeNode("wall", Point3D(20, 0, 0), Point3D(10, 10, 10));  // box 15..25
    auto ball = MakeNode("ball", Point3D(10, 0, 0), Point3D(0, 0, 0));
    auto mass = f.AddMass(ball);
    f.field.AddNode(wall);  // registered before and after masses alike
    f.field.AddMass(mass, 1.0f);

    mass->SetVelocity(Point3D(5, 0, 0));
    mass->Step(1.0f);  // to 15: on the face, inside
    EXPECT_FLOAT_EQ(mass->Velocity().X(), -5.0f);
    EXPECT_FLOAT_EQ(ball->Position().X(), 5.0f);  // reversed before the move

    wall->SetVisible(false);
    ball->SetPosition(Point3D(10, 0, 0));
    mass->SetVelocity(Point3D(5, 0, 0));
    mass->Step(1.0f);
    EXPECT_FLOAT_EQ(mass->Velocity().X(), 5.0f);
    EXPECT_FLOAT_EQ(ball->Position().X(), 15.0f);
}

// Both radii are 5, so their sum of 10 is compared with the gap after a's move. a moves from 0 to
// 1, leaving a distance of 9 (hit) or 10 (no hit, because the sum must exceed the distance).
TEST(CollisionFieldTest, SpheresCollideWhenRadiiExceedDistance) {
    struct Case {
        float gap;
        bool hit;
    };
    for (const Case k : {Case{9.0f, true}, Case{10.0f, false}}) {
        Field f;
        auto a = MakeNode("a", Point3D(0, 0, 0), Point3D(0, 0, 0));
        auto b = MakeNode("b", Point3D(k.gap + 1.0f, 0, 0), Point3D(0, 0, 0));
        auto ma = f.AddMass(a);
        auto mb = f.AddMass(b);
        auto ca = f.field.AddMass(ma, 5.0f);
        auto cb = f.field.AddMass(mb, 5.0f);
        std::vector<std::shared_ptr<Mass>> hitA;
        std::vector<std::shared_ptr<Mass>> hitB;
        ca->OnCollision().Add(&hitA, "t", [&](std::shared_ptr<Mass> m) { hitA.push_back(m); });
        cb->OnCollision().Add(&hitB, "t", [&](std::shared_ptr<Mass> m) { hitB.push_back(m); });
        ma->SetVelocity(Point3D(1, 0, 0));
        ma->Step(1.0f);
        ASSERT_EQ(hitA.size(), k.hit ? 1u : 0u) << k.gap;
        if (k.hit) {
            EXPECT_EQ(hitA[0], mb);
        }
        EXPECT_TRUE(hitB.empty());  // the other tests on its own moves
        // The check list holds one record per other entry, with the distance just measured.
        EXPECT_FLOAT_EQ(ca->MassCheckList().at(0)->Distance(), k.gap);
        EXPECT_EQ(f.field.FindMass(mb), cb);
    }
}

// From the mover at 0, near is at 3 and far at 20. Idle is inactive and left out, and same, at
// distance 0, is also left out. Lower bounds are exclusive, so MassesBetween from 3 drops near.
TEST(CollisionFieldTest, DistancesSelectStrictlyBetweenAndSkipZero) {
    Field f;
    auto mover = MakeNode("m", Point3D(0, 0, 0), Point3D(0, 0, 0));
    auto near = MakeNode("n", Point3D(3, 0, 0), Point3D(0, 0, 0));
    auto far = MakeNode("f", Point3D(20, 0, 0), Point3D(0, 0, 0));
    auto idle = MakeNode("i", Point3D(4, 0, 0), Point3D(0, 0, 0));
    auto same = MakeNode("s", Point3D(0, 0, 0), Point3D(0, 0, 0));
    auto mm = f.AddMass(mover);
    auto mn = f.AddMass(near);
    auto mf = f.AddMass(far);
    auto mi = f.AddMass(idle);
    auto ms = f.AddMass(same);
    auto entry = f.field.AddMass(mm, 0.1f);
    for (const auto& m : {mn, mf, mi, ms}) f.field.AddMass(m, 0.1f);
    mi->SetActive(false);
    // A zero velocity still runs the check, so distances are measured without the mover moving.
    mm->SetVelocity(Point3D(0, 0, 0));
    mm->Step(1.0f);

    auto within = entry->MassesWithin(100.0f);
    ASSERT_EQ(within.Count(), 2);
    EXPECT_EQ(within.List()[0], mn);
    EXPECT_EQ(within.List()[1], mf);
    EXPECT_EQ(entry->MassesBetween(3.0f, 100.0f).Count(), 1);  // 3 itself is not strictly inside
    auto distances = entry->DistancesBetween(0.0f, 10.0f);
    ASSERT_EQ(distances.size(), 1u);
    EXPECT_FLOAT_EQ(distances[mn], 3.0f);
    EXPECT_EQ(f.field.FindMass(nullptr), nullptr);
}

// Once b's node is destroyed, its distance reads 0. Once the field is destroyed, the held entry's
// record has no Other, the queries return nothing, and Check still runs and measures 0.
TEST(CollisionFieldTest, EntriesKeptBeyondTheFieldOrTheOthersTargetMeasureNothing) {
    World world(Point3D(0, 0, 0), 0.0f);
    auto a = MakeNode("a", Point3D(0, 0, 0), Point3D(0, 0, 0));
    auto b = MakeNode("b", Point3D(3, 0, 0), Point3D(0, 0, 0));
    auto ma = world.CreateMass(a.get(), 1.0f);
    auto mb = world.CreateMass(b.get(), 1.0f);
    auto field = std::make_unique<CollisionField>();
    auto entry = field->AddMass(ma, 1.0f);
    field->AddMass(mb, 1.0f);
    ma->Step(1.0f);
    ASSERT_EQ(entry->MassesWithin(10.0f).Count(), 1);

    // The other's target goes: it counts as an inactive mass.
    b.reset();
    ma->Step(1.0f);
    EXPECT_EQ(entry->MassCheckList().at(0)->Distance(), 0.0f);

    // The field goes while this entry is still held: the other entry goes
    // with it and is no longer reached.
    b = MakeNode("b2", Point3D(3, 0, 0), Point3D(0, 0, 0));
    auto mc = world.CreateMass(b.get(), 1.0f);
    field = std::make_unique<CollisionField>();
    entry = field->AddMass(ma, 1.0f);
    field->AddMass(mc, 1.0f);
    ma->Step(1.0f);
    field.reset();
    EXPECT_EQ(entry->MassCheckList().at(0)->Other(), nullptr);
    EXPECT_EQ(entry->MassesWithin(10.0f).Count(), 0);
    EXPECT_TRUE(entry->DistancesBetween(0.0f, 10.0f).empty());
    entry->Check(Point3D(0, 0, 0));
    EXPECT_EQ(entry->MassCheckList().at(0)->Distance(), 0.0f);
}
