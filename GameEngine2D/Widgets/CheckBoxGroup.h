#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/Point3D.h"
#include "Common/Rect.h"
#include "GameEngine2D/Widgets/Group.h"

namespace GameEngine2D {

// A group of radio boxes (check boxes of type RadioButton whose control id
// is their ushort id) that keeps single or multiple selection and reports
// the selected ids after each accepted change.
class CheckBoxGroup : public Group {
public:
    CheckBoxGroup(const std::string& name, Frame* frame, const Common::Rect& rect, bool allowNone, bool multiSelect,
                  SelectionChanged onSelectionChanged);

    void Dispose(GameEngine& engine) override;
    void RemoveControl(const std::shared_ptr<Control>& control) override;

    // Empty texts count as not given. An id the group holds already is
    // refused (see RefuseDuplicate).
    virtual CheckBoxGroup& AddRadioButton(const std::string& name, const std::string& text,
                                          const Common::Point3D& pos, uint16_t id, bool checked,
                                          const std::string& picturePath = "",
                                          const std::string& checkPicturePath = "");
    virtual CheckBoxGroup& AddNodeRadioButton(const std::shared_ptr<Node>& labelNode, uint16_t id, bool checked);
    // Unchecks every radio box directly; the selection ids stay as they were.
    virtual void UncheckAll();
    // Empty optional before the first accepted change.
    virtual std::optional<std::vector<uint16_t>> GetSelectedIds() const { return selectedIds_; }
    // Shows exactly the controls whose bottom lies above the group's height.
    virtual void UpdateChildVisibility();

protected:
    // The radio boxes of the list, in list order.
    std::vector<std::shared_ptr<Checkbox>> RadioBoxes();
    // Whether a radio box of the list carries that id.
    bool HasRadioId(uint16_t id);
    // Throws Common::Error "ControlId <id> already in Group: <node name>".
    void RefuseDuplicate(uint16_t id);

private:
    bool Validate(Checkbox& box, bool value);
    void OnBoxChanged(bool value);
    void Attach(const std::shared_ptr<Checkbox>& box);

    SelectionChanged onSelectionChanged_;
    bool notify_ = true;
    bool allowNone_;
    bool multiSelect_;
    std::optional<std::vector<uint16_t>> selectedIds_;
};

}  // namespace GameEngine2D
