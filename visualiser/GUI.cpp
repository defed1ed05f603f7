/*
 * Builds and runs the visualiser's 2D control panel: a main frame with style and object lists and
 * panel switches, an info panel for frame rate, volume and memory settings, a video panel for
 * loading a song and recording, a helper panel for frame-buffer textures, and hidden style, label,
 * background and audio frames. The constructor measures the line height from the message line
 * first, then creates every frame and fills them through the Build methods, which keep the
 * controls later read and changed as members. Widgets get their look from CreateWidgetNode through
 * the factory lambda. Each frame OnBeforeRender keeps the message in front, decides whether the
 * main frame shows and runs UpdateValues, which refreshes labels once per RefreshInterval and
 * hides old messages. A recording goes LoadWaveFile, then UpdateTimeLine enables Labels and
 * Record, then OnRecordVideo, with the session reporting back through the progress, done and
 * failed methods.
 */
#include "visualiser/GUI.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "Common/Rect.h"
#include "GameEngine2D/Animation/AnimationManager.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Input/EventManager.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/ColorNode.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Scene/SimpleFormNode.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Scene/TextsNode.h"
#include "GameEngine2D/Video/Data/SingleVertices.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Surfaces.h"
#include "GameEngine2D/Video/TextFactory.h"
#include "GameEngine2D/Video/Texture.h"
#include "GameEngine2D/Widgets/Button.h"
#include "GameEngine2D/Widgets/CheckBoxGroup.h"
#include "GameEngine2D/Widgets/Checkbox.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/Group.h"
#include "GameEngine2D/Widgets/Label.h"
#include "GameEngine2D/Widgets/List.h"
#include "GameEngine2D/Widgets/NumberEdit.h"
#include "GameEngine2D/Widgets/NumbersEdit.h"
#include "GameEngine2D/Widgets/TextEdit.h"
#include "GameEngine2D/Widgets/ValueBar.h"
#include "visualiser/Data.h"
#include "visualiser/Data/DataLabels.h"
#include "visualiser/Data/DataProcessor.h"
#include "visualiser/Data/IStyleable.h"
#include "visualiser/Data/RecordSession.h"
#include "visualiser/Data/StyleManager.h"
#include "visualiser/Data/VideoRecWaveFile.h"
#include "visualiser/GuiLabels.h"
#include "visualiser/GuiLabelsMath.h"
#include "visualiser/GuiModifier.h"
#include "visualiser/GuiStyle.h"
#include "visualiser/GuiStyleColor.h"
#include "visualiser/Szene.h"
#include "visualiser/System/Screen.h"
#include "visualiser/System/ScreenPic.h"
#include "visualiser/ViewData.h"
#include "visualiser/ViewModifier.h"
#include "visualiser/Visuals/FBdDots.h"
#include "visualiser/Visuals/FBdPlane.h"
#include "visualiser/WaveNode.h"

namespace Vistrel {

using Common::Color;
using Common::Helper;
using Common::MyLog;
using Common::Point2D;
using Common::Point3D;
using Common::Rect;
using GameEngine2D::Checkbox;
using GameEngine2D::Control;
using GameEngine2D::Frame;
using GameEngine2D::Group;
using GameEngine2D::Label;
using GameEngine2D::Node;
using GameEngine2D::WidgetNodeType;
using GameEngine2D::WidgetType;

namespace {

const Color MessageGrey(200, 200, 200, 240);
const Color MessageRed(200, 32, 32, 240);
const Color MessageGreen(32, 200, 32, 240);
// Groups, text fields and value bars take this colour behind them; buttons, checkboxes and radio
// buttons take the next three, as chosen in CreateWidgetNode.
const Color PlainBackground(32, 48, 64, 128);
const Color ButtonBackground(56, 80, 95, 255);
const Color ButtonHighlight(250, 250, 250, 50);
const Color CheckMark(128, 155, 113, 169);
// Behind the message line: a message reads clearly over any panel.
const Color MessageBacking(0, 0, 0, 255);
// Tells "no number was read" apart from any number typed.
constexpr float ManualLevelUnset = -1.432f;

// Every point here lies on z 0; R passes the size as a point too.
Point3D P(float x, float y) { return Point3D(x, y, 0.0f); }
Rect R(float x, float y, float w, float h) { return Rect(P(x, y), P(w, h)); }
std::string Int(int64_t value) { return Helper::IntToString(value, 0); }

// Null while there is no current Data or it holds no scene, so each caller checks the result.
Szene* TheSzene() {
    Data* data = Data::Current();
    return data != nullptr ? data->GetSzene() : nullptr;
}

// Throws Common::Error instead of returning null, so the record-session methods below run it
// inside a try or check GetRecordSession first.
RecordSession& Session() {
    RecordSession* session = Data::Get().GetRecordSession();
    if (session == nullptr) throw Common::Error("no record session");
    return *session;
}

// The three numbers of a field, or none while it is incomplete or unreadable.
std::optional<Point3D> ReadThree(GameEngine2D::TextEdit* field) {
    // Only a NumbersEdit gives values; any other field type reads as incomplete.
    auto* numbers = dynamic_cast<GameEngine2D::NumbersEdit*>(field);
    if (numbers == nullptr) return std::nullopt;
    // A half-typed value that throws is logged with the field's text and read as none, so it never
    // reaches the scene or the memory shape.
    try {
        const auto values = numbers->GetValues();
        if (!values || values->size() != 3) return std::nullopt;
        return Point3D((*values)[0], (*values)[1], (*values)[2]);
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        MyLog::Info("Invalid Input '" + field->GetText() + "'");
        return std::nullopt;
    }
}

// Null when there is no scene, the scene has no screen, or the screen gives no picture; the three
// screen-picture handlers check this.
std::shared_ptr<ScreenPic> TheScreenPic() {
    Szene* szene = TheSzene();
    return szene != nullptr && szene->GetScreen() ? szene->GetScreen()->GetScreenPic() : nullptr;
}

// The text with a line break for each space where a line would grow wider
// than room; a word wider than room keeps a line of its own.
std::string BreakAtSpaces(const std::vector<std::string>& characters, const std::vector<float>& widths,
                          float room) {
    // Example with width 1 per character and room 5: "ab cd ef" goes through the space after "ab"
    // (width 3), the space after "cd" takes width to 6, that later space turns into a line break,
    // and the result is "ab cd\nef".
    std::string text;
    size_t lineStart = 0;
    size_t space = std::string::npos;
    float width = 0.0f;
    float afterSpace = 0.0f;
    for (size_t i = 0; i < characters.size(); ++i) {
        // A space at the very start of a line is kept as a character but never becomes a break
        // point, so a break never yields an empty line.
        if (characters[i] == " " && text.size() > lineStart) {
            space = text.size();
            afterSpace = 0.0f;
        } else {
            afterSpace += widths[i];
        }
        text += characters[i];
        width += widths[i];
        // Without a space seen on this line, a long word keeps growing past room until one
        // follows.
        if (width > room && space != std::string::npos) {
            // Only the last space of the line is replaced, so each line is filled as far as it can
            // go before room is passed.
            text[space] = '\n';
            lineStart = space + 1;
            space = std::string::npos;
            // The characters after the break space move to the new line, so the width restarts at
            // their sum; the space itself became the break and its width is dropped.
            width = afterSpace;
        }
    }
    return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<float> GUI::ReadNumber(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    // The grammar is checked here; the scanner alone would read a prefix.
    size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    size_t digits = 0;
    while (pos < text.size() && IsDigit(text[pos])) ++pos, ++digits;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos])) ++pos, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        size_t exponentDigits = 0;
        while (pos < text.size() && IsDigit(text[pos])) ++pos, ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    // Anything left after the grammar, such as the second dot of "1.2.3", makes the whole text
    // unreadable instead of reading the prefix.
    if (pos != text.size()) return std::nullopt;
    const float value = GameEngine2D::NumberEdit::ReadFloat(text);
    // A non-finite result is refused, so callers only ever get finite numbers.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// Order matters here: the message line is created first because its height sets lineHeight_, which
// every frame and editor below is laid out with.
GUI::GUI(GameEngine2D::GameEngine* engine) : Scene(SceneName, engine) {
    Camera()->Set2D(true);

    Data& data = Data::Get();
    screenResolution_ = engine->Video()->GetResolution();
    const float W = screenResolution_.x;
    const float H = screenResolution_.y;
    const std::shared_ptr<GameEngine2D::Font> font = data.GetFont();

    // "ABC" serves only to measure one line's height; the real message replaces it.
    messageLine_ = NodeFactory()->CreateTextNode("infoText", P(0.0f, 0.0f), font, "ABC");
    lineHeight_ = messageLine_->Size().Y();
    // Sits 3 px right of the main frame and 3 px above the bottom edge of the window.
    messageLine_->SetPosition(P(MainFrameWidth + 3.0f, H - lineHeight_ - 3.0f));
    messageLine_->SetColor(MessageGrey);
    messageBacking_ = NodeFactory()->CreateColorNode("infoTextBacking", R(0.0f, 0.0f, 0.0f, 0.0f), MessageBacking);
    // The backing is added before the line so the line is drawn over it; KeepMessageLineInFront
    // keeps that order each frame.
    Root()->AddChild(messageBacking_, true);
    Root()->AddChild(messageLine_, true);
    FitMessageBacking();
    messageLine_->SetVisible(true);

    const GameEngine2D::WidgetNodeFactory factory = GetWidgetNodeFactory();

    mainFrame_ = MakeFrame("main", Point2D(0.0f, 0.0f), Point2D(MainFrameWidth, H), true);
    backgroundFrame_ = MakeFrame("background", Point2D(141.0f, 0.0f), Point2D(360.0f, 100.0f), false);

    styleFrame_ = std::make_shared<GuiStyle>("styleFrame", P(141.0f, 0.0f), this, font, lineHeight_, factory);
    Root()->AddChild(styleFrame_, true);
    styleFrame_->SetVisible(false);

    // Centred on the screen: at 1280x720 the 200x400 frame starts at (540, 160).
    audioFrame_ = MakeFrame("audio",
                            Point2D(std::trunc(W / 2.0f - 100.0f), std::trunc(H / 2.0f - 200.0f)),
                            Point2D(200.0f, 400.0f), false);

    // The colour and modifier editors share one place, 5 px right of the style frame and level
    // with its top.
    const Point3D editorPosition(styleFrame_->Position().X() + styleFrame_->Size().X() + 5.0f,
                                 styleFrame_->Position().Y(), 0.0f);
    colourEditor_ = std::make_shared<GuiStyleColor>("guiStyleColor", editorPosition, this, font, lineHeight_, factory);
    Root()->AddChild(colourEditor_, true);
    colourEditor_->SetVisible(false);
    modifierEditor_ = std::make_shared<GuiModifier>(editorPosition, this, font, lineHeight_, factory);
    Root()->AddChild(modifierEditor_, true);
    modifierEditor_->SetVisible(false);
    // The style frame opens these editors itself, so it needs both before any style is selected.
    styleFrame_->SetEditors(colourEditor_, modifierEditor_);

    labelEditor_ = std::make_shared<GuiLabels>(this, font, lineHeight_, factory, P(141.0f, 0.0f));
    Root()->AddChild(labelEditor_, true);
    labelEditor_->SetVisible(false);

    // Bottom right with a 6 px margin: at 1280x720 the 260x100 frame starts at (1014, 614).
    infoSpace_ = MakeFrame("infoSpace", Point2D(W - 6.0f - 260.0f, H - 6.0f - 100.0f), Point2D(260.0f, 100.0f), false);
    // Stacked just above the info space: at 1280x720 it starts at (762, 510); PlaceVideoSpace
    // moves it down when the info space is hidden.
    videoSpace_ = MakeFrame("videoSpace", Point2D(W - 6.0f - 512.0f, H - 6.0f - 100.0f - 6.0f - 98.0f),
                            Point2D(512.0f, 98.0f), false);

    const float infoX = infoSpace_->Position().X();
    // Both data views hang 156 px left of the info space, one above the other, and are shown with
    // it by OnInfoToggled.
    viewDataLimited_ = std::make_shared<ViewData>("viewDataLimited", P(infoX - 156.0f, H - 87.0f), false);
    Root()->AddChild(viewDataLimited_, true);
    viewDataLimited_->SetVisible(false);
    viewDataRaw_ = std::make_shared<ViewData>("viewDataRaw", P(infoX - 156.0f, H - 43.0f), true);
    Root()->AddChild(viewDataRaw_, true);
    viewDataRaw_->SetVisible(false);

    devSpace_ = MakeFrame("devSpace", Point2D(W - 6.0f - 260.0f, 6.0f), Point2D(260.0f, 80.0f), false);
    viewModifier_ = std::make_shared<ViewModifier>(
        "viewModifier", P(devSpace_->Position().X() - 156.0f, devSpace_->Position().Y()));
    Root()->AddChild(viewModifier_, true);
    viewModifier_->SetVisible(false);

    // A child of the video space, so it moves with it when PlaceVideoSpace repositions the panel.
    waveNode_ = std::make_shared<WaveNode>("waveNode", P(0.0f, 0.0f));
    videoSpace_->AddChild(waveNode_, true);

    // Each Build method fills a frame created above and keeps the controls it later needs, so
    // these calls must come after the frames exist.
    BuildMainFrame();
    BuildInfoSpace();
    BuildVideoSpace();
    BuildDevSpace();
    BuildHiddenFrames();

    MyLog::Info("GUI initialized");
}

GUI::~GUI() = default;

GameEngine2D::WidgetNodeFactory GUI::GetWidgetNodeFactory() {
    // The lambda holds this, so each widget given this factory calls back into this GUI to get its
    // nodes.
    return [this](WidgetType type, WidgetNodeType part, Control& control) {
        return CreateWidgetNode(type, part, control);
    };
}

// All frames go straight under the root, with the visibility given here.
std::shared_ptr<Frame> GUI::MakeFrame(const std::string& name, Point2D position, Point2D size, bool visible) {
    auto frame = std::make_shared<Frame>(name, R(position.x, position.y, size.x, size.y), this,
                                         Data::Get().GetFont(), GetWidgetNodeFactory());
    Root()->AddChild(frame, true);
    frame->SetVisible(visible);
    return frame;
}

void GUI::BuildMainFrame() {
    const float H = screenResolution_.y;
    const float lh = lineHeight_;
    Group& group = *mainFrame_->GetMainGroup();

    // Selecting a style calls OnStyleSelected with the ids of the checked items.
    styleList_ = group.AddList("liStyles", "Styles", R(3.0f, 3.0f, 126.0f, 250.0f), false, false,
                               [this](const std::vector<uint16_t>& ids) { OnStyleSelected(ids); });
    styleList_->ShowPageInfo(false);
    // Each following row is placed from the bottom of the control above it, so resizing one moves
    // the rest down.
    const float y1 = styleList_->Position().Y() + styleList_->Size().Y() + 4.0f;

    group.AddLabel("fade:", P(3.0f, y1 + 3.0f), "", true);
    // The fade edit starts at 2.0; OnStyleSelected reads it each time a style is picked.
    group.AddNumberEdit("neFadeStyle", R(53.0f, y1 + 3.0f, 40.0f, lh), "2.0");
    fadeEdit_ = std::dynamic_pointer_cast<GameEngine2D::NumberEdit>(group.GetControl("neFadeStyle"));
    const float y2 = fadeEdit_->Position().Y() + fadeEdit_->Size().Y();

    visualList_ = group.AddList("liVisuals", "Objects", R(3.0f, y2 + 6.0f, 126.0f, 80.0f), true, false,
                                [this](const std::vector<uint16_t>& ids) { OnVisualSelected(ids); });
    visualList_->ShowPageInfo(false);
    // The item ids are VT_ObjectID values, so OnVisualSelected can turn the checked id back into
    // an object.
    visualList_->AddRadioButton("liScreen", "Screen", P(6.0f, 0.0f), static_cast<uint16_t>(VT_ObjectID::Screen),
                                false);
    visualList_->AddRadioButton("liFBdPlane", "Plane", P(6.0f, 0.0f), static_cast<uint16_t>(VT_ObjectID::Visual),
                                false);
    const float y3 = visualList_->Position().Y() + visualList_->Size().Y() + 18.0f;

    // Each switch is a checkbox whose change goes straight to a GUI member taking the new checked
    // state.
    const auto addSwitch = [&](const std::string& name, const std::string& text, float y, void (GUI::*handler)(bool)) {
        auto box = group.AddCheckboxWithId(name, text, P(3.0f, y), nullptr, WidgetType::Checkbox, -1, false, "", "");
        box->OnChanged().Add(this, handler);
        return box;
    };
    addSwitch("opInfo", "Info/Audiolevel", y3, &GUI::OnInfoToggled);
    addSwitch("opVideo", "Video/Screenshots", y3 + lh + 6.0f, &GUI::OnVideoToggled);
    // The Helper checkbox is kept so ShowModifierMonitor can tick it.
    devCheckbox_ = addSwitch("opDev", "Helper", y3 + 2.0f * (lh + 6.0f), &GUI::OnDevToggled);

    // Placed a fixed distance above the bottom of the screen, whatever its height.
    group.AddButton("Exit", P(3.0f, H - lh - 36.0f), [this] { OnExit(); }, "btnEnd");
}

void GUI::BuildInfoSpace() {
    const float lh = lineHeight_;
    // L is the row pitch and S half a line, truncated; with a line height of 16, L is 26 and S is
    // 8.
    const float L = lh + 10.0f;
    const float S = std::trunc(lh / 2.0f);
    Group& group = *infoSpace_->GetMainGroup();

    group.AddLabel("fps", P(3.0f, 3.0f), "laFps", true);
    group.AddLabel("AutoLevel", P(113.0f, 3.0f), "laLevel", true);
    auto autoVolume =
        group.AddCheckboxWithId("opAutoVolume", "auto", P(228.0f, 3.0f), nullptr, WidgetType::Checkbox, -1, true, "", "");
    autoVolume->OnChanged().Add(this, &GUI::OnAutoVolumeToggled);
    group.AddNumberEdit("neManLevel", R(167.0f, L, 45.0f, lh), "1.5");
    group.AddButton("use", P(228.0f, L), [this] { OnUseManualVolume(); }, "btnUseManVolume");
    group.AddLabel("boost,limit0.5,toMax:", P(3.0f, 2.0f * L - 2.0f), "laLimiter", true);
    const Common::Vector3 shape = Data::Get().GetMemoryShape();
    // Three numbers from -99 to 99 start from Data's memory shape; each change goes through
    // OnLimiterChanged.
    group.AddNumbersEdit("neLimiter", R(140.0f, 2.0f * L - 2.0f, 116.0f, lh), 3,
                         GameEngine2D::NumberRange{-99.0f, 99.0f, 1}, {shape.x, shape.y, shape.z});
    group.GetControl("neLimiter");
    std::dynamic_pointer_cast<GameEngine2D::TextEdit>(group.GetControl("neLimiter"))
        ->OnChanged()
        .Add(this, &GUI::OnLimiterChanged);
    group.AddLabel("speed:", P(3.0f, 2.0f * L + S + 10.0f), "laSpeed", true);
    // Both bars share one handler, which tells them apart by control name.
    const auto onSpeed = [this](GameEngine2D::ValueBar* bar, float value) { OnSpeedChanged(bar, value); };
    group.AddValueBar("vbSpeedSin", R(50.0f, 2.0f * L + S + 15.0f, 100.0f, S), 1.5f, onSpeed);
    group.AddValueBar("vbSpeed2Sin", R(157.0f, 2.0f * L + S + 15.0f, 100.0f, S), 1.5f, onSpeed);
    group.AddLabel("wave", P(3.0f, 3.0f * L + S + 3.0f), "laAudio", true);

    speedBar_ = std::dynamic_pointer_cast<GameEngine2D::ValueBar>(group.GetControl("vbSpeedSin"));
    speed2Bar_ = std::dynamic_pointer_cast<GameEngine2D::ValueBar>(group.GetControl("vbSpeed2Sin"));
    // Starting positions of the two bars: 0.5 for the first and 0.05 for the second.
    speedBar_->SetValue(0.5f, false);
    speed2Bar_->SetValue(0.05f, false);
    manualLevelEdit_ = std::dynamic_pointer_cast<GameEngine2D::NumberEdit>(group.GetControl("neManLevel"));
    fpsLabel_ = std::dynamic_pointer_cast<Label>(group.GetControl("laFps"));
    levelLabel_ = std::dynamic_pointer_cast<Label>(group.GetControl("laLevel"));
    audioLabel_ = std::dynamic_pointer_cast<Label>(group.GetControl("laAudio"));
}

void GUI::BuildVideoSpace() {
    const float lh = lineHeight_;
    const float L = lh + 10.0f;
    Group& group = *videoSpace_->GetMainGroup();

    group.AddLabel("Save as", P(3.0f, 3.0f), "laSave", true);
    auto format = group.AddCheckBoxGroup("cbgPictureFormat", R(63.0f, 2.0f, 140.0f, 18.0f), false, false,
                                         [this](const std::vector<uint16_t>& ids) { OnPictureFormatChanged(ids); });
    // Id 0 stands for BMP and id 1 for PNG; OnPictureFormatChanged maps these to the engine's
    // capture mode.
    format->AddRadioButton("opSaveBMP", ".bmp", P(3.0f, 2.0f), 0, true);
    format->AddRadioButton("opSavePNG", ".png (slow!)", P(53.0f, 2.0f), 1, false);
    group.AddLabel("recordInfo", P(220.0f, 3.0f), "laRecordProgress", true);
    group.AddButton("Screenshot", P(400.0f, 3.0f), [this] { OnScreenshot(); }, "btnScreenshot");
    group.AddLabel("song:", P(3.0f, L), "laFile", true);
    // The path field starts with the wave file Data already holds.
    group.AddTextEdit("teWavePath", R(64.0f, L, 318.0f, lh), Data::Get().GetWaveFile());
    group.AddButton("1. Load", P(400.0f, L), [this] { LoadWaveFile(); }, "btnLoadWaveFile");
    group.AddLabel("timeline: ", P(3.0f, 2.0f * L - 3.0f), "laTimeLine", true);
    group.AddButton("2. Labels...", P(400.0f, 2.0f * L - 3.0f), [this] { ShowLabels(); }, "btnLabels");
    group.AddLabel("waveFileInfo", P(3.0f, 3.0f * L - 8.0f), "laWavFile", true);
    group.AddButton("3. Record Video", P(400.0f, 3.0f * L - 6.0f), [this] { OnRecordVideo(); }, "btnRecVideo");
    group.AddLabel("recordInfo", P(3.0f, 4.0f * L - 16.0f), "laRecInfo", true);

    recordProgressLabel_ = std::dynamic_pointer_cast<Label>(group.GetControl("laRecordProgress"));
    // Hidden until ShowRecordProgress reports a running recording.
    recordProgressLabel_->SetVisible(false);
    labelsButton_ = std::dynamic_pointer_cast<GameEngine2D::Button>(group.GetControl("btnLabels"));
    // Labels and Record stay disabled until a wave file has been read; LoadWaveFile and
    // UpdateTimeLine enable them.
    labelsButton_->SetEnabled(false);
    recordButton_ = std::dynamic_pointer_cast<GameEngine2D::Button>(group.GetControl("btnRecVideo"));
    recordButton_->SetEnabled(false);
    wavePathEdit_ = std::dynamic_pointer_cast<GameEngine2D::TextEdit>(group.GetControl("teWavePath"));
    timeLineLabel_ = std::dynamic_pointer_cast<Label>(group.GetControl("laTimeLine"));
    waveInfoLabel_ = std::dynamic_pointer_cast<Label>(group.GetControl("laWavFile"));
    recordInfoLabel_ = std::dynamic_pointer_cast<Label>(group.GetControl("laRecInfo"));
    // The first text and colour of the record-info line are kept so ClearStopNotice can restore
    // them after OnRecordingFailed turns the line red.
    recordInfoColor_ = recordInfoLabel_->GetTextNode()->Color();
    recordInfoText_ = recordInfoLabel_->GetTextNode()->Text();
}

void GUI::BuildDevSpace() {
    const float L = lineHeight_ + 10.0f;
    Group& group = *devSpace_->GetMainGroup();
    group.AddLabel("Textures", P(3.0f, 3.0f), "laShowDot", true);
    // Each button shows colour target 0 or 1 of either the texture-coordinate frame buffer or the
    // plain one under the helper panel.
    group.AddButton("dotS", P(100.0f, 3.0f),
                    [this] { ShowFrameBufferTarget("FBdPlane_FboTexCoord", 0, "devShowDotS"); }, "btnDevShowDotS");
    group.AddButton("dotT", P(160.0f, 3.0f),
                    [this] { ShowFrameBufferTarget("FBdPlane_FboTexCoord", 1, "devShowDotT"); }, "btnDevShowDotT");
    group.AddButton("quadS", P(100.0f, L), [this] { ShowFrameBufferTarget("FBdPlane_Fbo", 0, "devShowQuadS"); },
                    "btnDevShowQuadS");
    group.AddButton("quadT", P(160.0f, L), [this] { ShowFrameBufferTarget("FBdPlane_Fbo", 1, "devShowQuadT"); },
                    "btnDevShowQuadT");
}

void GUI::BuildHiddenFrames() {
    const float lh = lineHeight_;
    Group& background = *backgroundFrame_->GetMainGroup();
    background.AddLabel("a file in textures/background", P(3.0f, 3.0f), "laPicInfo", true);
    background.AddTextEdit("tePicPath", R(3.0f, 2.0f * lh, 260.0f, lh), "planeBack.png");
    picInfoLabel_ = std::dynamic_pointer_cast<Label>(background.GetControl("laPicInfo"));
    picPathEdit_ = std::dynamic_pointer_cast<GameEngine2D::TextEdit>(background.GetControl("tePicPath"));
    // The background picture path takes at most 64 characters.
    picPathEdit_->SetMaxLength(64);
    background.AddCheckbox("opPicScaleOption", "Scalemode", P(3.0f, 4.0f * lh), nullptr, "", "", true);
    std::dynamic_pointer_cast<Checkbox>(background.GetControl("opPicScaleOption"))
        ->OnChanged()
        .Add(this, &GUI::OnPicScaleOptionToggled);
    background.AddButton("left/mid/right", P(82.0f, 4.0f * lh), [this] { OnChangeBackPosX(); }, "btnChangeBackPosX");
    background.AddButton("top/mid/bot", P(190.0f, 4.0f * lh), [this] { OnChangeBackPosY(); }, "btnChangeBackPosY");

    audioFrame_->GetMainGroup()->AddLabel("Start Realtime Visualization", P(3.0f, 3.0f), "", true);
}

// ---------------------------------------------------------------- painting

std::shared_ptr<Node> GUI::CreateWidgetNode(WidgetType type, WidgetNodeType part, Control& control) {
    // No widget gets a sound node from here.
    if (part == WidgetNodeType::Sound) return nullptr;
    const std::string& name = control.Name();
    const Point3D size = control.Size();
    switch (type) {
        // Panel-like widgets get only a plain background; highlight and check mark parts return
        // null.
        case WidgetType::Group:
        case WidgetType::TextEdit:
        case WidgetType::ValueBar:
            if (part == WidgetNodeType::Background) return CreateColouredQuad(name + "_bg", size, PlainBackground);
            return nullptr;
        case WidgetType::Button:
        case WidgetType::Checkbox:
        case WidgetType::RadioButton:
            switch (part) {
                case WidgetNodeType::Background:
                    return CreateColouredQuad(name + "_bg", size, ButtonBackground);
                case WidgetNodeType::Highlight:
                    return CreateColouredQuad(name + "_bgHighlight", size, ButtonHighlight);
                case WidgetNodeType::CheckMark:
                    return CreateColouredQuad(name + "_bg", size, CheckMark);
                default:
                    return nullptr;
            }
        // Every other widget type gets no nodes from this factory.
        default:
            return nullptr;
    }
}

std::shared_ptr<Node> GUI::CreateColouredQuad(const std::string& name, const Point3D& size, const Color& color) {
    // A two-colour gradient: the edge at y 0 takes the colour, the edge at y h a version 24
    // lighter per colour channel, clamped, with alpha unchanged.
    const Color lighter = Color::ClampAdd(color, Color(24, 24, 24, 0));
    // The quad is 5 px wider and 3 px taller than the control and starts at (-2, -1): for a 100x20
    // control it spans (-2, -1) to (103, 22), overhanging on all sides.
    const float w = size.X() + 5.0f;
    const float h = size.Y() + 3.0f;
    auto vertices = std::make_shared<GameEngine2D::SingleVertices>(4);
    vertices->SetColoredVertex(0, P(0.0f, 0.0f), color);
    vertices->SetColoredVertex(1, P(0.0f, h), lighter);
    vertices->SetColoredVertex(2, P(w, h), lighter);
    vertices->SetColoredVertex(3, P(w, 0.0f), color);
    return NodeFactory()->CreateSimpleFormNode(name, P(-2.0f, -1.0f), GameEngine2D::BasicShapeType::Quads,
                                               std::move(vertices));
}

// ---------------------------------------------------------------- messages and refresh

uint32_t GUI::SceneTime() const {
    // Uses the scene's animation clock when a scene exists and the GUI's own otherwise; message
    // and refresh times both come from here.
    Szene* szene = TheSzene();
    return szene != nullptr ? szene->AnimationManager()->Time() : AnimationManager()->Time();
}

void GUI::ShowMessage(const std::string& text, bool isError, bool isOk) {
    Color color = MessageGrey;
    // isOk is checked last, so when both flags are set the message is green.
    if (isError) color = MessageRed;
    if (isOk) color = MessageGreen;
    messageLine_->SetColor(color);
    messageLine_->SetText(text);
    // Lines are broken before the backing is fitted, because the backing's height depends on how
    // many lines there are.
    BreakMessageLine();
    FitMessageBacking();
    messageLine_->SetVisible(true);
    // Starts the timeout that UpdateValues uses to hide the message after MessageDuration.
    messageTime_ = SceneTime();
}

void GUI::BreakMessageLine() {
    // As far from the right edge as from the main panel.
    const float room = screenResolution_.x - messageLine_->Position().X() - 3.0f;
    // One texture per character; should the font have left one out, the
    // widths would not match the text and the message stays on one line.
    const std::vector<std::string> characters = GameEngine2D::TextFactory::SplitCharacters(messageLine_->Text());
    const auto& textures = messageLine_->Textures();
    // Breaks only when the message is wider than the room and there is exactly one glyph texture
    // per character.
    const bool breaks = messageLine_->Size().X() > room && textures.size() == characters.size();
    // The lines node is hidden whenever no break is needed.
    if (messageLines_) messageLines_->SetVisible(breaks);
    if (!breaks) return;

    std::vector<float> widths;
    for (const auto& texture : textures) widths.push_back(texture->GetSize().x);
    // Created once and reused; as a child of the message line it moves with it.
    if (!messageLines_) {
        messageLines_ = NodeFactory()->CreateTextsNode("infoTextLines", P(0.0f, 0.0f), messageLine_->GetFont(), "");
        messageLine_->AddChild(messageLines_, true);
    }
    messageLines_->SetColor(messageLine_->Color());
    messageLines_->ChangeText(BreakAtSpaces(characters, widths, room));
    // The line still holds the whole message; its own letters give way to the lines.
    messageLine_->SetTextVisible(false);
    // Shifted up by the last line's offset, so the last line lands on the message line's own row
    // and earlier lines stack above it.
    messageLines_->SetPosition(P(0.0f, -messageLines_->Lines().back()->Position().Y()));
}

void GUI::FitMessageBacking() {
    const Point3D at = messageLine_->Position();
    // How far the broken lines reach above the message line; zero for a single line.
    const float above = messageLines_ && messageLines_->IsVisible() ? -messageLines_->Position().Y() : 0.0f;
    // Out to the window's edge: no line of a panel behind the message shows
    // beside it on its rows, to be read as part of it.
    const float left = at.X() - 3.0f;
    // Example with the line at (144, 697), a line height of 20 and lines reaching 40 above: the
    // backing starts at (141, 656) and is 62 high, running to the right edge of the window.
    messageBacking_->SetPosition(P(left, at.Y() - above - 1.0f));
    messageBacking_->SetSize(P(screenResolution_.x - left, above + lineHeight_ + 2.0f));
}

void GUI::KeepMessageLineInFront() {
    // Drawn last, over its backing, so that no panel or editor covers a
    // message, whatever was added to the root after it.
    auto& children = Root()->Children();
    const std::shared_ptr<Node> inFront[] = {messageBacking_, messageLine_};
    for (const auto& node : inFront) {
        const auto at = std::find(children.begin(), children.end(), node);
        // rotate moves the found node to the end and keeps the others in order; the backing goes
        // first and then the line, so the line ends up last, over its backing.
        if (at != children.end()) std::rotate(at, at + 1, children.end());
    }
}

void GUI::OnBeforeRender() {
    KeepMessageLineInFront();
    Szene* szene = TheSzene();
    bool show;
    // The main frame is hidden while recording; shown before the scene starts or while a style,
    // audio or background frame is open; otherwise shown only while the mouse is within
    // MouseMargin of its right edge.
    if (szene != nullptr && szene->IsRecording()) {
        show = false;
    } else if (szene == nullptr || !szene->IsStarted()) {
        show = true;
    } else if (styleFrame_->IsVisible() || audioFrame_->IsVisible() || backgroundFrame_->IsVisible()) {
        show = true;
    } else {
        show = EventManager()->MousePosition().x < mainFrame_->Size().X() + MouseMargin;
    }
    mainFrame_->SetVisible(show);

    try {
        UpdateValues();
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        // The cause is logged before being replaced by a general error.
        throw Common::Error("Error in gui.UpdateValues");
    }
    // The backing follows the message line, which UpdateValues may just have hidden.
    messageBacking_->SetVisible(messageLine_->IsVisible());
}

void GUI::UpdateValues() {
    // Counts frames since the last refresh; the fps label shows this count and it restarts at each
    // refresh.
    ++frameCount_;
    if (dotInfoIndex_ != -1 && devSpace_->IsVisible()) ShowDotInfo();
    const uint32_t now = SceneTime();
    // Unsigned subtraction gives the elapsed time even across a wrap of the 32-bit clock.
    if (now - lastRefreshTime_ >= RefreshInterval) {
        if (infoSpace_->IsVisible()) {
            if (DataProcessor* processor = Data::Get().GetDataProcessor()) {
                SetLabelText(fpsLabel_, "fps: " + Int(frameCount_));
                SetLabelText(levelLabel_, "volume: " + Helper::FloatToString(processor->GetGain(), 3));
                const std::vector<float>* spectrum = processor->GetSpectrumIfReady();
                // Shows the spectrum length and the FFT size times window count, or "not used"
                // while no spectrum is ready or it is empty.
                const std::string spec =
                    (spectrum != nullptr && !spectrum->empty())
                        ? "spec: " + Int(static_cast<int64_t>(spectrum->size())) + " (" +
                              Int(processor->GetFftSize()) + "x" + Int(processor->GetFftWindowCount()) + ")"
                        : std::string("spec: not used");
                SetLabelText(audioLabel_, "wave: " + Int(processor->GetSampleCount()) + ", " + spec);
            }
        }
        frameCount_ = 0;
        lastRefreshTime_ = now;
        // Only checked at a refresh, so a message can stay up to one RefreshInterval past
        // MessageDuration.
        if (messageLine_->IsVisible() && now - messageTime_ > MessageDuration) messageLine_->SetVisible(false);
    }
    // The video panel hidden by OnScreenshot comes back once the engine has finished the picture.
    if (screenshotPending_ && !GameEngine()->IsScreenshotPending()) {
        screenshotPending_ = false;
        videoSpace_->SetVisible(true);
    }
}

void GUI::ShowDotInfo() {
    // The helper panel has no line for it unless one is added; looked up
    // quietly, since this runs every frame.
    std::shared_ptr<Label> line;
    for (const auto& control : devSpace_->GetMainGroup()->GetControls()) {
        // Control names carry a "ctrl_" prefix before the name given when the control was added.
        if (control && control->Name() == "ctrl_laDotInfo") line = std::dynamic_pointer_cast<Label>(control);
    }
    Szene* szene = TheSzene();
    if (!line || szene == nullptr || !szene->GetVisual() || !szene->GetVisual()->GetDots()) return;
    // dotInfoIndex_ counts from 1, dot nodes from 0.
    const Point3D position = szene->GetVisual()->GetDots()->GetDotNode(dotInfoIndex_ - 1)->Position();
    SetLabelText(line, position.ToString(";", 7));
}

void GUI::SetLabelText(const std::shared_ptr<Label>& label, const std::string& text) {
    label->GetTextNode()->SetText(text);
}

void GUI::AddNode(const std::shared_ptr<Node>& node) { Root()->AddChild(node, true); }

std::shared_ptr<WaveNode> GUI::GetWaveNode() const { return waveNode_; }

// ---------------------------------------------------------------- objects and styles

void GUI::HideStyleEditors() {
    styleFrame_->SetVisible(false);
    colourEditor_->SetVisible(false);
    modifierEditor_->SetVisible(false);
}

void GUI::OnVisualSelected(const std::vector<uint16_t>& ids) {
    MyLog::Info("OnVisualSelected");
    IStyleable* object = nullptr;
    // Only a single checked id picks an object; no selection or several clears it and hides the
    // editors.
    if (ids.size() == 1) {
        MyLog::Info("selectedId " + Int(ids.front()));
        object = Data::Get().GetStyleable(static_cast<VT_ObjectID>(ids.front()));
    }
    selectedStyleable_ = object;
    if (object != nullptr) {
        styleFrame_->SetVisible(true);
    } else {
        HideStyleEditors();
    }
    // Called with null too, so the style frame drops its previous object.
    styleFrame_->SelectObject(object);
    MyLog::Info("OnVisualSelected End");
}

void GUI::OnStyleSelected(const std::vector<uint16_t>& ids) {
    if (ids.size() != 1) return;
    // Takes the label text of the item with the checked id as the style name; if none matches, the
    // previous name stays.
    for (const auto& item : styleList_->Items()) {
        if (item->GetControlId() != ids.front()) continue;
        if (auto text = std::dynamic_pointer_cast<GameEngine2D::TextNode>(item->GetLabelNode())) {
            currentStyleName_ = text->Text();
        }
    }
    // An unreadable fade falls back to FadeFallback and a negative one becomes 0: "-1" fades over
    // 0.
    float fade = FadeFallback;
    const std::string fadeText = fadeEdit_->GetText();
    if (const auto value = ReadNumber(fadeText)) {
        // A fade cannot run backwards.
        fade = *value < 0.0f ? 0.0f : *value;
    } else {
        MyLog::Warning("Can't convert to float from '" + fadeText + "'");
    }
    StyleManager& manager = *Data::Get().GetStyleManager();
    // The clone, not the stored style, goes to both the manager and the style editor.
    const StyleDataPtr clone = manager.GetStyle(currentStyleName_)->Clone();
    manager.SetStyleData(clone, fade);
    styleFrame_->SetStyle(clone);
    ShowMessage("Setting Style " + currentStyleName_, false, false);
}

void GUI::UpdateStyleList() {
    MyLog::Info("UpdateStyleList start");
    if (selectedStyleable_ == nullptr) {
        MyLog::Info("no Visual Selected");
    } else {
        MyLog::Info("Sel. Visual: " + selectedStyleable_->GetName() + ", id: " +
                    ToString(selectedStyleable_->GetObjectId()));
    }
    styleFrame_->SelectObject(selectedStyleable_);
    MyLog::Info("Discarding old Style-List");
    styleList_->Clear();
    // With a current name, the style of that name is checked; without one, the first style is.
    // When the name is no longer in the list, nothing is checked and the old name stays.
    const bool hadName = !currentStyleName_.empty();
    MyLog::Info("Creating new Style-List");
    StyleManager* manager = Data::Get().GetStyleManager();
    const std::vector<StyleDataPtr> styles = manager != nullptr ? manager->GetStyles() : std::vector<StyleDataPtr>{};
    for (size_t i = 0; i < styles.size(); ++i) {
        const std::string& name = styles[i]->GetName();
        MyLog::Info("Adding Style " + name);
        const bool checked = hadName ? name == currentStyleName_ : i == 0;
        styleList_->AddRadioButton("liStyle" + Int(static_cast<int64_t>(i)), name, P(6.0f, 0.0f),
                                   static_cast<uint16_t>(i), checked);
        if (checked) {
            currentStyleName_ = name;
            const StyleDataPtr clone = styles[i]->Clone();
            styleFrame_->SetStyle(clone);
            // Applied with a fade of 0, so the checked style takes effect at once.
            manager->SetStyleData(clone, 0.0f);
        }
    }
    // With no styles at all, the editor gets a fresh style from the manager.
    if (styles.empty() && manager != nullptr) styleFrame_->SetStyle(manager->NewStyle());
    MyLog::Info("sel. Style = " + currentStyleName_);
    MyLog::Info("UpdateVisualWidgets end");
}

void GUI::ApplySelectedStyle() {
    StyleManager* manager = Data::Get().GetStyleManager();
    const StyleDataPtr style = styleFrame_->GetStyle();
    // Applies the editor's current style at once, with no fade; nothing happens without a manager
    // or a style.
    if (manager != nullptr && style) manager->SetStyleData(style, 0.0f);
}

void GUI::DeleteStyle() {
    try {
        // The name is copied before the delete because currentStyleName_ is cleared afterwards.
        const std::string name = currentStyleName_;
        Data::Get().GetStyleManager()->DeleteStyle(name);
        ShowMessage("Style '" + name + "' deleted", false, true);
        // Cleared so UpdateStyleList checks the first remaining style.
        currentStyleName_.clear();
        UpdateStyleList();
    } catch (const std::exception& e) {
        // A failed delete is shown in red and leaves the list as it was.
        ShowMessage(e.what(), true, false);
    }
}

void GUI::SaveNewStyle(const StyleDataPtr& style) {
    // Errors are not caught here and reach the caller.
    Data::Get().GetStyleManager()->SaveNewStyle(style);
    // The name is set before the list is rebuilt, so the new style is checked and applied.
    currentStyleName_ = style->GetName();
    UpdateStyleList();
    ShowMessage("Style '" + currentStyleName_ + "' saved", false, true);
}

void GUI::SaveOverStyle(const StyleDataPtr& style, const std::string& name) {
    const StyleDataPtr stored = Data::Get().GetStyleManager()->SaveOverStyle(style, name);
    // Takes the name of the style the manager returns, which the list then checks and applies.
    currentStyleName_ = stored->GetName();
    UpdateStyleList();
    ShowMessage("Style '" + currentStyleName_ + "' saved", false, true);
}

// ---------------------------------------------------------------- audio

void GUI::OnAutoVolumeToggled(bool on) {
    // Without a data processor the switch has no effect.
    if (DataProcessor* processor = Data::Get().GetDataProcessor()) processor->SetAutoGain(on);
}

void GUI::OnUseManualVolume() {
    float level = ManualLevelUnset;
    const std::string text = manualLevelEdit_->GetText();
    if (const auto value = ReadNumber(text)) {
        level = *value;
    } else {
        MyLog::Warning("Can't convert to float from '" + text + "'");
    }
    // When the text did not read as a number, level keeps the marker and the gain is left alone.
    if (level == ManualLevelUnset) return;
    if (DataProcessor* processor = Data::Get().GetDataProcessor()) processor->SetGain(level);
}

void GUI::OnLimiterChanged(GameEngine2D::TextEdit* field) {
    // Only a complete set of three numbers changes the memory shape; partial input is ignored.
    if (const auto values = ReadThree(field)) {
        Data::Get().SetMemoryShape(Common::Vector3(values->X(), values->Y(), values->Z()));
    }
}

void GUI::OnSpeedChanged(GameEngine2D::ValueBar* bar, float value) {
    Data& data = Data::Get();
    const Common::Vector3 decay = data.GetMemoryDecay();
    // The first bar sets the x of the memory decay, the second its y; z always keeps its value.
    if (bar->Name() == "ctrl_vbSpeedSin") {
        data.SetMemoryDecay(Common::Vector3(value, decay.y, decay.z));
    } else if (bar->Name() == "ctrl_vbSpeed2Sin") {
        data.SetMemoryDecay(Common::Vector3(decay.x, value, decay.z));
    }
}

void GUI::UpdateSpeedBars(const Common::Vector3& decay) {
    // Only x and y of the decay have bars; z is not shown.
    speedBar_->SetValue(decay.x, false);
    speed2Bar_->SetValue(decay.y, false);
}

// ---------------------------------------------------------------- panels

void GUI::OnInfoToggled(bool on) {
    // Both data views are shown and hidden with the info panel, and the video panel is moved since
    // it sits above it.
    infoSpace_->SetVisible(on);
    viewDataRaw_->SetVisible(on);
    viewDataLimited_->SetVisible(on);
    PlaceVideoSpace();
}

void GUI::OnVideoToggled(bool on) {
    videoSpace_->SetVisible(on);
    PlaceVideoSpace();
}

void GUI::PlaceVideoSpace() {
    // Example at 1280x720: with the info panel shown the video panel starts at y 510, without it
    // at y 616; x is 762 either way.
    const float below = infoSpace_->IsVisible() ? infoSpace_->Size().Y() + 6.0f : 0.0f;
    const Point3D size = videoSpace_->Size();
    videoSpace_->SetPosition(
        P(screenResolution_.x - 6.0f - size.X(), screenResolution_.y - 6.0f - below - size.Y()));
    // The panel's area is updated after the move.
    videoSpace_->UpdateArea();
}

void GUI::OnDevToggled(bool on) {
    devSpace_->SetVisible(on);
    viewModifier_->SetVisible(on);
}

void GUI::ShowModifierMonitor(const StyleDataModifierPtr& modifier) {
    viewModifier_->SetModifier(modifier);
    // The Helper box is ticked only when the helper panel is not already visible.
    if (!devSpace_->IsVisible()) devCheckbox_->SetCheckedValidated(true);
}

void GUI::OnPictureFormatChanged(const std::vector<uint16_t>& ids) {
    // No selection or id 0 selects BMP capture; id 1 selects the other format.
    GameEngine()->SetBmpCapture(ids.empty() || ids.front() == 0);
}

void GUI::OnScreenshot() {
    // The panel comes back once the engine has written the picture.
    videoSpace_->SetVisible(false);
    screenshotPending_ = true;
    GameEngine()->DoOneScreenshot("screenshot");
}

void GUI::OnExit() { GameEngine()->Stop(); }

void GUI::OnChangeBackPosX() {}

void GUI::OnChangeBackPosY() {}

void GUI::OnPicScaleOptionToggled(bool) {}

// ---------------------------------------------------------------- record session

void GUI::LoadWaveFile() {
    // A notice from a failed recording is cleared, and waveLoaded_ is reset so Record stays off
    // until UpdateTimeLine(true) sets it; LoadWave's own call passes false.
    ClearStopNotice();
    waveLoaded_ = false;
    LoadWave(wavePathEdit_->GetText());
    // Session() would throw without a session, so GetRecordSession is checked first.
    const bool hasReader = Data::Get().GetRecordSession() != nullptr && Session().GetWaveReader() != nullptr;
    labelsButton_->SetEnabled(hasReader);
    recordButton_->SetEnabled(waveLoaded_ && hasReader);
}

void GUI::LoadWave(const std::string& path) {
    // Nothing is loaded while the video panel is hidden, and no message is shown.
    if (!videoSpace_->IsVisible()) return;
    try {
        RecordSession& session = Session();
        session.SetWaveFile(path);
        const std::shared_ptr<VideoRecWaveFile> reader = session.GetWaveReader();
        if (!reader) throw Common::Error("no wave reader");
        waveNode_->SetWaveFile(reader);
        // The text is kept so ClearStopNotice can restore it after a failed recording.
        recordInfoText_ = "volume-Level to max: " + Helper::FloatToString(waveNode_->GetLevelToMax(), 2);
        SetLabelText(recordInfoLabel_, recordInfoText_);
        UpdateTimeLine(false);
    } catch (const std::exception& e) {
        std::string message = e.what();
        // The field takes no more: what was typed past it is not in the path.
        if (static_cast<int32_t>(path.size()) >= wavePathEdit_->GetMaxLength()) {
            message += " (the song field holds " + Int(wavePathEdit_->GetMaxLength()) +
                       " characters: the path may have been cut there)";
        }
        MyLog::Warning(message);
        ShowMessage(message, true, false);
    }
}

std::string GUI::WaveInfoText(const VideoRecWaveFile& reader, const RecordSession& session) {
    const int32_t samples = reader.GetSampleCount();
    // Every frame the recording writes: the labels' lead-in and tail too.
    const float seconds = session.GetLeadIn() + session.GetSongLength() + session.GetTail();
    const Point2D video = Data::Get().GetVideoResolution();
    // Example: 60 seconds at 1920x1080 gives about 10799 MB, shown as 10.55 GB after the division
    // by 1024.
    const float spaceMB = seconds * video.y * 0.0000868f * video.x;
    const float duration = reader.GetDuration();
    // Example: 125.5 seconds shows as "2min 5sec".
    const int64_t minutes = Helper::ToIntSaturated(std::trunc(duration / 60.0f));
    const int64_t restSeconds = Helper::ToIntSaturated(std::trunc(std::fmod(duration, 60.0f)));
    // The size is the output sample count over 1048576, since each output sample is one byte.
    return "length: " + Int(minutes) + "min " + Int(restSeconds) + "sec, " +
           Helper::FloatToString(static_cast<float>(samples) / 1048576.0f, 2) + " MB - " + ".bmp space needed: " +
           Helper::FloatToString(spaceMB / 1024.0f, 2) + " GB";
}

void GUI::UpdateTimeLine(bool full) {
    RecordSession& session = Session();
    // Label extents are computed from Data's labels, or from an empty list when there are none.
    if (DataLabels* labels = Data::Get().GetDataLabels()) {
        session.ComputeLabelExtents(labels->GetLabels());
    } else {
        session.ComputeLabelExtents({});
    }
    if (const std::shared_ptr<VideoRecWaveFile> reader = session.GetWaveReader()) {
        SetLabelText(waveInfoLabel_, WaveInfoText(*reader, session));
    }
    const std::string song = "[song: " + Helper::FloatToString(session.GetSongLength(), 3) + "] ";
    // The short form shows only the song length; the full form adds lead-in and tail and enables
    // Labels and Record.
    if (!full) {
        SetLabelText(timeLineLabel_, "timeline:  " + song);
        return;
    }
    SetLabelText(timeLineLabel_, "timeline: " + Helper::FloatToString(session.GetLeadIn(), 3) + " " + song +
                                     Helper::FloatToString(session.GetTail(), 3));
    waveLoaded_ = true;
    const bool hasReader = session.GetWaveReader() != nullptr;
    labelsButton_->SetEnabled(hasReader);
    // Only a loaded song can be recorded.
    recordButton_->SetEnabled(hasReader);
}

void GUI::ShowLabels() {
    labelEditor_->SetValues(Data::Get().GetDataLabels());
    labelEditor_->SetVisible(true);
    // The object list is unchecked so the label editor alone uses the space next to the main
    // frame.
    visualList_->UncheckAll();
    // Both editors sit in the same place; the label editor takes it.
    HideStyleEditors();
    selectedStyleable_ = nullptr;
    styleFrame_->SelectObject(nullptr);
}

void GUI::OnRecordVideo() {
    // The same button starts and stops a recording.
    if (Szene* szene = TheSzene()) szene->ToggleRecording();
}

void GUI::ShowRecordProgress(float total, float elapsed) {
    // The first progress report after a failure restores the record-info line.
    if (stopNoticeShown_) ClearStopNotice();
    SetLabelText(recordProgressLabel_,
                 "recording... " + Helper::FloatToString(elapsed, 1) + "/" + Helper::FloatToString(total, 1));
    recordProgressLabel_->SetVisible(true);
}

void GUI::SetWaveProgress(float duration, float position) {
    // A fraction of the song: 30 of 120 seconds gives 0.25; a duration of 0 or less gives 0.
    waveNode_->SetProgress(duration > 0.0f ? position / duration : 0.0f);
}

void GUI::OnRecordingDone() {
    recordProgressLabel_->SetVisible(false);
    waveNode_->SetProgress(1.0f);
    ShowMessage("recording done", false, true);
}

void GUI::OnRecordingFailed(const std::string& text) {
    recordProgressLabel_->SetVisible(false);
    // The message ends in ": " and the reason, after the file's path; the
    // line across the panel names the file without its folder.
    const size_t reason = text.rfind(": ");
    const size_t folder = reason == std::string::npos ? std::string::npos : text.rfind('/', reason);
    // Example: "can't write video/f1.bmp: disk full" gives "f1.bmp: disk full"; without ": " or a
    // '/' before it, the whole text is used.
    const std::string what = folder == std::string::npos ? text : text.substr(folder + 1);
    SetLabelText(recordInfoLabel_, "recording stopped at " + what);
    recordInfoLabel_->GetTextNode()->SetColor(MessageRed);
    // Set so the next progress report or song load clears the red notice.
    stopNoticeShown_ = true;
    ShowMessage(text, true, false);
}

void GUI::ClearStopNotice() {
    stopNoticeShown_ = false;
    SetLabelText(recordInfoLabel_, recordInfoText_);
    recordInfoLabel_->GetTextNode()->SetColor(recordInfoColor_);
}

// ---------------------------------------------------------------- developer textures

void GUI::ShowFrameBufferTarget(const std::string& frameBuffer, int target, const std::string& id) {
    Szene* szene = TheSzene();
    if (szene == nullptr || !szene->GetVisual()) return;
    auto& visual = *szene->GetVisual();
    // Any name other than the texture-coordinate buffer selects the plain frame buffer.
    const auto node = frameBuffer == "FBdPlane_FboTexCoord" ? visual.GetFboTexCoord() : visual.GetFbo();
    // Shown as they are, the dot targets hold every dot.
    visual.SetDotTargetsShown(node == visual.GetFbo());
    if (!node || !node->Fbo() || !node->Fbo()->colorTextures) return;
    const auto& tiles = node->Fbo()->colorTextures->GetSurfaces();
    // A target outside the buffer's colour textures is ignored.
    if (target < 0 || static_cast<size_t>(target) >= tiles.size()) return;
    // A new texture is made from the chosen surface on each click.
    ShowDevTexture(GameEngine()->Video()->GetFactory()->CreateTextureFromSurface(tiles[static_cast<size_t>(target)],
                                                                                 id));
}

void GUI::ShowDevTexture(const std::shared_ptr<GameEngine2D::Texture>& texture) {
    if (!devPicture_) {
        // Created once, flipped vertically and placed just below the helper panel; later clicks
        // only swap its texture.
        devPicture_ = TheSzene()->NodeFactory()->CreatePictureNode(texture, P(0.0f, 0.0f), "");
        devPicture_->SetFlipY(true);
        devPicture_->SetPosition(P(0.0f, devSpace_->Size().Y() + 3.0f));
        devSpace_->AddChild(devPicture_, true);
    } else {
        devPicture_->SetTexture(texture);
    }
    const float width = texture->GetSize().x;
    // Scaled to 256 px wide: a 512-wide texture gets 0.5; a zero width keeps scale 1.
    const float scale = width > 0.0f ? 256.0f / width : 1.0f;
    devPicture_->SetScale(Point3D(scale, scale, 1.0f));
}

// ---------------------------------------------------------------- handlers without controls

void GUI::OnShowDotInfo(GameEngine2D::TextEdit* field) {
    if (field == nullptr) return;
    const std::string text = field->GetText();
    // The whole text must read as an integer; anything else is logged and ignored.
    const auto value = GuiLabelsMath::ReadWholeInt(text);
    if (!value) {
        MyLog::Warning("Can't convert to int from '" + text + "'");
        MyLog::Info("Invalid Input '" + text + "'");
        return;
    }
    // One of the 46 dots, counted from 1.
    if (*value > 0 && *value < 47) {
        dotInfoIndex_ = *value;
    } else {
        MyLog::Info("OnShowDotInfo from " + field->Name() + " fail: invalid input");
    }
}

void GUI::OnScreenPicRotationChanged(GameEngine2D::TextEdit* field) {
    const auto picture = TheScreenPic();
    const auto values = ReadThree(field);
    // Changes the picture only when both a screen picture exists and the field holds three
    // numbers; the next two handlers do the same for scale and position.
    if (picture && values) picture->SetRotation(*values);
}

void GUI::OnScreenPicScaleChanged(GameEngine2D::TextEdit* field) {
    const auto picture = TheScreenPic();
    const auto values = ReadThree(field);
    if (picture && values) picture->SetScale(*values);
}

void GUI::OnScreenPicPositionChanged(GameEngine2D::TextEdit* field) {
    const auto picture = TheScreenPic();
    const auto values = ReadThree(field);
    if (picture && values) picture->SetPosition(*values);
}

}  // namespace Vistrel
