/*
 * Ties a constant force to a mass's own step event rather than to the animation clock. Starting
 * subscribes Push and stopping unsubscribes it. Each step adds the current force, whatever the
 * step's length.
 */
#include "GameEngine2D/Animation/MassMover.h"

#include <utility>

#include "Common/Error.h"
#include "GameEngine2D/Physics/Mass.h"

namespace GameEngine2D {

MassMover::MassMover(std::shared_ptr<Mass> mass, const Common::Point3D& force)
    : mass_(std::move(mass)), force_(force) {
    if (!mass_) throw Common::IllegalArgument("mass is null");
}

void MassMover::OnStart() { mass_->OnStep().Add(this, &MassMover::Push); }

void MassMover::OnStop() { mass_->OnStep().Remove(this, &MassMover::Push); }

void MassMover::Push(float) { mass_->AddForce(force_); }

}  // namespace GameEngine2D
