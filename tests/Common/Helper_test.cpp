/*
 * Checks Common::Helper's number texts, logging, clipboard reading and saturating conversion, and
 * HelperMath's sine table and CalcValuesLinear resampling of float and Vector3 arrays. kFloatCases
 * is used twice: once as it stands, and once under a locale with a decimal comma built by
 * DecimalCommaLocale, which must give the same texts. That class changes the process-wide locale
 * and LOCPATH and restores them in its destructor, so it must not outlive its test.
 */
#include "Common/Helper.h"
#include "Common/HelperMath.h"

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <string>

#include "Common/Clipboard.h"
#include "Common/Error.h"
#include "Common/GameUtil/ConfigFile.h"
#include "Common/MyLog.h"
#include "support/TestSupport.h"

using Common::Helper;
using Common::HelperMath;
using Common::Vector3;

namespace {

struct IntCase {
    int64_t value;
    int width;
    const char* text;
};

// The width counts the sign. For -5 at width 3 that leaves two digits, "-05"; a width at or below
// the length, or a negative one, changes nothing. The lowest int64 value comes out in full.
TEST(Helper, IntToStringPadsAfterTheSign) {
    const IntCase cases[] = {
        {7, 3, "007"},     {1234, 2, "1234"}, {5, 0, "5"},     {5, -3, "5"},   {0, 1, "0"},
        {0, 4, "0000"},    {-5, 3, "-05"},    {-5, 2, "-5"},   {-5, 1, "-5"},  {-123, 6, "-00123"},
        {2147483647, 0, "2147483647"},        {-2147483648LL, 12, "-02147483648"},
        {std::numeric_limits<int64_t>::min(), 0, "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Helper::IntToString(c.value, c.width), c.text) << c.value << " width " << c.width;
    }
}

struct FloatCase {
    float value;
    int decimals;
    const char* text;
};

// Rounding starts from the float's exact binary value, with a tie on the magnitude rounding up.
// Very large and very small values are written as a mantissa with decimals digits and a two-digit
// exponent, and a negative count of decimals acts like zero. Only an exact -0.0 loses its sign:
// -0.001 keeps it as "-0.00", and NaN keeps its sign too.
const FloatCase kFloatCases[] = {
    {900.0f, 7, "900.0000000"},
    {600.0f, 7, "600.0000000"},
    {0.5f, 2, "0.50"},
    {2.5f, 0, "3"},           // a tie rounds up, not to even
    {3.5f, 0, "4"},
    {-1.5f, 3, "-1.500"},
    {-2.5f, 0, "-3"},         // half up on the magnitude
    {0.125f, 2, "0.13"},      // exactly representable tie
    {0.375f, 2, "0.38"},
    {1.005f, 2, "1.00"},      // the float lies just below 1.005
    {0.1f, 7, "0.1000000"},
    {0.1f, 9, "0.100000001"}, // the exact binary value shows
    {1.0f, 0, "1"},
    {9.99f, 1, "10.0"},       // carry into a new digit
    {99.5f, 0, "100"},
    {0.0f, 2, "0.00"},
    {-0.0f, 2, "0.00"},
    {0.001f, 2, "0.00"},
    {-0.001f, 2, "-0.00"},
    {123.456f, -2, "123"},
    {16777216.0f, 1, "16777216.0"},
    {1e9f, 0, "1000000000"},
    {1e10f, 2, "1.00e+10"},
    {-1.5e12f, 3, "-1.500e+12"},
    {9.9999e10f, 1, "1.0e+11"},  // rounding carries into the exponent
    {3.4028235e38f, 2, "3.40e+38"},
    {1e-10f, 2, "1.00e-10"},
    {2.5e-12f, 0, "2e-12"},     // the float lies just below 2.5e-12
    {1e-9f, 3, "1.000e-09"},    // 9.99999972e-10 carries up
    {1.1e-9f, 10, "0.0000000011"},
    {std::numeric_limits<float>::denorm_min(), 3, "1.401e-45"},
    {std::numeric_limits<float>::quiet_NaN(), 2, "nan"},
    {-std::numeric_limits<float>::quiet_NaN(), 2, "-nan"},
    {std::numeric_limits<float>::infinity(), 2, "inf"},
    {-std::numeric_limits<float>::infinity(), 0, "-inf"},
};

TEST(Helper, FloatToStringRoundsHalfUpFromTheExactValue) {
    for (const auto& c : kFloatCases) {
        EXPECT_EQ(Helper::FloatToString(c.value, c.decimals), c.text) << c.value << " decimals " << c.decimals;
    }
}

// Switches the process to a locale with a decimal comma, built on the fly
// when none is installed; restores "C" at the end.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        // Tries installed locales first and keeps the first that setlocale accepts.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                return;
            }
        }
        // Otherwise it compiles de_DE into the temporary folder, a member that exists before this
        // body runs, and points LOCPATH there.
        const std::string command = "localedef -i de_DE -f UTF-8 " + dir_.File("de_DE.UTF-8") + " >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            setenv("LOCPATH", dir_.Path().c_str(), 1);
            // If even the compiled locale is refused, LOCPATH is taken away again and the "C"
            // locale stays.
            if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
                unsetenv("LOCPATH");
            }
        }
    }
    // Always sets "C", not the locale that was active before.
    ~DecimalCommaLocale() {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
    }
    // Checks the decimal point that is actually in effect, which also covers the case where every
    // attempt failed.
    bool Active() const { return std::string(std::localeconv()->decimal_point) == ","; }

private:
    TestSupport::TempDir dir_;
};

TEST(Helper, NumberTextsIgnoreTheProcessLocale) {
    DecimalCommaLocale locale;
    if (!locale.Active()) {
        // Like a missing display: under CI the check must run, not vanish.
        const char* const why = "no locale with a decimal comma can be made here";
        if (TestSupport::UnderCi()) FAIL() << why;
        GTEST_SKIP() << why;
    }
    for (const auto& c : kFloatCases) {
        EXPECT_EQ(Helper::FloatToString(c.value, c.decimals), c.text) << c.value;
    }
    EXPECT_EQ(Common::ConfigData::ReadFloat("1.5"), 1.5f);
    // ReadFloat keeps the dot even under this locale and stops at the comma, so "1,5" reads as 1.
    EXPECT_EQ(Common::ConfigData::ReadFloat("1,5"), 1.0f);
}

TEST(Helper, ThrowExceptionLogsAWarningThenThrows) {
    TestSupport::LogCapture log;
    try {
        // "{0}" is passed through literally and is not filled in as a placeholder.
        Helper::ThrowException("kaputt {0}");
        FAIL();
    } catch (const Common::Error& e) {
        EXPECT_STREQ(e.what(), "kaputt {0}");
    }
    EXPECT_TRUE(log.PrintedEndsWith("Warning| kaputt {0}"));
}

TEST(Helper, LogForwardsToTheLog) {
    TestSupport::LogCapture log;
    // Without the flag, Info reaches only the ring; with it, the line is printed too. Warnings are
    // always printed.
    Helper::Log("quiet");
    Helper::Log("loud", true);
    Helper::LogWarning("warn");
    // Exactly the two lines, "loud" and "warn", were printed; "quiet" was not.
    ASSERT_EQ(log.Printed().size(), 2u);
    EXPECT_TRUE(log.PrintedEndsWith("Info| loud"));
    EXPECT_TRUE(log.PrintedEndsWith("Warning| warn"));
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Info| quiet"));
}

TEST(Helper, GetClipboardTextReadsTheClipboard) {
    Common::Clipboard::SetReader([] { return std::string("Grüße"); });
    EXPECT_EQ(Helper::GetClipboardText(), "Grüße");
    Common::Clipboard::SetReader(nullptr);
}

TEST(Helper, ToIntSaturatedNeverOverflows) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        double value;
        int32_t result;
    } cases[] = {
        {0.0, 0},          {1.9, 1},           {-1.9, -1},
        {nan, 0},          {inf, 2147483647},  {-inf, -2147483647 - 1},
        {3e9, 2147483647}, {-3e9, -2147483647 - 1},
        {2147483647.0, 2147483647}, {2147483647.9, 2147483647},
        {-2147483648.0, -2147483647 - 1}, {-2147483648.9, -2147483647 - 1},
        {1e30f, 2147483647},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Helper::ToIntSaturated(c.value), c.result) << c.value;
    }
}

// GetSin(i) is sin(i * 0.031415926535) as a float. At i = 100 the angle 3.1415926535 lies just
// below pi, so the entry is a tiny positive value and not 0 or negative.
TEST(HelperMath, SineTableAndItsBounds) {
    HelperMath math;
    EXPECT_EQ(math.GetSin(0), 0.0f);
    EXPECT_EQ(math.GetSin(50), static_cast<float>(std::sin(50 * 0.031415926535)));
    EXPECT_FLOAT_EQ(math.GetSin(50), 1.0f);
    EXPECT_NEAR(math.GetSin(100), 0.0f, 1e-9f);
    EXPECT_GT(math.GetSin(100), 0.0f);
    EXPECT_EQ(math.GetSin(25), static_cast<float>(std::sin(25 * 0.031415926535)));
    // Outside the table: the nearest entry, never a read past the end.
    EXPECT_EQ(math.GetSin(-1), math.GetSin(0));
    EXPECT_EQ(math.GetSin(101), math.GetSin(100));
    EXPECT_EQ(math.GetSin(-2147483647 - 1), math.GetSin(0));
    EXPECT_EQ(math.GetSin(2147483647), math.GetSin(100));
}

using Floats = std::vector<float>;

// Wraps a list in the shared pointer type CalcValuesLinear takes.
std::shared_ptr<Floats> MakeFloats(Floats v) { return std::make_shared<Floats>(std::move(v)); }

// When the count equals the array's size, the same shared array comes back, and the spreading is
// never checked.
TEST(HelperMath, CalcValuesLinearReturnsTheCallersArrayWhenNoResamplingIsNeeded) {
    auto floats = MakeFloats({1, 2, 3});
    EXPECT_EQ(HelperMath::CalcValuesLinear(3, floats, nullptr).get(), floats.get());
    // Spreading is not looked at, even when it would be refused.
    EXPECT_EQ(HelperMath::CalcValuesLinear(3, floats, MakeFloats({0})).get(), floats.get());

    auto vectors = std::make_shared<std::vector<Vector3>>(2, Vector3(1, 2, 3));
    EXPECT_EQ(HelperMath::CalcValuesLinear(2, vectors, nullptr).get(), vectors.get());
}

TEST(HelperMath, CalcValuesLinearResamplesAndExtrapolates) {
    const struct {
        int count;
        Floats values;
        Floats spreading;
        Floats expected;
    } cases[] = {
        // No position below 0 for i = 0; the last position is reached at i = 3.
        {4, {10, 20}, {0, 0.5f}, {10, 15, 20, 20}},
        {5, {0, 100}, {0, 1}, {0, 20, 40, 60, 80}},
        {5, {1, 2, 3}, {0, 0.5f, 1}, {1, 1.4f, 1.8f, 2.2f, 2.6f}},
        // Before the first position the first two values are extrapolated.
        {4, {10, 20}, {0.5f, 0.75f}, {-10, 0, 10, 20}},
        {3, {7}, {0.3f}, {7, 7, 7}},
        {0, {1, 2}, {0, 1}, {}},
    };
    // Element i sits at position i / count: for count 5 these are 0, 0.2, 0.4, 0.6 and 0.8, which
    // on {0, 100} spread over {0, 1} give 0, 20, 40, 60 and 80. Past the last position the last
    // value is held, and a count of 0 gives an empty array.
    for (const auto& c : cases) {
        auto values = MakeFloats(c.values);
        auto result = HelperMath::CalcValuesLinear(c.count, values, MakeFloats(c.spreading));
        // Whenever resampling happens, a new array comes back.
        ASSERT_NE(result.get(), values.get());
        ASSERT_EQ(result->size(), c.expected.size()) << c.count;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_FLOAT_EQ((*result)[i], c.expected[i]) << "count " << c.count << " i " << i;
        }
    }
}

TEST(HelperMath, CalcValuesLinearOnVectorsWorksPerComponentAndLogs) {
    TestSupport::LogCapture log;
    // Needed so that the Info lines of CalcValuesLinear are printed and can be matched.
    Common::MyLog::ShowLog = true;
    auto values = std::make_shared<std::vector<Vector3>>(std::vector<Vector3>{{0, 10, -4}, {2, 20, 4}});
    auto result = HelperMath::CalcValuesLinear(4, values, MakeFloats({0, 0.5f}));
    ASSERT_EQ(result->size(), 4u);
    // At i = 1 the position is 0.25, halfway between 0 and 0.5, so each component lies halfway
    // between its two values: x 1, y 15, z 0.
    EXPECT_FLOAT_EQ((*result)[1].x, 1.0f);
    EXPECT_FLOAT_EQ((*result)[1].y, 15.0f);
    EXPECT_FLOAT_EQ((*result)[1].z, 0.0f);
    EXPECT_FLOAT_EQ((*result)[3].y, 20.0f);
    EXPECT_TRUE(log.PrintedEndsWith("Info| CalcValuesLinear sourceValues.length:2 spreading.length:2 Values to calc: 4"));
    EXPECT_TRUE(log.PrintedEndsWith("Info| CalcValuesLinear, returning 4 values"));
}

TEST(HelperMath, CalcValuesLinearOnFloatsLogsEachElement) {
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    HelperMath::CalcValuesLinear(4, MakeFloats({10, 20}), MakeFloats({0, 0.5f}));
    // The printed text is matched exactly, double space included.
    EXPECT_TRUE(log.PrintedEndsWith("Info| Setting to i=1,  from 0.50 to 0.50"));
    EXPECT_TRUE(log.PrintedEndsWith("Info| Setting last Value to i=3"));
}

TEST(HelperMath, CalcValuesLinearRefusesMissingOrMismatchedSpreading) {
    const struct {
        std::shared_ptr<Floats> spreading;
        const char* message;
    } cases[] = {
        {nullptr, "CalcValuesLinear, dataSpreading is null"},
        {MakeFloats({}), "CalcValuesLinear, dataSpreading is null"},
        {MakeFloats({0, 0.5f, 1}), "CalcValuesLinear, dataSpreading.length mismatch"},
        {MakeFloats({0}), "CalcValuesLinear, dataSpreading.length mismatch"},
    };
    for (const auto& c : cases) {
        try {
            // Count 5 differs from the two values, so the check on the spreading is reached.
            HelperMath::CalcValuesLinear(5, MakeFloats({1, 2}), c.spreading);
            ADD_FAILURE() << c.message;
        } catch (const Common::Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        auto vectors = std::make_shared<std::vector<Vector3>>(2, Vector3(1, 2, 3));
        try {
            HelperMath::CalcValuesLinear(5, vectors, c.spreading);
            ADD_FAILURE() << c.message;
        } catch (const Common::Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A null source array throws IllegalArgument, a type that can be caught on its own.
    EXPECT_THROW(HelperMath::CalcValuesLinear(2, std::shared_ptr<Floats>(), nullptr), Common::IllegalArgument);
}

}  // namespace
