#include "GameEngine2D/Physics/World.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Physics/MassGravities.h"
#include "GameEngine2D/Physics/PhysSys.h"
#include "GameEngine2D/Physics/Thread.h"

namespace GameEngine2D {

World::World(const Common::Point3D& gravity, float damping)
    : gravity_(gravity), damping_(damping), hasGravity_(AnyNonZero(gravity)), hasDamping_(damping != 0.0f) {}

void World::SetDamping(float damping) {
    damping_ = damping;
    hasDamping_ = damping != 0.0f;
}

void World::SetGravity(const Common::Point3D& gravity) {
    gravity_ = gravity;
    hasGravity_ = AnyNonZero(gravity);
}

void World::AddPostSystem(const std::shared_ptr<PhysSys>& system) { AddAfterSystem(system); }

std::shared_ptr<Mass> World::CreateMass(IMoveable* target, float massValue) {
    auto mass = std::make_shared<Mass>(target, this, massValue, 1.0f);
    masses_.Add(mass);
    return mass;
}

void World::RemoveMass(const std::shared_ptr<Mass>& mass) { masses_.Remove(mass); }

std::shared_ptr<Thread> World::CreateThread() {
    auto thread = std::make_shared<Thread>();
    beforeSystems_.push_back(thread);
    return thread;
}

std::shared_ptr<MassGravities> World::CreateMassGravities() {
    auto gravities = std::make_shared<MassGravities>();
    beforeSystems_.push_back(gravities);
    return gravities;
}

void World::AddSystem(const std::shared_ptr<PhysSys>& system) {
    if (!system) throw Common::IllegalArgument("system is null");
    beforeSystems_.push_back(system);
}

void World::AddAfterSystem(const std::shared_ptr<PhysSys>& system) {
    if (!system) throw Common::IllegalArgument("system is null");
    afterSystems_.push_back(system);
}

void World::SetSubSteps(int subSteps) {
    // No sub-step would freeze the world; a negative count is meaningless.
    if (subSteps <= 0) throw Common::IllegalArgument("subSteps <= 0");
    subSteps_ = subSteps;
}

void World::ApplySystems(const std::vector<std::shared_ptr<PhysSys>>& systems, float h) {
    for (const auto& system : systems) {
        if (system->IsEnabled()) system->Apply(h);
    }
}

int World::StepCount(uint32_t frameMs, bool doubleSteps) const {
    const int steps = doubleSteps ? subSteps_ * 2 : subSteps_;
    // A step changes each velocity by its whole force, whatever its length:
    // the few long steps of a slow frame swing the springs up until the
    // masses fly apart. Such a frame is walked in more steps, none longer
    // than those of a normal 30 ms frame.
    const double needed = std::ceil(static_cast<double>(frameMs) / 1000.0 * speed_ / MaxStepSeconds - 1e-6);
    if (!(needed > steps)) return steps;
    return static_cast<int>(std::min(needed, static_cast<double>(MaxStepCount)));
}

void World::Update(uint32_t frameMs, bool doubleSteps) {
    try {
        totalTime_ += frameMs;
        const float dt = static_cast<float>(frameMs) / 1000.0f * speed_;
        const int steps = StepCount(frameMs, doubleSteps);
        const float h = dt / static_cast<float>(steps);
        // Snapshots: handlers may add or remove masses and systems. They
        // are copied into storage kept from frame to frame, so that a steady
        // world allocates nothing; an update from inside a step (which would
        // overwrite that storage) copies into its own.
        if (stepping_) {
            for (int s = 0; s < steps; ++s) {
                const auto before = beforeSystems_;
                ApplySystems(before, h);
                const auto masses = masses_.List();
                for (const auto& mass : masses) mass->Step(h);
                const auto after = afterSystems_;
                ApplySystems(after, h);
            }
            return;
        }
        struct Stepping {
            World& world;
            explicit Stepping(World& w) : world(w) { world.stepping_ = true; }
            ~Stepping() {
                world.stepSystems_.clear();
                world.stepMasses_.clear();
                world.stepping_ = false;
            }
        } stepping(*this);
        for (int s = 0; s < steps; ++s) {
            stepSystems_.assign(beforeSystems_.begin(), beforeSystems_.end());
            ApplySystems(stepSystems_, h);
            stepMasses_.assign(masses_.List().begin(), masses_.List().end());
            for (const auto& mass : stepMasses_) mass->Step(h);
            stepSystems_.assign(afterSystems_.begin(), afterSystems_.end());
            ApplySystems(stepSystems_, h);
        }
    } catch (const std::exception& e) {
        Common::MyLog::Warning(e.what());
        throw Common::Error("Error in Physics.Update");
    }
}

}  // namespace GameEngine2D
