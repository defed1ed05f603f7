#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Event.h"
#include "GameEngine2D/Animation/Animation.h"

namespace GameEngine2D {

class AnimationConnector;
class TimedAnimationConnector;
class TimedAnimationStarter;

// A timeline: starts and stops its animations at their times and stops
// itself, firing finished, once no entry is pending any more.
class TimedAnimationList : public Animation {
public:
    TimedAnimationList() : Animation(false) {}

    // The adding operations return the list for chaining.
    virtual TimedAnimationList& Add(std::shared_ptr<Animation> animation, uint32_t start, uint32_t duration);
    virtual TimedAnimationList& AddStarter(std::shared_ptr<TimedAnimationStarter> starter);
    virtual Common::EventAddHandler<>& OnFinished() { return finished_.GetAddHandler(); }
    virtual TimedAnimationList& ConnectTimed(std::shared_ptr<TimedAnimationStarter> starter,
                                             Common::EventAddHandler<>& trigger);
    virtual TimedAnimationList& Connect(std::shared_ptr<Animation> animation, Common::EventAddHandler<>& trigger);

    const std::vector<std::shared_ptr<TimedAnimationStarter>>& Starters() const { return starters_; }
    const std::vector<std::shared_ptr<TimedAnimationConnector>>& TimedConnectors() const { return timedConnectors_; }

protected:
    void OnStart() override;
    void Animate(uint32_t t) override;
    // The animations it started keep running.
    void OnStop() override {}

private:
    std::vector<std::shared_ptr<TimedAnimationStarter>> starters_;
    std::vector<std::shared_ptr<TimedAnimationConnector>> timedConnectors_;
    std::vector<std::shared_ptr<AnimationConnector>> connectors_;
    Common::Event<> finished_;
};

}  // namespace GameEngine2D
