#pragma once

#include <cstdint>
#include <memory>

#include "Common/Event.h"
#include "GameEngine2D/Animation/ValueManipulator.h"

namespace GameEngine2D {

class Node;
class Scene;

// Fades a node's alpha toward a target on the scene's clock. Since a node is
// hidden at alpha 0 and shown without alpha at 255, a fade to 0 ends with the
// node hidden and one to 255 with it fully visible.
//
// Make it with std::make_shared and start it later (start false), so that its
// clock keeps it alive while it runs; one started by its constructor must be
// kept by its owner until it stops.
class NodeFadeTransparent : public ValueManipulator {
public:
    // Throws Common::IllegalArgument "scene is null" and "node is null".
    NodeFadeTransparent(Scene* scene, std::shared_ptr<Node> node, int targetAlpha, float acceleration, float maxStep,
                        bool start);

    virtual int GetTargetAlpha() const { return targetAlpha_; }
    // A running fade keeps running toward the new target.
    virtual void SetTargetAlpha(int alpha);
    // Fired with the node when a fade ends.
    virtual Common::EventAddHandler<std::shared_ptr<Node>>& OnFadeFinished() { return fadeFinished_.GetAddHandler(); }
    virtual std::shared_ptr<Node> GetNode() const { return node_; }
    virtual void SetNode(std::shared_ptr<Node> node);

    // The alpha last written.
    float Value() const { return value_; }

private:
    std::shared_ptr<Node> node_;
    float value_ = 0.0f;
    int targetAlpha_;
    Common::Event<std::shared_ptr<Node>> fadeFinished_;
    Scene* scene_;
};

}  // namespace GameEngine2D
