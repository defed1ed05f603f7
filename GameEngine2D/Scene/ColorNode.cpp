/*
 * Builds a one-colour rectangle node whose constructor logs its name before the Node base exists
 * and whose Draw sends one quad.
 */
#include "GameEngine2D/Scene/ColorNode.h"

#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Video/Engine.h"

namespace GameEngine2D {

namespace {

const std::string& Logged(const std::string& name) {
    Common::MyLog::Info("new Node: " + name);
    return name;
}

}  // namespace

ColorNode::ColorNode(const std::string& name, const Common::Rect& area, Common::Color color)
    : Node(Logged(name), area.Position(), area.Size()), color_(color) {}

void ColorNode::Draw(GameEngine& engine) {
    const Common::Point3D size = Size();
    // Only X and Y of Size(), which already includes the scale, are drawn.
    engine.Video()->DrawQuad(Common::Point2D(size.X(), size.Y()), color_);
}

}  // namespace GameEngine2D
