/*
 * Checks DataMemory, which turns each 46-band spectrum into current values through a response
 * curve. It also keeps a peak memory per band that rises to them at once and falls with the
 * elapsed time. The fixture hands shape and decay to the memory as lambdas over its own fields, so
 * a test can change them between updates and the next Update reads the new ones. Curve and Fall
 * recompute the expected shaping and fall by hand. The tests also cover null spectra and spectra
 * of the wrong length, which are logged and still decay, and settings extreme enough to overflow.
 */
#include "visualiser/Data/DataMemory.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/HelperMath.h"
#include "Common/Vector3.h"
#include "support/TestSupport.h"

namespace {

using Common::Vector3;
using Vistrel::DataMemory;

constexpr int Bands = DataMemory::BandCount;

double Curve(double x) {
    // Rises from 0 at x 0 towards 0.5. At x 1 it is 32/33 - 0.5, about 0.4697, the scale the
    // default shape divides by.
    const double y5 = std::pow(x + 1.0, 5);
    return y5 / (y5 + 1.0) - 0.5;
}

// Entry j of the shared sine table.
double TableSin(int j) { return static_cast<float>(std::sin(j * 0.031415926535)); }

// How much a memory value falls over one update: the high decay weighted by
// sin(pi p / 200), the low decay by cos(pi p / 200), p the memory in hundredths.
double Fall(double memory, double dx, double dy, double seconds) {
    // p is capped at 100, so memories above 1 fall like 1. Memory 1: p is 100, sin(pi/2) weights
    // dx and sin(0) weights dy, so with dx 0.5 over 0.03 s it falls 0.015. Memory 0.2: p is 20,
    // the weights are sin(0.9 pi), about 0.309, and sin(0.4 pi), about 0.951, giving about 0.0061
    // with dy 0.05.
    const int p = static_cast<int>(std::floor(std::min(memory, 1.0) * 100.0));
    return TableSin(100 - p / 2) * seconds * dx + TableSin(50 - p / 2) * seconds * dy;
}

class DataMemoryTest : public ::testing::Test {
protected:
    Common::HelperMath helperMath;
    Vector3 shape{2.0f, 1.0f, 1.0f};     // the defaults the application context owns
    Vector3 decay{0.0f, 0.5f, 0.03f};
    // Declared after shape and decay. The lambdas read those fields on every Update, not their
    // values at construction.
    DataMemory memory{helperMath, [this] { return shape; }, [this] { return decay; }};

    static std::vector<float> Spectrum(float value, size_t count = Bands) { return std::vector<float>(count, value); }

    // With shape (1, 0, 0) the shaped value is the band value itself: a way
    // to put known values into the memory without letting them fall.
    void SetMemory(const std::vector<float>& values) {
        // At 0 ms nothing falls, so each band's memory becomes the larger of its old value and the
        // new one; on a fresh memory that is exactly values.
        const Vector3 kept = shape;
        shape = Vector3(1.0f, 0.0f, 0.0f);
        memory.Update(&values, 0);
        shape = kept;
    }
};

TEST_F(DataMemoryTest, ShapesBandValuesThroughTheResponseCurve) {
    struct Case {
        Vector3 shape;
        float band;
        double expected;
    };
    const double c1 = Curve(1.0);
    // The shape's x scales the band, y blends curve(s) against s, and z blends in the normalising.
    // With the default, band 0.25 gives s 0.5 and Curve(0.5) / Curve(1), about 0.817.
    const Case cases[] = {
        // Default shape: curve(2 s) / curve(1).
        {{2, 1, 1}, 0.0f, 0.0},
        {{2, 1, 1}, 0.1f, Curve(0.2) / c1},
        {{2, 1, 1}, 0.25f, Curve(0.5) / c1},
        {{2, 1, 1}, 0.5f, 1.0},
        {{2, 1, 1}, 1.0f, Curve(2.0) / c1},
        // Half curve, no normalising: 0.5 s + 0.5 curve(s).
        {{1, 0.5f, 0}, 0.4f, 0.5 * 0.4 + 0.5 * Curve(0.4)},
        // A linear blend has v = 1: normalising changes nothing.
        {{3, 0, 0.5f}, 0.2f, 0.6},
        // Curve without normalising: curve(s) itself, at most 0.5.
        {{1, 1, 0}, 0.7f, Curve(0.7)},
        {{1, 0.5f, 0.5f}, 0.3f, (1.0 / (0.5 * c1 + 0.5) * 0.5 + 0.5) * (0.5 * 0.3 + 0.5 * Curve(0.3))},
    };
    for (const Case& c : cases) {
        shape = c.shape;
        const std::vector<float> spectrum = Spectrum(c.band);
        // 0 ms keeps the memory from falling between cases; only the current values, recomputed on
        // each update, are checked.
        memory.Update(&spectrum, 0);
        for (int i = 0; i < Bands; ++i) {
            ASSERT_NEAR(memory.GetCurrent()[static_cast<size_t>(i)], c.expected, 2e-6)
                << "shape " << c.shape.x << "," << c.shape.y << "," << c.shape.z << " band " << c.band;
        }
    }
}

TEST_F(DataMemoryTest, DefaultShapeMapsHalfToOneAndNeverPassesTheCeiling) {
    EXPECT_NEAR(Curve(1.0), 32.0 / 33.0 - 0.5, 1e-12);
    const std::vector<float> half = Spectrum(0.5f);
    memory.Update(&half, 30);
    EXPECT_NEAR(memory.GetCurrent()[0], 1.0f, 1e-6);
    EXPECT_GE(memory.GetMemory()[0], 1.0f - 1e-6f);
    EXPECT_NEAR(memory.GetCurveScale(), Curve(1.0), 1e-6);
    EXPECT_NEAR(memory.GetCurveNormalise(), 1.0f, 1e-6);
    const std::vector<float> huge = Spectrum(50.0f);
    memory.Update(&huge, 30);
    // Curve stays below 0.5, so with the default shape a band of any size stays below 0.5 /
    // Curve(1), about 1.065.
    EXPECT_LE(memory.GetCurrent()[0], 0.5 / Curve(1.0) + 1e-6);
}

TEST_F(DataMemoryTest, ScalesFollowTheBlends) {
    shape = Vector3(2.0f, 0.5f, 0.25f);
    const std::vector<float> zeros = Spectrum(0.0f);
    memory.Update(&zeros, 30);
    const double v = 0.5 * Curve(1.0) + 0.5;
    EXPECT_NEAR(memory.GetCurveScale(), v, 1e-6);
    EXPECT_NEAR(memory.GetCurveNormalise(), 0.25 + 0.75 * v, 1e-6);
}

TEST_F(DataMemoryTest, PeaksFallOverOneTickByTheirHeight) {
    // Worked by hand from the fall rule: a memory of 1 falls by 0.015, one of 0.2 by about 0.0061.
    decay = Vector3(0.5f, 0.05f, 0.0f);
    const std::vector<float> start = {1.0f, 0.2f, 0.0f, 0.005f, 0.5f, 0.999f, 1.05f, 0.37f, 0.8f};
    std::vector<float> values = Spectrum(0.0f);
    std::copy(start.begin(), start.end(), values.begin());
    SetMemory(values);
    for (size_t i = 0; i < start.size(); ++i) ASSERT_EQ(memory.GetMemory()[i], start[i]);

    const std::vector<float> zeros = Spectrum(0.0f);
    memory.Update(&zeros, 30);
    const auto& m = memory.GetMemory();
    EXPECT_NEAR(start[0] - m[0], 0.015, 1e-6);
    EXPECT_NEAR(start[1] - m[1], 0.0061, 5e-5);
    for (size_t i = 0; i < start.size(); ++i) {
        // Entries of 1 and 1.05 fall alike since p is capped, and the max keeps any entry from
        // going below 0.
        const double expected = std::max(0.0, start[i] - Fall(start[i], 0.5, 0.05, 0.03));
        EXPECT_NEAR(m[i], expected, 1e-6) << "memory " << start[i];
    }
    double sum = 0.0;
    for (float value : m) sum += value;
    // GetSum stays equal to the sum of all 46 memory entries after the fall.
    EXPECT_NEAR(memory.GetSum(), sum, 1e-5);
}

TEST_F(DataMemoryTest, DefaultDecayLeavesValuesOfOneAndMoreAlone) {
    std::vector<float> values = Spectrum(0.0f);
    values[0] = 1.0f;
    values[1] = 1.03f;
    values[2] = 0.1f;
    SetMemory(values);
    const std::vector<float> zeros = Spectrum(0.0f);
    // With the default decay dx is 0, and at p 100 the dy weight is sin(0), so entries of 1 or
    // more do not fall. An entry of 0.1 falls about 0.0148 a tick and reaches 0 within the 20
    // ticks.
    for (int tick = 0; tick < 20; ++tick) memory.Update(&zeros, 30);
    EXPECT_EQ(memory.GetMemory()[0], 1.0f);
    EXPECT_EQ(memory.GetMemory()[1], 1.03f);
    EXPECT_EQ(memory.GetMemory()[2], 0.0f);  // 0.5 per second at most: gone after 0.2 s
    for (float value : memory.GetCurrent()) EXPECT_EQ(value, 0.0f);
}

TEST_F(DataMemoryTest, ZeroMillisecondsOnlyRaises) {
    decay = Vector3(0.5f, 0.5f, 0.0f);
    SetMemory(Spectrum(0.4f));
    const std::vector<float> lower = Spectrum(0.1f);
    shape = Vector3(1.0f, 0.0f, 0.0f);
    // A 0 ms update with a lower spectrum changes the current values but leaves the memory at 0.4;
    // a higher one raises it.
    memory.Update(&lower, 0);
    EXPECT_EQ(memory.GetMemory()[5], 0.4f);
    EXPECT_EQ(memory.GetCurrent()[5], 0.1f);
    const std::vector<float> higher = Spectrum(0.6f);
    memory.Update(&higher, 0);
    EXPECT_EQ(memory.GetMemory()[5], 0.6f);
}

TEST_F(DataMemoryTest, RefusesA35BandSpectrumButStillDecays) {
    TestSupport::LogCapture log;
    SetMemory(Spectrum(0.3f));
    const std::vector<float> short35 = Spectrum(0.9f, 35);
    // A wrong length is refused with one warning. The current values drop to 0, the memory falls
    // as for 30 ms (about 0.0134 from 0.3), and the returned reference is the memory itself.
    const auto& result = memory.Update(&short35, 30);
    EXPECT_EQ(&result, &memory.GetMemory());
    EXPECT_TRUE(log.PrintedEndsWith("Warning| DataMemory: unable to Update, specs.length=35, needs to be 46"));
    EXPECT_FALSE(log.PrintedEndsWith("DataMemory: unable to Update, specs is null"));
    EXPECT_EQ(log.Printed().size(), 1u);
    for (int i = 0; i < Bands; ++i) {
        EXPECT_EQ(memory.GetCurrent()[static_cast<size_t>(i)], 0.0f);
        EXPECT_NEAR(memory.GetMemory()[static_cast<size_t>(i)], 0.3 - Fall(0.3, 0.0, 0.5, 0.03), 1e-6);
    }
}

TEST_F(DataMemoryTest, AbsentSpectrumLogsBothWarningsAndDecays) {
    TestSupport::LogCapture log;
    SetMemory(Spectrum(0.3f));
    // A null spectrum is reported twice, as null and as length 0, and the memory still decays; 47
    // bands are refused like 35.
    memory.Update(nullptr, 30);
    ASSERT_EQ(log.Printed().size(), 2u);
    EXPECT_TRUE(log.PrintedEndsWith("Warning| DataMemory: unable to Update, specs is null"));
    EXPECT_TRUE(log.PrintedEndsWith("Warning| DataMemory: unable to Update, specs.length=0, needs to be 46"));
    EXPECT_LT(memory.GetMemory()[0], 0.3f);
    const std::vector<float> tooLong = Spectrum(0.3f, 47);
    memory.Update(&tooLong, 30);
    EXPECT_TRUE(log.PrintedEndsWith("DataMemory: unable to Update, specs.length=47, needs to be 46"));
}

TEST_F(DataMemoryTest, ExtremeSettingsNeverPoisonThePeaks) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vector3 shape;
        Vector3 decay;
        float band;
    };
    const Case cases[] = {
        {{1e30f, 1, 1}, {0, 0.5f, 0}, 0.5f},    // the curve overflows to NaN
        {{nan, 1, 1}, {0, 0.5f, 0}, 0.5f},      // an unset shape
        {{inf, 0, 0}, {0, 0.5f, 0}, 1.0f},      // an infinite linear value
        {{1, 1, 1}, {inf, inf, 0}, 0.5f},       // an infinite decay
        {{1e6f, 0, 0}, {0.5f, 0.5f, 0}, 1.0f},  // a memory far above 1
    };
    // The cases run one after another on the same memory, three 30 ms ticks each, so a bad value
    // left by one case would also show in the next.
    for (const Case& c : cases) {
        shape = c.shape;
        decay = c.decay;
        const std::vector<float> spectrum = Spectrum(c.band);
        for (int tick = 0; tick < 3; ++tick) memory.Update(&spectrum, 30);
        for (int i = 0; i < Bands; ++i) {
            const float m = memory.GetMemory()[static_cast<size_t>(i)];
            EXPECT_TRUE(std::isfinite(m) && m >= 0.0f) << m;
            EXPECT_TRUE(std::isfinite(memory.GetCurrent()[static_cast<size_t>(i)]));
        }
        EXPECT_TRUE(std::isfinite(memory.GetSum()));
    }
}

}  // namespace
