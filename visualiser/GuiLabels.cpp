/*
 * Edits the labels of a recording (text, picture and style-change labels) in a 310 by 200 frame
 * that the constructor builds and SetValues points at a DataLabels list. One label at a time is
 * current. SetCurrentLabel passes the index through GuiLabelsMath, shows only the rows of that
 * label's kind and fills the fields with the notify flag false. Each field's change handler writes
 * its value into the current label and ignores unreadable input. Buttons add presets, delete, snap
 * or set timing, and Refresh hands the whole list to the scene's ScreenLabels overlay. OnOk checks
 * the labels, derives the style labels' fade-out, saves the record session and hides the editor.
 */
#include "visualiser/GuiLabels.h"

#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "Common/Rect.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Widgets/Button.h"
#include "GameEngine2D/Widgets/ColorEdit.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/Group.h"
#include "GameEngine2D/Widgets/Label.h"
#include "GameEngine2D/Widgets/NumberEdit.h"
#include "GameEngine2D/Widgets/NumbersEdit.h"
#include "GameEngine2D/Widgets/TextEdit.h"
#include "GameEngine2D/Widgets/ValueBar.h"
#include "visualiser/Data.h"
#include "visualiser/Data/DataLabels.h"
#include "visualiser/Data/LabelBase.h"
#include "visualiser/Data/LabelPic.h"
#include "visualiser/Data/LabelStyle.h"
#include "visualiser/Data/LabelText.h"
#include "visualiser/Data/RecordSession.h"
#include "visualiser/Data/StyleManager.h"
#include "visualiser/GUI.h"
#include "visualiser/System/ScreenLabels.h"
#include "visualiser/Szene.h"

namespace Vistrel {

using Common::Point3D;
using Common::Rect;
using Common::Vector3;
using GameEngine2D::Group;
using GameEngine2D::NumberRange;
using Math = GuiLabelsMath;

namespace {

// Bounds of the three position numbers; the fade fields get FadeRange instead.
constexpr NumberRange PositionRange{-2000.0f, 2000.0f, 1};
constexpr NumberRange FadeRange{-900.0f, 900.0f, 2};

// Compared with Label_Type values cast to int in ShowRows; callers pass -1 when there is no label,
// which matches no kind.
int KindOf(const LabelBase& label) { return static_cast<int>(label.GetLabelType()); }

// Same x, y, z order that ReadVector reads back.
std::vector<float> ToValues(const Vector3& v) { return {v.x, v.y, v.z}; }

// Three numbers of a field, or none while the text is incomplete or unreadable.
std::optional<Vector3> ReadVector(const GameEngine2D::NumbersEdit& field) {
    try {
        const auto values = field.GetValues();
        // While a field holds only two numbers, for example as the third is being typed, the
        // result is none, so the label keeps its previous vector.
        if (!values || values->size() != 3) return std::nullopt;
        return Vector3((*values)[0], (*values)[1], (*values)[2]);
    } catch (const std::exception& e) {
        Common::MyLog::Warning(e.what());
        return std::nullopt;
    }
}

// Null when there is no current Data or it has no Szene; every caller then skips the overlay work.
ScreenLabels* Overlay() {
    Data* data = Data::Current();
    Szene* szene = data ? data->GetSzene() : nullptr;
    return szene ? szene->GetScreenLabels().get() : nullptr;
}

void SetControlVisible(const std::shared_ptr<GameEngine2D::Control>& control, bool visible) {
    // FindControl may return null for a name; such a control is passed over.
    if (!control) return;
    // A hidden field must not keep the keyboard for when it shows again.
    if (!visible) control->SetFocused(false);
    control->SetVisible(visible);
}

}  // namespace

GuiLabels::GuiLabels(GUI* gui, std::shared_ptr<GameEngine2D::Font> font, float lineHeight,
                     GameEngine2D::WidgetNodeFactory createNode, const Point3D& position)
    : EmptyNode(NodeName, position, std::nullopt), gui_(gui) {
    // Checked first because ShowError and OnOk call the GUI without further checks.
    if (!gui) throw Common::IllegalArgument("gui is null");
    frame_ = std::make_shared<GameEngine2D::Frame>(FrameName, Rect(Point3D(0, 0, 0), Point3D(310, 200, 0)), gui,
                                                   std::move(font), std::move(createNode));
    // The frame must exist before BuildControls, which places every control in the frame's main
    // group.
    AddChild(frame_, true);
    BuildControls(lineHeight);
}

GuiLabels::~GuiLabels() = default;

void GuiLabels::BuildControls(float lineHeight) {
    Group& group = *frame_->GetMainGroup();
    // Row k sits k line heights plus 6 px each down; with lineHeight 14, row(2) is 40 and row(5)
    // is 100.
    const auto row = [lineHeight](int k) { return static_cast<float>(k) * (lineHeight + 6.0f); };
    const auto at = [](float x, float y) { return Point3D(x, y, 0.0f); };
    const auto button = [&group](const std::string& name, const std::string& caption, Point3D pos,
                                 const std::string& info, std::function<void()> onClick) {
        group.AddButton(caption, pos, std::move(onClick), name);
        if (!info.empty()) group.GetControl(name)->SetInfoText(info);
    };
    // With lineHeight 14: 80 - 3 - 7 = 70, midway between the fade-in row (60) and the fade-out
    // row (80), so S and E sit beside both fields they set.
    const float fadeButtonY =
        row(4) - 3.0f - static_cast<float>(Common::Helper::ToIntSaturated(lineHeight / 2.0f));

    // The captions give the direction: "<" steps back and ">" steps forward, whatever the names
    // say.
    button("btnNext", "<", at(3, 3), "", [this] { Step(-1); });
    button("btnLast", ">", at(23, 3), "", [this] { Step(1); });
    // Placeholder text; SetCurrentLabel replaces it with Math::InfoText.
    group.AddLabel("x von y", at(55, 3), "laLabelInfo", true);
    button("btnDelLabel", "--", at(120, 3), "remove Label", [this] { DeleteLabel(); });
    button("btnNewText", "+Text", at(140, 3), "add Artist Info", [this] { AddPreset(Math::Preset::Text); });
    button("btnNewVistr", "+vtI", at(183, 3), "add Vistrel Info", [this] { AddPreset(Math::Preset::ProductLine); });
    button("btnNewPic", "+Pic", at(220, 3), "add a picture", [this] { AddPreset(Math::Preset::Picture); });
    button("btnNewStyle", "+Style", at(260, 3), "add a Style-Change", [this] { AddPreset(Math::Preset::Style); });

    group.AddLabel("position", at(3, row(2)), "laPos", true);
    group.AddNumbersEdit("nePosition", Rect(at(60, row(2)), Point3D(130, lineHeight, 0)), 3, PositionRange, {});
    group.GetControl("nePosition")->SetInfoText("Position");
    button("btnTop", "T", at(200, row(2)), "top", [this] { Snap(Math::SnapEdge::Top); });
    button("btnTB", "M", at(215, row(2)), "center", [this] { Snap(Math::SnapEdge::VerticalCentre); });
    button("btnBot", "B", at(232, row(2)), "bottom", [this] { Snap(Math::SnapEdge::Bottom); });
    button("btnLef", "L", at(260, row(2)), "left", [this] { Snap(Math::SnapEdge::Left); });
    button("btnLR", "M", at(275, row(2)), "middle", [this] { Snap(Math::SnapEdge::HorizontalCentre); });
    button("btnRig", "R", at(292, row(2)), "right", [this] { Snap(Math::SnapEdge::Right); });

    group.AddLabel("fadeIn", at(3, row(3)), "laFadeIn", true);
    group.AddNumbersEdit("neFadeIn", Rect(at(60, row(3)), Point3D(130, lineHeight, 0)), 3, FadeRange, {});
    // The info text labels the three numbers; the same triple is written back by ApplyTiming.
    group.GetControl("neFadeIn")->SetInfoText("startTime;fadeTime;n/A");
    group.AddLabel("fadeOut", at(3, row(4)), "laFadeOut", true);
    group.AddNumbersEdit("neFadeOut", Rect(at(60, row(4)), Point3D(130, lineHeight, 0)), 3, FadeRange, {});
    group.GetControl("neFadeOut")->SetInfoText("startTime;fadeTime;n/A");
    button("btnFStart", "S", at(200, fadeButtonY), "before song start", [this] { BeforeSongStart(); });
    button("btnFEnd", "E", at(216, fadeButtonY), "after song end", [this] { AfterSongEnd(); });

    group.AddLabel("text", at(3, row(5)), "laText", true);
    group.AddTextEdit("teText", Rect(at(60, row(5)), Point3D(200, lineHeight, 0)), "blub");
    group.GetControl("teText")->SetInfoText("Label text");
    group.AddLabel("font", at(3, row(6)), "laFont", true);
    group.AddTextEdit("teFont", Rect(at(60, row(6)), Point3D(100, lineHeight, 0)), "Vera.ttf");
    group.GetControl("teFont")->SetInfoText("ttf Fontfile");
    group.AddLabel("size", at(170, row(6)), "laFontsize", true);
    group.AddNumberEdit("neFontsize", Rect(at(200, row(6)), Point3D(60, lineHeight, 0)), "18");
    group.GetControl("neFontsize")->SetInfoText("Font size");
    // The colour edit reports through this callback rather than an OnChanged event, and is looked
    // up with frame_->FindChild further down.
    group.AddColorEdit("coColor", Rect(at(3, row(7)), Point3D(200, 24, 0)),
                       [this](const Vector3& colour) { OnColorChanged(colour); });
    // The picture and style rows share row 5 with the text row; ShowRows leaves at most one of
    // these sets visible, so they never show on top of each other.
    group.AddLabel("picture", at(3, row(5)), "laPicfile", true);
    group.AddTextEdit("tePicfile", Rect(at(100, row(5)), Point3D(200, lineHeight, 0)), "myLogo.png");
    group.AddLabel("stylename", at(3, row(5)), "laStylename", true);
    group.AddTextEdit("teStylename", Rect(at(100, row(5)), Point3D(200, lineHeight, 0)), "blub");

    // Placed from the frame's 200 px bottom: OK one line above it, refresh one line and 6 px
    // higher still, and the info text on OK's row at the left.
    button("btnOK", "OK", at(288, 197.0f - lineHeight), "", [this] { OnOk(); });
    button("btnShowLabel", "refresh", at(260, 191.0f - 2.0f * lineHeight), "", [this] { Refresh(); });
    frame_->ShowInfo(at(3, 197.0f - lineHeight));

    // All casts are checked together. A missing control or one of the wrong kind makes the
    // constructor throw, so later code uses these pointers unchecked.
    labelInfo_ = std::dynamic_pointer_cast<GameEngine2D::Label>(group.GetControl("laLabelInfo"));
    positionEdit_ = std::dynamic_pointer_cast<GameEngine2D::NumbersEdit>(group.GetControl("nePosition"));
    fadeInEdit_ = std::dynamic_pointer_cast<GameEngine2D::NumbersEdit>(group.GetControl("neFadeIn"));
    fadeOutEdit_ = std::dynamic_pointer_cast<GameEngine2D::NumbersEdit>(group.GetControl("neFadeOut"));
    textEdit_ = std::dynamic_pointer_cast<GameEngine2D::TextEdit>(group.GetControl("teText"));
    fontEdit_ = std::dynamic_pointer_cast<GameEngine2D::TextEdit>(group.GetControl("teFont"));
    fontSizeEdit_ = std::dynamic_pointer_cast<GameEngine2D::NumberEdit>(group.GetControl("neFontsize"));
    picFileEdit_ = std::dynamic_pointer_cast<GameEngine2D::TextEdit>(group.GetControl("tePicfile"));
    styleNameEdit_ = std::dynamic_pointer_cast<GameEngine2D::TextEdit>(group.GetControl("teStylename"));
    colorEdit_ = std::dynamic_pointer_cast<GameEngine2D::ColorEdit>(frame_->FindChild("coColor"));
    if (!labelInfo_ || !positionEdit_ || !fadeInEdit_ || !fadeOutEdit_ || !textEdit_ || !fontEdit_ ||
        !fontSizeEdit_ || !picFileEdit_ || !styleNameEdit_ || !colorEdit_) {
        throw Common::Error("GuiLabels: a control has the wrong kind");
    }

    // Registered after the check so every pointer is non-null. Each edit goes straight into the
    // current label.
    positionEdit_->OnChanged().Add(this, "position", [this](GameEngine2D::TextEdit*) { OnPositionChanged(); });
    fadeInEdit_->OnChanged().Add(this, "fadeIn", [this](GameEngine2D::TextEdit*) { OnFadeInChanged(); });
    fadeOutEdit_->OnChanged().Add(this, "fadeOut", [this](GameEngine2D::TextEdit*) { OnFadeOutChanged(); });
    textEdit_->OnChanged().Add(this, "text", [this](GameEngine2D::TextEdit*) { OnTextChanged(); });
    fontEdit_->OnChanged().Add(this, "font", [this](GameEngine2D::TextEdit*) { OnFontChanged(); });
    fontSizeEdit_->OnChanged().Add(this, "fontSize", [this](GameEngine2D::TextEdit*) { OnFontSizeChanged(); });
    picFileEdit_->OnChanged().Add(this, "picFile", [this](GameEngine2D::TextEdit*) { OnPicFileChanged(); });
    styleNameEdit_->OnChanged().Add(this, "styleName", [this](GameEngine2D::TextEdit*) { OnStyleNameChanged(); });
}

void GuiLabels::SetVisible(bool value) {
    EmptyNode::SetVisible(value);
    // The frame's input registration follows its own visibility only.
    frame_->SetVisible(value);
}

void GuiLabels::SetValues(DataLabels* labels) {
    Common::MyLog::Info("GuiLabels.SetValues");
    // Stored as a raw pointer, without ownership. Index 0 is chosen before Refresh so the fields
    // match the first label when the overlay shows the list.
    labels_ = labels;
    SetCurrentLabel(0);
    Refresh();
    Common::MyLog::Info("GuiLabels.SetValues end");
}

// Zero while no list is set.
int32_t GuiLabels::Count() const { return labels_ ? labels_->GetLabelCount() : 0; }

std::shared_ptr<LabelBase> GuiLabels::Current() const {
    // Null for no list or an index outside it; every handler checks this before writing.
    if (!labels_ || current_ < 0 || current_ >= labels_->GetLabelCount()) return nullptr;
    return labels_->GetLabel(current_);
}

void GuiLabels::SetCurrentLabel(int32_t index) {
    const int32_t count = Count();
    const int32_t i = Math::ClampIndex(index, count);
    Common::MyLog::Info("SetCurrentLabel " + std::to_string(i) + " labels.size= " + std::to_string(count));
    current_ = i;
    // Order: info text, then the rows of the kind, then the values, so FillFields writes only into
    // the rows of that kind.
    labelInfo_->GetTextNode()->SetText(Math::InfoText(i, count));
    const auto label = Current();
    ShowRows(label ? KindOf(*label) : -1);
    FillFields();
}

void GuiLabels::ShowRows(int kind) {
    Group& group = *frame_->GetMainGroup();
    const bool text = kind == static_cast<int>(Label_Type::Text);
    const bool picture = kind == static_cast<int>(Label_Type::Picture);
    const bool style = kind == static_cast<int>(Label_Type::Style);
    // These text-only rows hide for pictures, styles and for no label (kind -1).
    for (const char* name : {"laText", "teText", "laFont", "teFont", "laFontsize", "neFontsize"}) {
        SetControlVisible(group.FindControl(name), text);
    }
    if (!text) {
        // The colour edit is hidden by its own SetVisible rather than SetControlVisible, so its
        // three bars lose focus here.
        for (const auto& bar : {colorEdit_->GetRedBar(), colorEdit_->GetGreenBar(), colorEdit_->GetBlueBar()}) {
            bar->SetFocused(false);
        }
    }
    colorEdit_->SetVisible(text);
    SetControlVisible(group.FindControl("laPicfile"), picture);
    SetControlVisible(picFileEdit_, picture);
    SetControlVisible(group.FindControl("laStylename"), style);
    SetControlVisible(styleNameEdit_, style);
    // Style labels have no position field to edit (Snap skips them) and no fade-out field, since
    // OnOk derives their fade-out from the fade-in.
    positionEdit_->SetEnabled(!style);
    fadeOutEdit_->SetEnabled(!style);
}

void GuiLabels::FillFields() {
    const auto label = Current();
    // Without a label the three number fields show -1 each. The kind-specific fields keep old
    // text, but ShowRows has hidden them.
    if (!label) {
        const std::vector<float> none{-1.0f, -1.0f, -1.0f};
        positionEdit_->SetValues(none, false);
        fadeInEdit_->SetValues(none, false);
        fadeOutEdit_->SetValues(none, false);
        return;
    }
    positionEdit_->SetValues(ToValues(label->GetPosition()), false);
    fadeInEdit_->SetValues(ToValues(label->GetFadeInData()), false);
    fadeOutEdit_->SetValues(ToValues(label->GetFadeOutData()), false);
    if (const auto text = std::dynamic_pointer_cast<LabelText>(label)) {
        textEdit_->SetTextNotify(text->GetText(), false);
        fontEdit_->SetTextNotify(text->GetFont(), false);
        // Written as a whole number with no decimals.
        fontSizeEdit_->SetTextNotify(Common::Helper::IntToString(text->GetFontSize(), 0), false);
        colorEdit_->SetColor(text->GetColor(), false);
    } else if (const auto pic = std::dynamic_pointer_cast<LabelPic>(label)) {
        picFileEdit_->SetTextNotify(pic->GetPicFile(), false);
    } else if (const auto style = std::dynamic_pointer_cast<LabelStyle>(label)) {
        styleNameEdit_->SetTextNotify(style->GetStyleName(), false);
    }
}

void GuiLabels::Refresh() {
    try {
        ScreenLabels* overlay = Overlay();
        if (!overlay) return;
        // The whole list is handed over each time, an empty one when no list is set. Failures go
        // to the message line in red.
        overlay->SetLabels(labels_ ? labels_->GetLabels() : std::vector<LabelPtr>{}, 0);
    } catch (const std::exception& e) {
        Common::MyLog::Warning(e.what());
        ShowError(e.what());
    }
}

void GuiLabels::ShowError(const std::string& text) { gui_->ShowMessage(text, true, false); }

void GuiLabels::Step(int32_t delta) {
    // -1 means no label, so there is nothing to step from. Otherwise the new index goes through
    // Math::ClampIndex in SetCurrentLabel.
    if (current_ < 0) return;
    SetCurrentLabel(current_ + delta);
}

void GuiLabels::AddPreset(Math::Preset preset) {
    if (!labels_) return;
    const Math::PresetPlan plan = Math::GetPreset(preset);
    switch (static_cast<Label_Type>(plan.kind)) {
        case Label_Type::Text:
            labels_->AddTextLabel(plan.font, plan.fontSize, plan.text, plan.color);
            break;
        case Label_Type::Picture:
            labels_->AddPicLabel(plan.picFile);
            break;
        case Label_Type::Style:
            labels_->AddStyleLabel(plan.styleName);
            break;
    }
    // Refresh comes before selecting and snapping: Snap measures the label's node in the overlay,
    // which exists only after the overlay has the new list.
    Refresh();
    // The new label is expected to be the last one in the list.
    SetCurrentLabel(labels_->GetLabelCount() - 1);
    // Snaps and timings write the fields with the notify flag true, so the change handlers store
    // the results in the new label.
    for (const auto edge : plan.snaps) Snap(edge);
    if (plan.timing == Math::TimingPreset::BeforeSongStart) BeforeSongStart();
    if (plan.timing == Math::TimingPreset::AfterSongEnd) AfterSongEnd();
}

void GuiLabels::DeleteLabel() {
    if (!Current()) return;
    labels_->RemoveLabel(current_);
    Refresh();
    // The same index now names the following label; after removing the last one, ClampIndex in
    // SetCurrentLabel deals with the now-too-large index.
    SetCurrentLabel(current_);
}

void GuiLabels::Snap(Math::SnapEdge edge) {
    const auto label = Current();
    if (!label || label->GetLabelType() == Label_Type::Style) return;
    ScreenLabels* overlay = Overlay();
    if (!overlay) return;
    // A picture that failed to load has no node to measure.
    const auto node = overlay->FindLabelNode(current_);
    if (!node) return;
    const Point3D size = node->Size();
    // The node's width and height, the screen size and snapMargin_ decide the new position; the
    // current position goes in too.
    const Vector3 position = Math::Snap(edge, label->GetPosition(), Common::Point2D(size.X(), size.Y()),
                                        Data::Current()->GetSzene()->GetScreenSize(), snapMargin_);
    // The notify flag true lets OnPositionChanged store the position and move the overlay nodes.
    positionEdit_->SetValues(ToValues(position), true);
}

void GuiLabels::ApplyTiming(const Math::Timing& timing) {
    if (!Current()) return;
    // Both triples go through the fields with notify on, so the label gets them from the change
    // handlers.
    fadeInEdit_->SetValues(ToValues(timing.fadeIn), true);
    fadeOutEdit_->SetValues(ToValues(timing.fadeOut), true);
}

void GuiLabels::BeforeSongStart() { ApplyTiming(Math::BeforeSongStart()); }

void GuiLabels::AfterSongEnd() {
    if (!Current()) return;
    Data* data = Data::Current();
    RecordSession* session = data ? data->GetRecordSession() : nullptr;
    // Without a record session the song length is taken as 0.
    ApplyTiming(Math::AfterSongEnd(session ? session->GetSongLength() : 0.0f));
}

void GuiLabels::OnOk() {
    try {
        const std::vector<LabelPtr> labels = labels_ ? labels_->GetLabels() : std::vector<LabelPtr>{};
        // Labels the recording will leave out; said, not refused: the overlay
        // passes over them and the session keeps them for later edits.
        std::string notice;
        const auto note = [&notice](const std::string& text) { notice += (notice.empty() ? "" : "; ") + text; };
        StyleManager* styles = Data::Get().GetStyleManager();
        for (size_t i = 0; i < labels.size(); ++i) {
            // Indices in the notice count from 0, for example "Label 0: Style 'x' not found; Label
            // 2: invalid Fontsize 3".
            const std::string name = "Label " + std::to_string(i) + ": ";
            if (const auto style = std::dynamic_pointer_cast<LabelStyle>(labels[i])) {
                if (!styles || !styles->GetStyle(style->GetStyleName())) {
                    note(name + "Style '" + style->GetStyleName() + "' not found");
                }
            }
            if (const auto text = std::dynamic_pointer_cast<LabelText>(labels[i])) {
                if (text->GetFontSize() < Math::MinFontSize) {
                    note(name + "invalid Fontsize " + std::to_string(text->GetFontSize()));
                }
            }
        }
        // Runs over every style label, including those just reported, overwriting any fade-out it
        // had.
        for (const auto& label : labels) {
            if (label->GetLabelType() == Label_Type::Style) {
                label->SetFadeOutData(Math::StyleFadeOut(label->GetFadeInData()));
            }
        }
        // Tells the panel the label step is done, so recording may start.
        gui_->UpdateTimeLine(true);
        if (ScreenLabels* overlay = Overlay()) overlay->Clear();
        if (RecordSession* session = Data::Get().GetRecordSession()) session->Save();
        // Hidden only after a successful save; an exception leaves the editor open with a red
        // message.
        SetVisible(false);
        // Grey, because neither the error nor the ok flag is set.
        if (!notice.empty()) gui_->ShowMessage(notice, false, false);
    } catch (const std::exception& e) {
        Common::MyLog::Warning(e.what());
        ShowError(e.what());
    }
}

void GuiLabels::OnPositionChanged() {
    const auto label = Current();
    if (!label) return;
    const auto position = ReadVector(*positionEdit_);
    if (!position) return;
    label->SetPosition(*position);
    // Only a position change moves the overlay nodes at once; the other fields reach the overlay
    // on the next Refresh.
    if (ScreenLabels* overlay = Overlay()) overlay->UpdatePositions();
}

void GuiLabels::OnFadeInChanged() {
    const auto label = Current();
    if (!label) return;
    // An unreadable or incomplete field leaves the fade-in as it was; the same holds for fade-out
    // below.
    if (const auto fadeIn = ReadVector(*fadeInEdit_)) label->SetFadeInData(*fadeIn);
}

void GuiLabels::OnFadeOutChanged() {
    const auto label = Current();
    if (!label) return;
    if (const auto fadeOut = ReadVector(*fadeOutEdit_)) label->SetFadeOutData(*fadeOut);
}

void GuiLabels::OnTextChanged() {
    // Does nothing when the current label is not a text label, as with every kind-specific handler
    // below.
    if (const auto text = std::dynamic_pointer_cast<LabelText>(Current())) text->SetText(textEdit_->GetText());
}

void GuiLabels::OnFontChanged() {
    if (const auto text = std::dynamic_pointer_cast<LabelText>(Current())) text->SetFont(fontEdit_->GetText());
}

void GuiLabels::OnFontSizeChanged() {
    const auto text = std::dynamic_pointer_cast<LabelText>(Current());
    if (!text) return;
    // Half-typed or unreadable sizes keep the label's size.
    const auto size = Math::ReadWholeInt(fontSizeEdit_->GetText());
    // Sizes below Math::MinFontSize are refused here, the same bound OnOk reports for labels that
    // have one.
    if (size && *size >= Math::MinFontSize) text->SetFontSize(*size);
}

void GuiLabels::OnColorChanged(const Vector3& colour) {
    if (const auto text = std::dynamic_pointer_cast<LabelText>(Current())) text->SetColor(colour);
}

void GuiLabels::OnPicFileChanged() {
    if (const auto pic = std::dynamic_pointer_cast<LabelPic>(Current())) pic->SetPicFile(picFileEdit_->GetText());
}

void GuiLabels::OnStyleNameChanged() {
    if (const auto style = std::dynamic_pointer_cast<LabelStyle>(Current())) {
        style->SetStyleName(styleNameEdit_->GetText());
    }
}

}  // namespace Vistrel
