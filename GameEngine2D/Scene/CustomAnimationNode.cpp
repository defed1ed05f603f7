/*
 * Runs a per-tick callback on the scene's animation manager for a node that draws nothing. The
 * animation is created on the first Draw and stopped by Dispose.
 */
#include "GameEngine2D/Scene/CustomAnimationNode.h"

#include "GameEngine2D/Animation/CustomAnimation.h"
#include "GameEngine2D/Scene/Scene.h"

namespace GameEngine2D {

CustomAnimationNode::CustomAnimationNode(const std::string& name, const Common::Point3D& position,
                                         const std::optional<Common::Point3D>& size, Scene* scene)
    : EmptyNode(name, position, size), scene_(scene) {}

void CustomAnimationNode::Draw(GameEngine&) {
    if (animation_ || !scene_) return;
    // The clock must not keep a node alive nor call one that is gone.
    std::weak_ptr<Node> weak = weak_from_this();
    CustomAnimationNode* raw = this;
    // When the node is owned by a shared_ptr, each tick locks the weak pointer and skips once the
    // node is gone; otherwise ticks call through the raw pointer without a check.
    const bool shared = !weak.expired();
    animation_ = std::make_shared<CustomAnimation>(
        [weak, raw, shared](uint32_t t) {
            if (!shared) {
                raw->Animate(t);
            } else if (auto self = weak.lock()) {
                raw->Animate(t);
            }
        },
        std::nullopt);
    animation_->Start(scene_->AnimationManager());
}

void CustomAnimationNode::Dispose(GameEngine&) {
    if (animation_) animation_->Stop();
    scene_ = nullptr;
}

}  // namespace GameEngine2D
