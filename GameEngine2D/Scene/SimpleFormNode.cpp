/*
 * Wraps a vertex list as a scene node. The constructor logs the name and takes the node's size
 * from the list's bounding-box extent. Draw sends the list's own vertices between BeginShape and
 * EndShape in the stored mode, and Dispose hands the list to the video engine for release.
 */
#include "GameEngine2D/Scene/SimpleFormNode.h"

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Video/Data/IVertices.h"
#include "GameEngine2D/Video/Engine.h"

namespace GameEngine2D {

namespace {

const std::string& Logged(const std::string& name) {
    Common::MyLog::Info("new Node: " + name);
    return name;
}

// This runs in the base initializer, before vertices is moved into vertices_, so the null check
// sees the argument while it is still set.
Common::Point3D ListSize(const std::string& name, const std::shared_ptr<IVertices>& vertices) {
    if (!vertices) throw Common::IllegalArgument("SimpleFormNode (" + name + ") vertices is null");
    return vertices->GetCenter();
}

}  // namespace

SimpleFormNode::SimpleFormNode(const std::string& name, const Common::Point3D& position, BasicShapeType mode,
                               std::shared_ptr<IVertices> vertices)
    : Node(Logged(name), position, ListSize(name, vertices)), vertices_(std::move(vertices)), mode_(mode) {}

void SimpleFormNode::Dispose(GameEngine& engine) { vertices_->Release(*engine.Video()); }

void SimpleFormNode::Draw(GameEngine& engine) {
    Engine* renderer = engine.Video();
    renderer->BeginShape(mode_);
    vertices_->Render(*renderer);
    renderer->EndShape();
}

}  // namespace GameEngine2D
