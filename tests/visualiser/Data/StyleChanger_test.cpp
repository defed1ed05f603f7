/*
 * Tests StyleChanger, which fades connect point values of a styleable toward targets over a set
 * duration as Update is fed elapsed milliseconds. A test registers points on a StyleConnectGroup
 * whose delegates write into Fields and count each call, creates a change for the fake styleable
 * with CreateVisualChange, adds float or Vector3 targets and steps the changer. The checks cover
 * the value after each step, how often setters and OnStyleChanged run, replacing and cancelling a
 * styleable's change, and which inputs are refused.
 */
#include "visualiser/Data/StyleChanger.h"

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "Common/Vector3.h"
#include "support/TestSupport.h"

namespace {

using Common::Vector3;
using GameEngine2D::NumberRange;
using namespace Vistrel;

// Stands in for a styleable with no connector of its own; changed counts OnStyleChanged calls so
// tests see one per applied step.
struct FakeStyleable : IStyleable {
    std::string GetName() const override { return "FBdPlane"; }
    VT_ObjectID GetObjectId() const override { return VT_ObjectID::Visual; }
    std::shared_ptr<StyleConnector> GetStyleConnector() const override { return nullptr; }
    void OnStyleChanged() override { ++changed; }
    int changed = 0;
};

// Wraps values in a new shared vector, the form the style arrays take.
template <class T>
StyleArray<T> Array(std::vector<T> values) {
    return std::make_shared<std::vector<T>>(std::move(values));
}

// Fields of a styleable behind connect points, counting the setter calls.
struct Fields {
    float speed = 0.0f;
    int speedSets = 0;
    Vector3 rotation{0, 0, 0};
    int rotationSets = 0;
    StyleArray<float> sizes = Array<float>({0.0f, 10.0f, 20.0f});
    // Every array handed to the setter, kept so tests can check which array object arrived and how
    // often.
    std::vector<StyleArray<float>> sizeSets;
    StyleArray<Vector3> colors = Array<Vector3>({Vector3(0, 0, 0), Vector3(1, 1, 1)});
    std::vector<StyleArray<Vector3>> colorSets;
};

class StyleChangerTest : public ::testing::Test {
protected:
    TestSupport::LogCapture log;
    FakeStyleable styleable;
    Fields fields;
    StyleConnectGroup group{"Standard"};
    StyleChanger changer;

    // Each call registers a further point on the group, so a test calling Speed twice gets two
    // points over the same field.
    StyleConnectDataPtr Speed() {
        return group.AddConnectFloat(
            "Speed",
            [this](const float& v) {
                fields.speed = v;
                ++fields.speedSets;
            },
            [this] { return fields.speed; }, NumberRange{});
    }
    StyleConnectDataPtr Rotation(const std::string& id) {
        return group.AddConnectVec3(
            id,
            [this](const Vector3& v) {
                fields.rotation = v;
                ++fields.rotationSets;
            },
            [this] { return fields.rotation; }, NumberRange{});
    }
    StyleConnectDataPtr Sizes() {
        return group.AddConnectFloatArray(
            "Sizes",
            [this](const StyleArray<float>& a) {
                fields.sizes = a;
                fields.sizeSets.push_back(a);
            },
            [this] { return fields.sizes; }, {}, {}, NumberRange{}, 3);
    }
    StyleConnectDataPtr Colors() {
        return group.AddConnectVec3Array(
            "Color",
            [this](const StyleArray<Vector3>& a) {
                fields.colors = a;
                fields.colorSets.push_back(a);
            },
            [this] { return fields.colors; }, {}, {}, NumberRange{}, 2);
    }

    // Half-sine easing: 0 maps to 0, 0.5 to 0.5 and 1 to 1, slow at both ends.
    static float Ease(float p) { return (std::sin((p - 0.5f) * std::numbers::pi_v<float>) + 1.0f) * 0.5f; }
};

TEST_F(StyleChangerTest, EasedFadeFollowsTheHalfSineAndEndsOnTheSixtySeventhTick) {
    fields.speed = 1.0f;
    // 2 s fed 30 ms a tick advances progress by 0.015 a tick, so 66 ticks reach 0.99 and the 67th
    // passes 1 and lands on the target.
    auto change = changer.CreateVisualChange(&styleable, 2.0f);
    change->SetEasing(true);
    change->AddFloatChange(Speed(), Array<float>({3.0f}));
    EXPECT_TRUE(changer.IsChanging());

    changer.Update(30);
    EXPECT_NEAR(change->GetProgress(), 0.015f, 1e-7f);
    EXPECT_NEAR(Ease(0.015f), 0.00055f, 0.00001f);
    EXPECT_NEAR(fields.speed, 1.0f + 2.0f * Ease(0.015f), 1e-6f);

    int ticks = 1;
    while (changer.IsChanging()) {
        const float before = fields.speed;
        changer.Update(30);
        ++ticks;
        ASSERT_GE(fields.speed, before);  // never overshoots backwards
        ASSERT_LE(ticks, 100);
        if (ticks == 34) {
            // At tick 34 progress is 0.51, and the value still follows the eased formula.
            EXPECT_NEAR(fields.speed, 1.0f + 2.0f * Ease(change->GetProgress()), 1e-5f);
        }
    }
    EXPECT_EQ(ticks, 67);
    EXPECT_EQ(fields.speed, 3.0f);  // the exact target
    EXPECT_EQ(fields.speedSets, 67);
    // Setter and OnStyleChanged both run once per tick, 67 times each.
    EXPECT_EQ(styleable.changed, 67);
    EXPECT_TRUE(change->IsFinished());
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Style Changed"));

    changer.Update(30);  // a finished change stays and does nothing
    EXPECT_EQ(fields.speedSets, 67);
    EXPECT_FALSE(changer.IsChanging());
}

TEST_F(StyleChangerTest, WithoutEasingTheFadeIsLinearInTheElapsedMilliseconds) {
    // Progress is elapsed over duration: 250 of 1000 ms gives 2.5, 750 gives 7.5, and the tick
    // that passes 1000 clamps to 10.
    auto change = changer.CreateVisualChange(&styleable, 1.0f);
    change->AddFloatChange(Speed(), Array<float>({10.0f}));
    changer.Update(250);
    EXPECT_NEAR(fields.speed, 2.5f, 1e-5f);
    changer.Update(500);
    EXPECT_NEAR(fields.speed, 7.5f, 1e-5f);
    changer.Update(1000);  // one long tick ends it
    EXPECT_EQ(fields.speed, 10.0f);
    EXPECT_FALSE(changer.IsChanging());
}

TEST_F(StyleChangerTest, RotationsTurnTheShortWayOtherVectorsGoStraight) {
    // Rotation and ObjectRotation take the short way: 170 to -170 crosses 180, so halfway is 180,
    // and -170 to 170 halfway is -180; WischRotate and lower-case rotation move straight through
    // 0, and 10 to 100 gives 55 either way.
    struct Case {
        std::string id;
        float from;
        float to;
        float halfway;
    };
    const Case cases[] = {
        {"Rotation", 170.0f, -170.0f, 180.0f},
        {"ObjectRotation", -170.0f, 170.0f, -180.0f},
        {"WischRotate", 170.0f, -170.0f, 0.0f},
        {"rotation", 170.0f, -170.0f, 0.0f},
        {"Rotation", 10.0f, 100.0f, 55.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id + " " + std::to_string(c.from));
        // A fresh changer per case so no earlier change lingers.
        StyleChanger local;
        fields.rotation = Vector3(0, 0, c.from);
        auto change = local.CreateVisualChange(&styleable, 1.0f);
        change->AddVector3Change(Rotation(c.id), Array<Vector3>({Vector3(0, 0, c.to)}));
        local.Update(500);
        EXPECT_NEAR(fields.rotation.z, c.halfway, 1e-4f);
        EXPECT_EQ(fields.rotation.x, 0.0f);
        local.Update(500);
        EXPECT_EQ(fields.rotation.z, c.to);  // the exact target, unwrapped
    }
}

TEST_F(StyleChangerTest, ASecondFadeReplacesTheFirstAndStartsFromTheValuesReached) {
    // The first change moves speed from 0 to 4 in 400 ms; the replacing change fades from 4, not
    // 0, so 500 ms later it is 2. The change for the other styleable is untouched by the
    // replacement and finishes with the 1000 ms fed after it.
    auto speed = Speed();
    auto first = changer.CreateVisualChange(&styleable, 1.0f);
    first->AddFloatChange(speed, Array<float>({10.0f}));
    changer.Update(400);
    EXPECT_NEAR(fields.speed, 4.0f, 1e-5f);

    FakeStyleable other;
    auto otherChange = changer.CreateVisualChange(&other, 1.0f);
    auto second = changer.CreateVisualChange(&styleable, 1.0f);
    EXPECT_NE(first, second);
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("CreateVisualChange, visChanger found, disposing..."));
    second->AddFloatChange(speed, Array<float>({0.0f}));
    changer.Update(500);
    EXPECT_NEAR(fields.speed, 2.0f, 1e-5f);  // halfway from 4 to 0
    first->Update(0.5f);                     // the replaced change writes nothing any more
    EXPECT_NEAR(fields.speed, 2.0f, 1e-5f);
    changer.Update(500);
    EXPECT_EQ(fields.speed, 0.0f);
    EXPECT_TRUE(otherChange->IsFinished());  // the other styleable's change ran along
}

TEST_F(StyleChangerTest, CancellingLeavesTheReachedValuesAndStopsTheFade) {
    // Cancelling after 300 ms keeps the value reached, later updates do not overwrite a value set
    // by hand, the other styleable's fade keeps running, and a second cancel with nothing left
    // does nothing.
    FakeStyleable other;
    auto change = changer.CreateVisualChange(&styleable, 1.0f);
    change->AddFloatChange(Speed(), Array<float>({10.0f}));
    auto otherChange = changer.CreateVisualChange(&other, 2.0f);
    changer.Update(300);
    changer.CancelVisualChange(&styleable);
    fields.speed = 42.0f;  // applied at once
    changer.Update(300);
    EXPECT_EQ(fields.speed, 42.0f);
    EXPECT_TRUE(changer.IsChanging());  // the other styleable's fade goes on
    changer.CancelVisualChange(&other);
    EXPECT_FALSE(changer.IsChanging());
    changer.CancelVisualChange(&other);  // nothing left: no effect
}

TEST_F(StyleChangerTest, FloatArraysChangeInPlaceAndAreSetAtCreationAndAtTheEnd) {
    // Adding the change hands the setter a new working array with the current values, leaving the
    // original alone; steps change that array in place without the setter, and the end hands over
    // the same array again. Halfway from {0, 10, 20} to {10, 10, 10} is {5, 10, 15}.
    const auto original = fields.sizes;
    auto change = changer.CreateVisualChange(&styleable, 1.0f);
    change->AddFloatChange(Sizes(), Array<float>({10.0f, 10.0f, 10.0f}));
    ASSERT_EQ(fields.sizeSets.size(), 1u);  // the working array, handed over at once
    const auto working = fields.sizes;
    EXPECT_NE(working, original);
    EXPECT_EQ(*working, *original);

    changer.Update(500);
    EXPECT_EQ(fields.sizeSets.size(), 1u);
    EXPECT_EQ(*working, (std::vector<float>{5.0f, 10.0f, 15.0f}));
    changer.Update(500);
    ASSERT_EQ(fields.sizeSets.size(), 2u);
    EXPECT_EQ(fields.sizeSets[1], working);
    EXPECT_EQ(*working, (std::vector<float>{10.0f, 10.0f, 10.0f}));
    EXPECT_EQ(*original, (std::vector<float>{0.0f, 10.0f, 20.0f}));  // the old array is untouched
}

TEST_F(StyleChangerTest, Vector3ArraysAreSetWithTheWorkingArrayOnEveryStep) {
    // Unlike float arrays, Vector3 arrays call the setter at creation and after each of the two
    // steps, three times with one array object.
    auto change = changer.CreateVisualChange(&styleable, 1.0f);
    change->AddVector3Change(Colors(), Array<Vector3>({Vector3(1, 0, 0), Vector3(0, 0, 1)}));
    changer.Update(500);
    changer.Update(500);
    ASSERT_EQ(fields.colorSets.size(), 3u);
    EXPECT_EQ(fields.colorSets[1], fields.colorSets[0]);
    EXPECT_EQ(fields.colorSets[2], fields.colorSets[0]);
    EXPECT_EQ((*fields.colors)[1].z, 1.0f);
    EXPECT_EQ((*fields.colors)[1].x, 0.0f);
}

TEST_F(StyleChangerTest, DurationsThatAreNotPositiveAreRefused) {
    // Zero, negative zero, a negative value and NaN all fail the greater-than-zero test, and none
    // leaves a change running.
    for (float duration : {0.0f, -0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        try {
            changer.CreateVisualChange(&styleable, duration);
            ADD_FAILURE() << "no error for " << duration;
        } catch (const Common::Error& e) {
            EXPECT_STREQ(e.what(), "duration must be greater than 0f");
        }
    }
    EXPECT_FALSE(changer.IsChanging());
}

TEST_F(StyleChangerTest, ChangesThatDoNotFitTheirPointAreRefused) {
    // A Vector3 target for a float point, two values for a single point, two for a three-element
    // array and a null array are each refused before anything is written; each Speed or Sizes call
    // registers a new point.
    auto change = changer.CreateVisualChange(&styleable, 1.0f);
    EXPECT_THROW(change->AddVector3Change(Speed(), Array<Vector3>({Vector3(0, 0, 0)})), Common::Error);
    EXPECT_THROW(change->AddFloatChange(Speed(), Array<float>({1.0f, 2.0f})), Common::Error);
    EXPECT_THROW(change->AddFloatChange(Sizes(), Array<float>({1.0f, 2.0f})), Common::Error);
    EXPECT_THROW(change->AddFloatChange(Sizes(), nullptr), Common::IllegalArgument);
    EXPECT_TRUE(fields.sizeSets.empty());
    changer.Update(1000);  // nothing was added, nothing is written
    EXPECT_EQ(fields.speedSets, 0);
}

}  // namespace
