#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "visualiser/System/DrawnArea.h"

using Vistrel::DisjointBoxes;
using Boxes = std::vector<std::array<int, 4>>;

namespace {

// How often each pixel of a 24 x 24 grid lies in the boxes.
std::vector<int> Coverage(const Boxes& boxes) {
    std::vector<int> count(24 * 24, 0);
    for (const auto& b : boxes) {
        for (int y = b[1]; y < b[3]; ++y) {
            for (int x = b[0]; x < b[2]; ++x) ++count[static_cast<std::size_t>(y * 24 + x)];
        }
    }
    return count;
}

}  // namespace

// The boxes a clipped plane is drawn in: every pixel of the input exactly
// once (a pixel blended twice would change), none beside it.
TEST(DrawnArea, DisjointBoxesCoverTheInputOnce) {
    const std::vector<Boxes> cases = {
        {},
        {{2, 3, 10, 12}},
        {{2, 2, 10, 10}, {5, 5, 15, 15}},                    // overlapping
        {{0, 0, 20, 20}, {4, 4, 8, 8}},                      // nested
        {{0, 0, 4, 4}, {10, 10, 14, 14}},                    // apart
        {{3, 2, 20, 18}, {0, 2, 2, 18}, {3, 22, 20, 24}},    // the main box with wrap bands
        {{3, 2, 20, 18}, {0, 0, 24, 3}, {22, 0, 24, 24}},    // bands across it
        {{0, 0, 5, 5}, {5, 0, 10, 5}, {0, 5, 5, 10}},        // touching
        {{4, 4, 4, 9}, {1, 1, 3, 3}},                        // one of them empty
    };
    Vistrel::BoxScratch scratch;
    Boxes out;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        DisjointBoxes(cases[i], out, scratch);
        const std::vector<int> in = Coverage(cases[i]);
        const std::vector<int> drawn = Coverage(out);
        for (std::size_t p = 0; p < in.size(); ++p) {
            ASSERT_EQ(drawn[p], in[p] > 0 ? 1 : 0) << "case " << i << ", pixel " << p % 24 << ", " << p / 24;
        }
    }
    // Stacked bands of the same runs come back as one box.
    DisjointBoxes({{2, 2, 10, 10}, {2, 4, 10, 8}}, out, scratch);
    EXPECT_EQ(out, (Boxes{{2, 2, 10, 10}}));
}

// Joining boxes trades pixels for draws: a pair joins only when the box
// around both adds no more than the slack, and whatever joins still covers
// every pixel it covered.
TEST(DrawnArea, JoinsBoxesOnlyWhereThatAddsLittle) {
    struct Case {
        Boxes in;
        long slack;
        Boxes out;
    };
    const std::vector<Case> cases = {
        {{}, 10, {}},
        {{{2, 3, 10, 12}}, 0, {{2, 3, 10, 12}}},
        {{{0, 0, 4, 4}, {4, 0, 8, 4}}, 0, {{0, 0, 8, 4}}},                   // side by side
        {{{0, 0, 20, 20}, {4, 4, 8, 8}}, 0, {{0, 0, 20, 20}}},               // nested
        {{{0, 0, 4, 4}, {10, 10, 14, 14}}, 0, {{0, 0, 4, 4}, {10, 10, 14, 14}}},
        {{{0, 0, 4, 4}, {10, 10, 14, 14}}, 163, {{0, 0, 4, 4}, {10, 10, 14, 14}}},  // 164 more
        {{{0, 0, 4, 4}, {10, 10, 14, 14}}, 164, {{0, 0, 14, 14}}},
        {{{0, 0, 10, 10}, {5, 5, 15, 15}}, 49, {{0, 0, 10, 10}, {5, 5, 15, 15}}},   // corners: 50 more
        {{{0, 0, 10, 10}, {5, 5, 15, 15}}, 50, {{0, 0, 15, 15}}},
        // A chain joins step by step, the far box stays apart.
        {{{0, 0, 4, 4}, {4, 0, 8, 4}, {8, 0, 12, 4}, {20, 20, 24, 24}}, 0, {{0, 0, 12, 4}, {20, 20, 24, 24}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Boxes boxes = cases[i].in;
        Vistrel::JoinNearBoxes(boxes, cases[i].slack);
        EXPECT_EQ(boxes, cases[i].out) << "case " << i;
        const std::vector<int> in = Coverage(cases[i].in);
        const std::vector<int> joined = Coverage(boxes);
        for (std::size_t p = 0; p < in.size(); ++p) ASSERT_TRUE(in[p] == 0 || joined[p] > 0) << "case " << i;
    }
}

// The area keeps each box drawn in and the box around them all; past its
// limit only the box around them counts, and a clear keeps nothing.
TEST(DrawnArea, KeepsItsBoxesUpToItsLimit) {
    Vistrel::DrawnArea area;
    EXPECT_TRUE(area.Empty());
    area.Add(0.1f, 0.2f, 0.3f, 0.4f, 64, 32);
    area.Add(0.5f, 0.0f, 0.6f, 0.1f, 64, 32);
    ASSERT_EQ(area.Boxes().size(), 2u);
    EXPECT_EQ(area.Boxes()[1], (std::array<float, 4>{0.5f, 0.0f, 0.6f, 0.1f}));
    EXPECT_FLOAT_EQ(area.U0(), 0.1f);
    EXPECT_FLOAT_EQ(area.V0(), 0.0f);
    EXPECT_FLOAT_EQ(area.U1(), 0.6f);
    EXPECT_FLOAT_EQ(area.V1(), 0.4f);
    EXPECT_FALSE(area.Whole());

    for (std::size_t i = 2; i <= Vistrel::DrawnArea::MaxBoxes; ++i) area.Add(0.7f, 0.7f, 0.8f, 0.9f, 64, 32);
    ASSERT_EQ(area.Boxes().size(), 1u);
    EXPECT_EQ(area.Boxes()[0], (std::array<float, 4>{0.1f, 0.0f, 0.8f, 0.9f}));

    area.Clear();
    EXPECT_TRUE(area.Empty());
    EXPECT_TRUE(area.Boxes().empty());
    // Another target size: where it drew is no longer known.
    area.Add(0.1f, 0.1f, 0.2f, 0.2f, 64, 32);
    area.Add(0.1f, 0.1f, 0.2f, 0.2f, 32, 32);
    EXPECT_TRUE(area.Whole());
}
