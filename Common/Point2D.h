#pragma once

#include <limits>

namespace Common {

// Two floats, copied on assignment; NaN until set (a mouse position before
// the first motion).
struct Point2D {
    float x = std::numeric_limits<float>::quiet_NaN();
    float y = std::numeric_limits<float>::quiet_NaN();

    Point2D() = default;
    Point2D(float x_, float y_) : x(x_), y(y_) {}

    float X() const { return x; }
    float Y() const { return y; }
    Point2D Add(const Point2D& other) const { return Point2D(x + other.x, y + other.y); }
};

}  // namespace Common
