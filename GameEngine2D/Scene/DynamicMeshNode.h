#pragma once

#include <memory>
#include <string>

#include "GameEngine2D/Scene/BoneNode.h"

namespace GameEngine2D {

class IndexedVertices;

// One OBJ group deformed on the processor by its skeleton of bone children
// and drawn triangle by triangle; the root of its own skeleton.
class DynamicMeshNode : public BoneNode {
public:
    // Logs "new Node: " + name. Throws Common::IllegalArgument "vertices is null".
    DynamicMeshNode(const std::string& name, const Common::Point3D& position,
                    std::shared_ptr<IndexedVertices> vertices);

    void Dispose(GameEngine& engine) override;
    void Draw(GameEngine&) override {}
    // Draws the skinned faces after the bones, then ends the node's transform.
    // Throws Common::Error for a corner whose bone number is not a bone.
    void EndUpdate(GameEngine& engine) override;

    virtual std::shared_ptr<IndexedVertices> Mesh() const { return vertices_; }

private:
    std::shared_ptr<IndexedVertices> vertices_;
};

}  // namespace GameEngine2D
