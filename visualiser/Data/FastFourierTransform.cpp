#include "visualiser/Data/FastFourierTransform.h"

#include <cmath>
#include <cstring>
#include <string>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Common/Error.h"

namespace Vistrel {

namespace {

// The single-precision value of 2 pi that the twiddle angles are made with.
constexpr float TwoPi = 6.28318f;

// Four floats computed lane by lane: every lane rounds exactly as the
// scalar operation would, so the results do not depend on the grouping.
typedef float Float4 __attribute__((vector_size(16)));

inline Float4 Load(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(float* p, Float4 v) { std::memcpy(p, &v, sizeof v); }
inline Float4 Splat(float x) { return Float4{x, x, x, x}; }

inline Float4 Sqrt(Float4 v) {
#if defined(__SSE__)
    return _mm_sqrt_ps(v);
#else
    return Float4{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// Rows a, b, c, d become columns.
inline void Transpose(Float4& a, Float4& b, Float4& c, Float4& d) {
    const Float4 t0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const Float4 t1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Float4 t2 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const Float4 t3 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    b = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    c = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    d = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// One butterfly: the lower element is turned by the twiddle (c, s) and taken
// from and added to the upper one.
template <typename T>
inline void Butterfly(T& reJ, T& imJ, T& reL, T& imL, T c, T s) {
    const T tr = reL * c + imL * s;
    const T ti = imL * c - reL * s;
    reL = reJ - tr;
    imL = imJ - ti;
    reJ = reJ + tr;
    imJ = imJ + ti;
}

int ReverseBits(int x, int bits) {
    int result = 0;
    for (int b = 0; b < bits; ++b) {
        result = 2 * result + (x % 2);
        x /= 2;
    }
    return result;
}

// Below this size the transform runs element by element.
constexpr int MinVectorPoints = 16;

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
    for (int x = 0; x < n; ++x) {
        t.reverse[static_cast<size_t>(x)] = ReverseBits(x, stages);
    }
    // Block b of a stage starts at j = b * 2 * half with half = 2^shift, so
    // its twiddle index is the bit reversal of j >> shift = 2b.
    t.cos.resize(static_cast<size_t>(n > 1 ? n - 1 : 1));
    t.sin.resize(t.cos.size());
    for (int stage = 0; stage < stages; ++stage) {
        const int blocks = 1 << stage;
        for (int b = 0; b < blocks; ++b) {
            const int p = t.reverse[static_cast<size_t>(2 * b)];
            // The angle is formed in single precision; its cosine and sine
            // are rounded once from double.
            const float angle = static_cast<float>(p) * TwoPi / static_cast<float>(n);
            const size_t at = static_cast<size_t>(blocks - 1 + b);
            t.cos[at] = static_cast<float>(std::cos(static_cast<double>(angle)));
            t.sin[at] = static_cast<float>(std::sin(static_cast<double>(angle)));
        }
    }
    if (n >= MinVectorPoints) {
        const int groups = n / 4;
        const size_t last = static_cast<size_t>(n / 2 - 1);
        for (int g = 0; g < groups; ++g) {
            t.evenCos.push_back(t.cos[last + static_cast<size_t>(2 * g)]);
            t.evenSin.push_back(t.sin[last + static_cast<size_t>(2 * g)]);
            t.oddCos.push_back(t.cos[last + static_cast<size_t>(2 * g + 1)]);
            t.oddSin.push_back(t.sin[last + static_cast<size_t>(2 * g + 1)]);
        }
        // Bins sit at even places x = 4g or 4g + 2; their magnitudes are kept
        // as [all 4g | all 4g + 2].
        t.pick.resize(static_cast<size_t>(n / 2));
        for (int i = 0; i < n / 2; ++i) {
            const int x = t.reverse[static_cast<size_t>(i)];
            t.pick[static_cast<size_t>(i)] = (x % 4 == 0 ? 0 : groups) + x / 4;
        }
    }
    return t;
}

void FastFourierTransform::Reserve(int points) {
    if (static_cast<int>(re_.size()) < points) {
        re_.resize(static_cast<size_t>(points));
        im_.resize(static_cast<size_t>(points));
        magnitude_.resize(static_cast<size_t>(points));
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
    std::memcpy(re, values.data(), count * sizeof(float));
    std::memset(im, 0, count * sizeof(float));
    const float* const cosines = t.cos.data();
    const float* const sines = t.sin.data();
    float* const out = out_.data();
    const int bins = n / 2;
    const float scale = 2.0f / static_cast<float>(n);

    if (n < MinVectorPoints) {
        int half = n / 2;
        for (int stage = 0; stage < m; ++stage) {
            const int blocks = 1 << stage;
            for (int b = 0; b < blocks; ++b) {
                const int j = b * 2 * half;
                for (int i = j; i < j + half; ++i) {
                    Butterfly(re[i], im[i], re[i + half], im[i + half], cosines[blocks - 1 + b], sines[blocks - 1 + b]);
                }
            }
            half /= 2;
        }
        // Bin i sits at the bit reversal of i. Scaling by 2/n (a power of
        // two) is the same as doubling and dividing by n.
        if (bins > 0) {
            out[0] = std::sqrt(re[0] * re[0] + im[0] * im[0]) / static_cast<float>(n);
        }
        for (int i = 1; i < bins; ++i) {
            const int x = t.reverse[static_cast<size_t>(i)];
            out[i] = scale * std::sqrt(re[x] * re[x] + im[x] * im[x]);
        }
        return {out, static_cast<size_t>(bins)};
    }

    // All stages but the last two: blocks of at least four lower elements.
    int half = n / 2;
    for (int stage = 0; stage < m - 2; ++stage) {
        const int blocks = 1 << stage;
        for (int b = 0; b < blocks; ++b) {
            const Float4 c = Splat(cosines[blocks - 1 + b]);
            const Float4 s = Splat(sines[blocks - 1 + b]);
            const int j = b * 2 * half;
            for (int i = j; i < j + half; i += 4) {
                Float4 reJ = Load(re + i);
                Float4 imJ = Load(im + i);
                Float4 reL = Load(re + i + half);
                Float4 imL = Load(im + i + half);
                Butterfly(reJ, imJ, reL, imL, c, s);
                Store(re + i, reJ);
                Store(im + i, imJ);
                Store(re + i + half, reL);
                Store(im + i + half, imL);
            }
        }
        half /= 2;
    }

    // The last two stages work inside groups of four elements; four groups
    // at a time, turned so that each vector holds one place of four groups.
    // Only the even places hold bins; their magnitudes are kept.
    const int groups = n / 4;
    const float* const cos2 = cosines + (groups - 1);
    const float* const sin2 = sines + (groups - 1);
    float* const magnitude = magnitude_.data();
    for (int g = 0; g < groups; g += 4) {
        Float4 r0 = Load(re + 4 * g), r1 = Load(re + 4 * g + 4), r2 = Load(re + 4 * g + 8), r3 = Load(re + 4 * g + 12);
        Float4 q0 = Load(im + 4 * g), q1 = Load(im + 4 * g + 4), q2 = Load(im + 4 * g + 8), q3 = Load(im + 4 * g + 12);
        Transpose(r0, r1, r2, r3);
        Transpose(q0, q1, q2, q3);
        const Float4 c2 = Load(cos2 + g);
        const Float4 s2 = Load(sin2 + g);
        Butterfly(r0, q0, r2, q2, c2, s2);
        Butterfly(r1, q1, r3, q3, c2, s2);
        Butterfly(r0, q0, r1, q1, Load(t.evenCos.data() + g), Load(t.evenSin.data() + g));
        Butterfly(r2, q2, r3, q3, Load(t.oddCos.data() + g), Load(t.oddSin.data() + g));
        Store(magnitude + g, Sqrt(r0 * r0 + q0 * q0));
        Store(magnitude + groups + g, Sqrt(r2 * r2 + q2 * q2));
    }

    const int* const pick = t.pick.data();
    out[0] = magnitude[pick[0]] / static_cast<float>(n);
    for (int i = 1; i < bins; ++i) {
        out[i] = scale * magnitude[pick[i]];
    }
    return {out, static_cast<size_t>(bins)};
}

}  // namespace Vistrel
