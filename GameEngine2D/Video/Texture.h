#pragma once

#include <memory>
#include <optional>

#include "Common/Color.h"
#include "Common/Error.h"
#include "Common/Point2D.h"
#include "GameEngine2D/Video/Surfaces.h"

namespace GameEngine2D {

// A picture with a tint colour and an optional alpha (0..255) that replaces
// the drawing alpha. It does not own its tiles: the factory releases them.
class Texture {
public:
    explicit Texture(std::shared_ptr<Surfaces> surfaces) : surfaces_(std::move(surfaces)) {
        if (!surfaces_) throw Common::IllegalArgument("surfaces is null");
    }
    virtual ~Texture() = default;

    virtual const std::shared_ptr<Surfaces>& GetSurfaces() const { return surfaces_; }
    virtual Common::Point2D GetSize() const { return surfaces_->GetSize(); }
    virtual Common::Color GetColor() const { return color_; }
    virtual void SetColor(Common::Color color) { color_ = color; }
    virtual std::optional<int> GetAlpha() const { return alpha_; }
    virtual void SetAlpha(std::optional<int> alpha) { alpha_ = alpha; }

private:
    std::shared_ptr<Surfaces> surfaces_;
    Common::Color color_{0, 0, 0, 255};
    std::optional<int> alpha_;
};

}  // namespace GameEngine2D
