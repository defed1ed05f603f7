#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/Point3D.h"
#include "GameEngine2D/Video/Data/MeshDataAnimationJoint.h"

namespace GameEngine2D {

// The joints of a skinned mesh group; a joint's index is its place in the list.
class MeshDataAnimation {
public:
    MeshDataAnimation() = default;
    virtual ~MeshDataAnimation() = default;

    virtual void AddJoint(const std::string& name, const Common::Point3D& position);
    virtual const std::vector<std::shared_ptr<MeshDataAnimationJoint>>& GetJoints() const { return joints_; }

private:
    std::vector<std::shared_ptr<MeshDataAnimationJoint>> joints_;
};

}  // namespace GameEngine2D
