#pragma once

#include <memory>
#include <string>

#include "GameEngine2D/Scene/Node.h"
#include "GameEngine2D/Video/Data/_common.h"

namespace GameEngine2D {

class IVertices;

// A vertex list drawn as one primitive.
class SimpleFormNode : public Node {
public:
    // Logs "new Node: " + name. Throws Common::IllegalArgument
    // "SimpleFormNode (<name>) vertices is null".
    SimpleFormNode(const std::string& name, const Common::Point3D& position, BasicShapeType mode,
                   std::shared_ptr<IVertices> vertices);

    void Dispose(GameEngine& engine) override;
    void Draw(GameEngine& engine) override;

    virtual std::shared_ptr<IVertices> Vertices() const { return vertices_; }

    BasicShapeType Mode() const { return mode_; }

private:
    std::shared_ptr<IVertices> vertices_;
    BasicShapeType mode_;
};

}  // namespace GameEngine2D
