/*
 * Wraps a node's alpha in a ValueManipulator: the getter reads the node's alpha, the setter
 * records the float and writes it to the node as an integer, and the stopped event is passed on as
 * fade-finished with the node.
 */
#include "GameEngine2D/Helper/NodeFadeTransparent.h"

#include "Common/Error.h"
#include "Common/Helper.h"
#include "GameEngine2D/Animation/AnimationManager.h"
#include "GameEngine2D/Scene/Node.h"
#include "GameEngine2D/Scene/Scene.h"

namespace GameEngine2D {

NodeFadeTransparent::NodeFadeTransparent(Scene* scene, std::shared_ptr<Node> node, int targetAlpha,
                                         float acceleration, float maxStep, bool start)
    : node_(std::move(node)), targetAlpha_(targetAlpha), scene_(scene) {
    if (!scene_) throw Common::IllegalArgument("scene is null");
    if (!node_) throw Common::IllegalArgument("node is null");
    value_ = static_cast<float>(node_->Alpha());
    // Both lambdas read node_ when called, so a node set by SetNode is the one the fade then
    // drives.
    getter_ = [this] { return static_cast<float>(node_->Alpha()); };
    setter_ = [this](float v) {
        value_ = v;
        node_->SetAlpha(Common::Helper::ToIntSaturated(v));
    };
    target_ = static_cast<float>(targetAlpha);
    acceleration_ = acceleration;
    maxStep_ = maxStep;
    OnStopped().Add(this, "fadeFinished", [this] { fadeFinished_.Fire(node_); });
    // Start comes last so that the getter, setter, target and finished handler are all in place
    // before the clock first runs.
    if (start) Start(scene_->AnimationManager());
}

void NodeFadeTransparent::SetTargetAlpha(int alpha) {
    targetAlpha_ = alpha;
    SetTarget(static_cast<float>(alpha));
    // Start is called whether or not the fade is still running.
    Reset();
    Start(scene_->AnimationManager());
}

void NodeFadeTransparent::SetNode(std::shared_ptr<Node> node) {
    if (!node) throw Common::IllegalArgument("node is null");
    node_ = std::move(node);
}

}  // namespace GameEngine2D
