#pragma once

#include "Common/Color.h"
#include "GameEngine2D/Video/Data/Vertex.h"

namespace GameEngine2D {

// A vertex that sets its own colour first; the colour stays in force for
// the vertices after it.
class ColoredVertex : public Vertex {
public:
    ColoredVertex(const Common::Point3D& position, Common::Color color) : Vertex(position), color_(color) {}

    void Render(Engine& engine) override;
    virtual Common::Color GetColor() const { return color_; }
    virtual void SetColor(Common::Color color) { color_ = color; }

private:
    Common::Color color_{0, 0, 0, 255};
};

}  // namespace GameEngine2D
