// The number fields' readers and the numbers field's text, without a display.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "GameEngine2D/Widgets/NumberEdit.h"
#include "GameEngine2D/Widgets/NumbersEdit.h"

using namespace GameEngine2D;

namespace {

// Bounds that ReadInt saturates to when the digits overflow int32_t.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(NumberReadingTest, TheNumberAtTheStartOfTheText) {
    struct Case {
        std::string text;
        int32_t asInt;
        float asFloat;
    };
    // Each text paired with the results ReadInt and ReadFloat give for its leading characters;
    // ReadInt stops at '.' or 'e', so "1e3" is 1 as an int but 1000 as a float, and a dangling
    // "1e" or "1e+" drops the exponent.
    const Case cases[] = {
        {"12.5abc", 12, 12.5f},
        {"", 0, 0.0f},
        {"12.5", 12, 12.5f},
        {"-7x", -7, -7.0f},
        {"+3", 3, 3.0f},
        {"1e3", 1, 1000.0f},
        {"2.5E-1", 2, 0.25f},
        {"1e", 1, 1.0f},
        {"1e+", 1, 1.0f},
        {".5", 0, 0.5f},
        {"-.5", 0, -0.5f},
        {"5.", 5, 5.0f},
        {".", 0, 0.0f},
        {"-", 0, 0.0f},
        // Only decimal numbers, no blanks, no locale.
        {"0x1A", 0, 0.0f},
        {"0b11", 0, 0.0f},
        {"nan", 0, 0.0f},
        {"inf", 0, 0.0f},
        {"-infinity", 0, 0.0f},
        {" 5", 0, 0.0f},
        {"1,5", 1, 1.0f},
        {"1;2", 1, 1.0f},
        // Integers saturate.
        {"2147483647", kMax, 2147483647.0f},
        {"2147483648", kMax, 2147483648.0f},
        {"99999999999999999999999", kMax, 1e23f},
        {"-2147483648", kMin, -2147483648.0f},
        {"-99999999999", kMin, -99999999999.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberEdit::ReadInt(c.text), c.asInt);
        // EXPECT_FLOAT_EQ allows 4 units in the last place, so large values such as -99999999999
        // are compared at float precision.
        EXPECT_FLOAT_EQ(NumberEdit::ReadFloat(c.text), c.asFloat);
    }
}

TEST(NumbersTextTest, ValuesWrittenWithTheRangesDecimals) {
    // The range's two decimals turn 2.5 into "2.50".
    EXPECT_EQ(NumbersEdit::TextOf(3, NumberRange{-99, 99, 2}, {1.0f, 2.5f, -3.0f}), "1.00;2.50;-3.00");
    // With zero decimals the values are rounded: 2.5 to "3" and -0.6 to "-1".
    EXPECT_EQ(NumbersEdit::TextOf(2, NumberRange{-300, 300, 0}, {2.5f, -0.6f}), "3;-1");
    // Four decimals write 0.125 as "0.1250".
    EXPECT_EQ(NumbersEdit::TextOf(1, NumberRange{0, 1, 4}, {0.125f}), "0.1250");
    // An empty vector gives empty text rather than an error.
    EXPECT_EQ(NumbersEdit::TextOf(3, NumberRange{-99, 99, 2}, {}), "");
    // Both too few and too many values must throw with the same message.
    for (const std::vector<float>& wrong : {std::vector<float>{1, 2}, std::vector<float>{1, 2, 3, 4}}) {
        try {
            NumbersEdit::TextOf(3, NumberRange{-99, 99, 2}, wrong);
            // Reached only when TextOf returned instead of throwing.
            ADD_FAILURE() << "no error for " << wrong.size();
        } catch (const Common::Error& e) {
            EXPECT_STREQ(e.what(), "values.length doesn't match expected numbers");
        }
    }
}

}  // namespace
