#pragma once

#include <limits>
#include <string_view>

namespace Common {

// Three floats, copied on assignment; unset components are NaN.
struct Vector3 {
    float x = std::numeric_limits<float>::quiet_NaN();
    float y = std::numeric_limits<float>::quiet_NaN();
    float z = std::numeric_limits<float>::quiet_NaN();

    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    // "x;y;z" with the given separator; parts are read as numbers, a fourth
    // part is ignored. Throws Common::Error "Can't convert to Vector3 from "
    // + text when the text is shorter than 5 bytes or lacks two separators.
    static Vector3 FromString(std::string_view text, std::string_view separator);

    Vector3 Add(const Vector3& other) const { return Vector3(x + other.x, y + other.y, z + other.z); }
    Vector3 Scale(float factor) const { return Vector3(x * factor, y * factor, z * factor); }
};

}  // namespace Common
