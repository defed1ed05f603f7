/*
 * Tests for the pure helpers behind the label editor: snapping a position to a screen edge or
 * centre, the fade timings the presets set, a style label's fade-out, clamping the selection with
 * its "n / m" text, reading a whole-number font size, and the fixed presets for new labels. Each
 * test calls static functions of GuiLabelsMath with table cases and checks exact results, so none
 * of it needs a window or the engine.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "visualiser/Data/LabelBase.h"
#include "visualiser/GuiLabelsMath.h"

namespace {

using Common::Point2D;
using Common::Vector3;
using Vistrel::GuiLabelsMath;
using Edge = GuiLabelsMath::SnapEdge;

// Each component is compared with gtest's float equality, which allows a few ULPs, so values such
// as 12.1f or 0.8f match without exact bit equality.
void ExpectVector(const Vector3& actual, const Vector3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

TEST(GuiLabelsMathTest, SnapMovesOneCoordinateToAnEdgeOrTheCentreInWholePixels) {
    struct Case {
        Edge edge;
        Point2D node;
        Vector3 expected;
    };
    // Only the coordinate that the edge names changes; the other one and z keep the start's
    // values, as every expected vector shows.
    const Vector3 start(50.0f, 60.0f, 0.5f);
    // With a 1024x768 screen the Top and Left cases show a margin of 6. Bottom gives 768-20-6 =
    // 742, VerticalCentre gives 384-10 = 374, Right gives 1024-200-6 = 818 and HorizontalCentre
    // gives 512-100 = 412. A height of 21 gives 373.5, which becomes 373. A height of 801 gives
    // -16.5, which becomes -16 and not -17.
    const Case cases[] = {
        {Edge::Top, {200, 20}, {50, 6, 0.5f}},
        {Edge::VerticalCentre, {200, 20}, {50, 374, 0.5f}},
        {Edge::Bottom, {200, 20}, {50, 742, 0.5f}},
        {Edge::Left, {200, 20}, {6, 60, 0.5f}},
        {Edge::HorizontalCentre, {200, 20}, {412, 60, 0.5f}},
        {Edge::Right, {200, 20}, {818, 60, 0.5f}},
        // Half pixels are cut off.
        {Edge::VerticalCentre, {201, 21}, {50, 373, 0.5f}},
        {Edge::HorizontalCentre, {201, 21}, {411, 60, 0.5f}},
        {Edge::Bottom, {201, 21.5f}, {50, 740, 0.5f}},
        {Edge::Right, {201.5f, 21}, {816, 60, 0.5f}},
        // A node larger than the screen: truncation goes toward zero.
        {Edge::VerticalCentre, {200, 801}, {50, -16, 0.5f}},
        {Edge::Bottom, {200, 800.5f}, {50, -38, 0.5f}},
    };
    for (const Case& c : cases) {
        // The edge's integer value labels each failure, since the same edge appears in several
        // cases.
        SCOPED_TRACE(static_cast<int>(c.edge));
        ExpectVector(GuiLabelsMath::Snap(c.edge, start, c.node, Point2D(1024, 768), GuiLabelsMath::SnapMargin),
                     c.expected);
    }
}

TEST(GuiLabelsMathTest, TimingPresetsFrameTheSongStartAndEnd) {
    // The x components frame the song: before the start they are -3 and 1, and around an end of
    // 180.5 they are one second before and two after (179.5 and 182.5). In every preset the other
    // components are 1 and 0.
    const auto before = GuiLabelsMath::BeforeSongStart();
    ExpectVector(before.fadeIn, {-3, 1, 0});
    ExpectVector(before.fadeOut, {1, 1, 0});
    const auto after = GuiLabelsMath::AfterSongEnd(180.5f);
    ExpectVector(after.fadeIn, {179.5f, 1, 0});
    ExpectVector(after.fadeOut, {182.5f, 1, 0});
    // Without a song the end is at 0.
    const auto none = GuiLabelsMath::AfterSongEnd(0.0f);
    ExpectVector(none.fadeIn, {-1, 1, 0});
    ExpectVector(none.fadeOut, {2, 1, 0});
}

TEST(GuiLabelsMathTest, StyleLabelIsActiveForATenthOfASecondAfterItsStart) {
    // The fade-out's x is the fade-in's x plus 0.1, and y and z are zeroed whatever comes in: {-3,
    // 0, 7} gives {-2.9, 0, 0}.
    ExpectVector(GuiLabelsMath::StyleFadeOut({12, 2, 0}), {12.1f, 0, 0});
    ExpectVector(GuiLabelsMath::StyleFadeOut({-3, 0, 7}), {-2.9f, 0, 0});
}

TEST(GuiLabelsMathTest, SelectionIsClampedToTheListAndShownOneBased) {
    struct Case {
        int index;
        int count;
        int expected;
        const char* info;
    };
    // An empty list gives -1 for any index; otherwise the index is clamped to [0, count-1], so -1
    // of 3 gives 0 and 3 of 3 gives 2. The text shows the index plus one, and -1 over 0 reads "0 /
    // 0".
    const Case cases[] = {
        {0, 0, -1, "0 / 0"}, {-1, 0, -1, "0 / 0"}, {5, 0, -1, "0 / 0"}, {-1, 3, 0, "1 / 3"},
        {1, 3, 1, "2 / 3"},  {3, 3, 2, "3 / 3"},   {0, 1, 0, "1 / 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " of " + std::to_string(c.count));
        const int selected = GuiLabelsMath::ClampIndex(c.index, c.count);
        EXPECT_EQ(selected, c.expected);
        EXPECT_EQ(GuiLabelsMath::InfoText(selected, c.count), c.info);
    }
}

TEST(GuiLabelsMathTest, FontSizeIsReadOnlyFromAWholeInteger) {
    struct Case {
        const char* text;
        std::optional<int> expected;
    };
    // Surrounding whitespace and one leading sign are accepted. Decimals, trailing letters, blank
    // text, doubled signs, hex, inner spaces and values beyond int range are refused, while
    // 2147483647 itself still reads.
    const Case cases[] = {
        {"18", 18},           {" 20\t", 20},       {"-3", -3},          {"+4", 4},
        {"0", 0},             {"12.5", {}},        {"12a", {}},         {"", {}},
        {"  ", {}},           {"+-3", {}},         {"-", {}},           {"0x10", {}},
        {"1 2", {}},          {"99999999999", {}}, {"2147483647", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GuiLabelsMath::ReadWholeInt(c.text), c.expected);
    }
}

TEST(GuiLabelsMathTest, PresetsGiveKindLookPlacementAndTiming) {
    using Vistrel::Label_Type;
    using P = GuiLabelsMath::Preset;
    using T = GuiLabelsMath::TimingPreset;

    // A preset gives the kind as the Label_Type's int value, the look, the snap edges in the order
    // they apply, and which timing preset to use.
    const auto text = GuiLabelsMath::GetPreset(P::Text);
    EXPECT_EQ(text.kind, static_cast<int>(Label_Type::Text));
    EXPECT_EQ(text.font, "Vera.ttf");
    EXPECT_EQ(text.fontSize, 20);
    EXPECT_EQ(text.text, "music: Artist - Song");
    ExpectVector(text.color, {1, 1, 1});
    EXPECT_EQ(text.snaps, (std::vector<Edge>{Edge::VerticalCentre, Edge::Left}));
    EXPECT_EQ(text.timing, T::BeforeSongStart);

    const auto line = GuiLabelsMath::GetPreset(P::ProductLine);
    EXPECT_EQ(line.kind, static_cast<int>(Label_Type::Text));
    EXPECT_EQ(line.font, "Vera.ttf");
    EXPECT_EQ(line.fontSize, 12);
    // One line: the product, its version and where it comes from.
    EXPECT_EQ(line.text, "visualization: Vistrel 0.72 - vistrel.example.org");
    ExpectVector(line.color, {0.8f, 0.8f, 0.8f});
    EXPECT_EQ(line.snaps, (std::vector<Edge>{Edge::Bottom, Edge::Left}));
    EXPECT_EQ(line.timing, T::AfterSongEnd);

    const auto pic = GuiLabelsMath::GetPreset(P::Picture);
    EXPECT_EQ(pic.kind, static_cast<int>(Label_Type::Picture));
    EXPECT_EQ(pic.picFile, "daten/grafiken/logo.png");
    EXPECT_EQ(pic.snaps, (std::vector<Edge>{Edge::VerticalCentre, Edge::Left}));
    EXPECT_EQ(pic.timing, T::BeforeSongStart);

    // A style label has no snaps and no timing preset; its fade-out comes from StyleFadeOut
    // instead.
    const auto style = GuiLabelsMath::GetPreset(P::Style);
    EXPECT_EQ(style.kind, static_cast<int>(Label_Type::Style));
    EXPECT_EQ(style.styleName, "qxCircle");
    EXPECT_TRUE(style.snaps.empty());
    EXPECT_EQ(style.timing, T::None);
}

}  // namespace
