/*
 * Tests that check DataProcessor against rules restated here as helpers: band edges, integration
 * of an amplitude spectrum over bins, sample conditioning with gain and clamp, the automatic gain,
 * silence timing, extreme indices and the wave traces. Tone and Square build byte blocks around
 * the midpoint 128, while BandsOf, Integrate and ThreeWindowBands work out expected bands from
 * those rules instead of from stored numbers. Each processor reads the time through a lambda bound
 * by reference to a local uint32_t, so a test moves time by assigning that variable between
 * Process calls. GetSpectrum is always read after Process, since that is where the spectrum of a
 * new block is built.
 */
#include "visualiser/Data/DataProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "visualiser/Data/FastFourierTransform.h"

namespace {

using Vistrel::DataProcessor;

// Pi at double precision, used to build test signals and the reference values.
const double Pi = std::acos(-1.0);
// A tone at the centre of bin k of an N-point transform has frequency k * 16000 / N; for example,
// bin 98 of 512 is 3062.5 Hz and bin 16 of 128 is 2000 Hz.
constexpr double SampleRate = 16000.0;

// Bytes of a sine of the given amplitude (in byte steps) around 128.
std::vector<uint8_t> Tone(int count, double frequency, double amplitude, double phase = 0.0) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // lround rounds to the nearest byte step. An amplitude of up to 127 keeps the value within
        // 1..255, so the cast to uint8_t never wraps.
        const double v = 128.0 + amplitude * std::sin(2.0 * Pi * frequency * i / SampleRate + phase);
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(std::lround(v));
    }
    return bytes;
}

// A band's limits in bin units, kept as float so that they round as the processor's
// single-precision edges do.
struct Edge {
    float lower;
    float upper;
};

// The band-edge rule: edges 0, r, r + r^2, ... in bins, rounded to single
// precision on the way; bands up to half the transform size, the last one
// computed dropped (returned separately).
struct BandLayout {
    std::vector<Edge> kept;
    Edge dropped;
};

// Traced: the first band is [0, 1.059463]; the next width is r^2 = 1.12246, giving [1.0595,
// 2.1819]; the next is r^3 = 1.1892, giving [2.1819, 3.371]. The rows of the size table show 25
// kept bands for 128 points, 35 for 256 and 46 for 512.
BandLayout BandsOf(int fftSize) {
    const float r = 1.059463f;
    BandLayout layout{};
    std::vector<Edge> all;
    float lower = 0.0f;
    float width = r;
    float upper = r;
    // fftSize / 2 is integer division, and a band is stored only while its upper edge stays below
    // that limit.
    while (upper < static_cast<float>(fftSize / 2)) {
        all.push_back({lower, upper});
        lower = upper;
        width = width * r;
        upper = lower + width;
    }
    // The last band that still fits is set aside, so the processor reports kept.size() bands. No
    // kept band reaches past dropped.lower.
    layout.dropped = all.back();
    all.pop_back();
    layout.kept = all;
    return layout;
}

// Overlap of bin [k, k + 1) with a band.
double Overlap(int bin, const Edge& band) {
    // Example: bin 2 and band [1.0595, 2.1819] give min(2.1819, 3) - max(1.0595, 2) = 0.1819. A
    // bin that lies outside the band gives 0.
    return std::max(0.0, std::min<double>(band.upper, bin + 1) - std::max<double>(band.lower, bin));
}

// The bin-integral rule over an amplitude spectrum.
std::vector<float> Integrate(const std::vector<float>& bins, const std::vector<Edge>& bands) {
    std::vector<float> result;
    for (const Edge& band : bands) {
        // Truncation turns each edge into the index of the bin that holds it. Because upper <
        // fftSize / 2, ib stays inside the n / 2 amplitudes.
        const int ia = static_cast<int>(band.lower);
        const int ib = static_cast<int>(band.upper);
        float value;
        // The band lies inside one bin, so it takes its width's share of that bin.
        if (ia == ib) {
            value = (band.upper - band.lower) * bins[static_cast<size_t>(ia)];
        } else {
            // The band spans several bins. It takes the part of bin ia above its lower edge, then
            // every whole bin in between, then the part of bin ib below its upper edge. For
            // [1.0595, 2.1819] that is 0.9405 * bins[1] + 0.1819 * bins[2].
            value = (static_cast<float>(ia + 1) - band.lower) * bins[static_cast<size_t>(ia)];
            for (int k = ia + 1; k < ib; ++k) value += bins[static_cast<size_t>(k)];
            value += (band.upper - static_cast<float>(ib)) * bins[static_cast<size_t>(ib)];
        }
        // Each band is capped at 1, the same way the processor caps its bands.
        result.push_back(std::min(value, 1.0f));
    }
    return result;
}

// The lambda holds a reference to clock, so clock must outlive the processor. Every test declares
// clock before the processor, and assigning clock changes the time the processor sees.
DataProcessor MakeProcessor(const uint32_t& clock) {
    return DataProcessor([&clock] { return clock; });
}

// ---------------------------------------------------------------- spectrum

struct SizeCase {
    int samples;
    int fftSize;
    int windows;
    size_t bands;
};

// Each row gives the block length, then the expected transform size, window count and band count.
// For example, 193 is the first length that gets three 128-point windows, and 513 is the first
// that moves to 512 points. Lengths above 2000 behave as 2000.
TEST(DataProcessorTest, TransformSizeWindowsAndBandCountFollowBlockLength) {
    const SizeCase cases[] = {
        {100, 128, 1, 25},  {192, 128, 1, 25},  {193, 128, 3, 25},  {200, 128, 3, 25},  {256, 128, 3, 25},
        {257, 256, 1, 35},  {320, 256, 1, 35},  {480, 256, 3, 35},  {512, 256, 3, 35},  {513, 512, 1, 46},
        {528, 512, 1, 46},  {576, 512, 1, 46},  {577, 512, 3, 46},  {800, 512, 3, 46},  {2000, 512, 3, 46},
        {3000, 512, 3, 46},
    };
    uint32_t clock = 2000;
    DataProcessor processor = MakeProcessor(clock);
    // Before any block has been processed, both the size and the window count read -1.
    EXPECT_EQ(processor.GetFftSize(), -1);
    EXPECT_EQ(processor.GetFftWindowCount(), -1);
    for (const SizeCase& c : cases) {
        processor.Process(Tone(c.samples, 1000.0, 50.0));
        // The sample count is capped at 2000 bytes; the rows for 3000 samples check this.
        EXPECT_EQ(processor.GetSampleCount(), std::min(c.samples, 2000)) << c.samples;
        EXPECT_EQ(processor.GetSpectrum().size(), c.bands) << c.samples;
        EXPECT_EQ(processor.GetFftSize(), c.fftSize) << c.samples;
        EXPECT_EQ(processor.GetFftWindowCount(), c.windows) << c.samples;
    }
}

// By the size table, an 800-sample block has three windows when it carries sound. A silent block
// of the same length reports 1, and the test's name says the three windows are still averaged.
TEST(DataProcessorTest, SilentBlockReportsOneWindowThoughAveraged) {
    uint32_t clock = 2000;
    DataProcessor processor = MakeProcessor(clock);
    processor.Process(std::vector<uint8_t>(800, 128));
    processor.GetSpectrum();
    EXPECT_EQ(processor.GetFftSize(), 512);
    EXPECT_EQ(processor.GetFftWindowCount(), 1);
}

struct ToneCase {
    int samples;
    int fftSize;
    std::vector<int> bins;
};

// A tone at the centre of bin k puts its amplitude into bin k alone; each band
// receives the share of [k, k + 1) that lies between its edges.
TEST(DataProcessorTest, PureTonesLandInTheBandsOfTheEdgeRule) {
    const ToneCase cases[] = {
        {800, 512, {2, 5, 20, 98, 150, 230}},
        {528, 512, {2, 11, 64, 200}},
        {480, 256, {2, 9, 40, 100}},
        {200, 128, {2, 6, 30, 50}},
    };
    const double amplitude = 60.0;  // bytes; the gain is 1
    for (const ToneCase& c : cases) {
        const BandLayout layout = BandsOf(c.fftSize);
        for (int bin : c.bins) {
            SCOPED_TRACE("samples " + std::to_string(c.samples) + ", bin " + std::to_string(bin));
            uint32_t clock = 2000;
            DataProcessor processor = MakeProcessor(clock);
            processor.SetAutoGain(false);
            processor.SetGain(1.0f);
            processor.Process(Tone(c.samples, bin * SampleRate / c.fftSize, amplitude, 0.4));
            const std::vector<float>& bands = processor.GetSpectrum();
            ASSERT_EQ(bands.size(), layout.kept.size());
            double total = 0.0;
            for (size_t b = 0; b < bands.size(); ++b) {
                // Because the tone fills only bin `bin`, band b receives Overlap(bin, band) times
                // the amplitude. The 0.006 tolerance allows for the byte rounding in Tone.
                const double expected = Overlap(bin, layout.kept[b]) * amplitude / 128.0;
                EXPECT_NEAR(bands[b], expected, 0.006) << "band " << b;
                total += expected;
            }
            // This checks the test data rather than the processor: the overlaps sum to 1 only if
            // [bin, bin + 1) lies wholly in the kept bands. For example, bin 230 at 512 points
            // needs the top kept band to end above 231.
            EXPECT_NEAR(total, amplitude / 128.0, 1e-6);  // the tone lies inside the kept bands
        }
    }
}

TEST(DataProcessorTest, ToneStraddlingABandEdgeSplitsByOverlap) {
    // Bin 2 holds the edge 1.0595 + 1.1225 = 2.1819 in every transform size.
    for (int samples : {800, 528, 480, 200}) {
        // This maps each length to the transform size that the size table gives it: 800 and 528 to
        // 512, 480 to 256, and 200 to 128.
        const int fftSize = samples > 512 ? 512 : samples > 256 ? 256 : 128;
        const BandLayout layout = BandsOf(fftSize);
        ASSERT_GT(layout.kept[2].lower, 2.0f);
        ASSERT_LT(layout.kept[2].lower, 3.0f);
        // lowerShare is 0.1819. With a = 0.78125, band 1 should read about 0.142 and band 2 about
        // 0.639, while band 3 gets nothing from bin 2.
        const double lowerShare = layout.kept[2].lower - 2.0;  // about 0.18
        uint32_t clock = 2000;
        DataProcessor processor = MakeProcessor(clock);
        processor.SetAutoGain(false);
        processor.SetGain(1.0f);
        processor.Process(Tone(samples, 2 * SampleRate / fftSize, 100.0));
        const std::vector<float>& bands = processor.GetSpectrum();
        const double a = 100.0 / 128.0;
        EXPECT_NEAR(bands[1], lowerShare * a, 0.006) << samples;
        EXPECT_NEAR(bands[2], (1.0 - lowerShare) * a, 0.006) << samples;
        EXPECT_NEAR(bands[3], 0.0, 0.006) << samples;
    }
}

TEST(DataProcessorTest, ToneInTheDroppedLastBandShowsInNone) {
    for (int samples : {800, 528, 480, 200}) {
        const int fftSize = samples > 512 ? 512 : samples > 256 ? 256 : 128;
        const BandLayout layout = BandsOf(fftSize);
        // This takes the first whole bin at or above the dropped band's lower edge.
        const int bin = static_cast<int>(std::ceil(layout.dropped.lower));
        // If the bin lies wholly inside the dropped band, it overlaps no kept band, so every
        // reported band should stay near 0.
        ASSERT_LE(bin + 1, layout.dropped.upper) << samples;  // wholly inside the dropped band
        uint32_t clock = 2000;
        DataProcessor processor = MakeProcessor(clock);
        processor.SetAutoGain(false);
        processor.SetGain(1.0f);
        processor.Process(Tone(samples, bin * SampleRate / fftSize, 100.0));
        const std::vector<float>& bands = processor.GetSpectrum();
        ASSERT_EQ(bands.size(), layout.kept.size());
        for (size_t b = 0; b < bands.size(); ++b) EXPECT_LT(bands[b], 0.006) << samples << " band " << b;
    }
}

// Bin 98 of 512 lies in band 32. At the starting gain of 2, a 127-step tone overdrives the block,
// and Integrate-style capping holds band 32 at exactly 1. After that first Process has lowered the
// gain, the same block read again puts band 32 near 1, while bands outside 28..36 stay under 0.01.
TEST(DataProcessorTest, AutoGainBringsBin98ToOneInBand32AndNoBandExceedsOne) {
    uint32_t clock = 2000;
    DataProcessor processor = MakeProcessor(clock);
    const std::vector<uint8_t> block = Tone(800, 3062.5, 127.0, 0.2);
    processor.Process(block);  // the gain of 2 overdrives this block
    for (float band : processor.GetSpectrum()) EXPECT_LE(band, 1.0f);
    EXPECT_FLOAT_EQ(processor.GetSpectrum()[32], 1.0f);
    processor.Process(block);  // now the gain maps the peak to 1
    const std::vector<float>& bands = processor.GetSpectrum();
    EXPECT_NEAR(bands[32], 1.0f, 0.01);
    for (size_t b = 0; b < bands.size(); ++b) {
        EXPECT_LE(bands[b], 1.0f);
        if (b < 28 || b > 36) {
            EXPECT_LT(bands[b], 0.01) << b;
        }
    }
}

// The bands of the three windows' mean: first at 0, middle at (count - N) / 2,
// last at count - N.
std::vector<float> ThreeWindowBands(const std::vector<float>& samples, int n, const std::vector<Edge>& edges) {
    Vistrel::FastFourierTransform fft;
    const size_t count = samples.size();
    auto window = [&](size_t start) {
        const auto r = fft.Transform(std::span<const float>(samples.data() + start, static_cast<size_t>(n)));
        return std::vector<float>(r.begin(), r.end());
    };
    const std::vector<float> first = window(0);
    const std::vector<float> last = window(count - static_cast<size_t>(n));
    const std::vector<float> middle = window((count - static_cast<size_t>(n)) / 2);
    std::vector<float> mean(first.size());
    for (size_t i = 0; i < mean.size(); ++i) mean[i] = (last[i] + middle[i] + first[i]) / 3.0f;
    return Integrate(mean, edges);
}

TEST(DataProcessorTest, ThreeWindowAverageFollowsSoundThatChangesInsideTheBlock) {
    for (int samples : {800, 701, 480}) {
        SCOPED_TRACE(samples);
        // The transform size for these lengths: 512 above 512 samples, otherwise 256. For 701
        // samples the windows start at 0, 94 and 189.
        const int n = samples > 512 ? 512 : 256;
        // Silence over the whole first window, a tone after it.
        std::vector<uint8_t> block(static_cast<size_t>(samples), 128);
        const std::vector<uint8_t> tone = Tone(samples, 1000.0, 90.0);
        // This leaves the first n samples at 128 and copies the tone from sample n onward, so only
        // the middle and last windows see the tone.
        std::copy(tone.begin() + n, tone.end(), block.begin() + n);

        uint32_t clock = 2000;
        DataProcessor processor = MakeProcessor(clock);
        processor.SetAutoGain(false);
        processor.SetGain(1.0f);
        processor.Process(block);
        const std::vector<float> bands = processor.GetSpectrum();
        EXPECT_EQ(processor.GetFftWindowCount(), 3);

        // The first window alone is silent: every band would be 0.
        const std::vector<float> conditioned(processor.GetSamples().begin(), processor.GetSamples().end());
        // If only the first window were used, every band would be 0; a band above 0.05 shows that
        // the later windows count.
        EXPECT_GT(*std::max_element(bands.begin(), bands.end()), 0.05f);
        const std::vector<float> expected = ThreeWindowBands(conditioned, n, BandsOf(n).kept);
        ASSERT_EQ(bands.size(), expected.size());
        for (size_t b = 0; b < bands.size(); ++b) EXPECT_NEAR(bands[b], expected[b], 1e-6) << b;
    }
}

TEST(DataProcessorTest, SpectrumIsComputedOncePerBlockAndReusedWithoutBlock) {
    uint32_t clock = 2000;
    DataProcessor processor = MakeProcessor(clock);
    EXPECT_EQ(processor.GetSpectrum().size(), 25u);  // no block yet: 128 points over zeros
    processor.Process(Tone(800, 500.0, 60.0));
    // Process alone does not build the spectrum. GetSpectrumIfReady stays null until GetSpectrum
    // has run for this block and then returns that same vector.
    EXPECT_EQ(processor.GetSpectrumIfReady(), nullptr);
    const std::vector<float>& first = processor.GetSpectrum();
    const std::vector<float> values = first;
    EXPECT_EQ(processor.GetSpectrumIfReady(), &first);
    const std::vector<float>& second = processor.GetSpectrum();
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(second, values);

    // A tick without a block: level 0, same samples, the spectrum again.
    processor.Process({});
    EXPECT_EQ(processor.GetSpectrumIfReady(), nullptr);
    EXPECT_EQ(processor.GetLevel(), 0.0f);
    EXPECT_EQ(processor.GetLevelDelta(), 0.0f);
    EXPECT_EQ(processor.GetSampleCount(), 800);
    EXPECT_EQ(processor.GetSpectrum(), values);
    EXPECT_EQ(processor.GetFftWindowCount(), 1);  // the level is 0 now
}

TEST(DataProcessorTest, ShortBlockTransformsStaleTailOfEarlierBlock) {
    uint32_t clock = 2000;
    DataProcessor processor = MakeProcessor(clock);
    processor.SetAutoGain(false);
    processor.SetGain(1.0f);
    // 2000 Hz at 128 points is bin 16, so this block puts all its energy in one bin.
    processor.Process(Tone(128, 2000.0, 100.0));  // bin 16 of 128 points
    // The 10-byte block still goes through a 128-point transform. Its window includes 118 samples
    // left over from the tone, which keeps one band above 0.3.
    processor.Process(std::vector<uint8_t>(10, 128));
    EXPECT_EQ(processor.GetSampleCount(), 10);
    EXPECT_EQ(processor.GetSamples().size(), 10u);
    // 118 of 128 samples still hold the tone.
    const std::vector<float>& bands = processor.GetSpectrum();
    EXPECT_GT(*std::max_element(bands.begin(), bands.end()), 0.3f);
}

// ---------------------------------------------------------------- conditioning

TEST(DataProcessorTest, ConditionsSamplesWithGainAndClamp) {
    uint32_t clock = 2000;
    DataProcessor processor = MakeProcessor(clock);
    processor.SetAutoGain(false);
    processor.SetGain(300.0f);
    // At gain 300, each byte step is worth 300 / 128. Byte 0 gives -300 and byte 64 gives -150,
    // both clamped to -100; byte 255 gives 297.66, clamped to 100. The level keeps the unclamped
    // 297.66.
    processor.Process(std::vector<uint8_t>{0, 64, 128, 129, 255});
    const auto samples = processor.GetSamples();
    ASSERT_EQ(samples.size(), 5u);
    EXPECT_EQ(samples[0], -100.0f);
    EXPECT_EQ(samples[1], -100.0f);
    EXPECT_EQ(samples[2], 0.0f);
    EXPECT_FLOAT_EQ(samples[3], 300.0f / 128.0f);
    EXPECT_EQ(samples[4], 100.0f);
    // The peak comes from the raw value.
    EXPECT_FLOAT_EQ(processor.GetLevel(), 300.0f * 127.0f / 128.0f);
}

TEST(DataProcessorTest, LongBlockUsesOnlyFirst2000Bytes) {
    uint32_t clock = 2000;
    DataProcessor processor = MakeProcessor(clock);
    processor.SetAutoGain(false);
    processor.SetGain(1.0f);
    std::vector<uint8_t> block(3000, 128);
    // Byte 1999 is the last one used: 64 steps at gain 1 is 0.5.
    block[1999] = 192;
    block[2500] = 255;  // ignored: it would set the level to 127/128
    processor.Process(block);
    EXPECT_EQ(processor.GetSampleCount(), 2000);
    EXPECT_FLOAT_EQ(processor.GetSamples()[1999], 0.5f);
    EXPECT_FLOAT_EQ(processor.GetLevel(), 0.5f);
}

TEST(DataProcessorTest, FullScaleBlockLowersGainAtOnceAfterUsingTheOldGain) {
    uint32_t clock = 10000;
    DataProcessor processor = MakeProcessor(clock);
    std::vector<uint8_t> block(400, 128);
    // Byte 255 is 127 steps above the midpoint and byte 0 is 128 below. The samples are
    // conditioned with the starting gain of 2 before the gain changes.
    block[10] = 255;
    block[20] = 0;
    processor.Process(block);
    EXPECT_FLOAT_EQ(processor.GetSamples()[10], 2.0f * 127.0f / 128.0f);  // old gain 2
    EXPECT_FLOAT_EQ(processor.GetSamples()[20], -2.0f);
    // The new gain is 128 / 127, which maps this block's 127-step peak to 1. The level reported is
    // 1, and the delta from the previous level of 0 is 1.
    EXPECT_EQ(processor.GetGain(), 1.0f / (127.0f / 128.0f));
    EXPECT_FLOAT_EQ(processor.GetLevel(), 1.0f);
    EXPECT_FLOAT_EQ(processor.GetLevelDelta(), 1.0f);

    // The block was loud: the gain waits 3000 ms before it climbs.
    const float lowered = processor.GetGain();
    // At 3000 ms after the loud block the gain has not moved yet, and the level delta falls back
    // by 1.
    clock = 13000;
    processor.Process(std::vector<uint8_t>(400, 128));
    EXPECT_EQ(processor.GetGain(), lowered);
    EXPECT_FLOAT_EQ(processor.GetLevelDelta(), -1.0f);
    clock = 13500;
    processor.Process(std::vector<uint8_t>(400, 128));
    // Each Process past the 3000 ms wait adds (elapsed - 3000) * 0.000001; at 3500 ms that is 500
    // * 0.000001.
    EXPECT_FLOAT_EQ(processor.GetGain(), lowered + 500.0f * 0.000001f);

    // A quieter block leaves a lower gain to its slow climb.
    const float before = processor.GetGain();
    std::vector<uint8_t> quiet(400, 128);
    quiet[5] = 160;
    processor.Process(quiet);
    // A 32-step peak is a quarter of full scale, taken at the gain held before this call. The
    // clock has not moved, yet the gain rises by another 500 * 0.000001, so the quieter block does
    // not restart the wait.
    EXPECT_EQ(processor.GetSamples()[5], before * 0.25f);
    EXPECT_FLOAT_EQ(processor.GetGain(), before + 500.0f * 0.000001f);
}

struct RiseCase {
    uint32_t clock;
    float gain;
};

TEST(DataProcessorTest, SilenceRaisesGainSlowlyAfterThreeSeconds) {
    // Nothing has been loud since clock time 0.
    const RiseCase cases[] = {
        {2999, 2.0f},
        {3000, 2.0f},
        {3001, 2.0f + 1.0f * 0.000001f},
        {8000, 2.0f + 5000.0f * 0.000001f},
        {1003000, 2.0f + 1000000.0f * 0.000001f},
    };
    for (const RiseCase& c : cases) {
        uint32_t clock = c.clock;
        DataProcessor processor = MakeProcessor(clock);
        processor.Process(std::vector<uint8_t>(480, 128));
        EXPECT_EQ(processor.GetGain(), c.gain) << c.clock;
        EXPECT_EQ(processor.GetLevel(), 0.0f);
    }
}

TEST(DataProcessorTest, GainStopsClimbingOnceItReaches20) {
    uint32_t clock = 30000;
    DataProcessor processor = MakeProcessor(clock);
    processor.SetGain(19.99f);
    processor.Process(std::vector<uint8_t>(480, 128));
    const float past = processor.GetGain();
    // At 30000 ms, 27000 ms past the wait adds 0.027, which takes 19.99 past 20. The climb is not
    // clipped to 20.
    EXPECT_FLOAT_EQ(past, 19.99f + 27000.0f * 0.000001f);
    EXPECT_GT(past, 20.0f);
    clock = 60000;
    processor.Process(std::vector<uint8_t>(480, 128));
    // Once the gain is at or above 20, a later quiet Process leaves it unchanged.
    EXPECT_EQ(processor.GetGain(), past);
}

TEST(DataProcessorTest, SilenceStartIsSetOnceAndClearedBySound) {
    uint32_t clock = 5000;
    DataProcessor processor = MakeProcessor(clock);
    // Before any block, the silence time reads 0.
    EXPECT_EQ(processor.GetSilenceTime(), 0);
    processor.Process(std::vector<uint8_t>(480, 128));
    clock = 6000;
    // Bytes below 128 do not count as sound, so the silence that started at 5000 keeps running.
    processor.Process(std::vector<uint8_t>(480, 100));  // below 128 only: still silent
    clock = 7000;
    // GetSilenceTime is read from the clock at the moment of the call: 7000 - 5000 = 2000.
    EXPECT_EQ(processor.GetSilenceTime(), 2000);
    std::vector<uint8_t> sound(480, 128);
    sound[100] = 129;
    // A single byte above 128 ends the silence and resets the time to 0. The next silent block
    // starts a new count at 7500.
    processor.Process(sound);
    EXPECT_EQ(processor.GetSilenceTime(), 0);
    clock = 7500;
    processor.Process(std::vector<uint8_t>(480, 128));
    clock = 7600;
    EXPECT_EQ(processor.GetSilenceTime(), 100);
}

TEST(DataProcessorTest, WithoutAutoGainOnlySetGainChangesTheGain) {
    uint32_t clock = 100000;
    DataProcessor processor = MakeProcessor(clock);
    processor.SetAutoGain(false);
    processor.Process(std::vector<uint8_t>(800, 255));
    // With the automatic gain off, a full-scale block leaves the gain at 2, and the level reports
    // the raw peak times the gain.
    EXPECT_EQ(processor.GetGain(), 2.0f);
    EXPECT_FLOAT_EQ(processor.GetLevel(), 2.0f * 127.0f / 128.0f);
    clock = 200000;
    processor.Process(std::vector<uint8_t>(800, 128));
    EXPECT_EQ(processor.GetGain(), 2.0f);
    processor.SetGain(5.0f);
    EXPECT_EQ(processor.GetGain(), 5.0f);
    processor.SetAutoGain(true);
    clock = 300000;
    processor.Process(std::vector<uint8_t>(800, 255));
    // Once the automatic gain is back on, a full-scale block again sets the gain to 128 / 127.
    EXPECT_EQ(processor.GetGain(), 128.0f / 127.0f);
}

// A restart forgets what was analysed: the gain the automatic gain reached
// (but not a level set by hand), the loudness timer and the last block.
TEST(DataProcessorTest, RestartReturnsToTheStartOrHandSetGainWithFreshTimersAndASilentBlock) {
    for (const bool setByHand : {false, true}) {
        SCOPED_TRACE(setByHand ? "level set by hand" : "automatic gain");
        uint32_t clock = 50000;
        DataProcessor processor = MakeProcessor(clock);
        if (setByHand) processor.SetGain(1.7f);
        processor.Process(Tone(800, 1000.0, 1.0));
        processor.GetSpectrum();
        // Long quiet: the gain would climb at once.
        clock = 90000;
        processor.Process(std::vector<uint8_t>(800, 128));
        // This confirms that the quiet period raised the gain before Restart.
        ASSERT_NE(processor.GetGain(), setByHand ? 1.7f : 2.0f);

        // Restart takes a block length; an 800-sample block uses 512 points, hence the 46 zero
        // bands checked next.
        processor.Restart(800);
        const float start = setByHand ? 1.7f : 2.0f;
        EXPECT_EQ(processor.GetGain(), start);
        EXPECT_EQ(processor.GetLevel(), 0.0f);
        EXPECT_EQ(processor.GetSilenceTime(), 0);
        EXPECT_EQ(processor.GetSpectrum(), std::vector<float>(46, 0.0f));
        // Counted from the restart: three quiet seconds before any climb.
        clock = 93000;
        processor.Process(std::vector<uint8_t>(800, 128));
        EXPECT_EQ(processor.GetGain(), start);
        clock = 93500;
        processor.Process(std::vector<uint8_t>(800, 128));
        EXPECT_FLOAT_EQ(processor.GetGain(), start + 500.0f * 0.000001f);
    }
}

TEST(DataProcessorTest, ExtremeIndicesBetweenPositions101And299AreKeptAcrossBlocks) {
    uint32_t clock = 2000;
    DataProcessor processor = MakeProcessor(clock);
    std::vector<uint8_t> block(400, 128);
    // Only positions 101..299 are searched, so the 255 at 100 and the 0 at 300 are not considered.
    block[100] = 255;  // outside the range
    block[150] = 200;
    block[250] = 20;
    block[300] = 0;  // outside the range
    processor.Process(block);
    EXPECT_EQ(processor.GetMaxIndex(), 150);
    EXPECT_EQ(processor.GetMinIndex(), 250);
    std::vector<uint8_t> onlyLow(400, 128);
    onlyLow[120] = 60;
    processor.Process(onlyLow);
    // A block with nothing above the midpoint keeps the earlier maximum index, while the minimum
    // moves to 120.
    EXPECT_EQ(processor.GetMaxIndex(), 150);  // nothing positive: kept
    EXPECT_EQ(processor.GetMinIndex(), 120);
}

// ---------------------------------------------------------------- traces

// Square wave: `high` samples at 228, `low` samples at 28, repeated; the gain is 1.
std::vector<uint8_t> Square(int count, int high, int low) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    // Bytes 228 and 28 are 100 steps either side of the midpoint, which is ±100 / 128 at gain 1.
    for (int i = 0; i < count; ++i) bytes[static_cast<size_t>(i)] = (i % (high + low)) < high ? 228 : 28;
    return bytes;
}

TEST(DataProcessorTest, AveragedWaveFoldsTheFirstThreeLongHalfWaves) {
    uint32_t clock = 2000;
    DataProcessor processor = MakeProcessor(clock);
    processor.SetAutoGain(false);
    processor.SetGain(1.0f);
    processor.Process(Square(800, 30, 10));  // low stretches of 10: average half wave 10
    const float high = 100.0f / 128.0f;
    const std::vector<float> positive = processor.GetAveragedWave(12, true);
    ASSERT_EQ(positive.size(), 12u);
    EXPECT_EQ(positive[0], 0.0f);
    // Samples 1..9 of the folded positive wave carry 7/8 of the high level, while 0 and 10 onward
    // stay 0.
    for (int j = 1; j <= 9; ++j) EXPECT_FLOAT_EQ(positive[static_cast<size_t>(j)], high * 7.0f / 8.0f) << j;
    EXPECT_EQ(positive[10], 0.0f);
    EXPECT_EQ(positive[11], 0.0f);
    // The low half waves (9 inner samples) are not longer than the average.
    const std::vector<float> negative = processor.GetAveragedWave(12, false);
    for (float v : negative) EXPECT_EQ(v, 0.0f);
}

TEST(DataProcessorTest, WaveTriggersOnALongPositiveHalfWave) {
    TestSupport::LogCapture log;
    uint32_t clock = 2000;
    DataProcessor processor = MakeProcessor(clock);
    processor.SetAutoGain(false);
    processor.SetGain(1.0f);
    // The halves are 20 samples each. The log lines below show a search for a half wave of length
    // 20 that fails, a retry with 19, and a start at sample 40.
    processor.Process(Square(800, 20, 20));  // average 20: the trigger needs a lower expectation
    const std::vector<float> wave = processor.GetWave(12, 10);
    ASSERT_EQ(wave.size(), 12u);
    EXPECT_EQ(wave[0], 0.0f);
    // The triggered trace holds the full high level at samples 1..9, with 0 at either end.
    for (int j = 1; j <= 9; ++j) EXPECT_FLOAT_EQ(wave[static_cast<size_t>(j)], 100.0f / 128.0f) << j;
    EXPECT_EQ(wave[10], 0.0f);
    EXPECT_EQ(wave[11], 0.0f);
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("zeroIDs count 38"));
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("20 not found, trying 19"));
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("GetWave from 40, length: 10"));
}

TEST(DataProcessorTest, WaveWithoutTriggerIsZeros) {
    TestSupport::LogCapture log;
    uint32_t clock = 2000;
    DataProcessor processor = MakeProcessor(clock);
    const struct {
        std::vector<uint8_t> block;
        int length;
    } cases[] = {
        {std::vector<uint8_t>(800, 128), 10},  // no crossing at all
        {Square(800, 20, 20), 2000},           // no trigger leaves room for the length
    };
    for (const auto& c : cases) {
        processor.Process(c.block);
        for (float v : processor.GetWave(16, c.length)) EXPECT_EQ(v, 0.0f);
    }
    // A count of 2 still returns two zeros, and a negative count returns an empty vector.
    EXPECT_TRUE(processor.GetWave(2, 10) == std::vector<float>(2, 0.0f));
    EXPECT_TRUE(processor.GetWave(-1, 10).empty());
}

TEST(DataProcessorTest, MoreThanAThousandCrossingsAreDropped) {
    uint32_t clock = 2000;
    DataProcessor processor = MakeProcessor(clock);
    processor.SetAutoGain(false);
    processor.SetGain(1.0f);
    // One long positive half wave (40 to 69), then 1919 sign changes.
    std::vector<uint8_t> block = Square(80, 30, 10);
    const std::vector<uint8_t> dense = Square(1920, 1, 1);
    block.insert(block.end(), dense.begin(), dense.end());
    processor.Process(block);
    EXPECT_EQ(processor.GetSampleCount(), 2000);
    const std::vector<float> wave = processor.GetAveragedWave(12, true);
    // With the dense crossings, the averaged positive wave shows half the high level, while the
    // triggered trace still reads the full level.
    for (int j = 1; j <= 9; ++j) EXPECT_FLOAT_EQ(wave[static_cast<size_t>(j)], 100.0f / 128.0f / 2.0f) << j;
    const std::vector<float> triggered = processor.GetWave(12, 10);
    EXPECT_FLOAT_EQ(triggered[1], 100.0f / 128.0f);
}

}  // namespace
