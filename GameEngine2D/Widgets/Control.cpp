/*
 * The base of all widgets: a node whose background, highlight and sound parts come from its
 * frame's callback, and which feeds its frame's input manager. Draw calls UpdateInputArea, which
 * registers one input handler on the first draw and moves its area afterwards. The manager's calls
 * land in OnEvent, which tracks hover, highlight, focus and the info text. Dispose drops the event
 * handlers and hands the input handler back to the manager.
 */
#include "GameEngine2D/Widgets/Control.h"

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "Common/Rect.h"
#include "GameEngine2D/Input/InputHandler.h"
#include "GameEngine2D/Input/InputManager.h"
#include "GameEngine2D/Widgets/Frame.h"

namespace GameEngine2D {

using Common::MyLog;

namespace {

std::string ControlNodeName(Frame* frame, const std::string& name) {
    // Runs while the Node base is initialised, before any member, so a null frame is caught before
    // it is used.
    if (frame == nullptr) throw Common::IllegalArgument("frame is null");
    const std::string nodeName = "ctrl_" + name;
    MyLog::Info("new Node: " + nodeName);
    return nodeName;
}

}  // namespace

Control::Control(Frame* frame, WidgetType type, bool takesInput, int32_t controlId, const std::string& name,
                 const Common::Point3D& position, const std::optional<Common::Point3D>& size)
    : Node(ControlNodeName(frame, name), position, size),
      widgetType_(type),
      frame_(frame),
      controlId_(controlId),
      takesInput_(takesInput) {
    backgroundNode_ = CreateNode(WidgetNodeType::Background);
    highlightNode_ = CreateNode(WidgetNodeType::Highlight);
    // The sound part is requested only for the callback's own effects; a node returned for it
    // makes CreateNode throw.
    CreateNode(WidgetNodeType::Sound);
    if (highlightNode_) highlightNode_->SetVisible(false);
}

void Control::Dispose(GameEngine&) {
    focusChanged_.RemoveAllHandlers();
    mouseOver_.RemoveAllHandlers();
    if (inputHandler_) frame_->GetInputManager().RemoveInputHandler(inputHandler_);
}

void Control::Draw(GameEngine&) { UpdateInputArea(); }

std::shared_ptr<Node> Control::CreateNode(WidgetNodeType nodeType) {
    std::shared_ptr<Node> node = frame_->CreateNode(widgetType_, nodeType, *this);
    // The check follows the callback, so the callback's work for Sound happens either way.
    if (nodeType == WidgetNodeType::Sound && node) {
        throw Common::Error("Beim WidgetNodeType.Sound dürfen keine grafischen Nodes erstellt werden! Node: " +
                            Name());
    }
    if (node) AddChild(node, true);
    return node;
}

void Control::OnEvent(bool inArea, EventType kind, const KeyStateArray*, const Common::Point2D&) {
    // A hidden control reports one mouse-leave if the mouse was inside, and ignores everything
    // else, clicks included.
    if (!IsVisible()) {
        if (mouseInside_) {
            mouseOver_.Fire(this, false);
            mouseInside_ = false;
        }
        return;
    }
    // A disabled control leaves its highlight alone, which SetEnabled(false) has already hidden.
    if (highlightNode_ && enabled_) highlightNode_->SetVisible(inArea);
    if (mouseInside_ != inArea) {
        mouseOver_.Fire(this, inArea);
        mouseInside_ = inArea;
    }
    if (kind == EventType::MouseClick) {
        if (inArea) MyLog::Info("inArea=true, " + Name());
        // Any click reaching the control sets its focus: a click inside on an enabled control
        // gains it, and any other click loses it.
        SetFocused(inArea && enabled_);
    }
    // A frame without an info line has nowhere to show the text.
    if (!infoText_.empty() && inArea && frame_->GetInfoNode()) frame_->SetInfoText(infoText_);
}

void Control::SetFocused(bool value) {
    if (value == focused_) return;
    focused_ = value;
    focusChanged_.Fire();
}

void Control::SetEnabled(bool value) {
    enabled_ = value;
    SetAlpha(value ? 255 : 100);
    if (!value && highlightNode_) highlightNode_->SetVisible(false);
}

void Control::UpdateInputArea() {
    if (!takesInput_) return;
    // The area is the control's absolute position and size, so moves of any parent are followed on
    // each draw.
    const Common::Rect area(AbsolutePosition(), Size());
    if (inputHandler_) {
        inputHandler_->SetSpace(area);
        return;
    }
    // The handler holds the control weakly and locks it for each call: a
    // control disposed or freed during a dispatch ignores the rest of it.
    std::weak_ptr<Node> weak = weak_from_this();
    // Without a shared owner weak_from_this is empty; the handler then keeps the raw pointer and
    // skips the control only once it is disposed.
    Control* raw = weak.expired() ? this : nullptr;
    inputHandler_ = frame_->GetInputManager().AddInputHandler(
        Name(), area,
        [weak, raw](bool inArea, EventType kind, const KeyStateArray* keys, const Common::Point2D& mouse) {
            std::shared_ptr<Node> held = weak.lock();
            Control* control = raw != nullptr ? raw : static_cast<Control*>(held.get());
            if (control == nullptr || control->IsDisposed()) return;
            control->OnEvent(inArea, kind, keys, mouse);
        });
}

}  // namespace GameEngine2D
