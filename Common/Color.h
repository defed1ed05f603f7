#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Common {

// An RGBA colour, components meant 0 to 255 but not limited.
struct Color {
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
    int32_t a = 0;

    Color() = default;
    Color(int32_t r_, int32_t g_, int32_t b_, int32_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}

    // "r;g;b" (alpha 255) or "r;g;b;a" with the given separator; each part an
    // integer reading. Throws Common::Error "Can't create Color from string '"
    // + text + "'" when the text is shorter than 5 bytes or lacks two separators.
    static Color FromString(std::string_view text, std::string_view separator);

    // Each component / 255.
    std::array<float, 4> ToFloatArray() const;

    // Component-wise a + b limited to 0..255.
    static Color ClampAdd(const Color& a, const Color& b);
};

}  // namespace Common
