#pragma once

#include <memory>
#include <string>

#include "Common/Point3D.h"

namespace GameEngine2D {

class Camera;
class EmptyNode;
class Font;
class GameEngine;
class Scene;
class TextNode;
class TextsNode;

// Creates the engine's node kinds for one scene and logs each creation. The
// nodes are not attached anywhere.
class NodeFactory {
public:
    // Throws Common::IllegalArgument "gameEngine is null" and "scene is null".
    NodeFactory(GameEngine2D::GameEngine* engine, Scene* scene);
    virtual ~NodeFactory() = default;
    NodeFactory(const NodeFactory&) = delete;
    NodeFactory& operator=(const NodeFactory&) = delete;

    virtual GameEngine2D::GameEngine* GameEngine() const { return engine_; }
    virtual std::shared_ptr<EmptyNode> CreateEmptyNode(const std::string& name, const Common::Point3D& position,
                                                       const Common::Point3D& size);
    virtual std::shared_ptr<Camera> CreateCamera(const std::string& name, const Common::Point3D& position,
                                                 const Common::Point3D& target, bool is2D);
    // The node draws with the engine's renderer.
    virtual std::shared_ptr<TextNode> CreateTextNode(const std::string& name, const Common::Point3D& position,
                                                     const std::shared_ptr<Font>& font, const std::string& text);
    // The node makes its line nodes with this factory.
    virtual std::shared_ptr<TextsNode> CreateTextsNode(const std::string& name, const Common::Point3D& position,
                                                       const std::shared_ptr<Font>& font, const std::string& text);

    Scene* GetScene() const { return scene_; }

private:
    GameEngine2D::GameEngine* engine_;
    Scene* scene_;
};

}  // namespace GameEngine2D
