/*
 * Tests the windowless arithmetic behind the colour-array editor: turning stored values into
 * editable entries and back, laying out positions, editing the entry list, storing colours in
 * 1/255 steps, random and circular layouts, and mapping between visual coordinates and a 512-pixel
 * picture where dots are picked by pointer. Every test calls free functions of the math namespace
 * on small vectors and compares the results, floats within a tolerance.
 */
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "visualiser/GuiStyleColorMath.h"

namespace {

using Common::Point3D;
using Common::Vector3;
using Vistrel::VecData;
namespace Math = Vistrel::GuiStyleColorMath;

// Compares each component within a tolerance, because scaling and trigonometry leave small float
// rounding.
void ExpectVector(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Entry i gets vec (i, 0, 0), factor 1 and position 0.1 * i, so after an insert or a delete the x
// component shows which original entry now sits at an index; Entries(5) has positions 0, 0.1, 0.2,
// 0.3, 0.4.
std::vector<VecData> Entries(int n) {
    std::vector<VecData> entries;
    for (int i = 0; i < n; ++i) entries.emplace_back(Vector3(float(i), 0, 0), 1.0f, 0.1f * float(i));
    return entries;
}

TEST(GuiStyleColorMathTest, ColoursAboveOneLoadAsBarsAndFactorAndAreSentBackWhole) {
    // In colour mode (last argument true) (2, 1, 0.5) is kept as bars (1, 0.5, 0.25) with factor
    // 2, while (0.2, -0.5, 1) already fits and keeps factor 1.
    const auto entries = Math::LoadEntries({Vector3(2, 1, 0.5f), Vector3(0.2f, -0.5f, 1), Vector3(-3, 1, 0)}, nullptr,
                                           true);
    ASSERT_EQ(entries.size(), 3u);
    ExpectVector(entries[0].vec, Vector3(1, 0.5f, 0.25f));
    EXPECT_FLOAT_EQ(entries[0].factor, 2.0f);
    EXPECT_FLOAT_EQ(entries[1].factor, 1.0f);
    // The largest absolute component decides, also when negative.
    EXPECT_FLOAT_EQ(entries[2].factor, 3.0f);
    // ValuesOf multiplies each entry's bars by its factor, so the sent values equal the loaded
    // ones.
    const auto sent = Math::ValuesOf(entries);
    ExpectVector(sent[0], Vector3(2, 1, 0.5f));
    ExpectVector(sent[2], Vector3(-3, 1, 0));
}

TEST(GuiStyleColorMathTest, PositionsKeepTheirValuesWithFactorOne) {
    // Without colour mode nothing is scaled, even though 50 and 75 exceed 1.
    const auto entries = Math::LoadEntries({Vector3(50, 75, 0)}, nullptr, false);
    ExpectVector(entries[0].vec, Vector3(50, 75, 0));
    EXPECT_FLOAT_EQ(entries[0].factor, 1.0f);
}

TEST(GuiStyleColorMathTest, SpreadingComesFromTheItemOnlyWhenItsLengthMatches) {
    const std::vector<Vector3> four(4, Vector3(0, 0, 0));
    struct Case {
        const char* what;
        std::vector<Vector3> values;
        std::optional<std::vector<float>> spread;
        std::vector<float> expected;
    };
    // Without a matching spread the positions are i / (n - 1): four values give 0, 1/3, 2/3 and 1,
    // and a spread of another length is ignored.
    const Case cases[] = {
        {"none", four, std::nullopt, {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}},
        {"other length", four, std::vector<float>{0.5f, 0.6f}, {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}},
        {"matching", four, std::vector<float>{0.9f, 0.1f, 0.2f, 0.3f}, {0.9f, 0.1f, 0.2f, 0.3f}},
        // One value: position 0, not 0 / 0.
        {"single", {Vector3(1, 1, 1)}, std::nullopt, {0.0f}},
        // An empty array still gives one entry to edit.
        {"empty", {}, std::nullopt, {0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // LoadEntries takes the spread by pointer, null when absent.
        const auto entries = Math::LoadEntries(c.values, c.spread ? &*c.spread : nullptr, false);
        const auto positions = Math::PositionsOf(entries);
        ASSERT_EQ(positions.size(), c.expected.size());
        for (size_t i = 0; i < positions.size(); ++i) EXPECT_FLOAT_EQ(positions[i], c.expected[i]);
    }
    // The one entry made for an empty array is also the zero vector in colour mode.
    ExpectVector(Math::LoadEntries({}, nullptr, true)[0].vec, Vector3(0, 0, 0));
}

TEST(GuiStyleColorMathTest, EntryNumbersAreClampedToTheList) {
    // Numbers count from 1: ClampNumber(n, 5) keeps 1..5, so 0 and -5 become 1 and 6 or 1000
    // become 5.
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {-5, 1}, {1, 1}, {3, 3}, {5, 5}, {6, 5}, {1000, 5}};
    for (const auto& [number, expected] : cases) EXPECT_EQ(Math::ClampNumber(number, 5), expected) << number;
}

TEST(GuiStyleColorMathTest, AddingCopiesTheEntryAfterItWithALaterPosition) {
    auto entries = Entries(5);
    // Copying index 2 puts the copy at index 3 with position 0.2 + 0.01 and returns 3; the old
    // entry 3 moves to index 4.
    EXPECT_EQ(Math::InsertCopy(entries, 2), 3);
    ASSERT_EQ(entries.size(), 6u);
    ExpectVector(entries[3].vec, Vector3(2, 0, 0));
    EXPECT_FLOAT_EQ(entries[3].position, 0.2f + 0.01f);
    ExpectVector(entries[4].vec, Vector3(3, 0, 0));
}

TEST(GuiStyleColorMathTest, DeletingKeepsAtLeastOneEntryAndStepsBackFromTheEnd) {
    struct Case {
        int count;
        int32_t k;
        std::optional<int32_t> shown;
        size_t left;
    };
    // Each case is list size, deleted index, index shown afterwards and entries left: the only
    // entry, index 3 and index -1 are refused, the last index 2 steps back to 1, any other index
    // stays shown.
    const Case cases[] = {
        {1, 0, std::nullopt, 1}, {3, 2, 1, 2}, {3, 0, 0, 2}, {3, 1, 1, 2}, {3, 3, std::nullopt, 3},
        {3, -1, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        auto entries = Entries(c.count);
        EXPECT_EQ(Math::DeleteEntry(entries, c.k), c.shown) << c.count << " " << c.k;
        EXPECT_EQ(entries.size(), c.left);
    }
    auto three = Entries(3);
    // Removing index 1 from entries 0, 1, 2 slides the old entry 2 down to index 1.
    Math::DeleteEntry(three, 1);
    ExpectVector(three[1].vec, Vector3(2, 0, 0));
}

TEST(GuiStyleColorMathTest, ResizeAcceptsTwoToFortySixZeroEntries) {
    // Sizes from 2 to 46, both included, are valid.
    const std::pair<int32_t, bool> sizes[] = {{-1, false}, {1, false}, {2, true}, {46, true}, {47, false}};
    for (const auto& [n, valid] : sizes) EXPECT_EQ(Math::IsValidSize(n), valid) << n;
    // Resized gives zero vectors spread evenly with factor 1, so two entries lie at positions 0
    // and 1.
    const auto two = Math::Resized(2);
    ASSERT_EQ(two.size(), 2u);
    ExpectVector(two[1].vec, Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(two[0].position, 0.0f);
    EXPECT_FLOAT_EQ(two[1].position, 1.0f);
    EXPECT_FLOAT_EQ(two[1].factor, 1.0f);
}

TEST(GuiStyleColorMathTest, BarColoursAreStoredInSteps255) {
    // Each channel goes to a multiple of 1/255: 0.5 gives 127/255, 0.001 gives 0, and ColourByte
    // keeps its result within 0..255.
    ExpectVector(Math::QuantiseColour(1.0f, 0.5f, 0.001f), Vector3(1.0f, 127.0f / 255.0f, 0.0f));
    EXPECT_EQ(Math::ColourByte(2.0f), 255);
    EXPECT_EQ(Math::ColourByte(-1.0f), 0);
}

TEST(GuiStyleColorMathTest, RandomWholeNumbersStayWithinTheSpans) {
    // Each span s maps a draw to a whole number in s..100 - s: span 50 pins it to 50 and span -5
    // widens it to -5..105.
    const std::pair<int32_t, std::pair<int32_t, int32_t>> cases[] = {
        {0, {0, 100}}, {10, {10, 90}}, {50, {50, 50}}, {-5, {-5, 105}}};
    for (const auto& [span, range] : cases) {
        // The draws include 0 and the largest uint32_t value, the ends of the draw range.
        for (uint32_t r : {0u, 1u, 99u, 100u, 101u, 4294967295u}) {
            const int32_t v = Math::RandomWhole(r, span);
            EXPECT_GE(v, range.first) << span << " " << r;
            EXPECT_LE(v, range.second) << span << " " << r;
        }
    }
    // With span 0 the range 0..100 has 101 values: draw 100 gives 100 and draw 101 gives 0 again.
    EXPECT_EQ(Math::RandomWhole(100, 0), 100);
    EXPECT_EQ(Math::RandomWhole(101, 0), 0);
}

TEST(GuiStyleColorMathTest, RandomPositionsScaleByTheExtentWithZeroDepth) {
    uint32_t next = 0;
    // Deterministic but varied draws: 0, 37, 74 and so on.
    const auto draw = [&] { return next++ * 37u; };
    for (int i = 0; i < 50; ++i) {
        const Vector3 v = Math::RandomPosition(Point3D(100, 100, 0), 0, 0, draw);
        EXPECT_EQ(v.x, std::trunc(v.x));
        EXPECT_GE(v.x, 0.0f);
        EXPECT_LE(v.y, 100.0f);
        EXPECT_EQ(v.z, 0.0f);
    }
    uint32_t fixed = 30;
    // With span 10 a draw of 30 gives 40 in each axis, which the extent turns into 80 of 200 and
    // 20 of 50.
    ExpectVector(Math::RandomPosition(Point3D(200, 50, 0), 10, 10, [&] { return fixed; }), Vector3(80, 20, 0));
}

TEST(GuiStyleColorMathTest, RandomSpansMustBeTwoAndAtMostFifty) {
    // An empty message means the two spans are accepted; otherwise it names the first span above
    // 50 or the wrong count.
    const std::pair<std::vector<float>, std::string> cases[] = {
        {{10, 10}, ""},
        {{50, 0}, ""},
        {{51, 10}, "incorrect random span: 51"},
        {{10, 900}, "incorrect random span: 900"},
        {{10}, "incorrect random data length: 1"},
        {{1, 2, 3}, "incorrect random data length: 3"},
    };
    for (const auto& [spans, expected] : cases) EXPECT_EQ(Math::CheckRandomSpans(spans), expected);
}

TEST(GuiStyleColorMathTest, CircleWalksFromTheStartAngleInDegreeSteps) {
    // The parameters are centre x, centre y, radius, start angle and step in degrees: entry 0 at 0
    // degrees is (90, 50), entry 1 at 90 degrees is (50, 90).
    const std::vector<float> p{50, 50, 40, 0, 90};
    const Vector3 expected[] = {{90, 50, 0}, {50, 90, 0}, {10, 50, 0}, {50, 10, 0}};
    for (int i = 0; i < 4; ++i) ExpectVector(Math::CirclePosition(p, i), expected[i], 1e-3f);
    // With a step of 0 every entry lies at the start angle, so entry 3 of a circle of radius 10
    // starting at 90 degrees is (0, 10).
    ExpectVector(Math::CirclePosition({0, 0, 10, 90, 0}, 3), Vector3(0, 10, 0), 1e-3f);
}

TEST(GuiStyleColorMathTest, PictureCoordinatesFlipYAndScaleBy512) {
    // ToPicture computes (x * 5.12, 512 - y * 5.12) and drops z, so (50, 75) becomes (256, 128),
    // and FromPicture reverses it.
    ExpectVector(Math::ToPicture(Vector3(0, 0, 7)), Vector3(0, 512, 0), 1e-3f);
    ExpectVector(Math::ToPicture(Vector3(100, 100, 0)), Vector3(512, 0, 0), 1e-3f);
    ExpectVector(Math::ToPicture(Vector3(50, 75, 0)), Vector3(256, 128, 0), 1e-3f);
    ExpectVector(Math::FromPicture(256, 128), Vector3(50, 75, 0), 1e-4f);
}

TEST(GuiStyleColorMathTest, APressPicksTheFirstDotWithinSevenPixels) {
    // (50, 50) lies at pixel (256, 256); (51, 50) at (261.12, 256).
    const std::vector<Vector3> positions{Vector3(10, 10, 0), Vector3(50, 50, 0), Vector3(51, 50, 0)};
    struct Case {
        float px, py;
        int32_t expected;
    };
    // Reach is strictly below 7 pixels and the lower index wins a tie: at 256 + 7 dot 1 is exactly
    // 7 away, so dot 2, 1.88 away, is picked; (51.2, 460.8) is dot 0.
    const Case cases[] = {
        {256.0f + 6.9f, 256.0f, 1},   // both in reach: the earlier one
        {256.0f - 6.9f, 256.0f + 6.9f, 1},
        {256.0f + 7.0f, 256.0f, 2},   // open bound: only the later dot
        {261.12f + 7.0f, 256.0f, -1},
        {256.0f, 256.0f - 7.0f, -1},
        {51.2f, 460.8f, 0},
        {0.0f, 0.0f, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Math::FindDotAt(positions, c.px, c.py), c.expected) << c.px << "," << c.py;
    // An empty list yields -1.
    EXPECT_EQ(Math::FindDotAt({}, 1, 1), -1);
}

}  // namespace
