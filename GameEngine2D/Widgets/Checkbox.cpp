/*
 * Builds a check box as a Control whose children are a check mark or check picture and a label
 * node, and toggles it on clicks. Both public constructors end in the private one. The text
 * constructor first makes a text or picture label; the node constructor adopts an existing label
 * and takes its place. A click goes through Control::OnEvent and then the validator. SetChecked
 * shows the new state and fires changed only when the state really differs.
 */
#include "GameEngine2D/Widgets/Checkbox.h"

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Widgets/Frame.h"

namespace GameEngine2D {

using Common::MyLog;
using Common::Point3D;

namespace {

std::shared_ptr<Node> MakeLabel(Frame* frame, const std::string& name, const std::string& text,
                                const std::string& picturePath) {
    // Checked here because the label is built while the delegated constructor's arguments are
    // evaluated, before Control's own frame check can run.
    if (frame == nullptr) throw Common::IllegalArgument("frame is null");
    NodeFactory& factory = *frame->GetScene()->NodeFactory();
    // When a picture is given the text is not used; either label sits at z 0.1 inside the box.
    if (picturePath.empty()) {
        return factory.CreateTextNode(name + "_text", Point3D(0.0f, 0.0f, 0.1f), frame->GetFont(), text);
    }
    return factory.CreatePictureNodeFromFile(picturePath, Point3D(0.0f, 0.0f, 0.1f));
}

// Every argument taken from the label checks it: arguments are evaluated in no fixed order.
const Node& Checked(const std::shared_ptr<Node>& node) {
    if (!node) throw Common::IllegalArgument("labelNode is null");
    return *node;
}

}  // namespace

Checkbox::Checkbox(Frame* frame, const std::string& name, const std::string& text, const Point3D& pos,
                   Validator validator, WidgetType type, int32_t controlId, const std::string& picturePath,
                   const std::string& checkPicturePath)
    : Checkbox(frame, MakeLabel(frame, name, text, picturePath), name, pos, std::move(validator), type, controlId,
               checkPicturePath) {}

// A label named "ok" gives the box the name "ok_checkBox", which Control turns into the node name
// "ctrl_ok_checkBox".
Checkbox::Checkbox(Frame* frame, const std::shared_ptr<Node>& labelNode, Validator validator, WidgetType type,
                   int32_t controlId)
    : Checkbox(frame, labelNode, Checked(labelNode).Name() + "_checkBox", Checked(labelNode).Position(),
               std::move(validator), type, controlId, "") {
    // The box took the label's place.
    labelNode_->SetPosition(Point3D(0.0f, 0.0f, 0.0f));
}

Checkbox::Checkbox(Frame* frame, const std::shared_ptr<Node>& labelNode, const std::string& name, const Point3D& pos,
                   Validator validator, WidgetType type, int32_t controlId, const std::string& checkPicturePath)
    : Control(frame, type, true, controlId, name, pos, labelNode->Size()),
      validator_(std::move(validator)),
      labelNode_(labelNode) {
    // Only the picture branch appends the node itself: CreateNode already appends whatever the
    // frame's callback returns, and that may be null, hence the guard below.
    if (!checkPicturePath.empty()) {
        checkNode_ = frame->GetScene()->NodeFactory()->CreatePictureNodeFromFile(checkPicturePath,
                                                                                 Point3D(0.0f, 0.0f, 0.1f));
        AddChild(checkNode_, true);
        usesCheckPicture_ = true;
    } else {
        checkNode_ = CreateNode(WidgetNodeType::CheckMark);
    }
    // Hidden because every box starts unchecked.
    if (checkNode_) checkNode_->SetVisible(false);
    AddChild(labelNode_, true);
}

void Checkbox::Dispose(GameEngine& engine) {
    MyLog::Info("Dispose cb");
    // Validator and change handlers go before the base dispose, so nothing reacts to this box
    // through them afterwards.
    validator_ = nullptr;
    changed_.RemoveAllHandlers();
    Control::Dispose(engine);
    MyLog::Info("Dispose cb end");
}

void Checkbox::OnEvent(bool inArea, EventType kind, const KeyStateArray* keys, const Common::Point2D& mouse) {
    Control::OnEvent(inArea, kind, keys, mouse);
    // The validator may turn the request back into the current state, in which case SetChecked
    // does nothing.
    if (IsVisible() && IsEnabled() && inArea && kind == EventType::MouseClick) SetChecked(Validated(!checked_));
}

bool Checkbox::Validated(bool value) {
    if (!validator_) return value;
    // A copy: the validator may dispose the box, which drops its own.
    const Validator validator = validator_;
    return validator(*this, value);
}

void Checkbox::SetCheckedValidated(bool value) {
    // Unchanged requests never reach the validator.
    if (value == checked_) return;
    SetChecked(Validated(value));
}

void Checkbox::SetChecked(bool value) {
    if (value == checked_) return;
    checked_ = value;
    if (checkNode_) checkNode_->SetVisible(value);
    // A check picture stands in for the label while checked, so the label shows only when
    // unchecked.
    if (usesCheckPicture_) labelNode_->SetVisible(!value);
    changed_.Fire(value);
}

void Checkbox::SetLabelNode(const std::shared_ptr<Node>& node) {
    if (!node) throw Common::IllegalArgument("child is null");
    // The replaced label stays a child, only hidden.
    labelNode_->SetVisible(false);
    labelNode_ = node;
    AddChild(node, true);
}

}  // namespace GameEngine2D
