#pragma once

#include <memory>
#include <vector>

#include "Common/Event.h"
#include "Common/Point3D.h"

namespace GameEngine2D {

class IMoveable;
class World;

// A point mass that moves its target. Neither the target nor the world is
// owned. The target is held through its handle: once it is destroyed the
// mass is no longer stepped, and the force systems and collision tests pass
// it by, so a freed target is never read or written.
class Mass {
public:
    // Throws Common::IllegalArgument "target is null".
    Mass(IMoveable* target, World* world, float massValue, float friction);
    virtual ~Mass() = default;
    Mass(const Mass&) = delete;
    Mass& operator=(const Mass&) = delete;

    // Fired with the step's displacement.
    virtual Common::EventAddHandler<Common::Point3D>& OnMoved() { return moved_.GetAddHandler(); }
    // Fired after gravity and damping were added, with the step's seconds.
    virtual Common::EventAddHandler<float>& OnForces() { return forces_.GetAddHandler(); }
    // Fired at the start of each step with its seconds.
    virtual Common::EventAddHandler<float>& OnStep() { return step_.GetAddHandler(); }
    // Null once the target is destroyed.
    virtual IMoveable* Target() const { return *target_; }
    virtual bool UsesGravity() const { return usesGravity_; }
    virtual void SetUsesGravity(bool value) { usesGravity_ = value; }
    virtual float Friction() const { return friction_; }
    virtual void SetFriction(float value) { friction_ = value; }
    virtual Common::Point3D Velocity() const { return velocity_; }
    virtual void SetVelocity(const Common::Point3D& value) { velocity_ = value; }
    virtual void AddVelocity(const Common::Point3D& v) { velocity_ = velocity_.Add(v); }
    virtual Common::Point3D Force() const { return force_; }
    virtual void SetForce(const Common::Point3D& value) { force_ = value; }
    virtual float MassValue() const { return massValue_; }
    virtual void SetMassValue(float value) { massValue_ = value; }
    // Collected until the next step.
    virtual void AddForce(const Common::Point3D& f) { force_ = force_.Add(f); }
    virtual void Step(float dt);
    virtual void EnableSpeedLog() { speedLog_ = true; }
    virtual float UserValue() const { return userValue_; }
    virtual void SetUserValue(float value) { userValue_ = value; }
    virtual GameEngine2D::World* World() const { return world_; }
    virtual bool IsActive() const { return active_; }
    virtual void SetActive(bool value) { active_ = value; }

private:
    std::shared_ptr<IMoveable* const> target_;
    Common::Point3D velocity_{0.0f, 0.0f, 0.0f};
    Common::Point3D force_{0.0f, 0.0f, 0.0f};
    float massValue_;
    float friction_;
    GameEngine2D::World* world_;
    bool speedLog_ = false;
    Common::Event<float> step_;
    Common::Event<float> forces_;
    Common::Event<Common::Point3D> moved_;
    float userValue_ = 0.0f;
    bool active_ = true;
    bool usesGravity_ = true;
};

// An ordered list of masses.
class Masses {
public:
    Masses() = default;
    virtual ~Masses() = default;

    virtual void Add(const std::shared_ptr<Mass>& mass) { list_.push_back(mass); }
    // The first occurrence of that same mass.
    virtual void Remove(const std::shared_ptr<Mass>& mass);
    virtual void Clear() { list_.clear(); }
    virtual bool Contains(const std::shared_ptr<Mass>& mass) const;
    virtual std::vector<std::shared_ptr<Mass>>& List() { return list_; }
    virtual int Count() const { return static_cast<int>(list_.size()); }

private:
    std::vector<std::shared_ptr<Mass>> list_;
};

}  // namespace GameEngine2D
