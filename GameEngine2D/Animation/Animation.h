#pragma once

#include <cstdint>
#include <memory>

#include "Common/Event.h"

namespace GameEngine2D {

class AnimationManager;

// Something a scene clock advances on every counted update, from its start
// until it stops (usually itself, from within Animate).
//
// While running, an animation held by a shared_ptr is kept alive by its clock,
// so one that drops its last other owner still runs and stops normally. One
// not held by a shared_ptr must be stopped before it is destroyed.
class Animation : public std::enable_shared_from_this<Animation> {
public:
    virtual ~Animation() = default;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Nothing when already running. Throws Common::IllegalArgument
    // "manager is null".
    virtual void Start(AnimationManager* manager);
    virtual void Stop();
    virtual bool IsRunning() const { return running_; }
    virtual AnimationManager* Manager() const { return manager_; }
    virtual uint32_t StartTime() const { return startTime_; }
    virtual Common::EventAddHandler<>& OnStopped() { return stopped_.GetAddHandler(); }
    virtual Common::EventAddHandler<>& OnUpdated() { return updated_.GetAddHandler(); }

    uint32_t Elapsed() const { return elapsed_; }

protected:
    explicit Animation(bool useFrameTime = false) : useFrameTime_(useFrameTime) {}

    virtual void OnStart() = 0;
    // t: milliseconds since the start, or the clock's frame time.
    virtual void Animate(uint32_t t) = 0;
    virtual void OnStop() = 0;

    void SetUseFrameTime(bool value) { useFrameTime_ = value; }

private:
    void OnTick(uint32_t time);

    uint32_t startTime_ = 0;
    bool running_ = false;
    AnimationManager* manager_ = nullptr;
    Common::Event<> stopped_;
    Common::Event<> updated_;
    bool useFrameTime_;
    uint32_t elapsed_ = 0;
};

}  // namespace GameEngine2D
