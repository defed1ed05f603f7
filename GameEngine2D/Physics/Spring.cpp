/*
 * Applies a damped spring between two masses. Apply adds to mass1 a Hooke term along the line
 * between the targets plus a term against their relative velocity, and adds the opposite force to
 * mass2.
 */
#include "GameEngine2D/Physics/Spring.h"

#include <utility>

#include "Common/Error.h"
#include "GameEngine2D/Physics/Mass.h"
#include "GameEngine2D/Physics/SpringData.h"
#include "GameEngine2D/Scene/Common/IMoveable.h"

namespace GameEngine2D {

using Common::Point3D;

Spring::Spring(std::shared_ptr<Mass> mass1, std::shared_ptr<Mass> mass2, std::shared_ptr<SpringData> data)
    : mass1_(std::move(mass1)), mass2_(std::move(mass2)), data_(std::move(data)) {
    if (!mass1_) throw Common::IllegalArgument("mass1 is null");
    if (!mass2_) throw Common::IllegalArgument("mass2 is null");
    if (!data_) throw Common::IllegalArgument("data is null");
}

void Spring::Apply(float) {
    const IMoveable* target1 = mass1_->Target();
    const IMoveable* target2 = mass2_->Target();
    // A spring to a mass whose target is gone has nothing to pull.
    if (target1 == nullptr || target2 == nullptr) return;
    const Point3D d = target1->Position().Sub(target2->Position());
    const float length = d.Length();
    Point3D force(0.0f, 0.0f, 0.0f);
    // Coincident targets give no direction, so only damping acts. Targets 3 apart on x with rest
    // length 1 and stiffness 2: d/(-3) = (-1,0,0), times 2 and then 2, gives (-4,0,0) on mass1.
    if (length != 0.0f) {
        // Pulls mass1 toward mass2 when longer than the rest length.
        force = d.Div(-length).Scale(length - data_->restLength).Scale(data_->stiffness);
    }
    // Mass1 moving at (1,0,0) against a resting mass2 with damping 0.5 gets (-0.5,0,0).
    force = force.Add(mass1_->Velocity().Sub(mass2_->Velocity()).Scale(-data_->damping));
    mass1_->AddForce(force);
    mass2_->AddForce(force.Scale(-1.0f));
}

}  // namespace GameEngine2D
