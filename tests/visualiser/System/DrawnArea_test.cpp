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
