/*
 * Holds a timeline of starters plus event-driven connectors. Starting the list resets every
 * starter and hands the list's clock to every connector. Each tick then feeds the list's running
 * time to each starter; the list stops and fires finished when a tick begins with none pending.
 * Connectors start only from their own triggers.
 */
#include "GameEngine2D/Animation/TimedAnimationList.h"

#include "GameEngine2D/Animation/AnimationConnector.h"
#include "GameEngine2D/Animation/TimedAnimationConnector.h"
#include "GameEngine2D/Animation/TimedAnimationStarter.h"

namespace GameEngine2D {

TimedAnimationList& TimedAnimationList::Add(std::shared_ptr<Animation> animation, uint32_t start, uint32_t duration) {
    return AddStarter(std::make_shared<TimedAnimationStarter>(std::move(animation), start, duration));
}

TimedAnimationList& TimedAnimationList::AddStarter(std::shared_ptr<TimedAnimationStarter> starter) {
    starters_.push_back(std::move(starter));
    return *this;
}

TimedAnimationList& TimedAnimationList::ConnectTimed(std::shared_ptr<TimedAnimationStarter> starter,
                                                     Common::EventAddHandler<>& trigger) {
    timedConnectors_.push_back(std::make_shared<TimedAnimationConnector>(std::move(starter), trigger));
    return *this;
}

TimedAnimationList& TimedAnimationList::Connect(std::shared_ptr<Animation> animation,
                                                Common::EventAddHandler<>& trigger) {
    connectors_.push_back(std::make_shared<AnimationConnector>(std::move(animation), trigger));
    return *this;
}

void TimedAnimationList::OnStart() {
    for (const auto& starter : starters_) starter->Reset();
    // Connectors get the clock only here, so a timed connector triggered before the list starts
    // throws.
    for (const auto& connector : timedConnectors_) connector->SetManager(Manager());
    for (const auto& connector : connectors_) connector->SetManager(Manager());
}

void TimedAnimationList::Animate(uint32_t t) {
    int pending = 0;
    // A copy: an animation started here may add entries.
    const auto starters = starters_;
    for (const auto& starter : starters) {
        if (starter->IsPending()) ++pending;
        starter->Update(t, Manager());
    }
    // Pending is counted before each update, so the list stops one tick after its last entry ends,
    // and an empty list stops on its first tick.
    if (pending == 0) {
        Stop();
        finished_.Fire();
    }
}

}  // namespace GameEngine2D
