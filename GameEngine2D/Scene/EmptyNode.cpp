#include "GameEngine2D/Scene/EmptyNode.h"

#include "Common/MyLog.h"

namespace GameEngine2D {

namespace {

// The log line comes before the node's set-up.
const std::string& Logged(const std::string& name) {
    Common::MyLog::Info("new Node: " + name);
    return name;
}

}  // namespace

EmptyNode::EmptyNode(const std::string& name, const Common::Point3D& position,
                     const std::optional<Common::Point3D>& size)
    : Node(Logged(name), position, size) {}

}  // namespace GameEngine2D
