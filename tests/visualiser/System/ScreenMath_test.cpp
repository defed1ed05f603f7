/*
 * Unit tests for the pure arithmetic behind the screen compositor. They cover fitting and aligning
 * a background picture, cycling an alignment, cross-fade timing and alphas, and the per-frame
 * smear factors and the transform they step. They also cover when two planes need no depth test,
 * which smear target is active, and how fractions and video sizes map to node values. Each test
 * calls ScreenMath directly with fixed inputs, mostly from a table of cases, so no renderer is
 * needed.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "visualiser/System/ScreenMath.h"

using Common::Point2D;
using Common::Point3D;
using Common::Vector3;
using namespace Vistrel;

namespace {
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
}

TEST(ScreenMath, PictureFitAndAlignment) {
    const Point2D window(900.0f, 600.0f);
    const Point2D picture(1920.0f, 1080.0f);
    struct Case {
        bool fill;
        int h, v;
        float scale, x, y;
    };
    // Fill takes the larger ratio, 600/1080 ≈ 0.5556 against 900/1920 = 0.46875, so the height
    // fits exactly and the width, about 1066.67, overhangs; fit takes the smaller and leaves
    // 506.25 of 600 in height.
    const float fillScale = 600.0f / 1080.0f;
    const float fillW = 1920.0f * fillScale;
    // Alignments 0, 1 and 2 place the picture at the start, centre and end of an axis: centred
    // fill gives x = 450 − 533.33 = −83.33 and bottom fit gives y = 600 − 506.25, while the axis
    // the picture spans exactly stays at 0.
    const std::vector<Case> cases = {
        {true, 1, 0, fillScale, 450.0f - fillW / 2.0f, 0.0f},  // the defaults
        {true, 0, 0, fillScale, 0.0f, 0.0f},
        {true, 2, 2, fillScale, 900.0f - fillW, 0.0f},
        {false, 1, 0, 0.46875f, 0.0f, 0.0f},
        {false, 1, 1, 0.46875f, 0.0f, 300.0f - 253.125f},
        {false, 2, 2, 0.46875f, 0.0f, 600.0f - 506.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fill) + " " + std::to_string(c.h) + std::to_string(c.v));
        const PictureFit fit = ScreenMath::Fit(window, picture, c.fill, c.h, c.v);
        EXPECT_FLOAT_EQ(fit.scale, c.scale);
        EXPECT_NEAR(fit.x, c.x, 1e-3f);
        EXPECT_NEAR(fit.y, c.y, 1e-3f);
    }
    const PictureFit filled = ScreenMath::Fit(window, picture, true, 1, 0);
    EXPECT_NEAR(1920.0f * filled.scale, 1066.667f, 1e-2f);
    EXPECT_NEAR(filled.x, -83.333f, 1e-2f);
    // A small picture is scaled up.
    EXPECT_FLOAT_EQ(ScreenMath::Fit(window, Point2D(300.0f, 300.0f), false, 0, 0).scale, 2.0f);
    // A 300 x 300 picture fits at min(3, 2) = 2 and fills at max(3, 2) = 3.
    EXPECT_FLOAT_EQ(ScreenMath::Fit(window, Point2D(300.0f, 300.0f), true, 0, 0).scale, 3.0f);
}

TEST(ScreenMath, AlignmentsCycleThroughThreeValues) {
    int align = 1;
    // From 1 the steps go 1 → 2 → 0 → 1, so the cycle has exactly three values.
    for (int i = 0; i < 3; ++i) align = ScreenMath::NextAlign(align);
    EXPECT_EQ(align, 1);
    EXPECT_EQ(ScreenMath::NextAlign(0), 1);
    EXPECT_EQ(ScreenMath::NextAlign(2), 0);
}

TEST(ScreenMath, CrossFadeTakes1020Milliseconds) {
    struct Case {
        float fade;
        uint32_t ms;
        float after;
        int in, out;
    };
    // The fade gains 0.25 per millisecond: 17 ms gives 4.25, truncated to 4 incoming and 250
    // outgoing. It stops at 255 whether from 250 + 25 or from four billion milliseconds.
    const std::vector<Case> cases = {
        {0.0f, 17, 4.25f, 4, 250}, {0.0f, 1020, 255.0f, 255, 0}, {250.0f, 100, 255.0f, 255, 0},
        {100.0f, 0, 100.0f, 100, 155}, {0.0f, 4000000000u, 255.0f, 255, 0},
    };
    for (const auto& c : cases) {
        const float after = ScreenMath::AdvanceFade(c.fade, c.ms);
        EXPECT_FLOAT_EQ(after, c.after);
        EXPECT_EQ(ScreenMath::IncomingAlpha(after), c.in);
        EXPECT_EQ(ScreenMath::OutgoingAlpha(after), c.out);
    }
    float fade = 0.0f;
    int frames = 0;
    // 255 / 4.25 = 60, so the fade ends on exactly the sixtieth 17 ms frame.
    while (fade < ScreenMath::FadeEnd) {
        fade = ScreenMath::AdvanceFade(fade, 17);
        ++frames;
    }
    EXPECT_EQ(frames, 60);
}

TEST(ScreenMath, SmearFactorsMoveWholePixelsForWholeMotion) {
    struct Case {
        uint32_t ms;
        Vector3 position;
        float k, kp;
    };
    // k is 0.06 per millisecond (17 → 1.02, 16 → 0.96, 33 → 1.98); kp is k rounded to a whole
    // number when x and y are whole, so a one-pixel move stays one pixel, while a fractional or
    // NaN x or y keeps kp = k and z plays no part.
    const std::vector<Case> cases = {
        {17, {1, 0, 0}, 1.02f, 1.0f},      {17, {0.5f, 0, 0}, 1.02f, 1.02f}, {16, {1, 0, 0}, 0.96f, 1.0f},
        {5, {1, 0, 0}, 0.3f, 0.0f},        {33, {0, 0, 0}, 1.98f, 2.0f},     {17, {1, 0.5f, 0}, 1.02f, 1.02f},
        {17, {1, 0, 0.5f}, 1.02f, 1.0f},   {17, {NaN, 0, 0}, 1.02f, 1.02f},  {0, {0, 0, 0}, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        const SmearFactors f = ScreenMath::Smear(c.ms, c.position);
        EXPECT_FLOAT_EQ(f.k, c.k);
        EXPECT_FLOAT_EQ(f.kp, c.kp);
    }
    // wischPosition (0.5, 0, 0) at 17 ms moves 0.51 pixels.
    const SmearTransform half = ScreenMath::SmearStep(Point3D(450, 300, 0), Point3D(0, 180, 180), Point3D(450, 300, 1),
                                                      Vector3(0.5f, 0, 0), Vector3(0, 0, 0), Vector3(0, 0, 0),
                                                      ScreenMath::Smear(17, Vector3(0.5f, 0, 0)));
    // 450 + 0.5 × 1.02 = 450.51: a fractional position keeps the unrounded factor.
    EXPECT_NEAR(half.position.X(), 450.51f, 1e-4f);
}

TEST(ScreenMath, SmearStepMovesTurnsAndScalesThePreviousSmear) {
    // Position moves by kp (450 + 1, 300 − 2) while rotation and scale move by k: 180 + 1.02 =
    // 181.02, 450 + 2 × 1.02 = 452.04, 300 + 3 × 1.02 = 303.06.
    const SmearFactors f{1.02f, 1.0f};
    const SmearTransform t = ScreenMath::SmearStep(Point3D(450, 300, 0), Point3D(0, 180, 180), Point3D(450, 300, 1),
                                                   Vector3(1, -2, 0), Vector3(0, 0, 1), Vector3(2, 3, 0), f);
    EXPECT_FLOAT_EQ(t.position.X(), 451.0f);
    EXPECT_FLOAT_EQ(t.position.Y(), 298.0f);
    EXPECT_FLOAT_EQ(t.position.Z(), 5.0f);
    EXPECT_FLOAT_EQ(t.rotation.X(), 0.0f);
    EXPECT_FLOAT_EQ(t.rotation.Y(), 180.0f);
    EXPECT_FLOAT_EQ(t.rotation.Z(), 181.02f);
    EXPECT_FLOAT_EQ(t.scale.X(), 452.04f);
    EXPECT_FLOAT_EQ(t.scale.Y(), 303.06f);
    EXPECT_FLOAT_EQ(t.scale.Z(), 1.0f);
}

TEST(ScreenMath, PlanesFacingTheViewerBackToFrontNeedNoDepthTest) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Point3D back;
        float backZ;
        Point3D front;
        float frontZ;
        bool free;
    };
    // Only x and y rotations that are whole multiples of 180, a first plane behind the second by
    // more than a margin that 1.5 does not meet, and no NaN give true.
    const Case cases[] = {
        {Point3D(0, 180, 180), 5, Point3D(0, 180, 180), 10, true},     // the smear as it starts
        {Point3D(180, -360, 37.5f), 5, Point3D(0, 540, -3), 7, true},  // half turns about x and y, any about z
        {Point3D(0, 180, 180), 8.5f, Point3D(0, 180, 180), 10, false}, // closer than the margin
        {Point3D(0, 180, 180), 12, Point3D(0, 180, 180), 10, false},   // the first lies in front
        {Point3D(1, 180, 0), 5, Point3D(0, 180, 0), 10, false},        // tilted about x
        {Point3D(0, 180, 0), 5, Point3D(0, 179.5f, 0), 10, false},     // tilted about y
        {Point3D(0, 180, 0), nan, Point3D(0, 180, 0), 10, false},
        {Point3D(nan, 180, 0), 5, Point3D(0, 180, 0), 10, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenMath::DrawnBackToFront(c.back, c.backZ, c.front, c.frontZ), c.free)
            << c.back.X() << " " << c.back.Y() << " " << c.backZ << " / " << c.front.Y() << " " << c.frontZ;
    }
}

TEST(ScreenMath, ExactlyOneSmearTargetPerFrameAlternating) {
    bool toggle = false;
    // The toggle flips before each frame, so target 0 is active on even frames and target 1 on odd
    // ones, never both.
    for (int frame = 0; frame < 4; ++frame) {
        toggle = !toggle;
        const bool first = ScreenMath::SmearTargetActive(0, toggle);
        const bool second = ScreenMath::SmearTargetActive(1, toggle);
        EXPECT_NE(first, second);
        EXPECT_EQ(first, frame % 2 == 0);
    }
}

TEST(ScreenMath, FractionsBecomeNodeAlphas) {
    // AlphaOf multiplies by 255 and truncates toward zero without clamping: 0.9 → 229.5 → 229, 1.5
    // → 382, −0.1 → −25; NaN gives 0.
    const std::vector<std::pair<float, int>> cases = {{0.0f, 0},    {1.0f, 255},  {0.9f, 229}, {1.5f, 382},
                                                      {-0.1f, -25}, {NaN, 0},     {0.5f, 127}};
    for (const auto& [v, alpha] : cases) EXPECT_EQ(ScreenMath::AlphaOf(v), alpha) << v;
}

TEST(ScreenMath, VideoScaleRelativeToTheScreen) {
    // The scale is video size over screen size per axis, so 450 x 300 on 900 x 600 halves both.
    const Point3D same = ScreenMath::VideoScale(Point2D(900, 600), Point2D(900, 600));
    EXPECT_EQ(same.X(), 1.0f);
    EXPECT_EQ(same.Y(), 1.0f);
    EXPECT_EQ(same.Z(), 1.0f);
    const Point3D half = ScreenMath::VideoScale(Point2D(450, 300), Point2D(900, 600));
    EXPECT_EQ(half.X(), 0.5f);
    EXPECT_EQ(half.Y(), 0.5f);
}
