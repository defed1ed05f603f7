/*
 * Holds the colour, start and end distance of linear fog. A default value is opaque black with NaN
 * start and end, so that unset range compares unequal to every distance.
 */
#pragma once

#include <limits>

#include "Common/Color.h"

namespace GameEngine2D {

// Linear fog of a scene.
class FogSettings {
public:
    FogSettings() = default;
    FogSettings(Common::Color color, float start, float end) : color_(color), start_(start), end_(end) {}
    virtual ~FogSettings() = default;

    virtual Common::Color GetColor() const { return color_; }
    virtual float GetStart() const { return start_; }
    virtual float GetEnd() const { return end_; }

private:
    Common::Color color_{0, 0, 0, 255};
    float start_ = std::numeric_limits<float>::quiet_NaN();
    float end_ = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace GameEngine2D
