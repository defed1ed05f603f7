/*
 * Parses, prints and measures Point3D values; parsing checks the text's shape itself before
 * handing the reading to Vector3::FromString, and printing formats each component with
 * Helper::FloatToString.
 */
#include "Common/Point3D.h"

#include <cmath>

#include "Common/Helper.h"

namespace Common {

std::optional<Point3D> Point3D::FromString(std::string_view text, std::string_view separator) {
    // "1;2" (3 bytes) or a text with one separator gives nullopt here instead of the Error
    // Vector3::FromString would throw.
    if (text.size() < 5) {
        return std::nullopt;
    }
    const size_t first = text.find(separator);
    const size_t second = first == std::string_view::npos ? first : text.find(separator, first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    // Vector3 reads the same text form; its checks passed above.
    return Point3D(Vector3::FromString(text, separator));
}

std::string Point3D::ToString(std::string_view separator, int decimals) const {
    std::string text = Helper::FloatToString(x_, decimals);
    text += separator;
    text += Helper::FloatToString(y_, decimals);
    text += separator;
    // (1.5, -2, 0) with ";" and one decimal gives "1.5;-2.0;0.0".
    text += Helper::FloatToString(z_, decimals);
    return text;
}

float Point3D::Length() const {
    const float sum = x_ * x_ + y_ * y_ + z_ * z_;
    return sum == 0.0f ? 0.0f : std::sqrt(sum);
}

}  // namespace Common
