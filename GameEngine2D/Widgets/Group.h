#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Point3D.h"
#include "Common/Rect.h"
#include "Common/Vector3.h"
#include "GameEngine2D/Widgets/Control.h"
#include "GameEngine2D/Widgets/_common.h"

namespace GameEngine2D {

class Checkbox;
class CheckBoxGroup;
class List;
class ValueBar;

// The container of controls. Its add operations build a widget with the
// group's frame, keep it in the list, append it as a child and return the
// group (so that a panel is laid out as one chain of calls) or, where a
// caller goes on with the widget, the widget. Lookups go through the list,
// not through nested groups; the first match wins.
class Group : public Control {
public:
    using OnClickFunction = std::function<void()>;
    // Decides the state a requested change really sets.
    using Validator = std::function<bool(Checkbox& box, bool value)>;
    using SelectionChanged = std::function<void(const std::vector<uint16_t>& selectedIds)>;
    using ValueChanged = std::function<void(ValueBar* valueBar, float value)>;
    using ColorChanged = std::function<void(const Common::Vector3& values)>;

    Group(const std::string& name, Frame* frame, const Common::Rect& rect);

    // Its own focus, then that of every control of the list (nested groups
    // pass it on).
    void SetFocused(bool value) override;

    // Texts that are empty count as not given: an empty name takes the text.
    virtual Group& AddLabel(const std::string& text, const Common::Point3D& pos, const std::string& name,
                            bool leftAligned);
    virtual Group& AddButton(const std::string& text, const Common::Point3D& pos, OnClickFunction onClick,
                             const std::string& name = "");
    // An empty name takes the picture path.
    virtual Group& AddPictureButton(const std::string& picturePath, const Common::Point3D& pos,
                                    OnClickFunction onClick, const std::string& name = "",
                                    const std::string& infoText = "", const std::string& text = "");
    virtual Group& AddSpace(const std::string& name, const Common::Rect& rect, const std::string& infoText = "");
    virtual Group& AddNodeButton(const std::shared_ptr<Node>& node, OnClickFunction onClick);
    virtual Group& AddTextEdit(const std::string& name, const Common::Rect& rect, const std::string& text);
    virtual Group& AddNumberEdit(const std::string& name, const Common::Rect& rect, const std::string& text);
    virtual Group& AddNumbersEdit(const std::string& name, const Common::Rect& rect, int count, NumberRange range,
                                  const std::vector<float>& values);
    virtual Group& AddValueBar(const std::string& name, const Common::Rect& rect, float maxValue,
                               ValueChanged onValueChanged);
    // The colour editor hangs under the frame and puts its bars into the
    // frame's main group, whichever group this is.
    virtual Group& AddColorEdit(const std::string& name, const Common::Rect& rect, ColorChanged onColorChanged);
    virtual Group& AddCheckbox(const std::string& name, const std::string& text, const Common::Point3D& pos,
                               Validator validator, const std::string& picturePath,
                               const std::string& checkPicturePath, bool checked);
    // Checked asks the validator (when there is one) for the first state.
    virtual std::shared_ptr<Checkbox> AddNodeCheckbox(const std::shared_ptr<Node>& labelNode, Validator validator,
                                                      WidgetType type, int32_t controlId, bool checked);
    virtual std::shared_ptr<Checkbox> AddCheckboxWithId(const std::string& name, const std::string& text,
                                                        const Common::Point3D& pos, Validator validator,
                                                        WidgetType type, int32_t controlId, bool checked,
                                                        const std::string& picturePath,
                                                        const std::string& checkPicturePath);
    // A copy of the list, in the order added.
    virtual std::vector<std::shared_ptr<Control>> GetControls() const { return controls_; }
    virtual void UpdateInputAreas();
    virtual std::shared_ptr<CheckBoxGroup> AddCheckBoxGroup(const std::string& name, const Common::Rect& rect,
                                                            bool allowNone, bool multiSelect,
                                                            SelectionChanged onSelectionChanged);
    virtual std::shared_ptr<List> AddList(const std::string& name, const std::string& caption,
                                          const Common::Rect& rect, bool allowNone, bool multiSelect,
                                          SelectionChanged onSelectionChanged);
    // Null (and a log line) when no control of the list has that name.
    virtual std::shared_ptr<Control> FindControl(const std::string& name) const;
    // Throws Common::Error "Angefordertes Control <name> ist nicht vorhanden".
    virtual std::shared_ptr<Control> GetControl(const std::string& name) const;
    // Throws Common::Error "ControlId <id> not found in Group: <node name>".
    virtual std::shared_ptr<Control> GetControlById(int32_t id) const;
    // Disposes and detaches every control, then empties the list.
    virtual void DisposeControls();
    // Disposes and detaches the control and takes it out of the list.
    // Throws Common::Error "Can't remove 'null' in this.controls".
    virtual void RemoveControl(const std::shared_ptr<Control>& control);

protected:
    // Keeps the control in the list and appends it as a child.
    void Adopt(const std::shared_ptr<Control>& control);
    std::vector<std::shared_ptr<Control>>& ControlList() { return controls_; }

private:
    std::vector<std::shared_ptr<Control>> controls_;
};

}  // namespace GameEngine2D
