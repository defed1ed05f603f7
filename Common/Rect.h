#pragma once

#include <string>

#include "Common/Point3D.h"

namespace Common {

// An area: top-left corner (y downwards) and size (z unused). A value that
// never changes; where "no rect" is possible code holds std::optional<Rect>.
class Rect {
public:
    Rect(const Point3D& position, const Point3D& size) : position_(position), size_(size) {}

    const Point3D& Position() const { return position_; }
    const Point3D& Size() const { return size_; }
    // Position and size with 7 decimals, joined by "/".
    std::string ToString() const { return position_.ToString(";", 7) + "/" + size_.ToString(";", 7); }

private:
    Point3D position_;
    Point3D size_;
};

}  // namespace Common
