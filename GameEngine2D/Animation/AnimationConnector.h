#pragma once

#include <memory>

#include "Common/Event.h"

namespace GameEngine2D {

class Animation;
class AnimationManager;

// Starts an animation on a clock whenever its trigger event fires.
class AnimationConnector {
public:
    AnimationConnector(std::shared_ptr<GameEngine2D::Animation> animation, Common::EventAddHandler<>& trigger);
    virtual ~AnimationConnector();
    AnimationConnector(const AnimationConnector&) = delete;
    AnimationConnector& operator=(const AnimationConnector&) = delete;

    virtual void SetManager(AnimationManager* manager) { manager_ = manager; }

private:
    // Throws Common::Error when no clock is set.
    void OnTrigger();

    AnimationManager* manager_ = nullptr;
    std::shared_ptr<GameEngine2D::Animation> animation_;
    // Cleared on destruction: a trigger that outlives the connector does nothing.
    std::shared_ptr<bool> alive_;
};

}  // namespace GameEngine2D
