/*
 * Advances a point mass: Step sums world gravity, world damping and handler forces, turns them
 * into a velocity change and moves the target by velocity times dt. Masses keeps a plain list
 * whose entries are matched by pointer identity.
 */
#include "GameEngine2D/Physics/Mass.h"

#include <algorithm>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Physics/World.h"
#include "GameEngine2D/Scene/Common/IMoveable.h"

namespace GameEngine2D {

using Common::Point3D;

Mass::Mass(IMoveable* target, GameEngine2D::World* world, float massValue, float friction)
    : massValue_(massValue), friction_(friction), world_(world) {
    if (target == nullptr) throw Common::IllegalArgument("target is null");
    target_ = target->Handle();
}

void Mass::Step(float dt) {
    if (!active_ || Target() == nullptr) {
        // Forces added while inactive must not burst out on reactivation.
        force_ = Point3D(0.0f, 0.0f, 0.0f);
        return;
    }
    step_.Fire(dt);
    // A zero mass ignores every force, but it keeps its velocity and still moves.
    if (massValue_ != 0.0f) {
        if (world_ != nullptr) {
            // Gravity is scaled by the mass so the division below leaves gravity itself: mass 2
            // with gravity (0,-10,0) adds (0,-20,0), which changes velocity by (0,-10,0).
            if (world_->HasGravity() && usesGravity_) AddForce(world_->Gravity().Scale(massValue_));
            if (world_->HasDamping()) AddForce(velocity_.Scale(-world_->Damping() * friction_));
        }
        forces_.Fire(dt);
        // The force is not multiplied by dt, so each sub-step changes velocity by force over mass,
        // whatever the sub-step's length.
        velocity_ = velocity_.Add(force_.Div(massValue_));
    }
    force_ = Point3D(0.0f, 0.0f, 0.0f);
    // Handlers see the displacement before the target has moved.
    moved_.Fire(velocity_.Scale(dt));
    // A moved handler may have destroyed the target.
    IMoveable* target = Target();
    if (target != nullptr) target->SetPosition(target->Position().Add(velocity_.Scale(dt)));
    if (speedLog_) Common::MyLog::Info("speed: " + velocity_.ToString(";", 7));
}

void Masses::Remove(const std::shared_ptr<Mass>& mass) {
    const auto it = std::find(list_.begin(), list_.end(), mass);
    if (it != list_.end()) list_.erase(it);
}

bool Masses::Contains(const std::shared_ptr<Mass>& mass) const {
    return std::find(list_.begin(), list_.end(), mass) != list_.end();
}

}  // namespace GameEngine2D
