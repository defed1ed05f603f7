#pragma once

#include <cstdint>
#include <memory>

#include "Common/Event.h"
#include "GameEngine2D/Animation/Animation.h"

namespace GameEngine2D {

class TimedAnimationStarter;

// Runs one timeline entry from the moment its trigger event fires, until
// the entry has started its animation.
class TimedAnimationConnector : public Animation {
public:
    TimedAnimationConnector(std::shared_ptr<TimedAnimationStarter> starter, Common::EventAddHandler<>& trigger);
    ~TimedAnimationConnector() override;

    virtual void SetManager(AnimationManager* manager) { clock_ = manager; }

    const std::shared_ptr<TimedAnimationStarter>& Starter() const { return starter_; }

protected:
    void OnStart() override;
    void Animate(uint32_t t) override;
    void OnStop() override {}

private:
    // Throws Common::Error when no clock is set.
    void OnTrigger();

    std::shared_ptr<TimedAnimationStarter> starter_;
    AnimationManager* clock_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace GameEngine2D
