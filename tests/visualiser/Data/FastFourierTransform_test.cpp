/*
 * Checks FastFourierTransform::Transform against a double-precision plain DFT on random input,
 * against pure sines at bin centres and against a constant, and checks that lengths that are not a
 * power of two throw Common::IllegalArgument. The output holds n / 2 amplitudes scaled so that a
 * unit sine reads 1 in its bin.
 */
#include "visualiser/Data/FastFourierTransform.h"

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"

namespace {

using Vistrel::FastFourierTransform;

const double Pi = std::acos(-1.0);

// Plain DFT amplitudes in double: |X0|/n, then 2|Xk|/n.
std::vector<double> ReferenceAmplitudes(const std::vector<float>& values) {
    const size_t n = values.size();
    std::vector<double> out(n / 2);
    for (size_t k = 0; k < n / 2; ++k) {
        std::complex<double> sum = 0.0;
        for (size_t t = 0; t < n; ++t) {
            sum += static_cast<double>(values[t]) * std::polar(1.0, -2.0 * Pi * double(k * t) / double(n));
        }
        // Bin 0 is not doubled. For example, 64 values of 0.25 give X0 = 16, and 16 / 64 = 0.25.
        out[k] = (k == 0 ? 1.0 : 2.0) * std::abs(sum) / double(n);
    }
    return out;
}

TEST(FastFourierTransformTest, MatchesPlainDftForRandomInput) {
    // The fixed seed 7 makes the random input the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    FastFourierTransform fft;
    // n = 1 gives no bins at all, so that case checks only the size.
    for (int n : {1, 2, 4, 8, 16, 32, 128, 256, 512, 1024}) {
        std::vector<float> values(static_cast<size_t>(n));
        for (float& v : values) v = value(random);
        const std::vector<double> expected = ReferenceAmplitudes(values);
        const auto result = fft.Transform(values);
        ASSERT_EQ(result.size(), static_cast<size_t>(n / 2)) << n;
        for (size_t k = 0; k < expected.size(); ++k) {
            // Single-precision twiddles made from 6.28318 rather than 2 pi.
            EXPECT_NEAR(result[k], expected[k], 2e-4) << "n=" << n << " bin " << k;
        }
    }
}

TEST(FastFourierTransformTest, FullScaleSineAtBinCentreGivesOneInItsBin) {
    FastFourierTransform fft;
    for (int n : {128, 256, 512}) {
        // The bins tested include 1 and the top bin n / 2 - 1, and every other bin must read near
        // 0.
        for (int bin : {1, 7, n / 4, n / 2 - 1}) {
            std::vector<float> values(static_cast<size_t>(n));
            for (int t = 0; t < n; ++t) {
                values[static_cast<size_t>(t)] = static_cast<float>(std::sin(2.0 * Pi * bin * t / n + 0.3));
            }
            const auto result = fft.Transform(values);
            for (int k = 0; k < n / 2; ++k) {
                EXPECT_NEAR(result[static_cast<size_t>(k)], k == bin ? 1.0 : 0.0, 1e-4) << n << " " << bin << " " << k;
            }
        }
    }
}

TEST(FastFourierTransformTest, ConstantGoesToBinZeroUndoubled) {
    FastFourierTransform fft;
    const std::vector<float> values(64, 0.25f);
    const auto result = fft.Transform(values);
    EXPECT_FLOAT_EQ(result[0], 0.25f);
    for (size_t k = 1; k < result.size(); ++k) EXPECT_NEAR(result[k], 0.0f, 1e-6) << k;
}

TEST(FastFourierTransformTest, RefusesCountsThatAreNoPowerOfTwo) {
    FastFourierTransform fft;
    // Length 0 is refused as well, like 3, 100 and 800.
    for (size_t n : {size_t{0}, size_t{3}, size_t{100}, size_t{800}}) {
        const std::vector<float> values(n, 1.0f);
        EXPECT_THROW(fft.Transform(values), Common::IllegalArgument) << n;
    }
}

}  // namespace
