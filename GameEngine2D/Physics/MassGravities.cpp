/*
 * Applies pairwise attraction to the masses it holds. Apply visits each unordered pair once and
 * adds equal and opposite forces that pull the two targets together; each Mass's next Step turns
 * them into motion.
 */
#include "GameEngine2D/Physics/MassGravities.h"

#include "Common/Error.h"
#include "GameEngine2D/Scene/Common/IMoveable.h"

namespace GameEngine2D {

using Common::Point3D;

void MassGravities::AddMass(const std::shared_ptr<Mass>& mass) {
    if (!mass) throw Common::IllegalArgument("mass is null");
    masses_.Add(mass);
}

void MassGravities::SetStrength(float strength) {
    // Also refuses NaN: it would turn every force into NaN.
    if (!(strength > 0.0f)) throw Common::IllegalArgument("strength <= 0");
    strength_ = strength;
}

void MassGravities::Apply(float) {
    // A snapshot: a force handler may change the list meanwhile.
    const auto masses = masses_.List();
    for (size_t i = 0; i < masses.size(); ++i) {
        for (size_t j = i + 1; j < masses.size(); ++j) {
            const Mass& a = *masses[i];
            const Mass& b = *masses[j];
            // A pair with a destroyed target is skipped.
            if (a.Target() == nullptr || b.Target() == nullptr) continue;
            const Point3D d = a.Target()->Position().Sub(b.Target()->Position());
            const float length = d.Length();
            // Coincident targets have no direction to pull along, and dividing by the length would
            // fail.
            if (length == 0.0f) continue;
            // Half the distance, times 1000, clamped to at least 1. A length of 0.004 gives r = 2,
            // so magnitude = G*m1*m2/(4*strength); a length of 0.001 gives 0.5, which is raised to
            // 1.
            float r = length / 2.0f * 1000.0f;
            if (r < 1.0f) r = 1.0f;
            // Constant mode uses neither distance nor strength.
            const float magnitude = constantMode_ ? G * a.MassValue() * b.MassValue() / 20.0f
                                                  : G * a.MassValue() * b.MassValue() / (r * r * strength_);
            const Point3D force = d.Div(-length).Scale(magnitude);
            masses[i]->AddForce(force);
            masses[j]->AddForce(force.Scale(-1.0f));
        }
    }
}

}  // namespace GameEngine2D
