// The modifier editor's field bounds, without a window.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "visualiser/GuiModifier.h"

namespace {

using Vistrel::GuiModifier;

TEST(GuiModifierTest, WholeNumberFieldsTakeOnlyWholeNumbersInsideTheirBounds) {
    struct Case {
        const char* field;
        int32_t min;
        int32_t max;
        const char* text;
        std::optional<int32_t> expected;
    };
    const Case cases[] = {
        {"neMode", GuiModifier::ModeMin, GuiModifier::ModeMax, "0", 0},
        {"neMode", GuiModifier::ModeMin, GuiModifier::ModeMax, "3", 3},
        {"neMode", GuiModifier::ModeMin, GuiModifier::ModeMax, "4", std::nullopt},
        {"neMode", GuiModifier::ModeMin, GuiModifier::ModeMax, "-1", std::nullopt},
        {"neMode", GuiModifier::ModeMin, GuiModifier::ModeMax, "1.5", std::nullopt},
        {"neMode", GuiModifier::ModeMin, GuiModifier::ModeMax, "2.0", 2},
        {"neMode", GuiModifier::ModeMin, GuiModifier::ModeMax, "2x", std::nullopt},
        {"neMode", GuiModifier::ModeMin, GuiModifier::ModeMax, "", std::nullopt},
        {"neFromSpec", GuiModifier::BandFromMin, GuiModifier::BandFromMax, "0", 0},
        {"neFromSpec", GuiModifier::BandFromMin, GuiModifier::BandFromMax, "45", 45},
        {"neFromSpec", GuiModifier::BandFromMin, GuiModifier::BandFromMax, "46", std::nullopt},
        // The end band is exclusive: 46 takes the last band, 0 none at all.
        {"neToSpec", GuiModifier::BandToMin, GuiModifier::BandToMax, "0", std::nullopt},
        {"neToSpec", GuiModifier::BandToMin, GuiModifier::BandToMax, "1", 1},
        {"neToSpec", GuiModifier::BandToMin, GuiModifier::BandToMax, "45", 45},
        {"neToSpec", GuiModifier::BandToMin, GuiModifier::BandToMax, "46", 46},
        {"neToSpec", GuiModifier::BandToMin, GuiModifier::BandToMax, "47", std::nullopt},
        {"neToSpec", GuiModifier::BandToMin, GuiModifier::BandToMax, "99999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GuiModifier::ReadWhole(c.text, c.min, c.max), c.expected) << c.field << " " << c.text;
    }
}

TEST(GuiModifierTest, NumberListsKeepTheirRangesAndDecimals) {
    EXPECT_EQ(GuiModifier::ValueRange.min, -900.0f);
    EXPECT_EQ(GuiModifier::ValueRange.max, 900.0f);
    EXPECT_EQ(GuiModifier::ValueRange.decimals, 3);
    EXPECT_EQ(GuiModifier::RandomRange.min, -900.0f);
    EXPECT_EQ(GuiModifier::RandomRange.max, 900.0f);
    EXPECT_EQ(GuiModifier::RandomRange.decimals, 1);
}

}  // namespace
