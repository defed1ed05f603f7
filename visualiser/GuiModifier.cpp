/*
 * An editing panel for the list of modifiers attached to one style data item, with buttons to step
 * through, add and delete modifiers and open a monitor, and fields for mode, band range, value,
 * trigger, raster and random range. The constructor builds the frame and wires each field's change
 * event. SetValues then loads the item's modifier pointers into a local list, and
 * SetCurrentModifier fills the fields from the selected entry. Field edits parse the text and
 * write straight into the selected modifier object; invalid text is ignored. Adding or deleting
 * rebuilds the item's list through WriteBack, calls the registered callback and keeps the item's
 * registration in the global StyleModifier in step.
 */
#include "visualiser/GuiModifier.h"

#include <cmath>
#include <utility>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "Common/Rect.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Video/Font.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/Group.h"
#include "GameEngine2D/Widgets/Label.h"
#include "GameEngine2D/Widgets/NumberEdit.h"
#include "GameEngine2D/Widgets/NumbersEdit.h"
#include "GameEngine2D/Widgets/TextEdit.h"
#include "visualiser/Data.h"
#include "visualiser/Data/StyleModifier.h"
#include "visualiser/GUI.h"
#include "visualiser/GuiStyle.h"

namespace Vistrel {

using Common::MyLog;
using Common::Point3D;
using Common::Rect;
using Common::Vector3;
using GameEngine2D::Group;

namespace {

// Throws when the cast gives null, so a control looked up under a name of the wrong type stops
// construction instead of leaving a null member.
template <class T>
std::shared_ptr<T> Take(Group& group, const std::string& name) {
    auto control = std::dynamic_pointer_cast<T>(group.GetControl(name));
    if (!control) throw Common::Error("GuiModifier: control " + name + " has the wrong kind");
    return control;
}

// Gives nothing unless GuiStyle::ReadNumbers accepts exactly three numbers within the range.
std::optional<Vector3> ReadVector(const GameEngine2D::NumbersEdit& field, GameEngine2D::NumberRange range) {
    const auto values = GuiStyle::ReadNumbers(field.GetText(), 3, range);
    if (!values) return std::nullopt;
    return Vector3((*values)[0], (*values)[1], (*values)[2]);
}

std::vector<float> ToValues(const Vector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

GuiModifier::GuiModifier(const Point3D& position, GameEngine2D::Scene* scene, std::shared_ptr<GameEngine2D::Font> font,
                         float lineHeight, GameEngine2D::WidgetNodeFactory createNode)
    : EmptyNode(NodeName, position, Point3D(Width, Height, 0.0f)), lineHeight_(lineHeight) {
    // The frame covers the node's whole Width x Height. It must exist before BuildControls, which
    // places every control in the frame's main group.
    frameModifier_ = std::make_shared<GameEngine2D::Frame>(
        "frameModifier", Rect(Point3D(0.0f, 0.0f, 0.0f), Point3D(Width, Height, 0.0f)), scene, std::move(font),
        std::move(createNode));
    AddChild(frameModifier_, true);
    BuildControls();
}

GuiModifier::~GuiModifier() = default;

void GuiModifier::BuildControls() {
    Group& group = *frameModifier_->GetMainGroup();
    const float lh = lineHeight_;
    // Rows are one line height plus 6 pixels apart. With lh = 14, r = 20, so the rows sit at y =
    // 40, 60, 80 and 100, and the OK button sits at 147 - 14 = 133.
    const float r = lh + 6.0f;
    const auto at = [](float x, float y) { return Point3D(x, y, 0.0f); };
    const auto rect = [lh](float x, float y, float w) { return Rect(Point3D(x, y, 0.0f), Point3D(w, lh, 0.0f)); };
    const auto info = [&group](const std::string& name, const std::string& text) {
        group.GetControl(name)->SetInfoText(text);
    };

    group.AddButton("<", at(3, 3), [this] { SetCurrentModifier(current_ - 1); }, "btnNext");
    info("btnNext", "previous modifier");
    group.AddButton(">", at(23, 3), [this] { SetCurrentModifier(current_ + 1); }, "btnLast");
    info("btnLast", "next modifier");
    group.AddLabel("x von y", at(55, 3), "laModInfo", true);
    group.AddButton("+", at(160, 3), [this] { OnAdd(); }, "btnNewModID");
    group.AddButton("--", at(180, 3), [this] { OnDelete(); }, "btnDelModID");
    group.AddButton("monitor", at(220, 3), [this] { OnMonitor(); }, "btnMonitor");

    float y = 2.0f * r;
    group.AddLabel("mode", at(3, y), "laMode", true);
    group.AddNumberEdit("neMode", rect(60, y, 34), "1");
    info("neMode", "0-3: avgRaw;maxRaw;avgMem;maxMem");
    group.AddLabel("Spectrum", at(130, y), "laFromSpec", true);
    group.AddNumberEdit("neFromSpec", rect(200, y, 34), "1");
    info("neFromSpec", "from SpecID");
    group.AddLabel("to", at(240, y), "laToSpec", true);
    group.AddNumberEdit("neToSpec", rect(260, y, 34), "1");
    info("neToSpec", "to SpecID");

    y = 3.0f * r;
    group.AddLabel("value", at(3, y), "laValue", true);
    group.AddNumbersEdit("neValue", rect(60, y, 140), 3, ValueRange, {0.0f, 0.0f, 0.0f});
    info("neValue", "Value");

    y = 4.0f * r;
    group.AddLabel("raster", at(3, y), "laRaster", true);
    group.AddNumberEdit("neRaster", rect(60, y, 60), "0.00");
    info("neRaster", "rasterize modifier");
    group.AddLabel("trigger", at(130, y), "laTrigger", true);
    group.AddNumberEdit("neTrigger", rect(200, y, 60), "0.00");
    info("neTrigger", "Trigger Delta");

    y = 5.0f * r;
    group.AddLabel("rnd", at(3, y), "laRndFrom", true);
    group.AddNumbersEdit("neRndFrom", rect(60, y, 100), 3, RandomRange, {0.0f, 0.0f, 0.0f});
    info("neRndFrom", "add Random rangeFrom");
    group.AddLabel("to", at(175, y), "laRndTo", true);
    group.AddNumbersEdit("neRndTo", rect(200, y, 100), 3, RandomRange, {0.0f, 0.0f, 0.0f});
    info("neRndTo", "add Random rangeTo");

    group.AddButton("OK", at(274, 147.0f - lh), [this] { SetVisible(false); }, "btnOK");
    frameModifier_->ShowInfo(at(3, 147.0f - lh));

    // Every handler below goes through these members, so each name here must match the one used
    // when its control was added.
    infoLabel_ = Take<GameEngine2D::Label>(group, "laModInfo");
    modeEdit_ = Take<GameEngine2D::NumberEdit>(group, "neMode");
    bandFromEdit_ = Take<GameEngine2D::NumberEdit>(group, "neFromSpec");
    bandToEdit_ = Take<GameEngine2D::NumberEdit>(group, "neToSpec");
    valueEdit_ = Take<GameEngine2D::NumbersEdit>(group, "neValue");
    randomFromEdit_ = Take<GameEngine2D::NumbersEdit>(group, "neRndFrom");
    randomToEdit_ = Take<GameEngine2D::NumbersEdit>(group, "neRndTo");
    triggerEdit_ = Take<GameEngine2D::NumberEdit>(group, "neTrigger");
    rasterEdit_ = Take<GameEngine2D::NumberEdit>(group, "neRaster");

    using GameEngine2D::TextEdit;
    // Edit handlers only change the selected modifier object. They call neither WriteBack nor the
    // callback.
    modeEdit_->OnChanged().Add(this, "mode", [this](TextEdit*) { OnModeChanged(); });
    bandFromEdit_->OnChanged().Add(this, "from", [this](TextEdit*) { OnBandFromChanged(); });
    bandToEdit_->OnChanged().Add(this, "to", [this](TextEdit*) { OnBandToChanged(); });
    valueEdit_->OnChanged().Add(this, "value", [this](TextEdit*) { OnValueChanged(); });
    triggerEdit_->OnChanged().Add(this, "trigger", [this](TextEdit*) { OnTriggerChanged(); });
    rasterEdit_->OnChanged().Add(this, "raster", [this](TextEdit*) { OnRasterChanged(); });
    randomFromEdit_->OnChanged().Add(this, "rndFrom", [this](TextEdit*) { OnRandomFromChanged(); });
    randomToEdit_->OnChanged().Add(this, "rndTo", [this](TextEdit*) { OnRandomToChanged(); });
}

void GuiModifier::SetVisible(bool value) {
    EmptyNode::SetVisible(value);
    frameModifier_->SetVisible(value);
}

// Rejects text that is not a number, has a fraction or lies outside min..max. For example, "2.5"
// fails because its truncation, 2, differs from the value.
std::optional<int32_t> GuiModifier::ReadWhole(std::string_view text, int32_t min, int32_t max) {
    const auto value = GUI::ReadNumber(text);
    if (!value || *value != std::trunc(*value)) return std::nullopt;
    if (*value < static_cast<float>(min) || *value > static_cast<float>(max)) return std::nullopt;
    return static_cast<int32_t>(*value);
}

// The local list holds the same modifier pointers as the item, so field edits reach the item's
// modifiers directly. A null item, or one without a modifier list, leaves the list empty and the
// selection at -1.
void GuiModifier::SetValues(const std::vector<std::string>& path, StyleConnectDataPtr connectData,
                            StyleDataItemPtr item) {
    MyLog::Info("GuiModifier.SetValues");
    modifiers_.clear();
    path_ = path;
    item_ = std::move(item);
    connectData_ = std::move(connectData);
    if (item_ && item_->GetModifiers()) {
        for (const auto& modifier : *item_->GetModifiers()) modifiers_.push_back(modifier);
    }
    SetCurrentModifier(0);
    MyLog::Info("GuiModifier.SetValues end");
}

void GuiModifier::SetOnModifiersChanged(ModifiersChanged callback) { onModifiersChanged_ = std::move(callback); }

void GuiModifier::SetCurrentModifier(int32_t index) {
    const auto count = static_cast<int32_t>(modifiers_.size());
    // The lower bound is applied first, so on an empty list index becomes 0 and then count - 1 =
    // -1. The counter then reads "0 / 0".
    if (index < 0) index = 0;
    if (index > count - 1) index = count - 1;
    MyLog::Info("SetCurrentModifier " + std::to_string(index) + " modifier.size= " + std::to_string(count));
    current_ = index;
    infoLabel_->GetTextNode()->SetText(std::to_string(index + 1) + " / " + std::to_string(count));

    const StyleDataModifier* modifier = Current();
    // With nothing selected, every field shows -1.
    if (modifier == nullptr) {
        modeEdit_->SetInt(-1, false);
        bandFromEdit_->SetInt(-1, false);
        bandToEdit_->SetInt(-1, false);
        valueEdit_->SetValues({-1.0f, -1.0f, -1.0f}, false);
        randomFromEdit_->SetValues({-1.0f, -1.0f, -1.0f}, false);
        randomToEdit_->SetValues({-1.0f, -1.0f, -1.0f}, false);
        triggerEdit_->SetFloat(-1.0f, false);
        rasterEdit_->SetFloat(-1.0f, false);
        return;
    }
    modeEdit_->SetInt(static_cast<int32_t>(modifier->GetMode()), false);
    bandFromEdit_->SetInt(modifier->GetBandFrom(), false);
    bandToEdit_->SetInt(modifier->GetBandTo(), false);
    valueEdit_->SetValues(ToValues(modifier->GetFactor()), false);
    triggerEdit_->SetFloat(modifier->GetThreshold(), false);
    rasterEdit_->SetFloat(modifier->GetStep(), false);
    randomFromEdit_->SetValues(ToValues(modifier->GetRandomFrom()), false);
    randomToEdit_->SetValues(ToValues(modifier->GetRandomTo()), false);
}

// Gives null for an out-of-range selection, or when the stored modifier is not a
// StyleDataModifier.
StyleDataModifier* GuiModifier::Current() const {
    if (current_ < 0 || current_ >= static_cast<int32_t>(modifiers_.size())) return nullptr;
    return dynamic_cast<StyleDataModifier*>(modifiers_[static_cast<size_t>(current_)].get());
}

// Hands the item a new vector that holds the same modifier pointers, then reports the path and the
// item to whoever is registered.
void GuiModifier::WriteBack() {
    item_->SetModifiers(std::make_shared<std::vector<StyleDataModifierPtr>>(modifiers_));
    if (onModifiersChanged_) onModifiersChanged_(path_, item_);
}

// Only items of type_vector3 can take modifiers; any other data type throws. The new modifier
// starts at avgRaw, bands 1 to NewBandTo, with zero vectors. It is selected, written back, and
// then registered with the engine unless the item is already there, so adding a second modifier
// does not register the item twice.
void GuiModifier::OnAdd() {
    if (!item_) return;
    if (item_->GetDataType() != Style_DataType::type_vector3) {
        throw Common::Error("modifier.DataType (" + ToString(item_->GetDataType()) + ") is not support");
    }
    modifiers_.push_back(std::make_shared<StyleDataModifier>(Style_DataType::type_vector3, Modifier_Mode::avgRaw, 1,
                                                             NewBandTo, 0.0f, 0.0f, Vector3(0, 0, 0),
                                                             Vector3(0, 0, 0), Vector3(0, 0, 0)));
    SetCurrentModifier(static_cast<int32_t>(modifiers_.size()) - 1);
    WriteBack();
    StyleModifier& engine = Data::Get().GetStyleModifier();
    if (!engine.IsInModifier(connectData_, item_)) engine.AddModifier(connectData_, item_);
}

// After erasing, re-selecting the same index clamps to the new last entry. For example, deleting
// entry 2 of 3 leaves 2 entries with entry 1 selected. When the list becomes empty, the item is
// also removed from the engine.
void GuiModifier::OnDelete() {
    if (!item_ || modifiers_.empty() || current_ < 0) return;
    modifiers_.erase(modifiers_.begin() + current_);
    SetCurrentModifier(current_);
    WriteBack();
    MyLog::Info("this.modifier.size: " + std::to_string(modifiers_.size()));
    if (modifiers_.empty()) Data::Get().GetStyleModifier().RemoveModifier(connectData_, item_);
}

// Only opens a monitor when the frame's scene is the GUI.
void GuiModifier::OnMonitor() {
    if (current_ < 0 || current_ >= static_cast<int32_t>(modifiers_.size())) return;
    if (auto* gui = dynamic_cast<GUI*>(frameModifier_->GetScene())) {
        gui->ShowModifierMonitor(modifiers_[static_cast<size_t>(current_)]);
    }
}

void GuiModifier::OnModeChanged() {
    StyleDataModifier* modifier = Current();
    if (!modifier) return;
    // A mode outside ModeMin..ModeMax, or one that is not whole, leaves the current mode
    // unchanged.
    if (const auto v = ReadWhole(modeEdit_->GetText(), ModeMin, ModeMax)) {
        modifier->SetMode(static_cast<Modifier_Mode>(*v));
    }
}

void GuiModifier::OnBandFromChanged() {
    StyleDataModifier* modifier = Current();
    if (!modifier) return;
    // The two band bounds are checked separately against BandMin..BandMax; nothing here enforces
    // their order.
    if (const auto v = ReadWhole(bandFromEdit_->GetText(), BandMin, BandMax)) modifier->SetBandFrom(*v);
}

void GuiModifier::OnBandToChanged() {
    StyleDataModifier* modifier = Current();
    if (!modifier) return;
    if (const auto v = ReadWhole(bandToEdit_->GetText(), BandMin, BandMax)) modifier->SetBandTo(*v);
}

void GuiModifier::OnValueChanged() {
    StyleDataModifier* modifier = Current();
    if (!modifier) return;
    if (const auto v = ReadVector(*valueEdit_, ValueRange)) modifier->SetFactor(*v);
}

void GuiModifier::OnTriggerChanged() {
    StyleDataModifier* modifier = Current();
    if (!modifier) return;
    // The trigger and raster fields accept any number GUI::ReadNumber reads, with no range check.
    if (const auto v = GUI::ReadNumber(triggerEdit_->GetText())) modifier->SetThreshold(*v);
}

void GuiModifier::OnRasterChanged() {
    StyleDataModifier* modifier = Current();
    if (!modifier) return;
    if (const auto v = GUI::ReadNumber(rasterEdit_->GetText())) modifier->SetStep(*v);
}

void GuiModifier::OnRandomFromChanged() {
    StyleDataModifier* modifier = Current();
    if (!modifier) return;
    // Both random bounds use RandomRange, and a partial or out-of-range triple keeps the stored
    // vector.
    if (const auto v = ReadVector(*randomFromEdit_, RandomRange)) modifier->SetRandomFrom(*v);
}

void GuiModifier::OnRandomToChanged() {
    StyleDataModifier* modifier = Current();
    if (!modifier) return;
    if (const auto v = ReadVector(*randomToEdit_, RandomRange)) modifier->SetRandomTo(*v);
}

}  // namespace Vistrel
