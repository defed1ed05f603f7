#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/Point3D.h"
#include "visualiser/BarStrip.h"

namespace GameEngine2D {
class GameEngine;
}  // namespace GameEngine2D

namespace Vistrel {

class StyleDataModifierBase;

// The recent history of one audio modifier as 46 bars in a 150 x 40 strip:
// every drawn frame writes the modifier's last value into the next bar, so
// the bars sweep across like an oscilloscope trace.
class ViewModifier : public BarStrip {
public:
    ViewModifier(const std::string& name, const Common::Point3D& position);

    // Empties all bars and restarts the sweep at bar 0 with this modifier;
    // null stops the sweep.
    virtual void SetModifier(std::shared_ptr<StyleDataModifierBase> modifier);
    // Samples the modifier into the next bar; nothing without one.
    void Draw(GameEngine2D::GameEngine& engine) override;

    std::shared_ptr<StyleDataModifierBase> GetModifier() const { return modifier_; }
    const std::vector<float>& Ring() const { return ring_; }
    int WritePosition() const { return writePosition_; }

protected:
    const std::vector<float>& Bars() const override { return ring_; }
    // The monitor's strip is never tinted.
    float TintLimit() const override { return 1.0f; }

private:
    // 46 values, sized once and uploaded as they are.
    std::vector<float> ring_;
    int writePosition_ = 0;
    std::shared_ptr<StyleDataModifierBase> modifier_;
};

}  // namespace Vistrel
