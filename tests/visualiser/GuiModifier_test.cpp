// The modifier editor's reader of whole numbers, without a window. Which
// bounds each field applies is checked through the real fields in the
// style editor's GL test.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "visualiser/GuiModifier.h"

namespace {

using Vistrel::GuiModifier;

TEST(GuiModifierTest, OnlyAWholeNumberWithinTheBoundsIsRead) {
    struct Case {
        const char* text;
        int32_t min;
        int32_t max;
        std::optional<int32_t> expected;
    };
    const Case cases[] = {
        // Both bounds belong to the range.
        {"0", 0, 3, 0},
        {"3", 0, 3, 3},
        {"4", 0, 3, std::nullopt},
        {"-1", 0, 3, std::nullopt},
        {"-1", -1, 3, -1},
        // A whole number may be written with a zero fraction.
        {"2.0", 0, 3, 2},
        {"1.5", 0, 3, std::nullopt},
        {"2x", 0, 3, std::nullopt},
        {"", 0, 3, std::nullopt},
        {"45", 0, 45, 45},
        {"46", 0, 45, std::nullopt},
        {"99999999999", 0, 45, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GuiModifier::ReadWhole(c.text, c.min, c.max), c.expected)
            << "'" << c.text << "' in " << c.min << ".." << c.max;
    }
}

}  // namespace
