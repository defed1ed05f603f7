#pragma once

#include <memory>

#include "GameEngine2D/Physics/Mass.h"
#include "GameEngine2D/Physics/PhysSys.h"

namespace GameEngine2D {

// Pairwise attraction between its masses.
class MassGravities : public PhysSys {
public:
    static constexpr float G = 0.00067f;

    MassGravities() = default;

    // dt is not used.
    void Apply(float dt) override;

    virtual void AddMass(const std::shared_ptr<Mass>& mass);
    // Constant mode ignores the distance.
    virtual void SetConstantMode(bool value) { constantMode_ = value; }
    virtual bool IsConstantMode() const { return constantMode_; }
    // A divisor: throws Common::IllegalArgument "strength <= 0" for values
    // that are not greater than 0.
    virtual void SetStrength(float strength);

    float Strength() const { return strength_; }
    Masses& GetMasses() { return masses_; }

private:
    Masses masses_;
    float strength_ = 1.0f;
    bool constantMode_ = false;
};

}  // namespace GameEngine2D
