#pragma once

#include <array>
#include <cstdint>

#include "Common/Event.h"

namespace GameEngine2D {

class Animation;

// A scene's millisecond clock. The scene advances it once per frame with the
// engine's tick count; every running animation hangs on its tick event.
class AnimationManager {
public:
    AnimationManager() = default;
    virtual ~AnimationManager() = default;
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

    virtual void Start();
    virtual void Pause();
    // The next update is ignored, so the paused span reaches the spike guard
    // on the update after it.
    virtual void Resume();
    virtual void Update(uint32_t ticks);
    virtual int TickHandlerCount() const;
    virtual uint32_t Time() const { return time_; }
    virtual uint32_t Millis() const { return millis_; }
    virtual uint32_t FrameTime() const { return frameTime_; }
    // {hours, minutes, seconds} of the current UTC time of day.
    virtual std::array<int, 3> TimeOfDay() const;

    bool IsRunning() const { return running_; }

private:
    friend class Animation;

    uint32_t firstTicks_ = 0;
    uint32_t lastTicks_ = 0;
    uint32_t time_ = 0;
    uint32_t frameTime_ = 0;
    bool running_ = false;
    Common::Event<uint32_t> tick_;
    bool skipNext_ = false;
    uint32_t millis_ = 0;
};

}  // namespace GameEngine2D
