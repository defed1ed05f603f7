#pragma once

#include <cstdint>
#include <memory>

namespace GameEngine2D {

class Animation;
class AnimationManager;

// Starts one animation at a time offset and stops it after its duration.
class TimedAnimationStarter {
public:
    // Throws Common::IllegalArgument "animation is null". A duration of 0
    // starts the animation and leaves it running.
    TimedAnimationStarter(std::shared_ptr<GameEngine2D::Animation> animation, uint32_t start, uint32_t duration);
    virtual ~TimedAnimationStarter() = default;

    virtual void Reset();
    // t: milliseconds since the owner started.
    virtual void Update(uint32_t t, AnimationManager* manager);
    virtual bool IsStarted() const { return started_; }
    virtual bool IsPending() const { return pending_; }
    virtual uint32_t Start() const { return start_; }
    virtual void SetStart(uint32_t start) { start_ = start; }
    virtual uint32_t Duration() const { return duration_; }
    virtual void SetDuration(uint32_t duration) { duration_ = duration; }

    const std::shared_ptr<GameEngine2D::Animation>& Animation() const { return animation_; }

private:
    uint32_t start_;
    uint32_t duration_;
    bool started_ = false;
    bool pending_ = false;
    std::shared_ptr<GameEngine2D::Animation> animation_;
};

}  // namespace GameEngine2D
