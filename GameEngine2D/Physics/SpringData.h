#pragma once

namespace GameEngine2D {

// Constants of a spring; one set may be shared by many springs.
class SpringData {
public:
    SpringData(float stiffness, float restLength, float damping)
        : stiffness(stiffness), restLength(restLength), damping(damping) {}
    virtual ~SpringData() = default;

    float stiffness;
    float restLength;
    float damping;
};

}  // namespace GameEngine2D
