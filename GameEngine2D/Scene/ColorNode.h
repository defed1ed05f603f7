#pragma once

#include <string>

#include "Common/Color.h"
#include "Common/Rect.h"
#include "GameEngine2D/Scene/Node.h"

namespace GameEngine2D {

// A filled rectangle of one colour, from the node's origin to its size.
class ColorNode : public Node {
public:
    // Logs "new Node: " + name. Position and size are the area's.
    ColorNode(const std::string& name, const Common::Rect& area, Common::Color color);

    void Dispose(GameEngine&) override {}
    void Draw(GameEngine& engine) override;

    virtual Common::Color Color() const { return color_; }
    virtual void SetColor(Common::Color color) { color_ = color; }

private:
    Common::Color color_{0, 0, 0, 255};
};

}  // namespace GameEngine2D
