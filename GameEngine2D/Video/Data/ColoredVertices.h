#pragma once

#include "Common/Color.h"
#include "GameEngine2D/Video/Data/SingleVertices.h"

namespace GameEngine2D {

// A vertex list drawn in one colour, set before the first vertex.
class ColoredVertices : public SingleVertices {
public:
    explicit ColoredVertices(int count, Common::Color color = Common::Color(0, 0, 0, 255))
        : SingleVertices(count), color_(color) {}

    void Render(Engine& engine) override;
    Common::Color GetColor() const { return color_; }

private:
    Common::Color color_;
};

}  // namespace GameEngine2D
