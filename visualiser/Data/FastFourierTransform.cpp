#include "visualiser/Data/FastFourierTransform.h"

#include <cmath>
#include <string>

#include "Common/Error.h"

namespace Vistrel {

namespace {

// The single-precision value of 2 pi that the twiddle angles are made with.
constexpr float TwoPi = 6.28318f;

int ReverseBits(int x, int bits) {
    int result = 0;
    for (int b = 0; b < bits; ++b) {
        result = 2 * result + (x % 2);
        x /= 2;
    }
    return result;
}

}  // namespace

FastFourierTransform::FastFourierTransform() {
    for (int stages = 7; stages <= 9; ++stages) {
        TablesFor(stages);
    }
    Reserve(512);
}

const FastFourierTransform::Tables& FastFourierTransform::TablesFor(int stages) {
    if (static_cast<int>(tables_.size()) <= stages) {
        tables_.resize(static_cast<size_t>(stages) + 1);
    }
    Tables& t = tables_[static_cast<size_t>(stages)];
    if (!t.reverse.empty()) {
        return t;
    }
    const int n = 1 << stages;
    t.reverse.resize(static_cast<size_t>(n));
    t.cos.resize(static_cast<size_t>(n));
    t.sin.resize(static_cast<size_t>(n));
    for (int x = 0; x < n; ++x) {
        t.reverse[static_cast<size_t>(x)] = ReverseBits(x, stages);
        // The angle is formed in single precision; its cosine and sine are
        // rounded once from double.
        const float angle = static_cast<float>(x) * TwoPi / static_cast<float>(n);
        t.cos[static_cast<size_t>(x)] = static_cast<float>(std::cos(static_cast<double>(angle)));
        t.sin[static_cast<size_t>(x)] = static_cast<float>(std::sin(static_cast<double>(angle)));
    }
    return t;
}

void FastFourierTransform::Reserve(int points) {
    if (static_cast<int>(re_.size()) < points) {
        re_.resize(static_cast<size_t>(points));
        im_.resize(static_cast<size_t>(points));
        out_.resize(static_cast<size_t>(points / 2 + 1));
    }
}

std::span<const float> FastFourierTransform::Transform(std::span<const float> values) {
    const size_t count = values.size();
    if (count == 0 || (count & (count - 1)) != 0 || count > (size_t{1} << 24)) {
        throw Common::IllegalArgument("FastFourierTransform: " + std::to_string(count) +
                                      " values, needs a power of two");
    }
    const int n = static_cast<int>(count);
    int m = 0;
    while ((1 << m) < n) {
        ++m;
    }
    n_ = n;
    m_ = m;
    const Tables& t = TablesFor(m);
    Reserve(n);

    float* const re = re_.data();
    float* const im = im_.data();
    for (int i = 0; i < n; ++i) {
        re[i] = values[static_cast<size_t>(i)];
        im[i] = 0.0f;
    }

    // Within a block of half positions the shifted index, and so the twiddle,
    // is the same: one pair per block.
    int half = n / 2;
    int shift = m - 1;
    for (int stage = 0; stage < m; ++stage) {
        for (int block = 0; block < n; block += 2 * half) {
            const int p = t.reverse[static_cast<size_t>(block >> shift)];
            const float c = t.cos[static_cast<size_t>(p)];
            const float s = t.sin[static_cast<size_t>(p)];
            float* __restrict reJ = re + block;
            float* __restrict imJ = im + block;
            float* __restrict reL = re + block + half;
            float* __restrict imL = im + block + half;
            for (int i = 0; i < half; ++i) {
                const float tr = reL[i] * c + imL[i] * s;
                const float ti = imL[i] * c - reL[i] * s;
                reL[i] = reJ[i] - tr;
                imL[i] = imJ[i] - ti;
                reJ[i] = reJ[i] + tr;
                imJ[i] = imJ[i] + ti;
            }
        }
        shift -= 1;
        half /= 2;
    }

    // After unscrambling, element i would hold element reverse[i]; read it
    // from there instead of swapping. Scaling by 2/n (a power of two) is the
    // same as doubling and dividing by n.
    float* const out = out_.data();
    const int bins = n / 2;
    const float scale = 2.0f / static_cast<float>(n);
    if (bins > 0) {
        out[0] = std::sqrt(re[0] * re[0] + im[0] * im[0]) / static_cast<float>(n);
    }
    for (int i = 1; i < bins; ++i) {
        const int r = t.reverse[static_cast<size_t>(i)];
        out[i] = scale * std::sqrt(re[r] * re[r] + im[r] * im[r]);
    }
    return {out, static_cast<size_t>(bins)};
}

}  // namespace Vistrel
