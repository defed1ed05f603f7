/*
 * Appends joints in order, so a new joint's index is the list's previous size.
 */
#include "GameEngine2D/Video/Data/MeshDataAnimation.h"

namespace GameEngine2D {

void MeshDataAnimation::AddJoint(const std::string& name, const Common::Point3D& position) {
    joints_.push_back(std::make_shared<MeshDataAnimationJoint>(name, position));
}

}  // namespace GameEngine2D
