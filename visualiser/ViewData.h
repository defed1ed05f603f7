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

// A 150 x 40 strip of 46 bars through "DataViewShader": the spectrum of the
// last analysed block (raw) or the peak-held bands. It looks at the
// application context every frame it is drawn; nobody tells it of new values.
class ViewData : public BarStrip {
public:
    ViewData(const std::string& name, const Common::Point3D& position, bool raw);

    // Takes the first 46 values of the source when it holds that many; else
    // keeps showing the last complete ones (none before the first).
    void Draw(GameEngine2D::GameEngine& engine) override;

    bool IsRaw() const { return raw_; }
    // The values the next draw hands to the shader; false before the first
    // complete source.
    bool HasValues() const { return hasValues_; }
    const std::vector<float>& Values() const { return values_; }

protected:
    const std::vector<float>& Bars() const override { return values_; }
    // The raw strip is tinted above the curve scale, the peak strip above
    // the curve normalise.
    float TintLimit() const override;

private:
    // A copy of 46 values, sized once: the analysis changes its own arrays
    // in place and may shrink them.
    std::vector<float> values_;
    bool hasValues_ = false;
    bool raw_ = false;
};

}  // namespace Vistrel
