#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Common/Event.h"
#include "Common/Point2D.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Input/_common.h"
#include "GameEngine2D/Scene/Node.h"
#include "GameEngine2D/Widgets/_common.h"

namespace GameEngine2D {

class Frame;
class InputHandler;

// The base of every widget: a node that draws nothing itself. What is seen
// of it are its children: the background and highlight the frame's callback
// builds, then what the widget adds. It registers with its frame's input
// manager the first time it is drawn and moves its hit area every frame it
// is drawn.
class Control : public Node {
public:
    // Removes the handlers of its events and queues the removal of its input
    // handler (the field keeps it).
    void Dispose(GameEngine& engine) override;
    // Keeps the hit area on the control's screen place; draws nothing.
    void Draw(GameEngine& engine) override;

    virtual Common::EventAddHandler<Control*, bool>& OnMouseOver() { return mouseOver_.GetAddHandler(); }
    virtual Common::EventAddHandler<>& OnFocusChanged() { return focusChanged_.GetAddHandler(); }
    virtual void SetInfoText(const std::string& text) { infoText_ = text; }
    // The frame's callback's node for that part, appended as a child. Throws
    // Common::Error when the callback builds a node for Sound.
    virtual std::shared_ptr<Node> CreateNode(WidgetNodeType nodeType);
    // Null until the control is first drawn.
    virtual std::shared_ptr<InputHandler> GetInputHandler() const { return inputHandler_; }
    // The input callback; widgets replace it and call this one first.
    virtual void OnEvent(bool inArea, EventType kind, const KeyStateArray* keys, const Common::Point2D& mouse);
    virtual bool IsFocused() const { return focused_; }
    // Fires focusChanged when the value changes.
    virtual void SetFocused(bool value);
    virtual Frame* GetFrame() const { return frame_; }
    virtual int32_t GetControlId() const { return controlId_; }
    virtual WidgetType GetWidgetType() const { return widgetType_; }
    virtual std::shared_ptr<Node> GetBackgroundNode() const { return backgroundNode_; }
    virtual bool IsEnabled() const { return enabled_; }
    // Disabled controls are dimmed to alpha 100 and lose their highlight;
    // either way the control becomes visible.
    virtual void SetEnabled(bool value);

    // Registers the hit area on the first call, moves it on every later one;
    // nothing for controls that take no input.
    void UpdateInputArea();

    std::shared_ptr<Node> GetHighlightNode() const { return highlightNode_; }
    const std::string& GetInfoText() const { return infoText_; }
    bool IsMouseInside() const { return mouseInside_; }
    bool TakesInput() const { return takesInput_; }

protected:
    // Logs "new Node: ctrl_" + name and sets the node up with that name, then
    // asks the frame for the background, the highlight (hidden) and the
    // sound part. Throws Common::IllegalArgument "frame is null".
    Control(Frame* frame, WidgetType type, bool takesInput, int32_t controlId, const std::string& name,
            const Common::Point3D& position, const std::optional<Common::Point3D>& size);

private:
    WidgetType widgetType_ = WidgetType::Group;
    Frame* frame_;
    std::shared_ptr<InputHandler> inputHandler_;
    std::shared_ptr<Node> highlightNode_;
    std::shared_ptr<Node> backgroundNode_;
    std::string infoText_;
    int32_t controlId_ = -1;
    bool focused_ = false;
    bool mouseInside_ = false;
    bool takesInput_ = false;
    bool enabled_ = true;
    Common::Event<> focusChanged_;
    Common::Event<Control*, bool> mouseOver_;
};

}  // namespace GameEngine2D
