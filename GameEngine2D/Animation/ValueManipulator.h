#pragma once

#include <cstdint>
#include <functional>
#include <limits>

#include "GameEngine2D/Animation/Animation.h"

namespace GameEngine2D {

// Drives one float toward a target with a step that grows by the
// acceleration every frame, up to maxStep; stops on reaching the target.
// A deriving class sets the setter, the getter, the target, the acceleration
// and maxStep in its constructor.
class ValueManipulator : public Animation {
public:
    virtual void Reset();
    virtual void SetTarget(float target) { target_ = target; }
    virtual float Target() const { return target_; }
    virtual float MaxStep() const { return maxStep_; }
    virtual void SetMaxStep(float maxStep) { maxStep_ = maxStep; }

    float Step() const { return step_; }

protected:
    ValueManipulator() : Animation(true) {}

    void OnStart() override { Reset(); }
    // t: the clock's frame time in ms.
    void Animate(uint32_t t) override;
    void OnStop() override {}

    std::function<void(float)> setter_;
    std::function<float()> getter_;
    float target_ = std::numeric_limits<float>::quiet_NaN();
    float acceleration_ = std::numeric_limits<float>::quiet_NaN();
    float step_ = std::numeric_limits<float>::quiet_NaN();
    float maxStep_ = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace GameEngine2D
