#include "GameEngine2D/Animation/Animation.h"

#include "Common/Error.h"
#include "GameEngine2D/Animation/AnimationManager.h"

namespace GameEngine2D {

namespace {

const char* const kTickTag = "tick";

}  // namespace

void Animation::Start(AnimationManager* manager) {
    if (running_) return;
    if (manager == nullptr) throw Common::IllegalArgument("manager is null");
    manager_ = manager;
    startTime_ = manager->Time();
    // The handler holds the animation for as long as it is subscribed, so a
    // tick never runs on a freed animation.
    std::shared_ptr<Animation> self = weak_from_this().lock();
    Animation* raw = this;
    manager->tick_.AddHandler(this, kTickTag, [self, raw](uint32_t time) { raw->OnTick(time); });
    OnStart();
    running_ = true;
}

void Animation::OnTick(uint32_t time) {
    elapsed_ = time - startTime_;
    Animate(useFrameTime_ ? manager_->FrameTime() : elapsed_);
    updated_.Fire();
}

void Animation::Stop() {
    if (!running_) return;
    running_ = false;
    OnStop();
    startTime_ = 0;
    // Keeps this animation alive while its own handler is taken away.
    std::shared_ptr<Animation> hold = weak_from_this().lock();
    manager_->tick_.RemoveHandler(this, kTickTag);
    stopped_.Fire();
}

}  // namespace GameEngine2D
