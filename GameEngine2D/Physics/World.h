#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Point3D.h"
#include "GameEngine2D/Physics/Mass.h"

namespace GameEngine2D {

class IMoveable;
class PhysSys;
class Thread;
class MassGravities;

// Point masses and force systems, stepped once per frame in sub-steps.
class World {
public:
    World(const Common::Point3D& gravity, float damping);
    virtual ~World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    virtual float Damping() const { return damping_; }
    virtual void SetDamping(float damping);
    virtual Common::Point3D Gravity() const { return gravity_; }
    virtual void SetGravity(const Common::Point3D& gravity);
    virtual void AddPostSystem(const std::shared_ptr<PhysSys>& system);
    // The target is not owned; see Mass.
    virtual std::shared_ptr<Mass> CreateMass(IMoveable* target, float massValue);
    // The first occurrence of that same mass.
    virtual void RemoveMass(const std::shared_ptr<Mass>& mass);
    virtual std::shared_ptr<Thread> CreateThread();
    virtual std::shared_ptr<MassGravities> CreateMassGravities();
    virtual void AddSystem(const std::shared_ptr<PhysSys>& system);
    virtual void AddAfterSystem(const std::shared_ptr<PhysSys>& system);
    virtual bool HasGravity() const { return hasGravity_; }
    virtual bool HasDamping() const { return hasDamping_; }
    virtual void SetSpeed(float speed) { speed_ = speed; }
    virtual uint32_t TotalTime() const { return totalTime_; }
    // frameMs split into SubSteps sub-steps, twice as many when doubleSteps,
    // and more when a sub-step would last longer than MaxStepSeconds.
    // Any error becomes "Error in Physics.Update" after a warning.
    virtual void Update(uint32_t frameMs, bool doubleSteps);
    // Throws Common::IllegalArgument "subSteps <= 0" for 0 or less.
    virtual void SetSubSteps(int subSteps);

    int SubSteps() const { return subSteps_; }
    // The longest sub-step, in seconds of world time, and the most sub-steps
    // of one update (beyond that the steps grow longer again).
    static constexpr double MaxStepSeconds = 0.01;
    static constexpr int MaxStepCount = 1000;
    float Speed() const { return speed_; }
    Masses& GetMasses() { return masses_; }

private:
    static bool AnyNonZero(const Common::Point3D& p) { return p.X() != 0.0f || p.Y() != 0.0f || p.Z() != 0.0f; }
    int StepCount(uint32_t frameMs, bool doubleSteps) const;
    static void ApplySystems(const std::vector<std::shared_ptr<PhysSys>>& systems, float h);

    Common::Point3D gravity_;
    float damping_;
    bool hasGravity_;
    bool hasDamping_;
    std::vector<std::shared_ptr<PhysSys>> beforeSystems_;
    std::vector<std::shared_ptr<PhysSys>> afterSystems_;
    Masses masses_;
    float speed_ = 1.0f;
    int subSteps_ = 3;
    uint32_t totalTime_ = 0;
    // What a step walks (see Update).
    std::vector<std::shared_ptr<PhysSys>> stepSystems_;
    std::vector<std::shared_ptr<Mass>> stepMasses_;
    bool stepping_ = false;
};

}  // namespace GameEngine2D
