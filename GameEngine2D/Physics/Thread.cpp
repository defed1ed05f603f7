/*
 * Holds a rope of springs in list order and applies them all each time the world applies this
 * system. Springs are built, appended, removed and indexed by position. Apply walks a copy of the
 * list; the applying_ flag tells a nested call to copy into a local vector rather than into
 * stepSprings_.
 */
#include "GameEngine2D/Physics/Thread.h"

#include <algorithm>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "GameEngine2D/Physics/Spring.h"

namespace GameEngine2D {

void Thread::Apply(float dt) {
    // A snapshot: a force handler may change the rope meanwhile. Its storage
    // is kept from step to step, so a steady rope allocates nothing; a call
    // from inside a spring copies into its own.
    if (applying_) {
        const auto springs = springs_;
        for (const auto& spring : springs) spring->Apply(dt);
        return;
    }
    // The guard sets applying_ on entry. On every exit, including a throw from a spring, it drops
    // the copied references and clears the flag, so a later Apply takes the shared path again.
    struct Applying {
        Thread& thread;
        explicit Applying(Thread& t) : thread(t) { thread.applying_ = true; }
        ~Applying() {
            thread.stepSprings_.clear();
            thread.applying_ = false;
        }
    } applying(*this);
    stepSprings_.assign(springs_.begin(), springs_.end());
    for (const auto& spring : stepSprings_) spring->Apply(dt);
}

void Thread::AddSpring(const std::shared_ptr<Mass>& m1, const std::shared_ptr<Mass>& m2,
                       const std::shared_ptr<SpringData>& data) {
    // The Spring constructor throws for a null mass or null data, so nothing is appended then.
    AppendSpring(CreateSpring(m1, m2, data));
}

void Thread::AppendSpring(const std::shared_ptr<GameEngine2D::Spring>& spring) {
    // Apply dereferences every entry, so a null is refused here.
    if (!spring) throw Common::IllegalArgument("spring is null");
    springs_.push_back(spring);
}

// Does nothing when the spring is absent.
void Thread::RemoveSpring(const std::shared_ptr<GameEngine2D::Spring>& spring) {
    const auto it = std::find(springs_.begin(), springs_.end(), spring);
    if (it != springs_.end()) springs_.erase(it);
}

std::shared_ptr<GameEngine2D::Spring> Thread::CreateSpring(const std::shared_ptr<Mass>& m1,
                                                           const std::shared_ptr<Mass>& m2,
                                                           const std::shared_ptr<SpringData>& data) {
    return std::make_shared<GameEngine2D::Spring>(m1, m2, data);
}

std::shared_ptr<GameEngine2D::Spring> Thread::Spring(int index) const {
    // With 3 springs, both -1 and 3 throw, and the message carries the index.
    if (index < 0 || index >= SpringCount()) {
        throw Common::IllegalArgument("index out of range: " + Common::Helper::IntToString(index, 0));
    }
    return springs_[static_cast<size_t>(index)];
}

}  // namespace GameEngine2D
