#pragma once

namespace GameEngine2D {

// A force system of a world, applied once per sub-step; a disabled one is
// skipped.
class PhysSys {
public:
    virtual ~PhysSys() = default;
    virtual void Apply(float dt) = 0;
    virtual bool IsEnabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled) { enabled_ = enabled; }

private:
    bool enabled_ = true;
};

}  // namespace GameEngine2D
