/*
 * Builds the spring settings that every rope spring shares (stiffness 1, rest length 0.05, damping
 * 0.2) and maps them to and from a vector as (stiffness, rest length, damping).
 */
#include "visualiser/System/PhyData.h"

namespace Vistrel {

PhyData::PhyData() : springData_(std::make_shared<GameEngine2D::SpringData>(1.0f, 0.05f, 0.2f)) {}

Common::Vector3 PhyData::GetThreadValues() const {
    return Common::Vector3(springData_->stiffness, springData_->restLength, springData_->damping);
}

void PhyData::SetThreadValues(const Common::Vector3& v) {
    springData_->stiffness = v.x;
    springData_->restLength = v.y;
    springData_->damping = v.z;
}

}  // namespace Vistrel
