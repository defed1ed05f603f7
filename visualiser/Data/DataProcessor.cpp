/*
 * Turns 8-bit sample blocks into gain-scaled floats. Along the way it records zero crossings, the
 * peak level, silence and an automatic gain, and on demand it builds a semitone-spaced band
 * spectrum from up to three transform windows. Process must run first for each block: it fills
 * samples_, crossings_, averageHalfWave_ and the level state that GetSpectrum, GetWave and
 * GetAveragedWave read. GetSpectrum keeps its bands until the next Process clears spectrumReady_.
 * Restart resets the gain and timers, then processes a silent block.
 */
#include "visualiser/Data/DataProcessor.h"

#include <algorithm>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Common/Helper.h"
#include "Common/MyLog.h"

namespace Vistrel {

namespace {

// One semitone: the twelfth root of two in single precision.
constexpr float SemitoneRatio = 1.059463f;
// A block without any byte above 128 is silent.
constexpr float SilencePeak = 2e-05f;
// A level above this marks the moment as loud, which restarts the delay before the gain may rise.
constexpr float LoudLevel = 0.9f;
// The gain only climbs while below this; one step may still carry it past.
constexpr float MaxAutoGain = 20.0f;
// After 3000 ms with nothing loud, each Process adds (sinceLoud - 3000) * 1e-6 to the gain; at
// 5000 ms since loud that is 0.002 per block.
constexpr uint32_t GainRiseDelayMs = 3000;
constexpr float GainRisePerMs = 0.000001f;
// GetSpectrum picks a transform size of 128, 256 or 512 points between these bounds.
constexpr int MinFftSize = 128;
constexpr int MaxFftSize = 512;

std::string Int(int64_t value) { return Common::Helper::IntToString(value, 0); }

// Four floats computed lane by lane.
typedef float Float4 __attribute__((vector_size(16)));
// Up to four raw sample bytes, converted to floats together.
typedef unsigned char Byte4 __attribute__((vector_size(4)));

inline Float4 Load(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store(float* p, Float4 v) { std::memcpy(p, &v, sizeof v); }
inline Float4 Splat(float x) { return Float4{x, x, x, x}; }

// The four bytes as floats, exactly.
inline Float4 ToFloats(Byte4 bytes) {
#if defined(__SSE2__)
    // Zero-extends each byte to 16 and then 32 bits before converting, so the values 0 to 255 come
    // out exact.
    int32_t word;
    std::memcpy(&word, &bytes, sizeof word);
    const __m128i zero = _mm_setzero_si128();
    const __m128i words = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
    return _mm_cvtepi32_ps(words);
#else
    return __builtin_convertvector(bytes, Float4);
#endif
}

// Bit k set when lane k is above 0.
inline unsigned PositiveBits(Float4 v) {
#if defined(__SSE2__)
    // The comparison sets a lane to all ones when it is positive; movemask gathers the sign bit of
    // each lane.
    return static_cast<unsigned>(_mm_movemask_ps(_mm_cmpgt_ps(v, _mm_setzero_ps())));
#else
    return (v[0] > 0.0f ? 1u : 0u) | (v[1] > 0.0f ? 2u : 0u) | (v[2] > 0.0f ? 4u : 0u) | (v[3] > 0.0f ? 8u : 0u);
#endif
}

}  // namespace

// crossings_ starts as 0 to 999 and bands_ as 46 zeros, so both can be read before any block is
// processed.
DataProcessor::DataProcessor(Clock clock) : clock_(std::move(clock)) {
    bands_.reserve(MaxBands);
    bands_.assign(MaxBands, 0.0f);
    for (int i = 0; i < MaxCrossings; ++i) {
        crossings_[static_cast<size_t>(i)] = i;
    }
    // The band edges are the same for every transform size; only where they
    // stop differs. Every value is rounded to single precision on the way.
    float lower = 0.0f;
    // Each band is one SemitoneRatio wider than the one before. Traced: band 0 spans 0 to 1.059463
    // with weights 1 and 0.059463; band 1 spans 1.059463 to about 2.181925 with weights 0.940537
    // and about 0.181925. The loop stops once an upper edge reaches 256 bins.
    float width = SemitoneRatio;
    float upper = SemitoneRatio;
    while (upper < static_cast<float>(MaxFftSize / 2)) {
        Band band;
        band.lower = lower;
        band.upper = upper;
        band.first = static_cast<int>(lower);
        band.last = static_cast<int>(upper);
        // Both edges fall in one bin, so that bin counts only by the band's width.
        if (band.first == band.last) {
            band.firstWeight = upper - lower;
            band.lastWeight = 0.0f;
        } else {
            band.firstWeight = static_cast<float>(band.first + 1) - lower;
            band.lastWeight = upper - static_cast<float>(band.last);
        }
        bandEdges_.push_back(band);
        lower = upper;
        width = width * SemitoneRatio;
        upper = lower + width;
    }
}

// An empty clock reads 0.
uint32_t DataProcessor::Now() const { return clock_ ? clock_() : 0u; }

void DataProcessor::Process(std::span<const uint8_t> block) {
    // Clearing the flag makes the next GetSpectrum recompute from this block.
    spectrumReady_ = false;
    // The samples, crossings and indices of the previous block are kept.
    if (block.empty()) {
        levelDelta_ = 0.0f;
        level_ = 0.0f;
        return;
    }

    crossingCount_ = 0;
    int stretchSum = 0;
    int stretchCount = 0;
    const int count = static_cast<int>(std::min(block.size(), static_cast<size_t>(MaxSamples)));
    sampleCount_ = count;

    // Four samples at a time; each lane rounds exactly as the scalar
    // operation would. Crossings past the list's end are not stored; the
    // half-wave lengths still follow every crossing.
    const Float4 gain = Splat(gain_);
    const Float4 low = Splat(-100.0f);
    const Float4 high = Splat(100.0f);
    Float4 peaks{};
    int crossingsSeen = 0;
    int previousCrossing = 0;
    unsigned previousSign = 0;
    for (int base = 0; base < count; base += 4) {
        const int valid = std::min(4, count - base);
        // Padding bytes of 128 become 0 and so add no crossing and no peak.
        Byte4 bytes = {128, 128, 128, 128};
        if (valid == 4) {
            std::memcpy(&bytes, block.data() + base, sizeof bytes);
        } else {
            for (int k = 0; k < valid; ++k) {
                bytes[k] = block[static_cast<size_t>(base + k)];
            }
        }
        // s lies between -1 and 127/128; the gain is applied after the peak is taken from s.
        const Float4 s = (ToFloats(bytes) - 128.0f) / 128.0f;
        Float4 v = gain * s;
        v = v < low ? low : (high < v ? high : v);
        if (valid == 4) {
            Store(samples_.data() + base, v);
        } else {
            for (int k = 0; k < valid; ++k) {
                samples_[static_cast<size_t>(base + k)] = v[k];
            }
        }
        peaks = s > peaks ? s : peaks;  // the padding is 0 and changes nothing

        // Bit k: sample base + k is positive; a change against the sample
        // before it is a crossing.
        const unsigned mask = (1u << valid) - 1u;
        const unsigned signs = PositiveBits(v) & mask;
        if (base == 0) {
            previousSign = signs & 1u;  // sample 0 only sets the sign
        }
        // The sign of the sample before is shifted in at bit 0. Example: previousSign 1 and signs
        // 0b0110 give 0b1101 xor 0b0110 = 0b1011, so there are crossings at lanes 0, 1 and 3.
        unsigned changes = (signs ^ ((signs << 1) | previousSign)) & mask;
        while (changes != 0) {
            // Taking the lowest set bit first and then clearing it keeps the crossings in
            // ascending order.
            const int k = __builtin_ctz(changes);
            changes &= changes - 1u;
            const int i = base + k;
            if (crossingCount_ < MaxCrossings) {
                crossings_[static_cast<size_t>(crossingCount_)] = i;
                crossingCount_ += 1;
            }
            crossingsSeen += 1;
            const bool rising = (signs >> k) & 1u;
            // At a rising crossing the distance back to the previous crossing spans the
            // non-positive run that ends here; the first crossing has nothing before it to measure
            // from.
            if (rising && crossingsSeen >= 2) {
                stretchSum += i - previousCrossing;
                stretchCount += 1;
            }
            previousCrossing = i;
        }
        // Carries the sign of the last valid sample into the next group.
        previousSign = (signs >> (valid - 1)) & 1u;
    }
    const float peak = std::max(std::max(peaks[0], peaks[1]), std::max(peaks[2], peaks[3]));

    // Positions 101 to 299 only.
    float maximum = 0.0f;
    float minimum = 0.0f;
    // maxIndex_ and minIndex_ keep their previous values when no sample in range goes above zero,
    // or below zero.
    const int stop = std::min(count, 300);
    for (int i = 101; i < stop; ++i) {
        const float v = samples_[static_cast<size_t>(i)];
        if (v > maximum) {
            maximum = v;
            maxIndex_ = i;
        }
        if (v < minimum) {
            minimum = v;
            minIndex_ = i;
        }
    }
    // Integer division, truncated; 0 when there is no rising crossing after the first one.
    averageHalfWave_ = stretchCount > 0 ? stretchSum / stretchCount : 0;
    // From here the count is one less than the crossings stored, so reads at k + 1 stay inside the
    // stored entries; with no crossings it becomes -1 and the later loops do not run.
    crossingCount_ -= 1;

    const uint32_t now = Now();
    // The sample step is 1/128, so only blocks whose bytes are all 128 or below count as silent;
    // the time of the first silent block is kept.
    if (peak < SilencePeak) {
        if (silenceStart_ == 0) {
            silenceStart_ = now;
        }
    } else {
        silenceStart_ = 0;
        // Lowers the gain so that gain times peak is at most 1; with peak 0.25 and gain 6 the gain
        // becomes 4.
        if (autoGain_ && gain_ > 1.0f / peak) {
            gain_ = 1.0f / peak;
        }
    }

    const float previousLevel = level_;
    // Uses the gain after any lowering, so automatic gain caps the level at about 1.
    level_ = gain_ * peak;
    levelDelta_ = level_ - previousLevel;

    if (level_ > LoudLevel) {
        lastLoud_ = now;
    }

    // The longer nothing was loud, the faster the gain climbs.
    const uint32_t sinceLoud = now - lastLoud_;
    if (gain_ < MaxAutoGain && autoGain_ && sinceLoud > GainRiseDelayMs) {
        gain_ = gain_ + static_cast<float>(sinceLoud - GainRiseDelayMs) * GainRisePerMs;
    }
}

const std::vector<float>& DataProcessor::GetSpectrum() {
    if (spectrumReady_) {
        return bands_;
    }
    // The size doubles while twice the size is below the sample count: 200 samples give 128, 400
    // give 256 and 2000 give 512.
    int size = MinFftSize;
    while (2 * size < sampleCount_ && size < MaxFftSize) {
        size *= 2;
    }
    fftSize_ = size;
    fftWindowCount_ = 1;
    const size_t n = static_cast<size_t>(size);
    const size_t bins = n / 2;
    const std::span<const float> samples(samples_.data(), samples_.size());

    const std::span<const float> first = fft_.Transform(samples.subspan(0, n));
    std::copy(first.begin(), first.end(), spectrum_.begin());

    // Three windows (first, middle and last) are averaged when the block is longer than size + 64.
    // For 2000 samples at 512 points they start at 0, 744 and 1488.
    if (size + 64 < sampleCount_) {
        const size_t count = static_cast<size_t>(sampleCount_);
        const std::span<const float> last = fft_.Transform(samples.subspan(count - n, n));
        std::copy(last.begin(), last.end(), lastWindow_.begin());
        const std::span<const float> middle = fft_.Transform(samples.subspan((count - n) / 2, n));
        // The bin counts are multiples of four.
        for (size_t i = 0; i < bins; i += 4) {
            const Float4 mean = (Load(&lastWindow_[i]) + Load(&middle[i]) + Load(&spectrum_[i])) / 3.0f;
            Store(&spectrum_[i], mean);
        }
        fftWindowCount_ = 3;
    }
    // Only the reported window count changes; the averaged spectrum stays as it is.
    if (!(level_ > 0.0f)) {
        fftWindowCount_ = 1;
    }

    // Every band whose upper edge lies below the last bin, except the last.
    size_t computed = 0;
    // Counts the bands whose upper edge lies below the bin count, then drops the last of them.
    while (computed < bandEdges_.size() && bandEdges_[computed].upper < static_cast<float>(bins)) {
        computed += 1;
    }
    const size_t kept = computed > 0 ? computed - 1 : 0;
    bands_.resize(kept);
    const float* const s = spectrum_.data();
    for (size_t k = 0; k < kept; ++k) {
        const Band& band = bandEdges_[k];
        float value;
        if (band.first == band.last) {
            // A band inside one bin takes that bin scaled by the band's width.
            value = band.firstWeight * s[band.first];
        } else {
            value = band.firstWeight * s[band.first];
            for (int b = band.first + 1; b < band.last; ++b) {
                value += s[b];
            }
            value += band.lastWeight * s[band.last];
        }
        // Each band is capped at 1.
        bands_[k] = std::min(value, 1.0f);
    }
    spectrumReady_ = true;
    return bands_;
}

const std::vector<float>* DataProcessor::GetSpectrumIfReady() const { return spectrumReady_ ? &bands_ : nullptr; }

std::span<const float> DataProcessor::GetSamples() const {
    // Covers the first sampleCount_ values, which may belong to an earlier block when the last
    // block was empty.
    return {samples_.data(), static_cast<size_t>(sampleCount_)};
}

int DataProcessor::GetSampleCount() const { return sampleCount_; }
int DataProcessor::GetFftSize() const { return fftSize_; }
int DataProcessor::GetFftWindowCount() const { return fftWindowCount_; }
int DataProcessor::GetMaxIndex() const { return maxIndex_; }
int DataProcessor::GetMinIndex() const { return minIndex_; }

// Milliseconds since silence began; 0 when the last non-empty block was not silent.
int DataProcessor::GetSilenceTime() const {
    if (silenceStart_ == 0) {
        return 0;
    }
    return static_cast<int>(Now() - silenceStart_);
}

float DataProcessor::GetGain() const { return gain_; }
// Also becomes the gain that Restart returns to.
void DataProcessor::SetGain(float gain) {
    gain_ = gain;
    handGain_ = gain;
}

void DataProcessor::Restart(int silentSamples) {
    gain_ = handGain_;
    level_ = 0.0f;
    levelDelta_ = 0.0f;
    // Automatic gain then waits a full 3000 ms before it climbs.
    lastLoud_ = Now();
    // Zeroing means positions beyond silentSamples read 0 afterwards.
    samples_.fill(0.0f);
    // A silentSamples of 0 gives an empty block, which only zeroes the level and clears the
    // spectrum flag.
    const std::vector<uint8_t> silence(static_cast<size_t>(std::clamp(silentSamples, 0, MaxSamples)), 128);
    Process(silence);
    // At start nothing was silent yet.
    silenceStart_ = 0;
}

void DataProcessor::SetAutoGain(bool autoGain) { autoGain_ = autoGain; }
float DataProcessor::GetLevel() const { return level_; }
float DataProcessor::GetLevelDelta() const { return levelDelta_; }

// Linear interpolation between neighbours: position 10.25 gives 0.75 * s[10] + 0.25 * s[11].
// Position 1999 pairs with itself.
float DataProcessor::SampleAt(float position) const {
    const int last = MaxSamples - 1;
    const float clamped = std::clamp(position, 0.0f, static_cast<float>(last));
    const int i = Common::Helper::ToIntSaturated(clamped);
    const float t = clamped - static_cast<float>(i);
    const int next = std::min(i + 1, last);
    return samples_[static_cast<size_t>(i)] * (1.0f - t) + samples_[static_cast<size_t>(next)] * t;
}

// Positions 0, size - 2 and size - 1 are left untouched. With size 10 the steps are 8, and j from
// 1 to 7 reads start + j * length / 8.
void DataProcessor::FoldHalfWave(std::vector<float>& wave, int start, float length, bool average) const {
    const int size = static_cast<int>(wave.size());
    const float steps = static_cast<float>(size - 2);
    for (int j = 1; j <= size - 3; ++j) {
        const float value = SampleAt(static_cast<float>(start) + static_cast<float>(j) * length / steps);
        wave[static_cast<size_t>(j)] = average ? (wave[static_cast<size_t>(j)] + value) / 2.0f : value;
    }
}

std::vector<float> DataProcessor::GetWave(int size, int length) const {
    std::vector<float> wave(static_cast<size_t>(std::max(size, 0)), 0.0f);
    if (size < 3) {
        return wave;
    }
    Common::MyLog::Info("zeroIDs count " + Int(crossingCount_));
    // Look for a rising crossing whose positive half wave is longer than the
    // expected length; lower the expectation until one is found. Once it is
    // below zero every rising crossing qualifies, so a failed search there
    // means there is none.
    int expected = averageHalfWave_;
    // The first pass starts at crossing 0; later passes start at crossing 1.
    int from = 0;
    while (expected >= -1) {
        Common::MyLog::Info("checking wavelength " + Int(expected) + " averagelength is " + Int(averageHalfWave_));
        for (int k = from; k < crossingCount_; ++k) {
            const int position = crossings_[static_cast<size_t>(k)];
            const int next = crossings_[static_cast<size_t>(k + 1)];
            // The crossing must be rising, its positive run (next - position - 1 samples) must be
            // longer than expected, and the trace must end inside the sample array.
            if (samples_[static_cast<size_t>(position)] > 0.0f && next - position - 1 > expected &&
                position + static_cast<int64_t>(length) < MaxSamples) {
                if (from == 0) {
                    Common::MyLog::Info("GetWave 00 from " + Int(position) + ", length: " + Int(length));
                    Common::MyLog::Info("GetWave 00 average Size " + Int(expected));
                } else {
                    Common::MyLog::Info("GetWave average Size " + Int(expected));
                    Common::MyLog::Info("GetWave from " + Int(position) + ", length: " + Int(length));
                }
                FoldHalfWave(wave, position, static_cast<float>(length), false);
                return wave;
            }
        }
        Common::MyLog::Info(Int(expected) + " not found, trying " + Int(expected - 1));
        expected -= 1;
        from = 1;
    }
    // Returns zeros when no rising crossing qualifies at any expectation.
    return wave;
}

std::vector<float> DataProcessor::GetAveragedWave(int size, bool positive) const {
    std::vector<float> wave(static_cast<size_t>(std::max(size, 0)), 0.0f);
    if (size < 3) {
        return wave;
    }
    int folded = 0;
    for (int k = 0; k < crossingCount_ && folded < 3; ++k) {
        const int position = crossings_[static_cast<size_t>(k)];
        const int next = crossings_[static_cast<size_t>(k + 1)];
        const float v = samples_[static_cast<size_t>(position)];
        const bool sign = positive ? v > 0.0f : v < 0.0f;
        if (sign && next - position - 1 > averageHalfWave_) {
            // Each fold averages with what is already there, so three folds weigh v1/8 + v2/4 +
            // v3/2. The stretch (next - position) includes the crossing sample.
            FoldHalfWave(wave, position, static_cast<float>(next - position), true);
            folded += 1;
        }
    }
    return wave;
}

}  // namespace Vistrel
