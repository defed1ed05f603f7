/*
 * Keeps a fixed ring of bar values that Draw fills with the modifier's last value, one bar per
 * frame. SetModifier clears the ring and restarts the sweep at bar 0.
 */
#include "visualiser/ViewModifier.h"

#include <algorithm>

#include "visualiser/Data/StyleData.h"

namespace Vistrel {

using Common::Point3D;

ViewModifier::ViewModifier(const std::string& name, const Point3D& position)
    : BarStrip(name, position), ring_(BarCount, 0.0f) {}

void ViewModifier::SetModifier(std::shared_ptr<StyleDataModifierBase> modifier) {
    std::fill(ring_.begin(), ring_.end(), 0.0f);
    writePosition_ = 0;
    modifier_ = std::move(modifier);
}

void ViewModifier::Draw(GameEngine2D::GameEngine&) {
    if (!modifier_) return;
    ring_[static_cast<std::size_t>(writePosition_)] = modifier_->GetLastValue();
    // The bar after the last is bar 0, so the oldest value is overwritten next.
    writePosition_ = (writePosition_ + 1) % BarCount;
}

}  // namespace Vistrel
