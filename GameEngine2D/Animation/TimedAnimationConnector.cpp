/*
 * Waits for a trigger event, then runs on the clock its owner set. It feeds its own running time
 * to one starter until that starter has started its animation. Each trigger resets the starter
 * through OnStart, so the entry's offset counts from the trigger.
 */
#include "GameEngine2D/Animation/TimedAnimationConnector.h"

#include "Common/Error.h"
#include "GameEngine2D/Animation/TimedAnimationStarter.h"

namespace GameEngine2D {

TimedAnimationConnector::TimedAnimationConnector(std::shared_ptr<TimedAnimationStarter> starter,
                                                 Common::EventAddHandler<>& trigger)
    : Animation(false), starter_(std::move(starter)), alive_(std::make_shared<bool>(true)) {
    if (!starter_) throw Common::IllegalArgument("starter is null");
    std::shared_ptr<bool> alive = alive_;
    // The handler holds the shared flag as well as this, so a trigger that fires after destruction
    // does nothing.
    trigger.Add(this, "TimedAnimationConnector", [this, alive] {
        if (*alive) OnTrigger();
    });
}

TimedAnimationConnector::~TimedAnimationConnector() { *alive_ = false; }

void TimedAnimationConnector::OnTrigger() {
    if (clock_ == nullptr) {
        throw Common::Error("animationManager is null, TimedAnimationConnector kann nicht gestartet werden.");
    }
    Start(clock_);
}

void TimedAnimationConnector::OnStart() { starter_->Reset(); }

void TimedAnimationConnector::Animate(uint32_t t) {
    starter_->Update(t, clock_);
    if (starter_->IsStarted()) Stop();
}

}  // namespace GameEngine2D
