/*
 * Subscribes to a trigger event and starts the held animation on the set manager each time the
 * event fires.
 */
#include "GameEngine2D/Animation/AnimationConnector.h"

#include "Common/Error.h"
#include "GameEngine2D/Animation/Animation.h"

namespace GameEngine2D {

AnimationConnector::AnimationConnector(std::shared_ptr<GameEngine2D::Animation> animation,
                                       Common::EventAddHandler<>& trigger)
    : animation_(std::move(animation)), alive_(std::make_shared<bool>(true)) {
    std::shared_ptr<bool> alive = alive_;
    // The handler owns its own copy of the flag pointer, so the flag outlives the connector and
    // this is used only while it is true.
    trigger.Add(this, "AnimationConnector", [this, alive] {
        if (*alive) OnTrigger();
    });
}

AnimationConnector::~AnimationConnector() { *alive_ = false; }

void AnimationConnector::OnTrigger() {
    if (manager_ == nullptr) {
        throw Common::Error("animationManager is null, AnimationConnector kann nicht gestartet werden.");
    }
    // Start does nothing on a running animation, so repeated triggers do not restart it.
    if (animation_) animation_->Start(manager_);
}

}  // namespace GameEngine2D
