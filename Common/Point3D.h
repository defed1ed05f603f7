#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Common/Point2D.h"
#include "Common/Vector3.h"

namespace Common {

// A point that never changes after construction: every operation returns a
// new point. There is deliberately no in-place add.
class Point3D {
public:
    Point3D(float x, float y, float z) : x_(x), y_(y), z_(z) {}
    explicit Point3D(const Point2D& p) : x_(p.x), y_(p.y), z_(0.0f) {}
    explicit Point3D(const Vector3& v) : x_(v.x), y_(v.y), z_(v.z) {}

    // "x;y;z" with the given separator; nullopt when the text is shorter than
    // 5 bytes or lacks two separators. A fourth part is ignored.
    static std::optional<Point3D> FromString(std::string_view text, std::string_view separator);

    std::array<float, 3> ToArray() const { return {x_, y_, z_}; }
    Vector3 ToVector3() const { return Vector3(x_, y_, z_); }
    // Each component by Helper::FloatToString(value, decimals).
    std::string ToString(std::string_view separator, int decimals) const;

    float X() const { return x_; }
    float Y() const { return y_; }
    float Z() const { return z_; }

    Point3D Add(const Point3D& o) const { return Point3D(x_ + o.x_, y_ + o.y_, z_ + o.z_); }
    Point3D Sub(const Point3D& o) const { return Point3D(x_ - o.x_, y_ - o.y_, z_ - o.z_); }
    Point3D AddPoint2D(const Point2D& p) const { return Point3D(x_ + p.x, y_ + p.y, z_); }
    Point3D Scale(float factor) const { return Point3D(x_ * factor, y_ * factor, z_ * factor); }
    Point3D Mul(const Point3D& o) const { return Point3D(x_ * o.x_, y_ * o.y_, z_ * o.z_); }
    Point3D Div(float divisor) const { return Point3D(x_ / divisor, y_ / divisor, z_ / divisor); }
    // Exact comparison; a NaN component is never equal.
    bool Equals(const Point3D& o) const { return x_ == o.x_ && y_ == o.y_ && z_ == o.z_; }
    float Length() const;
    // The zero point gives NaN components.
    Point3D Normalized() const { return Div(Length()); }

private:
    float x_;
    float y_;
    float z_;
};

}  // namespace Common
