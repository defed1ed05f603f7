#pragma once

#include <optional>
#include <string>

#include "GameEngine2D/Scene/Node.h"

namespace GameEngine2D {

// A node that draws nothing: the root of every scene and the usual base of
// application nodes.
class EmptyNode : public Node {
public:
    // Logs "new Node: " + name.
    EmptyNode(const std::string& name, const Common::Point3D& position, const std::optional<Common::Point3D>& size);

    void Dispose(GameEngine&) override {}
    void Draw(GameEngine&) override {}
};

}  // namespace GameEngine2D
