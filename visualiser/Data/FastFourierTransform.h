#pragma once

#include <span>
#include <vector>

namespace Vistrel {

// Amplitude spectrum of a power-of-two window: radix 2, in place, decimation
// in time with bit-reversed twiddle indices, rectangular window.
class FastFourierTransform {
public:
    // Prepares the tables of the 128-, 256- and 512-point transforms, so that
    // the analysis never allocates while it runs.
    FastFourierTransform();
    virtual ~FastFourierTransform() = default;

    // n values (n a power of two) in, n/2 amplitudes out. The result is a view
    // of a buffer of this object, valid until the next call. A full-scale sine
    // at a bin centre yields 1 in its bin.
    virtual std::span<const float> Transform(std::span<const float> values);

private:
    // For one stage count: the bit reversal of every index; the twiddle of
    // every block of every stage, stage after stage (stage s has 2^s blocks
    // and starts at entry 2^s - 1); the last stage's twiddles once more,
    // split into those of even and of odd blocks; and for every bin the
    // place of its magnitude in the work array of the last two stages.
    struct Tables {
        std::vector<int> reverse;
        std::vector<float> cos;
        std::vector<float> sin;
        std::vector<float> evenCos;
        std::vector<float> evenSin;
        std::vector<float> oddCos;
        std::vector<float> oddSin;
        std::vector<int> pick;
    };

    const Tables& TablesFor(int stages);
    void Reserve(int points);

    int n_ = 0;  // point count of the last transform
    int m_ = 0;  // stage count of the last transform
    std::vector<Tables> tables_;  // by stage count; empty until first needed
    std::vector<float> re_;
    std::vector<float> im_;
    std::vector<float> magnitude_;
    std::vector<float> out_;
};

}  // namespace Vistrel
