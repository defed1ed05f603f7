#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Common/Event.h"
#include "Common/Point2D.h"
#include "Common/Point3D.h"
#include "Common/Rect.h"
#include "GameEngine2D/Input/InputManager.h"
#include "GameEngine2D/Input/_common.h"
#include "GameEngine2D/Scene/Node.h"
#include "GameEngine2D/Widgets/_common.h"

namespace GameEngine2D {

class Font;
class Group;
class InputHandler;
class Scene;
class TextNode;

// A panel of controls: one main group, an input manager of its own for the
// controls' handlers, the callback building their decorative parts, the
// fonts and an optional info line. It registers one handler for its area
// with the scene's event manager, while it is active and visible, and routes
// what that receives to its controls.
class Frame : public Node {
public:
    // Throws Common::Error "rect is null", "scene is null", "font is null"
    // (in that order). An absent info font is the font.
    Frame(const std::string& name, const std::optional<Common::Rect>& rect, Scene* scene, std::shared_ptr<Font> font,
          WidgetNodeFactory createNode, std::shared_ptr<Font> infoFont = nullptr);

    // Unregisters from the scene without a leave event; the controls are
    // disposed before as children.
    void Dispose(GameEngine& engine) override;
    // Registers on the first draw while active.
    void Draw(GameEngine& engine) override;
    // Showing registers an active frame; hiding unregisters it without a
    // leave event and takes the focus from every control.
    void SetVisible(bool value) override;

    // The info line: made at the first call, moved by later ones.
    virtual void ShowInfo(const Common::Point3D& position);
    // Fired with the click's position relative to the frame.
    virtual Common::EventAddHandler<Common::Point2D>& OnClick() { return click_.GetAddHandler(); }
    // Registers or moves the hit area while active and visible; when not,
    // the controls see the mouse leave and the frame unregisters.
    virtual void UpdateArea();
    // The frame's current absolute position.
    virtual Common::Point2D GetScreenPosition();
    // Disposes every control and checks that none left a handler behind:
    // throws Common::Error "TestDisposeControls <name> handler left after
    // Dispose All Controls" after listing them in the log.
    virtual void DisposeControls();
    virtual void SetActive(bool value);
    virtual bool IsActive() const { return active_; }
    virtual std::shared_ptr<Group> GetMainGroup() const { return mainGroup_; }

    // Throws Common::Error "can't set infoText, infoNode is null" before ShowInfo.
    void SetInfoText(const std::string& text);
    // The callback's node, or null without a callback.
    std::shared_ptr<Node> CreateNode(WidgetType type, WidgetNodeType nodeType, Control& control);
    // The handler registered with the scene's event manager.
    void OnMouseInput(bool inArea, EventType kind, const KeyStateArray* keys, const Common::Point2D& mouse);
    Scene* GetScene() const { return scene_; }

    const std::shared_ptr<Font>& GetFont() const { return font_; }
    const std::shared_ptr<Font>& GetInfoFont() const { return infoFont_; }
    InputManager& GetInputManager() { return inputManager_; }
    std::shared_ptr<TextNode> GetInfoNode() const { return infoNode_; }
    std::shared_ptr<InputHandler> GetSceneHandler() const { return sceneHandler_; }

private:
    // Registers with the scene, or moves the registered hit area.
    void Register();
    void Unregister();

    std::shared_ptr<Font> font_;
    std::shared_ptr<Font> infoFont_;
    Scene* scene_;
    bool mouseWasInside_ = false;
    InputManager inputManager_;
    std::shared_ptr<InputHandler> sceneHandler_;
    std::shared_ptr<Group> mainGroup_;
    WidgetNodeFactory createNode_;
    Common::Event<Common::Point2D> click_;
    bool active_ = true;
    std::shared_ptr<TextNode> infoNode_;
};

}  // namespace GameEngine2D
