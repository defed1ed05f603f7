#pragma once

#include <string>

#include "Common/Point3D.h"

namespace GameEngine2D {

// One joint of a mesh skeleton: its name and its origin.
class MeshDataAnimationJoint {
public:
    MeshDataAnimationJoint(const std::string& name, const Common::Point3D& position)
        : name_(name), position_(position) {}
    virtual ~MeshDataAnimationJoint() = default;

    virtual const std::string& GetName() const { return name_; }
    virtual const Common::Point3D& GetPosition() const { return position_; }

private:
    std::string name_;
    Common::Point3D position_;
};

}  // namespace GameEngine2D
