/*
 * Draws one mesh from its vertex buffers. Draw sets up render state (culling, material and an
 * optional shader program), calls DrawBound for the buffer draw, then undoes the setup in reverse
 * order. A subclass can override DrawBound and still draw inside the same state.
 */
#include "GameEngine2D/Scene/StaticMeshNode.h"

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Video/Data/MeshData.h"
#include "GameEngine2D/Video/Engine.h"

namespace GameEngine2D {

namespace {

const std::string& Logged(const std::string& name) {
    Common::MyLog::Info("new Node: " + name);
    return name;
}

}  // namespace

StaticMeshNode::StaticMeshNode(const std::string& name, const Common::Point3D& position,
                               std::shared_ptr<MeshData> mesh)
    : Node(Logged(name), position, Common::Point3D(0, 0, 0)), mesh_(std::move(mesh)) {
    // The check runs after the base Node is built, so the "new Node" log line is already written
    // when this throws.
    if (!mesh_) throw Common::IllegalArgument("mesh is null");
}

void StaticMeshNode::Draw(GameEngine& engine) {
    Engine* renderer = engine.Video();
    if (twoSided_) renderer->SetCullFace(false);
    const auto material = mesh_->GetMaterial();
    renderer->BindMaterial(material);
    if (shader_) renderer->UseProgram(shader_);
    DrawBound(engine);
    if (shader_) renderer->UseProgram(nullptr);
    renderer->UnbindMaterial(material);
    if (twoSided_) renderer->SetCullFace(true);
}

void StaticMeshNode::DrawBound(GameEngine& engine) {
    // Both modes draw the same buffers; only the primitive type differs.
    engine.Video()->DrawVbo(mesh_->GetVboIds(), wireframe_ ? BasicShapeType::LineStrip : BasicShapeType::Triangles);
}

}  // namespace GameEngine2D
