/*
 * Cross-fades two nodes: each tick raises the progress from 0 toward 255 by the time passed,
 * setting nodeIn's alpha to it and nodeOut's to its complement. At 255 the fade hides nodeOut,
 * stops itself and calls the finished callback.
 */
#include "GameEngine2D/Animation/AnimationFade.h"

#include <cmath>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "GameEngine2D/Scene/Node.h"

namespace GameEngine2D {

namespace {

// With fadeSpeed 1, 1000 units of t add 1000 / 3.92 = 255 steps, so the fade takes fadeSpeed times
// that span.
constexpr float kMsPerStep = 3.9215686f;  // 1000 / 255

void RefuseWhileRunning(bool running) {
    if (running) throw Common::Error("Node kann nicht gesetzt, fading ist aktiv");
}

}  // namespace

void AnimationFade::SetFadeSpeed(float seconds) {
    // The negated test rejects NaN as well as zero and negatives.
    if (!(seconds > 0.0f)) {
        throw Common::Error("Ungültiger Wert: " + Common::Helper::FloatToString(seconds, 7) + " für fadeSpeed");
    }
    fadeSpeed_ = seconds;
}

void AnimationFade::SetNodeIn(std::shared_ptr<Node> node) {
    RefuseWhileRunning(IsRunning());
    nodeIn_ = std::move(node);
}

void AnimationFade::SetNodeOut(std::shared_ptr<Node> node) {
    RefuseWhileRunning(IsRunning());
    nodeOut_ = std::move(node);
}

void AnimationFade::OnStart() {
    // Resetting lets a restarted fade begin again from 0 and show nodeIn anew.
    lastT_ = 0.0f;
    progress_ = 0.0f;
    started_ = false;
}

void AnimationFade::Animate(uint32_t t) {
    if (progress_ >= 255.0f) return;
    if (!started_) {
        if (nodeIn_) nodeIn_->SetVisible(true);
        started_ = true;
    }
    const float now = static_cast<float>(t);
    if (std::isnan(fadeSpeed_)) {
        // No speed was ever set: the fade completes on its first tick rather
        // than running forever on a NaN progress.
        progress_ = 255.0f;
    } else {
        // Example: fadeSpeed 2 and 500 since the last tick add 500 / 3.92 / 2, about 63.75.
        progress_ += ((now - lastT_) / kMsPerStep) / fadeSpeed_;
    }
    lastT_ = now;
    if (!(progress_ < 255.0f)) progress_ = 255.0f;
    if (nodeIn_) nodeIn_->SetAlpha(Common::Helper::ToIntSaturated(progress_));
    if (nodeOut_) nodeOut_->SetAlpha(Common::Helper::ToIntSaturated(255.0f - progress_));
    if (progress_ == 255.0f) {
        if (nodeOut_) nodeOut_->SetVisible(false);
        // Stop runs before the callback, so the callback sees the fade no longer running.
        Stop();
        if (finished_) finished_();
    }
}

}  // namespace GameEngine2D
