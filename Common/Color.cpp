#include "Common/Color.h"

#include <algorithm>
#include <string>

#include "Common/Error.h"
#include "Common/GameUtil/ConfigFile.h"

namespace Common {

// Parses three or four integer parts split by a separator; four parts set alpha, otherwise alpha
// is 255.
Color Color::FromString(std::string_view text, std::string_view separator) {
    const std::string failure = "Can't create Color from string '" + std::string(text) + "'";
    // "1;2;3" is the shortest accepted text: three one-digit parts and two one-byte separators.
    if (text.size() < 5) {
        throw Error(failure);
    }
    const size_t first = text.find(separator);
    const size_t second = first == std::string_view::npos ? first : text.find(separator, first + 1);
    if (second == std::string_view::npos) {
        throw Error(failure);
    }
    const size_t third = text.find(separator, second + 1);
    auto part = [&](size_t from, size_t to) {
        // Gives an empty view for an empty or out-of-range span, so "1;;3" passes an empty middle
        // part to ReadInt.
        return from >= text.size() || to <= from ? std::string_view() : text.substr(from, to - from);
    };
    // first is a real position here, because a missing first separator already threw.
    const size_t end1 = first + separator.size();
    const size_t end2 = second + separator.size();
    Color color;
    color.r = ConfigData::ReadInt(part(0, first));
    color.g = ConfigData::ReadInt(part(end1, second));
    if (third == std::string_view::npos) {
        color.b = ConfigData::ReadInt(part(end2, text.size()));
        color.a = 255;
    } else {
        color.b = ConfigData::ReadInt(part(end2, third));
        // Everything after the third separator, any further separators included, is read as alpha.
        color.a = ConfigData::ReadInt(part(third + separator.size(), text.size()));
    }
    return color;
}

std::array<float, 4> Color::ToFloatArray() const {
    // Each component becomes a float in 0..1 for in-range values, e.g. 51 gives 0.2.
    return {static_cast<float>(r / 255.0), static_cast<float>(g / 255.0), static_cast<float>(b / 255.0),
            static_cast<float>(a / 255.0)};
}

Color Color::ClampAdd(const Color& a, const Color& b) {
    auto add = [](int32_t x, int32_t y) {
        // Summed in 64 bits so two int32 values cannot overflow before clamping; 200+100 gives
        // 255, -10+5 gives 0.
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{x} + y, 0, 255));
    };
    return Color(add(a.r, b.r), add(a.g, b.g), add(a.b, b.b), add(a.a, b.a));
}

}  // namespace Common
