#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "GameEngine2D/Animation/Animation.h"

namespace GameEngine2D {

class Node;

// Cross-fades two nodes: nodeIn from alpha 0 to 255, nodeOut the other way,
// over fadeSpeed seconds; nodeOut ends hidden. Started without a speed, the
// fade is instant: it completes on its first tick.
class AnimationFade : public Animation {
public:
    AnimationFade() : Animation(false) {}

    virtual float FadeSpeed() const { return fadeSpeed_; }
    // Throws Common::Error "Ungültiger Wert: <v> für fadeSpeed" unless v > 0
    // (NaN included); the speed then keeps its value.
    virtual void SetFadeSpeed(float seconds);
    virtual std::shared_ptr<Node> NodeIn() const { return nodeIn_; }
    // Both throw Common::Error while the fade runs.
    virtual void SetNodeIn(std::shared_ptr<Node> node);
    virtual std::shared_ptr<Node> NodeOut() const { return nodeOut_; }
    virtual void SetNodeOut(std::shared_ptr<Node> node);
    virtual void SetOnFinished(std::function<void()> finished) { finished_ = std::move(finished); }

    float Progress() const { return progress_; }

protected:
    void OnStart() override;
    void Animate(uint32_t t) override;
    void OnStop() override {}

private:
    std::shared_ptr<Node> nodeIn_;
    std::shared_ptr<Node> nodeOut_;
    bool started_ = false;
    float lastT_ = 0.0f;
    float progress_ = 0.0f;
    float fadeSpeed_ = std::numeric_limits<float>::quiet_NaN();
    std::function<void()> finished_;
};

}  // namespace GameEngine2D
