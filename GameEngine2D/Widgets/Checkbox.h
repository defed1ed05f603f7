#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Common/Event.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Widgets/Control.h"

namespace GameEngine2D {

// A two-state control beside a text or picture. A click while it is enabled
// and visible asks for the other state; the validator, when there is one,
// decides the state really set.
class Checkbox : public Control {
public:
    using Validator = std::function<bool(Checkbox& box, bool value)>;

    // The label is a text node, or the picture when picturePath is not
    // empty; a check picture replaces the label while checked, else the
    // frame's callback builds the check mark.
    Checkbox(Frame* frame, const std::string& name, const std::string& text, const Common::Point3D& pos,
             Validator validator, WidgetType type, int32_t controlId, const std::string& picturePath,
             const std::string& checkPicturePath);
    // Takes the label node's place and size; the node moves to the box's origin.
    Checkbox(Frame* frame, const std::shared_ptr<Node>& labelNode, Validator validator, WidgetType type,
             int32_t controlId);

    void Dispose(GameEngine& engine) override;
    void OnEvent(bool inArea, EventType kind, const KeyStateArray* keys, const Common::Point2D& mouse) override;

    // Through the validator; nothing when the value is the current one.
    virtual void SetCheckedValidated(bool value);
    virtual bool IsChecked() const { return checked_; }
    // Directly, without the validator; fires changed when the state changes.
    virtual void SetChecked(bool value);
    virtual Common::EventAddHandler<bool>& OnChanged() { return changed_.GetAddHandler(); }
    virtual std::shared_ptr<Node> GetLabelNode() const { return labelNode_; }
    // Hides the current label (it stays a child) and appends the new one.
    // Throws Common::IllegalArgument "child is null" for no node.
    virtual void SetLabelNode(const std::shared_ptr<Node>& node);

    std::shared_ptr<Node> GetCheckNode() const { return checkNode_; }

private:
    Checkbox(Frame* frame, const std::shared_ptr<Node>& labelNode, const std::string& name,
             const Common::Point3D& pos, Validator validator, WidgetType type, int32_t controlId,
             const std::string& checkPicturePath);
    // The state a requested change really sets.
    bool Validated(bool value);

    Validator validator_;
    Common::Event<bool> changed_;
    bool checked_ = false;
    bool usesCheckPicture_ = false;
    std::shared_ptr<Node> checkNode_;
    std::shared_ptr<Node> labelNode_;
};

}  // namespace GameEngine2D
