#pragma once

#include <memory>

namespace GameEngine2D {

class Mass;
class SpringData;

// A damped spring between two masses.
class Spring {
public:
    // Throws Common::IllegalArgument "mass1 is null", "mass2 is null" or
    // "data is null".
    Spring(std::shared_ptr<Mass> mass1, std::shared_ptr<Mass> mass2, std::shared_ptr<SpringData> data);
    virtual ~Spring() = default;

    // Adds the spring's force to both masses; dt is not used.
    virtual void Apply(float dt);
    virtual const std::shared_ptr<Mass>& Mass1() const { return mass1_; }
    virtual const std::shared_ptr<Mass>& Mass2() const { return mass2_; }

private:
    std::shared_ptr<Mass> mass1_;
    std::shared_ptr<Mass> mass2_;
    std::shared_ptr<SpringData> data_;
};

}  // namespace GameEngine2D
