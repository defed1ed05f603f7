/*
 * Tracks one timeline entry. Reset arms it, and each Update compares the owner's time with the
 * start offset and with start plus duration.
 */
#include "GameEngine2D/Animation/TimedAnimationStarter.h"

#include "Common/Error.h"
#include "GameEngine2D/Animation/Animation.h"

namespace GameEngine2D {

TimedAnimationStarter::TimedAnimationStarter(std::shared_ptr<GameEngine2D::Animation> animation, uint32_t start,
                                             uint32_t duration)
    : start_(start), duration_(duration), animation_(std::move(animation)) {
    if (!animation_) throw Common::IllegalArgument("animation is null");
}

void TimedAnimationStarter::Reset() {
    started_ = false;
    pending_ = true;
}

void TimedAnimationStarter::Update(uint32_t t, AnimationManager* manager) {
    // An animation already running counts as started without setting started_, so it is only
    // stopped at its end time. A start of 100 fires on the first tick after 100.
    if (!animation_->IsRunning() && !started_) {
        if (start_ < t) {
            animation_->Start(manager);
            started_ = true;
            if (duration_ == 0) pending_ = false;
        }
        return;
    }
    // Duration 0 means open-ended: the animation is left to stop itself.
    if (duration_ == 0) {
        pending_ = false;
        return;
    }
    // The sum is widened so a start near the 32-bit limit cannot wrap below t.
    if (static_cast<uint64_t>(start_) + duration_ < t) {
        animation_->Stop();
        pending_ = false;
    }
}

}  // namespace GameEngine2D
