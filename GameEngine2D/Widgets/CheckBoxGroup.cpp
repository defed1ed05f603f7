/*
 * Turns the radio-button children of a Group into one selection. Each radio box added gets
 * Validate as its checker and OnBoxChanged as a listener under the name selectionChanged. Validate
 * applies the single-select and allow-none rules to the other radio boxes and records the accepted
 * selection in selectedIds_. OnBoxChanged reports that selection to the callback unless notify_ is
 * off. Ids must be unique among the radio boxes, which both adding methods check before they
 * create a box.
 */
#include "GameEngine2D/Widgets/CheckBoxGroup.h"

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Widgets/Checkbox.h"

namespace GameEngine2D {

using Common::MyLog;

CheckBoxGroup::CheckBoxGroup(const std::string& name, Frame* frame, const Common::Rect& rect, bool allowNone,
                             bool multiSelect, SelectionChanged onSelectionChanged)
    : Group(name, frame, rect),
      onSelectionChanged_(std::move(onSelectionChanged)),
      allowNone_(allowNone),
      multiSelect_(multiSelect) {}

void CheckBoxGroup::Dispose(GameEngine& engine) {
    MyLog::Info("Dispose cbg");
    // Dropped before the base disposes, so no later box change reaches the callback.
    onSelectionChanged_ = nullptr;
    Control::Dispose(engine);
    MyLog::Info("Dispose cbg end");
}

void CheckBoxGroup::RemoveControl(const std::shared_ptr<Control>& control) { Group::RemoveControl(control); }

// Only children typed RadioButton that are Checkboxes, in control order; other controls in the
// group are ignored.
std::vector<std::shared_ptr<Checkbox>> CheckBoxGroup::RadioBoxes() {
    std::vector<std::shared_ptr<Checkbox>> boxes;
    for (const auto& control : ControlList()) {
        if (!control || control->GetWidgetType() != WidgetType::RadioButton) continue;
        if (auto box = std::dynamic_pointer_cast<Checkbox>(control)) boxes.push_back(box);
    }
    return boxes;
}

bool CheckBoxGroup::HasRadioId(uint16_t id) {
    for (const auto& box : RadioBoxes()) {
        if (box->GetControlId() == id) return true;
    }
    return false;
}

void CheckBoxGroup::Attach(const std::shared_ptr<Checkbox>& box) {
    box->OnChanged().Add(this, "selectionChanged", [this](bool value) { OnBoxChanged(value); });
}

CheckBoxGroup& CheckBoxGroup::AddRadioButton(const std::string& name, const std::string& text,
                                             const Common::Point3D& pos, uint16_t id, bool checked,
                                             const std::string& picturePath, const std::string& checkPicturePath) {
    // Checked first, so a refused id adds no box; returning *this allows chained calls.
    RefuseDuplicate(id);
    Attach(AddCheckboxWithId(
        name, text, pos, [this](Checkbox& box, bool value) { return Validate(box, value); }, WidgetType::RadioButton,
        id, checked, picturePath, checkPicturePath));
    return *this;
}

CheckBoxGroup& CheckBoxGroup::AddNodeRadioButton(const std::shared_ptr<Node>& labelNode, uint16_t id, bool checked) {
    RefuseDuplicate(id);
    Attach(AddNodeCheckbox(
        labelNode, [this](Checkbox& box, bool value) { return Validate(box, value); }, WidgetType::RadioButton, id,
        checked));
    return *this;
}

void CheckBoxGroup::RefuseDuplicate(uint16_t id) {
    // Boxes of one id would count as one box: both could stay checked.
    if (HasRadioId(id)) {
        throw Common::Error("ControlId " + Common::Helper::IntToString(id, 0) + " already in Group: " + Name());
    }
}

void CheckBoxGroup::UncheckAll() {
    for (const auto& box : RadioBoxes()) box->SetChecked(false);
}

void CheckBoxGroup::UpdateChildVisibility() {
    const float height = Size().Y();
    for (const auto& control : GetControls()) {
        // A child shows only when its bottom lies strictly above the group's height. With height
        // 100, y 80 and size 20 the bottom is 100, so the child is hidden.
        if (control) control->SetVisible(control->Position().Y() + control->Size().Y() < height);
    }
}

bool CheckBoxGroup::Validate(Checkbox& box, bool value) {
    // The group's own changes report nothing; notify comes back also when a
    // handler throws.
    struct Silence {
        bool& notify;
        explicit Silence(bool& n) : notify(n) { notify = false; }
        ~Silence() { notify = true; }
    } silence(notify_);

    const int32_t id = box.GetControlId();
    // Other boxes are found by id, not by object, which is why ids must be unique.
    std::vector<std::shared_ptr<Checkbox>> others;
    for (const auto& other : RadioBoxes()) {
        if (other->GetControlId() != id) others.push_back(other);
    }
    // Single-select example: checking box 2 while box 1 is checked unchecks box 1 and gives the
    // selection [2].
    if (value && !multiSelect_) {
        for (const auto& other : others) other->SetChecked(false);
    }
    if (!value && !allowNone_) {
        bool otherChecked = false;
        for (const auto& other : others) otherChecked = otherChecked || other->IsChecked();
        // Refuses to clear the last checked box. The answer is true, and selectedIds_ keeps its
        // old value.
        if (!otherChecked) return !value;
    }
    std::vector<uint16_t> ids;
    if (value) ids.push_back(static_cast<uint16_t>(id));
    // Multi-select lists the box's own id first, then the other checked boxes in control order.
    // Checking 2 while 1 and 3 are checked gives [2, 1, 3].
    if (multiSelect_) {
        for (const auto& other : others) {
            if (other->IsChecked()) ids.push_back(static_cast<uint16_t>(other->GetControlId()));
        }
    }
    selectedIds_ = std::move(ids);
    return value;
}

// The flag is ignored; the selection reported is the one Validate stored.
void CheckBoxGroup::OnBoxChanged(bool) {
    if (!notify_ || !onSelectionChanged_) return;
    // A copy: the callback may dispose the group, which drops its own.
    const SelectionChanged callback = onSelectionChanged_;
    // No accepted change yet: an empty selection.
    callback(selectedIds_ ? *selectedIds_ : std::vector<uint16_t>{});
}

}  // namespace GameEngine2D
