#include "GameEngine2D/Animation/CustomAnimation.h"

#include <utility>

namespace GameEngine2D {

CustomAnimation::CustomAnimation(Callback callback, std::optional<int32_t> interval)
    : Animation(false), callback_(std::move(callback)), interval_(interval) {}

void CustomAnimation::Animate(uint32_t t) {
    if (interval_) {
        const uint32_t since = t - lastCall_;
        // With interval 100 and the count restarting at 0, ticks at 60, 120 and 210 call back only
        // at 120; a negative interval calls on every tick.
        if (static_cast<int64_t>(since) < static_cast<int64_t>(*interval_)) return;
        lastCall_ = t;
    }
    if (callback_) callback_(t);
}

}  // namespace GameEngine2D
