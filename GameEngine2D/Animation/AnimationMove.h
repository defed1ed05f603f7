#pragma once

#include <cstdint>
#include <memory>

#include "Common/Point3D.h"
#include "GameEngine2D/Animation/Animation.h"

namespace GameEngine2D {

class Node;

// Moves a node at a constant velocity (distance per second).
class AnimationMove : public Animation {
public:
    AnimationMove() : Animation(false) {}

    virtual std::shared_ptr<GameEngine2D::Node> Node() const { return node_; }
    virtual void SetNode(std::shared_ptr<GameEngine2D::Node> node) { node_ = std::move(node); }
    virtual Common::Point3D Velocity() const { return move_; }
    virtual void SetVelocity(const Common::Point3D& move) { move_ = move; }

protected:
    void OnStart() override { lastT_ = 0; }
    // Moves by velocity times the time since the previous tick, so the speed
    // stays constant.
    void Animate(uint32_t t) override;
    void OnStop() override {}

private:
    std::shared_ptr<GameEngine2D::Node> node_;
    Common::Point3D move_{0.0f, 0.0f, 0.0f};
    uint32_t lastT_ = 0;
};

}  // namespace GameEngine2D
