#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/Color.h"
#include "Common/Point2D.h"
#include "Common/Point3D.h"

namespace GameEngine2D {

class AnimationManager;
class Camera;
class EmptyNode;
class EventManager;
class FogSettings;
class FrameBufferNode;
class GameEngine;
class InputHandler;
class Node;
class NodeFactory;
class World;

// One independently rendered layer of the picture: a node tree under its
// root, a camera, its own clock, physics worlds and render-to-texture
// targets. The engine updates it once per frame. A scene must not outlive
// its engine.
class Scene : public std::enable_shared_from_this<Scene> {
public:
    // Throws Common::IllegalArgument "gameEngine is null".
    Scene(const std::string& name, GameEngine2D::GameEngine* engine);
    Scene(GameEngine2D::GameEngine* engine, const std::string& name) : Scene(name, engine) {}
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Sticky: the on-exit delegate runs after every later update.
    virtual void RequestExit() { exitRequested_ = true; }
    // Removes the mouse handler, destroys the frame buffers and disposes the
    // tree; errors are logged. A second call does nothing.
    virtual void Dispose();
    // Null: no fog of this scene (the renderer keeps its last one).
    virtual void SetFog(std::shared_ptr<FogSettings> fog) { fog_ = std::move(fog); }
    // Sets the clear colour and makes this scene the engine's current one.
    // A scene already listed is neither disposed nor listed twice. The scene
    // must be held by a shared_ptr.
    virtual void Activate(bool removeOthers);
    // The frame: clock, physics, frame buffers, view, fog, tree, exit. Throws
    // Common::Error "Fehler in Scene.Update " + name after a warning.
    virtual void Update(uint32_t ticks);
    // Between setting the view and drawing the tree.
    virtual void OnBeforeRender() {}
    virtual std::shared_ptr<EmptyNode> Root() const { return root_; }
    // Logs "CreateFBO " / "CreatedFBO " + name; the node is rendered in
    // creation order before the tree.
    virtual std::shared_ptr<FrameBufferNode> CreateFBO(const std::string& name, Common::Point2D size, int count);
    virtual GameEngine2D::NodeFactory* NodeFactory() const { return nodeFactory_.get(); }
    virtual GameEngine2D::GameEngine* GameEngine() const { return engine_; }
    virtual GameEngine2D::AnimationManager* AnimationManager() const { return animationManager_.get(); }
    virtual Common::Color BackgroundColor() const { return background_; }
    // Takes effect at the next Activate.
    virtual void SetBackgroundColor(Common::Color color) { background_ = color; }
    virtual GameEngine2D::EventManager* EventManager() const { return eventManager_; }
    virtual void SetOnExit(std::function<void()> onExit) { onExit_ = std::move(onExit); }
    virtual const std::string& Name() const { return name_; }
    const std::string& GetName() const { return name_; }
    GameEngine2D::GameEngine* GetGameEngine() const { return engine_; }
    virtual std::shared_ptr<GameEngine2D::Camera> Camera() const { return camera_; }
    // Adds the node to the root; it follows the mouse at its current offset.
    // The first call hides the cursor and registers the scene's mouse handler;
    // Dispose or the destructor unregisters it.
    virtual void SetMouseNode(const std::shared_ptr<Node>& node);
    virtual void UpdateMouseNodeOffset();
    virtual std::shared_ptr<GameEngine2D::World> AddWorld();
    // The first world, made at construction.
    virtual std::shared_ptr<GameEngine2D::World> World() const { return worlds_.front(); }

    // 1 on the first call, then 2, 3, ...
    int NextNodeId() { return ++nodeIdCounter_; }

    const std::vector<std::shared_ptr<FrameBufferNode>>& FrameBuffers() const { return frameBuffers_; }
    const std::vector<std::shared_ptr<GameEngine2D::World>>& Worlds() const { return worlds_; }
    bool IsExitRequested() const { return exitRequested_; }
    std::shared_ptr<FogSettings> Fog() const { return fog_; }

private:
    void OnMouseInput(const Common::Point2D& mouse);

    std::string name_;
    GameEngine2D::GameEngine* engine_;
    std::shared_ptr<EmptyNode> root_;
    std::vector<std::shared_ptr<FrameBufferNode>> frameBuffers_;
    Common::Color background_{200, 200, 220, 0};
    std::unique_ptr<GameEngine2D::NodeFactory> nodeFactory_;
    std::unique_ptr<GameEngine2D::AnimationManager> animationManager_;
    GameEngine2D::EventManager* eventManager_ = nullptr;
    std::shared_ptr<GameEngine2D::Camera> camera_;
    std::shared_ptr<Node> mouseNode_;
    std::optional<Common::Point3D> mouseOffset_;
    std::shared_ptr<InputHandler> mouseHandler_;
    std::shared_ptr<Scene*> mouseTarget_;
    std::function<void()> onExit_;
    bool exitRequested_ = false;
    std::vector<std::shared_ptr<GameEngine2D::World>> worlds_;
    int nodeIdCounter_ = 0;
    std::shared_ptr<FogSettings> fog_;
    bool disposed_ = false;
    // Set while the engine replaces its scenes on this scene's behalf.
    bool activating_ = false;
};

}  // namespace GameEngine2D
