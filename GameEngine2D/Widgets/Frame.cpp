/*
 * A node that hosts a main group of controls and forwards the scene's mouse and key input to them
 * through its own input manager. While active and visible it holds one handler in the scene's
 * event manager. Draw registers that handler if none exists, SetActive and SetVisible add or drop
 * it, and Dispose drops it. OnMouseInput passes clicks to listeners in frame coordinates, handles
 * focus and the info line, and dispatches to the controls. DisposeControls disposes them all and
 * throws if any of their input handlers remain.
 */
#include "GameEngine2D/Widgets/Frame.h"

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Input/EventManager.h"
#include "GameEngine2D/Input/InputHandler.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Widgets/Group.h"

namespace GameEngine2D {

using Common::MyLog;
using Common::Point2D;
using Common::Point3D;

namespace {

const std::string& CheckedName(const std::string& name, const std::optional<Common::Rect>& rect, Scene* scene,
                               const std::shared_ptr<Font>& font) {
    // Runs while the base's arguments are evaluated, so a missing rect, scene or font throws
    // before the node exists.
    if (!rect) throw Common::IllegalArgument("rect is null");
    if (scene == nullptr) throw Common::IllegalArgument("scene is null");
    if (!font) throw Common::IllegalArgument("font is null");
    MyLog::Info("new Node: " + name);
    return name;
}

Point3D PositionOf(const std::optional<Common::Rect>& rect) {
    // The base's arguments are evaluated in no fixed order, so this may run before the rect check
    // and must not rely on it.
    return rect ? rect->Position() : Point3D(0.0f, 0.0f, 0.0f);
}

}  // namespace

Frame::Frame(const std::string& name, const std::optional<Common::Rect>& rect, Scene* scene,
             std::shared_ptr<Font> font, WidgetNodeFactory createNode, std::shared_ptr<Font> infoFont)
    : Node(CheckedName(name, rect, scene, font), PositionOf(rect), rect ? std::optional<Point3D>(rect->Size()) : std::nullopt),
      font_(font),
      infoFont_(infoFont ? infoFont : font),
      scene_(scene),
      inputManager_("Frame_" + name),
      createNode_(std::move(createNode)) {
    // The group covers the whole frame from its origin, so control positions are in frame
    // coordinates.
    mainGroup_ = std::make_shared<Group>(name + "_mainGroup", this,
                                         Common::Rect(Point3D(0.0f, 0.0f, 0.0f), rect->Size()));
    AddChild(mainGroup_, true);
}

void Frame::Dispose(GameEngine&) {
    // The info line is already disposed, and the controls have gone: nobody
    // is told that the mouse left.
    active_ = false;
    Unregister();
}

void Frame::Draw(GameEngine&) {
    // Once a handler exists Draw leaves it as it is; only UpdateArea, reached through SetActive,
    // moves its area.
    if (active_ && !sceneHandler_) UpdateArea();
}

void Frame::SetVisible(bool value) {
    if (value == IsVisible()) return;
    Node::SetVisible(value);
    if (value) {
        // Showing registers only an active frame; hiding always unregisters and clears the main
        // group's focus.
        if (active_ && !sceneHandler_) Register();
    } else {
        Unregister();
        mainGroup_->SetFocused(false);
    }
}

void Frame::ShowInfo(const Point3D& position) {
    // The info line is built once; later calls only move it.
    if (infoNode_) {
        infoNode_->SetPosition(position);
        return;
    }
    infoNode_ = scene_->NodeFactory()->CreateTextNode(Name() + "_info", position, infoFont_, "");
    AddChild(infoNode_, true);
}

void Frame::UpdateArea() {
    if (active_ && IsVisible()) {
        Register();
    } else if (sceneHandler_) {
        // Controls under the mouse see it leave.
        OnMouseInput(false, EventType::MouseMove, nullptr, Point2D(-1.0f, -1.0f));
        Unregister();
    }
}

Point2D Frame::GetScreenPosition() {
    const Point3D position = AbsolutePosition();
    return Point2D(position.X(), position.Y());
}

void Frame::DisposeControls() {
    MyLog::Info("Frame, dispose all controls");
    // Applies removals queued earlier, then those queued by the controls' Dispose, so the count
    // reflects only handlers really left.
    inputManager_.ApplyPending();
    mainGroup_->DisposeControls();
    inputManager_.ApplyPending();
    if (inputManager_.HandlerCount() != 0) {
        MyLog::Info("Handler left after DisposeControls:");
        const auto handlers = inputManager_.Handlers();
        for (size_t i = 0; i < handlers.size(); ++i) {
            // Each line holds the index followed by the handler name.
            MyLog::Info(Common::Helper::IntToString(static_cast<int64_t>(i), 0) + handlers[i]->Name());
        }
        throw Common::Error("TestDisposeControls " + Name() + " handler left after Dispose All Controls");
    }
    MyLog::Info("Frame, disposed done");
}

void Frame::SetActive(bool value) {
    if (value == active_) return;
    active_ = value;
    UpdateArea();
}

void Frame::SetInfoText(const std::string& text) {
    // Needs ShowInfo to have run first.
    if (!infoNode_) throw Common::Error("can't set infoText, infoNode is null");
    infoNode_->SetText(text);
}

std::shared_ptr<Node> Frame::CreateNode(WidgetType type, WidgetNodeType nodeType, Control& control) {
    // Without a callback, controls get no background, highlight or other parts.
    return createNode_ ? createNode_(type, nodeType, control) : nullptr;
}

void Frame::OnMouseInput(bool inArea, EventType kind, const KeyStateArray* keys, const Point2D& mouse) {
    // A click outside the frame takes focus from the main group.
    if (!inArea && kind == EventType::MouseClick) mainGroup_->SetFocused(false);
    if (inArea) {
        if (kind == EventType::MouseClick) {
            const Point2D s = GetScreenPosition();
            // The click point is made relative to the frame: a frame at screen (100, 50) clicked
            // at (130, 70) fires (30, 20).
            click_.Fire(Point2D(mouse.x - s.x, mouse.y - s.y));
        }
        mouseWasInside_ = true;
        inputManager_.Dispatch(kind, keys, mouse);
    } else if (mouseWasInside_) {
        mouseWasInside_ = false;
        // The first event outside still goes to the controls so they see the mouse leave, and the
        // info line is cleared; later mouse events outside are dropped.
        inputManager_.Dispatch(kind, keys, mouse);
        if (infoNode_) SetInfoText("");
    } else if (kind == EventType::KeyPress) {
        // Key presses reach the controls even with the mouse outside.
        inputManager_.Dispatch(kind, keys, mouse);
    }
}

void Frame::Register() {
    const Common::Rect area(AbsolutePosition(), Size());
    if (sceneHandler_) {
        sceneHandler_->SetSpace(area);
        return;
    }
    // Held weakly: a frame freed while its removal is still queued is skipped.
    std::weak_ptr<Node> weak = weak_from_this();
    // As in Control, a frame without a shared owner is held by raw pointer and skipped only once
    // it is disposed.
    Frame* raw = weak.expired() ? this : nullptr;
    sceneHandler_ = scene_->EventManager()->AddInputHandler(
        Name(), area, [weak, raw](bool inArea, EventType kind, const KeyStateArray* keys, const Point2D& mouse) {
            std::shared_ptr<Node> held = weak.lock();
            Frame* frame = raw != nullptr ? raw : static_cast<Frame*>(held.get());
            if (frame == nullptr || frame->IsDisposed()) return;
            frame->OnMouseInput(inArea, kind, keys, mouse);
        });
}

void Frame::Unregister() {
    if (!sceneHandler_) return;
    scene_->EventManager()->RemoveInputHandler(sceneHandler_);
    // Reset so the next Register adds a new handler instead of moving the removed one.
    sceneHandler_.reset();
}

}  // namespace GameEngine2D
