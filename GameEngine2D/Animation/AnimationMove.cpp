/*
 * Each tick adds velocity times the seconds since the previous tick, so a velocity of 100 over 16
 * ms moves 1.6.
 */
#include "GameEngine2D/Animation/AnimationMove.h"

#include "GameEngine2D/Scene/Node.h"

namespace GameEngine2D {

void AnimationMove::Animate(uint32_t t) {
    const uint32_t dt = t - lastT_;
    lastT_ = t;
    if (!node_) return;
    node_->SetPosition(node_->Position().Add(move_.Scale(static_cast<float>(dt) / 1000.0f)));
}

}  // namespace GameEngine2D
