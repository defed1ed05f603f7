/*
 * Edits one Vector3 array of a style item, one entry at a time, inside three frames. The array
 * frame (entry number, count, add, delete, resize, spreading, OK) is shown with the node, and the
 * connect point's IsColor flag decides whether the colour frame or the position frame is shown
 * next to it. SetValues loads the item into entries_. Each handler then changes entries_ and calls
 * SetValuesToStyle, which hands the values and spreading positions to the registered callback and,
 * in position mode, redraws the dot picture. The number in the entry field is the shared cursor:
 * CurrentEntry, the arrow buttons and the add and delete buttons all read it, so every handler
 * that changes entries_ also rewrites that field.
 */
#include "visualiser/GuiStyleColor.h"

#include <cmath>
#include <exception>
#include <optional>
#include <utility>

#include "Common/Color.h"
#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "Common/Rect.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Scene/SimpleFormNode.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Video/Data/SingleVertices.h"
#include "GameEngine2D/Video/Font.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/Group.h"
#include "GameEngine2D/Widgets/Label.h"
#include "GameEngine2D/Widgets/NumberEdit.h"
#include "GameEngine2D/Widgets/NumbersEdit.h"
#include "GameEngine2D/Widgets/TextEdit.h"
#include "GameEngine2D/Widgets/ValueBar.h"
#include "visualiser/Data.h"
#include "visualiser/GUI.h"
#include "visualiser/GuiStyleColorHelp.h"

namespace Vistrel {

using Common::Color;
using Common::MyLog;
using Common::Point3D;
using Common::Rect;
using Common::Vector3;
using GameEngine2D::Group;
using GameEngine2D::NumberRange;
namespace Math = GuiStyleColorMath;

namespace {

// Limits for the position field and for the two generator fields: both allow -900 to 900.
constexpr NumberRange PositionRange{-900.0f, 900.0f, 3};
constexpr NumberRange GeneratorRange{-900.0f, 900.0f, 0};
// The preview starts half-transparent grey and gets its real colour from the first ShowEntry in
// colour mode.
const Color PreviewStart(128, 128, 128, 128);
const Color InfoGrey(200, 200, 200, 240);

// Short builders for layout points and rectangles; z is 0 and a rectangle's size is passed as a
// point.
Point3D P(float x, float y) { return Point3D(x, y, 0.0f); }
Rect R(float x, float y, float w, float h) { return Rect(P(x, y), P(w, h)); }

// A whole number of a field; none for an unreadable or fractional text.
std::optional<int32_t> ReadWhole(const GameEngine2D::TextEdit& field) {
    // GUI::ReadNumber gives none for unreadable text, and the trunc test rejects fractions: "2.0"
    // gives 2, "2.5" gives none. ToIntSaturated keeps very large values inside int32_t.
    const auto value = GUI::ReadNumber(field.GetText());
    if (!value || *value != std::trunc(*value)) return std::nullopt;
    return Common::Helper::ToIntSaturated(*value);
}

// The numbers of a field; none while it is incomplete or unreadable.
std::optional<std::vector<float>> ReadNumbers(const GameEngine2D::NumbersEdit& field) {
    // GetValues throws while the field is incomplete or unreadable. The throw is only logged as a
    // warning, so half-typed input ends the handler quietly.
    try {
        return field.GetValues();
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        return std::nullopt;
    }
}

// Used only for the log lines in SetValuesToStyle, as three numbers with three decimals each,
// joined by ";".
std::string VectorText(const Vector3& v) {
    return Common::Helper::FloatToString(v.x, 3) + ";" + Common::Helper::FloatToString(v.y, 3) + ";" +
           Common::Helper::FloatToString(v.z, 3);
}

// Throws Common::Error when the name is missing or the control has another type. A wrong name in
// the Build methods therefore stops construction instead of leaving a null member.
template <class T>
std::shared_ptr<T> Get(const std::shared_ptr<GameEngine2D::Frame>& frame, const std::string& name) {
    auto control = std::dynamic_pointer_cast<T>(frame->GetMainGroup()->GetControl(name));
    if (!control) throw Common::Error("control missing: " + name);
    return control;
}

}  // namespace

// The name parameter is ignored. modeY puts the colour and position frames below the two array
// rows, which sit at y 3 and lh + 6: with lh 16, modeY is 44. Both frames share one rectangle, and
// SetVisible shows only one of them.
GuiStyleColor::GuiStyleColor(const std::string&, const Point3D& position, GameEngine2D::Scene* scene,
                             std::shared_ptr<GameEngine2D::Font> font, float lineHeight,
                             GameEngine2D::WidgetNodeFactory createNode, std::shared_ptr<GameEngine2D::Font> infoFont)
    : EmptyNode(NodeName, position, Point3D(Width, Height, 0.0f)), scene_(scene), lineHeight_(lineHeight) {
    const float lh = lineHeight;
    const float modeY = 2.0f * (lh + 6.0f);
    frameArray_ = std::make_shared<GameEngine2D::Frame>("frameArray", R(0.0f, 0.0f, Width, Height), scene, font,
                                                        createNode, infoFont);
    frameCol_ =
        std::make_shared<GameEngine2D::Frame>("frameCol", R(0.0f, modeY, 300.0f, 85.0f), scene, font, createNode, infoFont);
    framePos_ =
        std::make_shared<GameEngine2D::Frame>("framePos", R(0.0f, modeY, 300.0f, 85.0f), scene, font, createNode, infoFont);
    AddChild(frameArray_, true);
    AddChild(frameCol_, true);
    AddChild(framePos_, true);
    BuildFrameArray(lh);
    BuildFrameCol(lh);
    BuildFramePos(lh);

    // The dot picker sits at y 155, just below the 150-high editor.
    colourHelp_ = std::make_shared<GuiStyleColorHelp>(P(2.0f, 155.0f));
    colourHelp_->SetVisible(false);
    AddChild(colourHelp_, true);
    // Starts hidden. The caller calls SetValues and then shows the node.
    SetVisible(false);
}

// The two rows of the array frame, then the OK button near the bottom edge. Each control is looked
// up by name so the handlers can reach it directly.
void GuiStyleColor::BuildFrameArray(float lh) {
    Group& group = *frameArray_->GetMainGroup();
    group.AddButton("<", P(3.0f, 3.0f), [this] { OnPrevious(); }, "btnNext");
    group.AddButton(">", P(23.0f, 3.0f), [this] { OnNext(); }, "btnLast");
    group.AddNumberEdit("neArrayID", R(43.0f, 3.0f, 30.0f, lh), "1");
    group.AddLabel("von 10", P(75.0f, 3.0f), "laArrayMax", true);
    group.AddButton("+", P(160.0f, 3.0f), [this] { OnAddEntry(); }, "btnNewArrayID");
    group.AddButton("--", P(180.0f, 3.0f), [this] { OnDeleteEntry(); }, "btnDelArrayID");
    group.AddButton("resizeTo", P(220.0f, 3.0f), [this] { OnResize(); }, "btnResize");
    group.AddNumberEdit("neResize", R(280.0f, 3.0f, 20.0f, lh), "10");
    group.AddLabel("spreading", P(3.0f, lh + 6.0f), "laSpreading", true);
    group.AddNumberEdit("neSpreading", R(80.0f, lh + 6.0f, 40.0f, lh), "1.0");
    group.AddButton("OK", P(270.0f, 147.0f - lh), [this] { OnOk(); }, "btnOK");

    arrayIdEdit_ = Get<GameEngine2D::NumberEdit>(frameArray_, "neArrayID");
    // Three digits, so the entry field cannot hold more than 999.
    arrayIdEdit_->SetMaxLength(3);
    arrayMaxLabel_ = Get<GameEngine2D::Label>(frameArray_, "laArrayMax");
    resizeEdit_ = Get<GameEngine2D::NumberEdit>(frameArray_, "neResize");
    spreadingEdit_ = Get<GameEngine2D::NumberEdit>(frameArray_, "neSpreading");
    // Typing an entry number shows that entry, and typing a spreading value stores it in the
    // current entry.
    arrayIdEdit_->OnChanged().Add(this, "arrayId", [this](GameEngine2D::TextEdit* field) { OnArrayIdChanged(field); });
    spreadingEdit_->OnChanged().Add(this, "spreading", [this](GameEngine2D::TextEdit*) { OnSpreadingChanged(); });
}

void GuiStyleColor::BuildFrameCol(float lh) {
    // The bar height is half a line height as a whole number. With lh 16, b is 8, so the bars sit
    // at y 3, 14 and 25, and the factor row at 3 * 13 + 3 = 42.
    const float b = static_cast<float>(Common::Helper::ToIntSaturated(lh / 2.0f));
    Group& group = *frameCol_->GetMainGroup();
    // All three bars share one handler, which reads all three values again whenever any one of
    // them moves.
    const auto onBar = [this](GameEngine2D::ValueBar*, float) { OnBarChanged(); };
    group.AddValueBar("vb_Red", R(3.0f, 3.0f, 200.0f, b), 1.0f, onBar);
    group.AddValueBar("vb_Green", R(3.0f, b + 6.0f, 200.0f, b), 1.0f, onBar);
    group.AddValueBar("vb_Blue", R(3.0f, 2.0f * (b + 3.0f) + 3.0f, 200.0f, b), 1.0f, onBar);
    group.AddLabel("factor:", P(3.0f, 3.0f * (b + 5.0f) + 3.0f), "laColFactor", true);
    group.AddNumberEdit("neColorFaktor", R(54.0f, 3.0f * (b + 5.0f) + 3.0f, 50.0f, lh), "1.0");
    redBar_ = Get<GameEngine2D::ValueBar>(frameCol_, "vb_Red");
    greenBar_ = Get<GameEngine2D::ValueBar>(frameCol_, "vb_Green");
    blueBar_ = Get<GameEngine2D::ValueBar>(frameCol_, "vb_Blue");
    factorEdit_ = Get<GameEngine2D::NumberEdit>(frameCol_, "neColorFaktor");
    factorEdit_->OnChanged().Add(this, "factor", [this](GameEngine2D::TextEdit*) { OnFactorChanged(); });

    // The preview quad is 50 wide and as tall as three bars (24 for b 8), placed to the right of
    // the 200-wide bars.
    auto vertices = std::make_shared<GameEngine2D::SingleVertices>(4);
    const float w = 50.0f;
    const float h = 3.0f * b;
    vertices->SetColoredVertex(0, P(0.0f, 0.0f), PreviewStart);
    vertices->SetColoredVertex(1, P(0.0f, h), PreviewStart);
    vertices->SetColoredVertex(2, P(w, h), PreviewStart);
    vertices->SetColoredVertex(3, P(w, 0.0f), PreviewStart);
    // The quad is a child of the colour frame, so it is shown and hidden with the colour mode.
    colourRect_ = frameCol_->GetScene()->NodeFactory()->CreateSimpleFormNode(
        "colorRect", P(210.0f, 3.0f), GameEngine2D::BasicShapeType::Quads, std::move(vertices));
    frameCol_->AddChild(colourRect_, true);
}

void GuiStyleColor::BuildFramePos(float lh) {
    Group& group = *framePos_->GetMainGroup();
    group.AddLabel("Position", P(3.0f, 3.0f), "laPosition", true);
    group.AddNumbersEdit("nePosition", R(84.0f, 3.0f, 160.0f, lh), 3, PositionRange, {0.0f, 0.0f, 0.0f});
    // With lh 16, the generator rows fall at y 45 and 66. The grey info text at lh + 8 sits
    // between the position row and them.
    const float row2 = 2.0f * (lh + 5.0f) + 3.0f;
    const float row3 = 3.0f * (lh + 5.0f) + 3.0f;
    group.AddButton("Random All", P(3.0f, row2), [this] { OnRandomAll(); }, "btnRandomAllPos");
    group.AddNumbersEdit("neRandomData", R(84.0f, row2, 160.0f, lh), 2, GeneratorRange, {10.0f, 10.0f});
    group.AddButton("Circle", P(3.0f, row3), [this] { OnCircle(); }, "btnCircle");
    group.AddNumbersEdit("neCircleData", R(84.0f, row3, 160.0f, lh), 5, GeneratorRange,
                         {50.0f, 50.0f, 40.0f, 0.0f, 5.0f});
    positionEdit_ = Get<GameEngine2D::NumbersEdit>(framePos_, "nePosition");
    randomEdit_ = Get<GameEngine2D::NumbersEdit>(framePos_, "neRandomData");
    circleEdit_ = Get<GameEngine2D::NumbersEdit>(framePos_, "neCircleData");
    randomEdit_->SetInfoText("0-100: spanX;spanY");
    circleEdit_->SetInfoText("x;y;r;startAngle;deltaAngle");
    positionEdit_->OnChanged().Add(this, "position", [this](GameEngine2D::TextEdit*) { OnPositionChanged(); });

    // The text starts as a single space.
    positionInfo_ = framePos_->GetScene()->NodeFactory()->CreateTextNode("positionInfo", P(3.0f, lh + 8.0f),
                                                                          framePos_->GetFont(), " ");
    positionInfo_->SetColor(InfoGrey);
    framePos_->AddChild(positionInfo_, true);
    // The y is measured inside framePos, which itself starts at modeY = 2 * (lh + 6). The info
    // line therefore lands at 147 - lh in the editor, on the row of the OK button.
    framePos_->ShowInfo(P(3.0f, 147.0f - lh - 2.0f * (lh + 6.0f)));
}

// ---------------------------------------------------------------- interface

void GuiStyleColor::SetOnValuesChanged(ValuesChanged callback) { onValuesChanged_ = std::move(callback); }

// Only the frame matching isColour_ is shown, so a hidden node leaves no input area active in
// either mode frame.
void GuiStyleColor::SetVisible(bool value) {
    EmptyNode::SetVisible(value);
    // Frames register their input areas only while shown.
    frameArray_->SetVisible(value);
    frameCol_->SetVisible(value && isColour_);
    framePos_->SetVisible(value && !isColour_);
}

// Both checks throw before any member changes, so a refused call leaves the previous item in
// place.
void GuiStyleColor::SetValues(const std::vector<std::string>& path, StyleConnectDataPtr connectData,
                              StyleDataItemPtr item, const Point3D& extent) {
    MyLog::Info("GuiStyleColor.SetValues");
    if (!connectData) throw Common::IllegalArgument("connectData is null");
    auto vectorItem = std::dynamic_pointer_cast<StyleDataItem<Vector3>>(item);
    if (!vectorItem) throw Common::IllegalArgument("item holds no Vector3 values");
    path_ = path;
    connectData_ = std::move(connectData);
    item_ = std::move(item);
    extent_ = extent;

    // Switches the mode frames only if the node is already shown. The picker's flag is set either
    // way and follows the mode.
    isColour_ = connectData_->IsColor();
    const bool shown = IsVisible();
    frameCol_->SetVisible(shown && isColour_);
    framePos_->SetVisible(shown && !isColour_);
    colourHelp_->SetVisible(!isColour_);

    const auto& values = vectorItem->GetValues();
    const auto& spread = item_->GetDataSpreading();
    // The spreading array is optional and is passed as null when the item has none.
    entries_ = Math::LoadEntries(*values, spread ? spread.get() : nullptr, isColour_);

    // SelectDot(-1) clears the picker's selection first. Without it, the SelectDot(0) inside
    // ShowEntry would be skipped when entry 0 was already selected for an earlier item, and the
    // marker would not move to the new data.
    if (!isColour_) {
        colourHelp_->SetEditor(this);
        colourHelp_->SelectDot(-1);
        UpdateHelperPicture();
    }
    // Each load starts at entry 1. ShowEntry(0) uses at(), so an empty entry list throws
    // std::out_of_range here.
    arrayIdEdit_->SetInt(1, false);
    ShowCount();
    ShowEntry(0);
}

int32_t GuiStyleColor::GetCurrentIndex() const {
    // The field counts from 1 and the index from 0: "3" gives 2, and "abc" or "2.5" gives -1.
    const auto number = ReadWhole(*arrayIdEdit_);
    return number ? *number - 1 : -1;
}

void GuiStyleColor::SelectIndex(int number) {
    // Unlike the other SetInt calls in this file, this one is not followed by a ShowEntry.
    const int32_t n = Math::ClampNumber(number, static_cast<int32_t>(entries_.size()));
    arrayIdEdit_->SetInt(n, true);
    // The picker counts from 0, so it gets n - 1.
    if (!isColour_) colourHelp_->SelectDot(n - 1);
}

// Does nothing while the entry field is out of range. updateField is false when the change came
// from the position field itself, so the text being typed is not rewritten.
void GuiStyleColor::SetCurrentVector(const Vector3& value, bool updateField) {
    VecData* entry = CurrentEntry();
    if (entry == nullptr) return;
    entry->vec = value;
    if (updateField) positionEdit_->SetValues({value.x, value.y, value.z}, false);
    SetValuesToStyle();
}

// ---------------------------------------------------------------- showing and sending

VecData* GuiStyleColor::CurrentEntry() {
    // Null when the field is unreadable or outside the entries; for example "11" with 10 entries.
    // Every editing handler stops on null.
    const int32_t k = GetCurrentIndex();
    if (k < 0 || k >= static_cast<int32_t>(entries_.size())) return nullptr;
    return &entries_[static_cast<size_t>(k)];
}

void GuiStyleColor::ShowCount() {
    // Replaces the constructor's placeholder text with the real count, for example "/ 10".
    arrayMaxLabel_->GetTextNode()->SetText("/ " + std::to_string(entries_.size()));
}

// Fills the controls of the current mode from one entry. The spreading field is set in both modes.
void GuiStyleColor::ShowEntry(int32_t index) {
    const VecData& entry = entries_.at(static_cast<size_t>(index));
    if (isColour_) {
        redBar_->SetValue(entry.vec.x, false);
        greenBar_->SetValue(entry.vec.y, false);
        blueBar_->SetValue(entry.vec.z, false);
        factorEdit_->SetFloat(entry.factor, false);
        const Color colour(Math::ColourByte(entry.vec.x), Math::ColourByte(entry.vec.y), Math::ColourByte(entry.vec.z),
                           255);
        // Only the colour of the four vertices changes; their positions are read back and kept.
        // The alpha is 255, unlike the grey start colour.
        auto& vertices = static_cast<GameEngine2D::SingleVertices&>(*colourRect_->Vertices());
        for (int i = 0; i < 4; ++i) {
            vertices.SetColoredVertex(i, vertices.GetVertex(i)->GetPosition(), colour);
        }
    } else {
        positionEdit_->SetValues({entry.vec.x, entry.vec.y, entry.vec.z}, false);
        // Moves the picker's marker to this entry. SelectDot's equality test stops the SelectIndex
        // call it makes back into this editor from starting the loop again.
        colourHelp_->SelectDot(index);
    }
    spreadingEdit_->SetFloat(entry.position, false);
}

// Called after every edit. It logs every value, then passes the values and spreading positions to
// the callback, if one is registered.
void GuiStyleColor::SetValuesToStyle() {
    MyLog::Info("SetValuesToStyle");
    const auto values = Math::ValuesOf(entries_);
    for (size_t i = 0; i < values.size(); ++i) {
        MyLog::Info("this.vecData[" + std::to_string(i) + "].vec3: " + VectorText(values[i]));
    }
    if (onValuesChanged_) onValuesChanged_(path_, values, Math::PositionsOf(entries_));
    // In position mode the picture is redrawn so the dots follow the edit.
    if (!isColour_) UpdateHelperPicture();
    MyLog::Info("SetValuesToStyle end");
}

void GuiStyleColor::UpdateHelperPicture() {
    // The picture gets the raw vectors, not the result of Math::ValuesOf.
    std::vector<Vector3> values;
    values.reserve(entries_.size());
    for (const VecData& e : entries_) values.push_back(e.vec);
    // path_[1] is the item name. It is empty when the path has fewer than two parts.
    colourHelp_->UpdatePic(values, path_.size() > 1 ? path_[1] : std::string());
}

// The message line is used only when the scene is a GUI. Otherwise the error is only logged.
void GuiStyleColor::ShowError(const std::string& text) {
    MyLog::Warning(text);
    if (auto* gui = dynamic_cast<GUI*>(scene_)) gui->ShowMessage(text, true, false);
}

// ---------------------------------------------------------------- handlers

void GuiStyleColor::OnPrevious() { SelectIndex(GetCurrentIndex()); }

// The index is one below the shown number, so passing it back as a number steps back one, and
// index + 2 steps forward one. With "3" shown, "<" selects 2 and ">" selects 4. SelectIndex clamps
// the ends.
void GuiStyleColor::OnNext() { SelectIndex(GetCurrentIndex() + 2); }

void GuiStyleColor::OnArrayIdChanged(GameEngine2D::TextEdit* field) {
    MyLog::Info("OnArrayIdChanged");
    const auto n = ReadWhole(*field);
    // Only numbers from 1 to the count show an entry. With 10 entries, "0", "11" or "2.5" leave
    // the display as it was.
    if (n && *n > 0 && *n <= static_cast<int32_t>(entries_.size())) ShowEntry(*n - 1);
    MyLog::Info("OnArrayIdChanged end");
}

void GuiStyleColor::OnBarChanged() {
    VecData* entry = CurrentEntry();
    if (entry == nullptr) return;
    const float r = redBar_->GetValue();
    const float g = greenBar_->GetValue();
    const float b = blueBar_->GetValue();
    // The preview shows the raw bar values, while the entry stores the QuantiseColour result.
    const Color colour(Math::ColourByte(r), Math::ColourByte(g), Math::ColourByte(b), 255);
    auto& vertices = static_cast<GameEngine2D::SingleVertices&>(*colourRect_->Vertices());
    for (int i = 0; i < 4; ++i) vertices.SetColoredVertex(i, vertices.GetVertex(i)->GetPosition(), colour);
    entry->vec = Math::QuantiseColour(r, g, b);
    SetValuesToStyle();
}

void GuiStyleColor::OnFactorChanged() {
    VecData* entry = CurrentEntry();
    // The text is read before the null test. Either failing drops the change, so an unreadable
    // factor is ignored until it can be read.
    const auto value = GUI::ReadNumber(factorEdit_->GetText());
    if (entry == nullptr || !value) return;
    entry->factor = *value;
    SetValuesToStyle();
}

void GuiStyleColor::OnSpreadingChanged() {
    VecData* entry = CurrentEntry();
    const auto value = GUI::ReadNumber(spreadingEdit_->GetText());
    if (entry == nullptr || !value) return;
    entry->position = *value;
    SetValuesToStyle();
}

void GuiStyleColor::OnPositionChanged() {
    const auto values = ReadNumbers(*positionEdit_);
    // Waits until all three numbers can be read. false keeps SetCurrentVector from rewriting the
    // field while it is being typed in.
    if (!values || values->size() != 3) return;
    SetCurrentVector(Vector3((*values)[0], (*values)[1], (*values)[2]), false);
}

void GuiStyleColor::OnAddEntry() {
    // Needs a valid current entry. InsertCopy returns the index of the entry to show, which the
    // field displays plus one.
    const int32_t k = GetCurrentIndex();
    if (k < 0 || k >= static_cast<int32_t>(entries_.size())) return;
    const int32_t shown = Math::InsertCopy(entries_, k);
    arrayIdEdit_->SetInt(shown + 1, false);
    ShowCount();
    ShowEntry(shown);
    SetValuesToStyle();
}

void GuiStyleColor::OnDeleteEntry() {
    // None from DeleteEntry means nothing was removed, and nothing changes.
    const auto shown = Math::DeleteEntry(entries_, GetCurrentIndex());
    if (!shown) return;
    arrayIdEdit_->SetInt(*shown + 1, false);
    ShowCount();
    ShowEntry(*shown);
    SetValuesToStyle();
}

void GuiStyleColor::OnResize() {
    // An unreadable or fractional size becomes -1, so the error then reports "-1".
    const int32_t n = ReadWhole(*resizeEdit_).value_or(-1);
    if (!Math::IsValidSize(n)) {
        ShowError("incorrect Size value: " + std::to_string(n));
        return;
    }
    // Replaces all entries, dropping every edit, and goes back to entry 1.
    entries_ = Math::Resized(n);
    arrayIdEdit_->SetInt(1, false);
    ShowCount();
    ShowEntry(0);
    SetValuesToStyle();
}

// After a generator has rewritten every entry, only the field of the current one needs updating.
// It is updated in colour mode too, where it is hidden.
void GuiStyleColor::RefreshPositionField() {
    if (const VecData* entry = CurrentEntry()) {
        positionEdit_->SetValues({entry->vec.x, entry->vec.y, entry->vec.z}, false);
    }
}

void GuiStyleColor::OnRandomAll() {
    const auto spans = ReadNumbers(*randomEdit_);
    if (!spans) {
        ShowError("random data is null");
        return;
    }
    // A non-empty text from CheckRandomSpans means the spans are refused and that text is shown.
    const std::string problem = Math::CheckRandomSpans(*spans);
    if (!problem.empty()) {
        ShowError(problem);
        return;
    }
    // The spans are turned into whole numbers before use. Each entry then gets its own position,
    // drawn from the shared random source of Data within the extent given to SetValues.
    const int32_t sx = Common::Helper::ToIntSaturated((*spans)[0]);
    const int32_t sy = Common::Helper::ToIntSaturated((*spans)[1]);
    const auto draw = [] { return Data::Get().GetRandom(); };
    for (VecData& entry : entries_) entry.vec = Math::RandomPosition(extent_, sx, sy, draw);
    RefreshPositionField();
    SetValuesToStyle();
}

void GuiStyleColor::OnCircle() {
    const auto p = ReadNumbers(*circleEdit_);
    if (!p) {
        ShowError("circle data is null");
        return;
    }
    // Needs all five numbers: x, y, radius, start angle and angle step, as the info text lists
    // them.
    if (p->size() != 5) {
        ShowError("incorrect circle data length: " + std::to_string(p->size()));
        return;
    }
    // Each entry's position comes from the five numbers and its own index.
    for (size_t i = 0; i < entries_.size(); ++i) entries_[i].vec = Math::CirclePosition(*p, static_cast<int32_t>(i));
    RefreshPositionField();
    SetValuesToStyle();
}

// Sends once more and hides. Every edit has already been sent, so there is no separate commit
// step.
void GuiStyleColor::OnOk() {
    SetValuesToStyle();
    SetVisible(false);
}

}  // namespace Vistrel
