#pragma once

#include <cstdint>
#include <memory>

#include "Common/Point3D.h"
#include "GameEngine2D/Animation/Animation.h"

namespace GameEngine2D {

class Mass;

// Pushes one mass with a constant force at the start of each of its steps
// while running.
class MassMover : public Animation {
public:
    // Throws Common::IllegalArgument "mass is null".
    MassMover(std::shared_ptr<Mass> mass, const Common::Point3D& force);

    virtual Common::Point3D Force() const { return force_; }
    virtual void SetForce(const Common::Point3D& force) { force_ = force; }

protected:
    void OnStart() override;
    void Animate(uint32_t) override {}
    void OnStop() override;

private:
    void Push(float dt);

    std::shared_ptr<Mass> mass_;
    Common::Point3D force_;
};

}  // namespace GameEngine2D
