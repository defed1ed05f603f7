#pragma once

#include <cstdint>

#include "GameEngine2D/Animation/Animation.h"

namespace GameEngine2D {

// Stops itself once its duration has passed; its stopped event is the signal.
class AnimationTimer : public Animation {
public:
    AnimationTimer() : Animation(false) {}

    virtual uint32_t Duration() const { return duration_; }
    virtual void SetDuration(uint32_t ms) { duration_ = ms; }

protected:
    void OnStart() override { flag_ = false; }
    void Animate(uint32_t t) override {
        if (duration_ < t) Stop();
    }
    void OnStop() override {}

private:
    bool flag_ = false;
    uint32_t duration_ = 0;
};

}  // namespace GameEngine2D
