/*
 * Builds and runs the style panel for the selected object. For each group and connect point of the
 * object's style connector it lays out one row, holding a number field, a text field, a modifier
 * button or an array button. It fills those fields from the current style's visual entry for the
 * object's id, and writes edits back both into the style item and into the live connect point.
 * Control names carry the group and id, and GetIDs recovers them from a node name, which ties each
 * handler back to its FindItem/FindPoint pair. Vector3 arrays open the colour editor and single
 * Vector3 values open the modifier editor, and opening one hides the other; their callbacks, set
 * by SetEditors, return through OnGUIHelpValuesChanged and OnModifiersChanged. Delete, Save New
 * and Save Over go through the GUI scene and the style manager, and a save that doesn't throw
 * resets the delete-click counter.
 */
#include "visualiser/GuiStyle.h"

#include <algorithm>
#include <exception>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/HelperMath.h"
#include "Common/MyLog.h"
#include "Common/Rect.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Video/Font.h"
#include "GameEngine2D/Widgets/Button.h"
#include "GameEngine2D/Widgets/Group.h"
#include "GameEngine2D/Widgets/NumbersEdit.h"
#include "GameEngine2D/Widgets/TextEdit.h"
#include "visualiser/Data.h"
#include "visualiser/Data/DataPackage.h"
#include "visualiser/Data/IStyleable.h"
#include "visualiser/Data/StyleChanger.h"
#include "visualiser/Data/StyleManager.h"
#include "visualiser/GUI.h"
#include "visualiser/GuiModifier.h"
#include "visualiser/GuiStyleColor.h"

namespace Vistrel {

using Common::MyLog;
using Common::Point3D;
using Common::Rect;
using Common::Vector3;
using GameEngine2D::Group;
using GameEngine2D::NumbersEdit;
using GameEngine2D::TextEdit;

namespace {

// The connect id that, in the first group only, gets no label and, when it is a float, no field
// either; its row is still counted, so it leaves a gap in the layout.
constexpr const char* SourceType = "SourceType";

// Text form of a float, used only by the vec3 log line.
std::string Fixed7(float v) { return Common::Helper::FloatToString(v, 7); }

// Makes a fresh heap copy, so the style item never shares its vector with the caller's.
template <class T>
StyleArray<T> CopyOf(const std::vector<T>& values) {
    return std::make_shared<std::vector<T>>(values);
}
// A null array stays null; otherwise the elements are copied into a new array rather than shared.
template <class T>
StyleArray<T> CopyOf(const StyleArray<T>& values) {
    return values ? std::make_shared<std::vector<T>>(*values) : nullptr;
}

}  // namespace

// The frame's size comes from Width and Height; lineHeight_ sets the height of every row and field
// laid out later.
GuiStyle::GuiStyle(const std::string& name, const Point3D& position, GameEngine2D::Scene* scene,
                   std::shared_ptr<GameEngine2D::Font> font, float lineHeight,
                   GameEngine2D::WidgetNodeFactory createNode, std::shared_ptr<GameEngine2D::Font> infoFont)
    : Frame(name, Rect(position, Point3D(Width, Height, 0.0f)), scene, std::move(font), std::move(createNode),
            std::move(infoFont)),
      lineHeight_(lineHeight) {}

// ---------------------------------------------------------------- pure helpers

std::string GuiStyle::ControlName(const std::string& kind, const std::string& group, const std::string& id) {
    // Example: kind "ne_", group "Colors", id "Base" gives "ne_Colors.Base". Handlers and
    // ShowModifierCount find a row's control again by this name, so a changed prefix must match
    // every lookup.
    return kind + group + "." + id;
}

std::pair<std::string, std::string> GuiStyle::GetIDs(const std::string& nodeName) {
    MyLog::Info("GetIDs from " + nodeName);
    // Drops the first eight characters, exactly the "ctrl_mod" or "ctrl_coA" the button handlers
    // prepend, then splits at the first dot: "ctrl_modColors.Base" gives ("Colors", "Base"). A dot
    // in the group name would split wrongly, while an id may hold dots. A name of eight characters
    // or fewer, or with no dot after them, throws Common::Error, which every caller here catches
    // and logs.
    const std::string rest = nodeName.size() > 8 ? nodeName.substr(8) : std::string();
    const size_t dot = rest.find('.');
    if (dot == std::string::npos) {
        throw Common::Error("Control '" + nodeName + "' ist kein generisch erzeugtes Control");
    }
    std::pair<std::string, std::string> ids(rest.substr(0, dot), rest.substr(dot + 1));
    MyLog::Info("GetIDs return group = " + ids.first + ", id = " + ids.second);
    return ids;
}

// c is the number of refused clicks so far and n shows it minus one, e.g. c = 40 gives "sigh
// (x39)" with red false. The flag chooses red text, and OnDelete passes its inverse as the third
// ShowMessage argument. From 204 on only the counter is shown.
GuiStyle::Message GuiStyle::DeleteRefusal(int32_t c) {
    const std::string n = std::to_string(c - 1);
    if (c <= 0) return {"can't delete last style", true};
    if (c == 1) return {"what do you expect to see without any style?", true};
    if (c <= 5) return {"sigh... ", true};
    if (c <= 30) return {"sigh... ", false};
    if (c <= 50) return {"sigh (x" + n + ")", false};
    if (c <= 100) return {"do you like counting numbers? (x" + n + ")", true};
    if (c <= 200) return {"perhaps there's a secret easter egg, at 200? (x" + n + ")", true};
    if (c == 201) return {"Sorry, no :(", true};
    if (c == 202) return {"but have a nice", true};
    if (c == 203) return {"happy endless clicking session :)", false};
    return {"x" + n, true};
}

// Splits at each ';', parses every piece with GUI::ReadNumber and clamps it into range; any
// unreadable piece, or a piece count other than count, gives nullopt. Example: "1;2000;3" with
// range -900..900 and count 3 gives {1, 900, 3}, while "1;2" with count 3 gives nullopt.
std::optional<std::vector<float>> GuiStyle::ReadNumbers(std::string_view text, size_t count,
                                                        GameEngine2D::NumberRange range) {
    std::vector<float> values;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(';', start);
        // With no ';' left, npos as the length takes the rest of the text.
        const auto value = GUI::ReadNumber(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (!value) return std::nullopt;
        values.push_back(*value < range.min ? range.min : (*value > range.max ? range.max : *value));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Clamping already happened, so an out-of-range value is never refused; only bad text or a
    // wrong count is.
    if (values.size() != count) return std::nullopt;
    return values;
}

// ---------------------------------------------------------------- editors, object and style

void GuiStyle::SetEditors(std::shared_ptr<GuiStyleColor> colourEditor, std::shared_ptr<GuiModifier> modifierEditor) {
    // Both lambdas capture this, so each editor calls back into this panel; the colour editor's
    // plain vectors are copied into new arrays before they reach the item.
    colourEditor_ = std::move(colourEditor);
    modifierEditor_ = std::move(modifierEditor);
    if (colourEditor_) {
        colourEditor_->SetOnValuesChanged([this](const std::vector<std::string>& path,
                                                 const std::vector<Vector3>& values,
                                                 const std::vector<float>& spreading) {
            OnGUIHelpValuesChanged(path, CopyOf(values), CopyOf(spreading));
        });
    }
    if (modifierEditor_) {
        modifierEditor_->SetOnModifiersChanged(
            [this](const std::vector<std::string>& path, const StyleDataItemPtr& item) {
                OnModifiersChanged(path, item);
            });
    }
}

// Called whenever the style object changes, so neither editor stays open over items of the
// replaced style.
void GuiStyle::HideEditors() {
    if (colourEditor_) colourEditor_->SetVisible(false);
    if (modifierEditor_) modifierEditor_->SetVisible(false);
}

void GuiStyle::SelectObject(IStyleable* styleable) {
    // No object: clear the selection, dispose the rows and drop nameEdit_, which makes
    // SetStyleValues return at once until another object is selected.
    if (styleable == nullptr) {
        selectedId_ = VT_ObjectID::NoObject;
        selected_ = nullptr;
        MyLog::Info("GuiStyle, DisposeControls because no VT_ObjectID is selected");
        DisposeControls();
        nameEdit_.reset();
        return;
    }
    // Reselecting an object with the current id returns here, without rebuilding or refilling the
    // rows.
    if (selected_ != nullptr && styleable->GetObjectId() == selectedId_) return;
    selectedId_ = styleable->GetObjectId();
    selected_ = styleable;
    // Rows must exist before SetStyleValues, which looks the fields up by name.
    CreateControls();
    if (style_) SetStyleValues(style_);
}

void GuiStyle::SetStyle(StyleDataPtr style) {
    // The sub-editors hold items of the old copy: edits there would be lost.
    if (style != style_) HideEditors();
    style_ = std::move(style);
    MyLog::Info("GuiStyle.SetStyle start, this.visualId: " + ToString(selectedId_));
    // Without a selected object there are no rows to fill; the style is only stored and read by
    // the next SelectObject.
    if (selected_ != nullptr) SetStyleValues(style_);
    MyLog::Info("GuiStyle.SetStyle end");
}

// ---------------------------------------------------------------- controls

void GuiStyle::CreateControls() {
    // Rebuilds every row from scratch; DisposeControls clears the main group first.
    Group& group = *GetMainGroup();
    MyLog::Info("Control-Count: " + std::to_string(group.GetControls().size()));
    DisposeControls();
    MyLog::Info("after dispose Controls, Count: " + std::to_string(group.GetControls().size()));

    const float lh = lineHeight_;
    group.AddLabel("Name:", Point3D(5, 6, 0), "", true);
    group.AddTextEdit("teStyleName", Rect(Point3D(60, 6, 0), Point3D(140, lh, 0)), "styleName");
    nameEdit_ = std::dynamic_pointer_cast<TextEdit>(group.GetControl("teStyleName"));

    // Group rows start 3 below the name field, and each CreateGroupControls call returns the y
    // where the next group begins.
    float y = nameEdit_->Position().Y() + nameEdit_->Size().Y() + 3.0f;
    const auto connector = selected_->GetStyleConnector();
    if (connector) {
        // Only the first group gets the SourceType treatment.
        bool first = true;
        for (const auto& connectGroup : connector->GetGroups()) {
            y = CreateGroupControls(*connectGroup, y, first);
            first = false;
        }
    }

    MyLog::Info("Creating Style-Buttons");
    // Buttons sit one line plus 7 above the bottom edge, starting 213 in from the right: with a
    // frame 300 by 400 and lh 20 that gives bx 87 and by 373, so the buttons start at 87, 151 and
    // 226.
    const float by = Size().Y() - lh - 7.0f;
    const float bx = Size().X() - 213.0f;
    group.AddButton("Delete", Point3D(bx, by, 0), [this] { OnDelete(); }, "btnDelStyle");
    group.AddButton("Save New", Point3D(bx + 64.0f, by, 0), [this] { OnSaveNew(); }, "btnSaveNew");
    group.AddButton("Save Over", Point3D(bx + 139.0f, by, 0), [this] { OnSaveOver(); }, "btnSaveOver");
    // The info line goes one more line plus 7 above the buttons.
    ShowInfo(Point3D(3, by - lh - 7.0f, 0));
}

// Row r sits (lh + 4) * r below y: with lh = 20, row 2 is 48 lower. Single floats and Vector3
// values get a NumbersEdit with 1 or 3 components, single chars a TextEdit, Vector3 arrays a "..."
// button, and other array types nothing, though their row is still counted.
float GuiStyle::CreateGroupControls(const StyleConnectGroup& connectGroup, float y, bool first) {
    MyLog::Info("Creating Controls for Stylegroup " + connectGroup.GetName());
    Group& group = *GetMainGroup();
    const float lh = lineHeight_;
    const std::string& groupName = connectGroup.GetName();
    int r = 0;
    for (const auto& point : connectGroup.GetConnectDatas()) {
        const std::string& id = point->GetConnectId();
        const float step = (lh + 4.0f) * static_cast<float>(r);
        const bool sourceType = first && id == SourceType;
        if (!sourceType) group.AddLabel(id, Point3D(3, y + 5.0f + step, 0), "", true);
        const Rect field(Point3D(130, y + 3.0f + step, 0), Point3D(180, lh, 0));
        if (point->GetKind() == StyleConnectKind::Single) {
            switch (point->GetDataType()) {
                case Style_DataType::type_float: {
                    if (sourceType) break;
                    const std::string name = ControlName("ne_", groupName, id);
                    group.AddNumbersEdit(name, field, 1, point->GetRange(), {0.0f});
                    auto edit = std::dynamic_pointer_cast<TextEdit>(group.GetControl(name));
                    edit->SetInfoText(point->GetComponentNames());
                    edit->OnChanged().Add(this, name, [this](TextEdit* f) { OnFloatChanged(f); });
                    break;
                }
                case Style_DataType::type_vector3: {
                    const std::string name = ControlName("ne_", groupName, id);
                    group.AddNumbersEdit(name, field, 3, point->GetRange(), {0.0f, 0.0f, 0.0f});
                    auto edit = std::dynamic_pointer_cast<TextEdit>(group.GetControl(name));
                    edit->SetInfoText(point->GetComponentNames());
                    edit->OnChanged().Add(this, name, [this](TextEdit* f) { OnVector3Changed(f); });
                    // The "+m" button's name is how ShowModifierCount finds it to show the
                    // modifier count; its handler prepends "ctrl_" so that GetIDs strips exactly
                    // eight characters.
                    const std::string button = ControlName("mod", groupName, id);
                    group.AddButton("+m",
                                    Point3D(field.Position().X() + field.Size().X() + 10.0f, field.Position().Y(), 0),
                                    [this, button] { OnModifierButton("ctrl_" + button); }, button);
                    group.GetControl(button)->SetInfoText("edit Modifier");
                    break;
                }
                case Style_DataType::type_char: {
                    const std::string name = ControlName("te_", groupName, id);
                    group.AddTextEdit(name, field, "Text");
                    auto edit = std::dynamic_pointer_cast<TextEdit>(group.GetControl(name));
                    edit->SetInfoText(point->GetComponentNames());
                    edit->OnChanged().Add(this, name, [this](TextEdit* f) { OnTextChanged(f); });
                    break;
                }
            }
        } else if (point->GetDataType() == Style_DataType::type_vector3) {
            // Arrays get no field, only a button that opens the colour editor; SetStyleItemValues
            // fills Single points only, so this button's text stays as built.
            const std::string button = ControlName("coA", groupName, id);
            group.AddButton("...", Point3D(130, y + 5.0f + step, 0),
                            [this, button] { OnArrayButton("ctrl_" + button); }, button);
            group.GetControl(button)->SetInfoText(point->GetComponentNames());
        }
        ++r;
    }
    // Returns the y below the last control of the whole main group, not only this group's: a last
    // field at 33 with lh 20 gives 60. If this group added nothing, that is still the bottom of
    // the earlier rows.
    const auto controls = group.GetControls();
    return controls.empty() ? y : controls.back()->Position().Y() + lh + 7.0f;
}

// ---------------------------------------------------------------- filling

void GuiStyle::SetStyleValues(const StyleDataPtr& style) {
    // Does nothing before CreateControls has made the name field. Only the visual for selectedId_
    // is read, so a style without that visual shows its name and leaves the fields as laid out.
    if (!nameEdit_) return;
    if (!style) {
        nameEdit_->SetTextNotify("no Style selected", false);
        return;
    }
    nameEdit_->SetTextNotify(style->GetName(), false);
    MyLog::Info("SetStyleValues, style = " + style->GetName());
    if (const auto visual = style->GetVisual(selectedId_)) {
        for (const auto& group : visual->GetGroups()) SetStyleItemValues(*group);
    }
    MyLog::Info("SetStyleValues done.");
}

// Each item fills only the first value of its field, matched through its Single connect point; an
// item without such a point, without a field of the expected type, or of another item type is
// skipped, and an exception on one item is logged without stopping the rest.
void GuiStyle::SetStyleItemValues(const StyleDataVisualGroup& styleGroup) {
    Group& group = *GetMainGroup();
    const std::string& groupName = styleGroup.GetName();
    for (const auto& item : styleGroup.GetItems()) {
        const std::string& id = item->GetDataId();
        MyLog::Info("SetStyleItemValues " + id);
        const auto point = FindPoint(groupName, id);
        if (!point || point->GetKind() != StyleConnectKind::Single) continue;
        try {
            switch (point->GetDataType()) {
                case Style_DataType::type_float: {
                    // SourceType is skipped in every group here, while only the first group's row
                    // lacked its field.
                    if (id == SourceType) break;
                    auto typed = std::dynamic_pointer_cast<StyleDataItem<float>>(item);
                    auto field = std::dynamic_pointer_cast<NumbersEdit>(group.FindControl(ControlName("ne_", groupName, id)));
                    if (typed && field) field->SetValues({typed->GetValue(0)}, false);
                    break;
                }
                case Style_DataType::type_vector3: {
                    auto typed = std::dynamic_pointer_cast<StyleDataItem<Vector3>>(item);
                    if (!typed) break;
                    const Vector3 v = typed->GetValue(0);
                    MyLog::Info("Setting vec3: " + Fixed7(v.x) + ";" + Fixed7(v.y) + ";" + Fixed7(v.z));
                    const std::string name = ControlName("ne_", groupName, id);
                    MyLog::Info("Searching Control " + name);
                    auto field = std::dynamic_pointer_cast<NumbersEdit>(group.FindControl(name));
                    MyLog::Info(field ? "control isn't null :)" : "control is null :(");
                    if (field) field->SetValues({v.x, v.y, v.z}, false);
                    MyLog::Info("Setting Modifier Info");
                    // The modifier button's count is refreshed together with the vector, so both
                    // match the item just loaded.
                    ShowModifierCount(groupName, id, item->GetModifierCount());
                    MyLog::Info("Setted vec3");
                    break;
                }
                case Style_DataType::type_char: {
                    auto typed = std::dynamic_pointer_cast<StyleDataItem<std::string>>(item);
                    auto field = std::dynamic_pointer_cast<TextEdit>(group.FindControl(ControlName("te_", groupName, id)));
                    if (typed && field) field->SetTextNotify(typed->GetValue(0), false);
                    break;
                }
            }
        } catch (const std::exception& e) {
            MyLog::Warning(e.what());
        }
    }
}

// Example: count 0 shows "+", count 3 shows "+3"; without the button or its text node nothing
// changes.
void GuiStyle::ShowModifierCount(const std::string& group, const std::string& id, int32_t count) {
    auto button =
        std::dynamic_pointer_cast<GameEngine2D::Button>(GetMainGroup()->FindControl(ControlName("mod", group, id)));
    if (button && button->GetTextNode()) {
        button->GetTextNode()->SetText(count == 0 ? "+" : "+" + std::to_string(count));
    }
}

// Null when no style is set, the style has no visual for selectedId_, or the group is missing; an
// exception from GetItem is logged and also gives null, so callers only test for null.
StyleDataItemPtr GuiStyle::FindItem(const std::string& group, const std::string& id) const {
    if (!style_) return nullptr;
    const auto visual = style_->GetVisual(selectedId_);
    const auto styleGroup = visual ? visual->GetGroup(group) : nullptr;
    if (!styleGroup) {
        MyLog::Warning("no style group " + group);
        return nullptr;
    }
    try {
        return styleGroup->GetItem(id);
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        return nullptr;
    }
}

// Resolves against the selected object's live connector rather than the style data; null without a
// selection or connector, and lookup exceptions are logged and become null.
StyleConnectDataPtr GuiStyle::FindPoint(const std::string& group, const std::string& id) const {
    const auto connector = selected_ ? selected_->GetStyleConnector() : nullptr;
    if (!connector) return nullptr;
    try {
        return connector->GetConnectGroup(group)->GetConnectData(id);
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        return nullptr;
    }
}

// ---------------------------------------------------------------- field changes

void GuiStyle::OnFloatChanged(TextEdit* field) {
    // The range comes from the field itself, so typed values are clamped to what the field was
    // built with. Bad input is logged and ignored, leaving both item and point unchanged.
    auto* numbers = dynamic_cast<NumbersEdit*>(field);
    const auto values = numbers ? ReadNumbers(field->GetText(), 1, numbers->GetRange()) : std::nullopt;
    if (!values) {
        MyLog::Info("Invalid Input '" + field->GetText() + "'");
        return;
    }
    try {
        const auto [group, id] = GetIDs(field->Name());
        const auto item = std::dynamic_pointer_cast<StyleDataItem<float>>(FindItem(group, id));
        const auto point = FindPoint(group, id);
        // Item and point are written separately: a missing item still lets the point update, and
        // the item is updated even when the point is absent or an array.
        if (item) item->SetValue(0, values->front());
        if (!point) return;
        if (point->GetKind() == StyleConnectKind::Single) {
            point->AsSingle<float>().SetValue(values->front());
        } else {
            MyLog::Warning("Can't set ConnectData " + group + "." + id + ", is Array");
        }
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
    }
}

void GuiStyle::OnVector3Changed(TextEdit* field) {
    auto* numbers = dynamic_cast<NumbersEdit*>(field);
    const auto values = numbers ? ReadNumbers(field->GetText(), 3, numbers->GetRange()) : std::nullopt;
    if (!values) {
        MyLog::Info("Invalid Input '" + field->GetText() + "'");
        return;
    }
    // Built after the count check, so all three indices exist.
    const Vector3 v((*values)[0], (*values)[1], (*values)[2]);
    try {
        const auto [group, id] = GetIDs(field->Name());
        const auto item = std::dynamic_pointer_cast<StyleDataItem<Vector3>>(FindItem(group, id));
        const auto point = FindPoint(group, id);
        if (item) item->SetValue(0, v);
        if (!point) return;
        if (point->GetKind() == StyleConnectKind::Single) {
            point->AsSingle<Vector3>().SetValue(v);
        } else {
            MyLog::Warning("Can't set ConnectData " + group + "." + id + ", is Array");
        }
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
    }
}

void GuiStyle::OnTextChanged(TextEdit* field) {
    // Text needs no parsing; any string, the empty one included, is written.
    const std::string text = field->GetText();
    try {
        const auto [group, id] = GetIDs(field->Name());
        const auto item = std::dynamic_pointer_cast<StyleDataItem<std::string>>(FindItem(group, id));
        const auto point = FindPoint(group, id);
        if (item) item->SetValue(0, text);
        if (!point) return;
        if (point->GetKind() == StyleConnectKind::Single) {
            point->AsSingle<std::string>().SetValue(text);
        } else {
            MyLog::Warning("Can't set ConnectData " + group + "." + id + ", is Array");
        }
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
    }
}

// ---------------------------------------------------------------- sub-editors

void GuiStyle::OnModifierButton(const std::string& nodeName) {
    // While the style changer reports a change in progress no editor opens, and the user is told
    // to wait.
    if (Data::Get().GetStyleChanger().IsChanging()) {
        if (GUI* gui = Gui()) gui->ShowMessage("Please wait till style changed", false, false);
        return;
    }
    MyLog::Info("Showing Modifier Gui for '" + nodeName + "'");
    try {
        const auto [group, id] = GetIDs(nodeName);
        const auto item = FindItem(group, id);
        const auto point = FindPoint(group, id);
        if (!item || !point || !modifierEditor_) return;
        // The path {group, id} comes back through OnModifiersChanged, where it picks the button to
        // relabel; opening this editor hides the colour editor.
        modifierEditor_->SetValues({group, id}, point, item);
        modifierEditor_->SetVisible(true);
        if (colourEditor_) colourEditor_->SetVisible(false);
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
    }
}

void GuiStyle::OnArrayButton(const std::string& nodeName) {
    if (Data::Get().GetStyleChanger().IsChanging()) {
        if (GUI* gui = Gui()) gui->ShowMessage("Please wait till style changed", false, false);
        return;
    }
    MyLog::Info("Showing Helper Gui for '" + nodeName + "'");
    try {
        const auto [group, id] = GetIDs(nodeName);
        const auto item = FindItem(group, id);
        const auto point = FindPoint(group, id);
        if (!item || !point || !colourEditor_) return;
        // The extent given to the colour editor depends only on whether the selected id is Visual.
        const Point3D extent = selectedId_ == VT_ObjectID::Visual ? Point3D(100.0f, 100.0f, 0.0f)
                                                                  : Point3D(1.77f, 0.0f, -1.0f);
        colourEditor_->SetValues({group, id}, point, item, extent);
        colourEditor_->SetVisible(true);
        if (modifierEditor_) modifierEditor_->SetVisible(false);
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
    }
}

void GuiStyle::OnGUIHelpValuesChanged(const std::vector<std::string>& path, const StyleArray<Vector3>& values,
                                      const StyleArray<float>& spreading) {
    // path must hold the group and then the id; a shorter path or null values are ignored.
    if (path.size() < 2 || !values) return;
    const std::string& group = path[0];
    const std::string& id = path[1];
    MyLog::Info("OnGUIHelpValuesChanged, updating: " + group + " -> " + id);
    try {
        const auto item = std::dynamic_pointer_cast<StyleDataItem<Vector3>>(FindItem(group, id));
        const auto point = FindPoint(group, id);
        if (!item || !point) return;
        auto& array = point->AsArray<Vector3>();
        MyLog::Info("OnGUIHelpValuesChanged, got " + std::to_string(values->size()) +
                    " values from GUIHelp, Connector needs " + std::to_string(point->GetCount()));
        // The item gets its own copy rather than the editor's array.
        item->SetValues(CopyOf(values));
        // Equal lengths mean one value per element, so spreading is dropped; otherwise it is kept
        // so CalcValuesLinear can stretch fewer values over the point's count, e.g. 3 stored
        // values for a point of 8 elements.
        if (static_cast<int32_t>(values->size()) == point->GetCount()) {
            MyLog::Info("Arraylengths match, no Spreading needed");
            item->SetDataSpreading(nullptr);
        } else {
            MyLog::Info("Arraylengths mismatch, using spreading");
            item->SetDataSpreading(CopyOf(spreading));
        }
        // The live array is recomputed from what the item now stores, so it follows the item's
        // values and spreading rather than the editor's raw input.
        array.SetValues(Common::HelperMath::CalcValuesLinear(point->GetCount(), item->GetValues(),
                                                             item->GetDataSpreading()));
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
    }
}

void GuiStyle::OnModifiersChanged(const std::vector<std::string>& path, const StyleDataItemPtr& item) {
    // The editor may still hold an item of another object, whose rows are gone.
    const auto visual = style_ ? style_->GetVisual(selectedId_) : nullptr;
    const auto group = visual && path.size() >= 2 ? visual->GetGroup(path[0]) : nullptr;
    // Membership is by pointer identity, so even an equal item from a replaced style is ignored.
    if (!group || std::find(group->GetItems().begin(), group->GetItems().end(), item) == group->GetItems().end()) {
        return;
    }
    ShowModifierCount(path[0], path[1], item->GetModifierCount());
}

// ---------------------------------------------------------------- delete and save

GUI* GuiStyle::Gui() const { return dynamic_cast<GUI*>(GetScene()); }

// Shows red text only when the scene is a GUI; otherwise nothing is shown.
void GuiStyle::ShowRed(const std::string& text) const {
    if (GUI* gui = Gui()) gui->ShowMessage(text, true, false);
}

// With two or more styles the GUI deletes; otherwise, or without a manager, the refusal grows with
// each click from 0, and deleteClicks_ returns to 0 only after a save that doesn't throw.
void GuiStyle::OnDelete() {
    StyleManager* manager = Data::Get().GetStyleManager();
    if (manager != nullptr && manager->GetStyles().size() >= 2) {
        if (GUI* gui = Gui()) gui->DeleteStyle();
        return;
    }
    const Message message = DeleteRefusal(deleteClicks_);
    if (GUI* gui = Gui()) gui->ShowMessage(message.text, message.red, !message.red);
    ++deleteClicks_;
}

void GuiStyle::OnSaveNew() {
    GUI* gui = Gui();
    StyleManager* manager = Data::Get().GetStyleManager();
    if (!style_ || !nameEdit_ || gui == nullptr || manager == nullptr) {
        ShowRed("no Style selected");
        return;
    }
    const std::string name = nameEdit_->GetText();
    if (name == style_->GetName()) {
        ShowRed("please change style name to save as new");
        return;
    }
    if (manager->GetStyle(name)) {
        ShowRed("please choose another name, style '" + name + "' already exist");
        return;
    }
    const StyleDataPtr style = style_;
    // The old name is kept so the rename can be undone if the check or the save throws.
    const std::string oldName = style->GetName();
    try {
        DataPackage::CheckStyleName(name);
        style->SetName(name);
        gui->SaveNewStyle(style);
    } catch (const std::exception& e) {
        // Only a style that reached the list keeps the new name.
        if (manager->GetStyle(name) != style) style->SetName(oldName);
        ShowRed(e.what());
        return;
    }
    // Reached only when neither the check nor the save threw.
    deleteClicks_ = 0;
}

// Unlike Save New, the current name may be kept and no existence check is made here;
// GUI::SaveOverStyle receives the typed name.
void GuiStyle::OnSaveOver() {
    GUI* gui = Gui();
    if (!style_ || !nameEdit_ || gui == nullptr) {
        ShowRed("no Style selected");
        return;
    }
    const std::string name = nameEdit_->GetText();
    const StyleDataPtr style = style_;
    const std::string oldName = style->GetName();
    try {
        DataPackage::CheckStyleName(name);
        gui->SaveOverStyle(style, name);
    } catch (const std::exception& e) {
        StyleManager* manager = Data::Get().GetStyleManager();
        // The style keeps its name only when the manager lists this same object under it;
        // otherwise, or without a manager, the old name returns.
        if (!manager || manager->GetStyle(style->GetName()) != style) style->SetName(oldName);
        ShowRed(e.what());
        return;
    }
    deleteClicks_ = 0;
}

}  // namespace Vistrel
