#pragma once

#include <memory>
#include <string>

#include "GameEngine2D/Scene/Node.h"

namespace GameEngine2D {

class MeshData;
class ProgramObject;

// One mesh group drawn from its vertex buffers, optionally through a
// shader program.
class StaticMeshNode : public Node {
public:
    // Logs "new Node: " + name. Throws Common::IllegalArgument "mesh is null".
    StaticMeshNode(const std::string& name, const Common::Point3D& position, std::shared_ptr<MeshData> mesh);

    void Dispose(GameEngine&) override {}
    void Draw(GameEngine& engine) override;

    virtual void SetShader(std::shared_ptr<ProgramObject> shader) { shader_ = std::move(shader); }
    virtual std::shared_ptr<ProgramObject> Shader() const { return shader_; }
    // Drawn without back-face culling; culling is on again afterwards.
    virtual void SetTwoSided(bool value) { twoSided_ = value; }
    // Line strips over the same buffers.
    virtual void SetWireframe(bool value) { wireframe_ = value; }
    virtual std::shared_ptr<MeshData> Mesh() const { return mesh_; }
    bool IsWireframe() const { return wireframe_; }

protected:
    // The mesh itself, with its material bound and its shader in use.
    virtual void DrawBound(GameEngine& engine);

private:
    std::shared_ptr<MeshData> mesh_;
    bool twoSided_ = false;
    bool wireframe_ = false;
    std::shared_ptr<ProgramObject> shader_;
};

}  // namespace GameEngine2D
