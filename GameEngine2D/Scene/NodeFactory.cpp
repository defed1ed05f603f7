#include "GameEngine2D/Scene/NodeFactory.h"

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Scene/TextsNode.h"

namespace GameEngine2D {

using Common::MyLog;
using Common::Point3D;

NodeFactory::NodeFactory(GameEngine2D::GameEngine* engine, Scene* scene) : engine_(engine), scene_(scene) {
    if (!engine) throw Common::IllegalArgument("gameEngine is null");
    if (!scene) throw Common::IllegalArgument("scene is null");
}

std::shared_ptr<EmptyNode> NodeFactory::CreateEmptyNode(const std::string& name, const Point3D& position,
                                                        const Point3D& size) {
    MyLog::Info("CreateEmptyNode " + name);
    auto node = std::make_shared<EmptyNode>(name, position, size);
    MyLog::Info("CreatedEmptyNode " + name);
    return node;
}

std::shared_ptr<Camera> NodeFactory::CreateCamera(const std::string& name, const Point3D& position,
                                                  const Point3D& target, bool is2D) {
    MyLog::Info("CreateCamera " + name);
    auto camera = std::make_shared<Camera>(name, position, target, is2D);
    MyLog::Info("CreateCamera " + name);
    return camera;
}

std::shared_ptr<TextNode> NodeFactory::CreateTextNode(const std::string& name, const Point3D& position,
                                                      const std::shared_ptr<Font>& font, const std::string& text) {
    MyLog::Info("CreateTextNode " + name);
    return std::make_shared<TextNode>(name, engine_->Video(), position, font, text);
}

std::shared_ptr<TextsNode> NodeFactory::CreateTextsNode(const std::string& name, const Point3D& position,
                                                        const std::shared_ptr<Font>& font, const std::string& text) {
    MyLog::Info("CreateTextsNode " + name);
    return std::make_shared<TextsNode>(name, position, font, text, this);
}

}  // namespace GameEngine2D
