#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "visualiser/Data/FastFourierTransform.h"

namespace Vistrel {

// Turns one block of unsigned 8-bit mono samples at 16000 Hz (128 is
// silence) per clock tick into a self-adjusting gain, the block's level and a
// spectrum of up to 46 bands a semitone apart.
class DataProcessor {
public:
    static constexpr int MaxSamples = 2000;
    static constexpr int MaxCrossings = 1000;
    static constexpr int MaxBands = 46;

    // Milliseconds of the application clock; wraps as unsigned values do.
    using Clock = std::function<uint32_t()>;

    // The clock is read while a block is conditioned and by GetSilenceTime;
    // an empty one reads 0.
    explicit DataProcessor(Clock clock);
    virtual ~DataProcessor() = default;

    DataProcessor(const DataProcessor&) = delete;
    DataProcessor& operator=(const DataProcessor&) = delete;

    // Conditions one block (of a longer block only the first 2000 bytes count)
    // and clears the spectrum-ready flag. An empty block only zeroes the level.
    virtual void Process(std::span<const uint8_t> samples);

    virtual int GetFftSize() const;
    virtual int GetFftWindowCount() const;
    virtual int GetMaxIndex() const;
    virtual int GetMinIndex() const;

    // Triggered trace of size values; zeros when no trigger is found.
    virtual std::vector<float> GetWave(int size, int length) const;
    // The first three long half waves of one sign, folded into size values.
    virtual std::vector<float> GetAveragedWave(int size, bool positive) const;

    virtual int GetSilenceTime() const;
    virtual float GetGain() const;
    // A level set by hand: also the level Restart returns to.
    virtual void SetGain(float gain);
    virtual void SetAutoGain(bool autoGain);
    virtual float GetLevel() const;
    virtual float GetLevelDelta() const;

    // The bands of the current block (25, 35 or 46 of them), computed on the
    // first call after Process; the array is this object's own and changes in
    // place with the next computation.
    virtual const std::vector<float>& GetSpectrum();
    // The bands when the current block's spectrum is computed, else null.
    virtual const std::vector<float>* GetSpectrumIfReady() const;
    // The conditioned samples of the last non-empty block.
    virtual std::span<const float> GetSamples() const;
    virtual int GetSampleCount() const;

    // Starts over as if just made, for a picture that must not depend on
    // what was analysed before: the gain back at its start or at the level
    // last set by hand, the loudness and silence timers counting from now,
    // and a last block of silentSamples silent samples, whose spectrum ticks
    // without a block repeat.
    void Restart(int silentSamples);

private:
    // A band between two fractional bin edges a < b: the first and the last
    // bin are weighted by their overlap, those between count whole.
    struct Band {
        float lower;
        float upper;
        int first;          // whole part of a
        int last;           // whole part of b
        float firstWeight;  // ia + 1 - a, or b - a when both edges share a bin
        float lastWeight;   // b - ib
    };

    uint32_t Now() const;
    float SampleAt(float position) const;
    // Stretches length samples from start over positions 1 to size - 3 (in
    // steps of length / (size - 2), so the last lies inside the stretch),
    // either replacing the values or averaging with them.
    void FoldHalfWave(std::vector<float>& wave, int start, float length, bool average) const;

    Clock clock_;
    float level_ = 0.0f;
    float levelDelta_ = 0.0f;
    FastFourierTransform fft_;
    std::vector<float> bands_;
    bool spectrumReady_ = false;
    std::array<float, MaxSamples> samples_{};
    int sampleCount_ = 0;
    std::array<int, MaxCrossings> crossings_{};
    int crossingCount_ = 0;
    int maxIndex_ = 0;
    int minIndex_ = 0;
    int averageHalfWave_ = 0;
    uint32_t silenceStart_ = 0;
    static constexpr float StartGain = 2.0f;
    float gain_ = StartGain;
    // The level last set by hand, or the start gain.
    float handGain_ = StartGain;
    bool autoGain_ = true;
    uint32_t lastLoud_ = 0;
    int fftSize_ = -1;
    int fftWindowCount_ = -1;

    // Work arrays of the spectrum, sized once for 512-point transforms.
    std::array<float, 256> spectrum_{};
    std::array<float, 256> lastWindow_{};
    std::vector<Band> bandEdges_;  // every band below 256 bins, dropped one included
};

}  // namespace Vistrel
