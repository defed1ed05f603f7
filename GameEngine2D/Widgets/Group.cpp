/*
 * Builds controls for a panel and keeps them in an ordered list alongside the node tree. Each add
 * method constructs the widget with the group's frame and passes it to Adopt, so list order is
 * order of adding, and name or id lookups scan it front to back. Checkboxes asked to start checked
 * get their first state from the validator only after adoption. Focus and input-area updates walk
 * a copy of the list and skip null entries, while disposal and removal reach the engine through
 * the frame's scene.
 */
#include "GameEngine2D/Widgets/Group.h"

#include <algorithm>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Widgets/Button.h"
#include "GameEngine2D/Widgets/CheckBoxGroup.h"
#include "GameEngine2D/Widgets/Checkbox.h"
#include "GameEngine2D/Widgets/ColorEdit.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/Label.h"
#include "GameEngine2D/Widgets/List.h"
#include "GameEngine2D/Widgets/NumberEdit.h"
#include "GameEngine2D/Widgets/NumbersEdit.h"
#include "GameEngine2D/Widgets/Space.h"
#include "GameEngine2D/Widgets/TextEdit.h"
#include "GameEngine2D/Widgets/ValueBar.h"

namespace GameEngine2D {

using Common::MyLog;
using Common::Point3D;

namespace {

// Returns a reference to one of its arguments, so the result is valid only while the caller's
// strings live; each use below passes it straight into a constructor within the same expression.
const std::string& Or(const std::string& name, const std::string& fallback) {
    return name.empty() ? fallback : name;
}

}  // namespace

Group::Group(const std::string& name, Frame* frame, const Common::Rect& rect)
    : Control(frame, WidgetType::Group, false, -1, name, rect.Position(), rect.Size()) {}

void Group::SetFocused(bool value) {
    Control::SetFocused(value);
    // A copy: a focus handler may change the list.
    const auto controls = controls_;
    for (const auto& control : controls) {
        if (control) control->SetFocused(value);
    }
}

// Both steps matter: the list drives lookups, focus, input areas and disposal, while the child
// link places the control in the node tree. Nothing checks for duplicates, so adopting one control
// twice lists it twice.
void Group::Adopt(const std::shared_ptr<Control>& control) {
    controls_.push_back(control);
    AddChild(control, true);
}

Group& Group::AddLabel(const std::string& text, const Point3D& pos, const std::string& name, bool leftAligned) {
    // An empty name falls back to the text, e.g. AddLabel("Volume", pos, "", true) names the label
    // "Volume".
    Adopt(std::make_shared<Label>(GetFrame(), text, pos, Or(name, text), leftAligned));
    return *this;
}

Group& Group::AddButton(const std::string& text, const Point3D& pos, OnClickFunction onClick,
                        const std::string& name) {
    // A text-only button: the picture path and info text go in empty, and an empty name falls back
    // to the button text.
    Adopt(std::make_shared<Button>(GetFrame(), pos, std::move(onClick), Or(name, text), "", text, ""));
    return *this;
}

Group& Group::AddPictureButton(const std::string& picturePath, const Point3D& pos, OnClickFunction onClick,
                               const std::string& name, const std::string& infoText, const std::string& text) {
    // Here an empty name falls back to the picture path, so two unnamed buttons with the same
    // picture share a name and FindControl returns the earlier one.
    Adopt(std::make_shared<Button>(GetFrame(), pos, std::move(onClick), Or(name, picturePath), picturePath, text,
                                   infoText));
    return *this;
}

Group& Group::AddSpace(const std::string& name, const Common::Rect& rect, const std::string& infoText) {
    Adopt(std::make_shared<Space>(GetFrame(), name, rect, infoText));
    return *this;
}

Group& Group::AddNodeButton(const std::shared_ptr<Node>& node, OnClickFunction onClick) {
    Adopt(std::make_shared<Button>(GetFrame(), node, std::move(onClick)));
    return *this;
}

Group& Group::AddTextEdit(const std::string& name, const Common::Rect& rect, const std::string& text) {
    Adopt(std::make_shared<TextEdit>(GetFrame(), name, rect, text));
    return *this;
}

Group& Group::AddNumberEdit(const std::string& name, const Common::Rect& rect, const std::string& text) {
    Adopt(std::make_shared<NumberEdit>(GetFrame(), name, rect, text));
    return *this;
}

Group& Group::AddNumbersEdit(const std::string& name, const Common::Rect& rect, int count, NumberRange range,
                             const std::vector<float>& values) {
    Adopt(std::make_shared<NumbersEdit>(GetFrame(), name, rect, count, range, values));
    return *this;
}

Group& Group::AddValueBar(const std::string& name, const Common::Rect& rect, float maxValue,
                          ValueChanged onValueChanged) {
    Adopt(std::make_shared<ValueBar>(GetFrame(), name, rect, maxValue, std::move(onValueChanged)));
    return *this;
}

Group& Group::AddColorEdit(const std::string& name, const Common::Rect& rect, ColorChanged onColorChanged) {
    // The editor attaches itself to the frame; it is no control of any group.
    ColorEdit::Create(GetFrame(), name, rect, std::move(onColorChanged));
    return *this;
}

Group& Group::AddCheckbox(const std::string& name, const std::string& text, const Point3D& pos, Validator validator,
                          const std::string& picturePath, const std::string& checkPicturePath, bool checked) {
    // The box gets the Checkbox type and id -1 and is not returned, so the chain can continue;
    // every box added this way carries the same id.
    AddCheckboxWithId(name, text, pos, std::move(validator), WidgetType::Checkbox, -1, checked, picturePath,
                      checkPicturePath);
    return *this;
}

namespace {

// The first state of a box made checked: the validator may refuse it.
void CheckInitially(Checkbox& box, const Group::Validator& validator) {
    // Without a validator the box is simply checked; with one, its answer is the state set, e.g. a
    // validator returning false for (box, true) leaves the box unchecked.
    box.SetChecked(validator ? validator(box, true) : true);
}

}  // namespace

std::shared_ptr<Checkbox> Group::AddNodeCheckbox(const std::shared_ptr<Node>& labelNode, Validator validator,
                                                 WidgetType type, int32_t controlId, bool checked) {
    auto box = std::make_shared<Checkbox>(GetFrame(), labelNode, validator, type, controlId);
    Adopt(box);
    // Adopted first, so the validator sees a box already in the list and the node tree; unchecked
    // boxes never consult the validator here.
    if (checked) CheckInitially(*box, validator);
    return box;
}

std::shared_ptr<Checkbox> Group::AddCheckboxWithId(const std::string& name, const std::string& text,
                                                   const Point3D& pos, Validator validator, WidgetType type,
                                                   int32_t controlId, bool checked, const std::string& picturePath,
                                                   const std::string& checkPicturePath) {
    auto box = std::make_shared<Checkbox>(GetFrame(), name, text, pos, validator, type, controlId, picturePath,
                                          checkPicturePath);
    Adopt(box);
    if (checked) CheckInitially(*box, validator);
    return box;
}

void Group::UpdateInputAreas() {
    const auto controls = controls_;
    for (const auto& control : controls) {
        if (control) control->UpdateInputArea();
    }
}

std::shared_ptr<CheckBoxGroup> Group::AddCheckBoxGroup(const std::string& name, const Common::Rect& rect,
                                                       bool allowNone, bool multiSelect,
                                                       SelectionChanged onSelectionChanged) {
    // The nested group is returned for the caller to fill; its own controls live in its list, not
    // this one, so lookups here do not reach them.
    auto group =
        std::make_shared<CheckBoxGroup>(name, GetFrame(), rect, allowNone, multiSelect, std::move(onSelectionChanged));
    Adopt(group);
    return group;
}

std::shared_ptr<List> Group::AddList(const std::string& name, const std::string& caption, const Common::Rect& rect,
                                     bool allowNone, bool multiSelect, SelectionChanged onSelectionChanged) {
    auto list = std::make_shared<List>(GetFrame(), name, caption, rect, allowNone, multiSelect,
                                       std::move(onSelectionChanged));
    Adopt(list);
    return list;
}

std::shared_ptr<Control> Group::FindControl(const std::string& name) const {
    // Matching is against node names carrying the "ctrl_" prefix, e.g. FindControl("ok") returns
    // the first control whose Name() is "ctrl_ok"; null entries are logged and skipped rather than
    // ending the search.
    const std::string nodeName = "ctrl_" + name;
    for (const auto& control : controls_) {
        if (!control) {
            Common::Helper::LogWarning("there is a null value in this.controls...");
            continue;
        }
        if (control->Name() == nodeName) return control;
    }
    MyLog::Info("Didn't find Control '" + name + "' returning null");
    return nullptr;
}

std::shared_ptr<Control> Group::GetControl(const std::string& name) const {
    auto control = FindControl(name);
    if (!control) throw Common::Error("Angefordertes Control " + name + " ist nicht vorhanden");
    return control;
}

std::shared_ptr<Control> Group::GetControlById(int32_t id) const {
    for (const auto& control : controls_) {
        // Null entries are skipped and the first matching id wins, so a duplicate id hides every
        // later control with it.
        if (control && control->GetControlId() == id) return control;
    }
    throw Common::Error("ControlId " + Common::Helper::IntToString(id, 0) + " not found in Group: " + Name());
}

void Group::DisposeControls() {
    // The engine is reached through frame and scene, so this needs a frame whose scene has an
    // engine.
    GameEngine& engine = *GetFrame()->GetScene()->GameEngine();
    const auto controls = controls_;
    for (const auto& control : controls) {
        // RemoveChild runs for each control over a copy, so changes made during removal cannot
        // disturb the loop; the list is emptied only afterwards.
        if (control) RemoveChild(control, engine);
    }
    controls_.clear();
}

void Group::RemoveControl(const std::shared_ptr<Control>& control) {
    if (!control) throw Common::Error("Can't remove 'null' in this.controls");
    MyLog::Info("Removing control with name: " + control->Name());
    // The control is detached even if it is not in controls_; only the first matching list entry
    // is erased.
    RemoveChild(control, *GetFrame()->GetScene()->GameEngine());
    const auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it != controls_.end()) controls_.erase(it);
}

}  // namespace GameEngine2D
