// The control panel on the real engine under Xvfb, built by the application
// scene, with OpenAL's null back end (no capture device). The scene clock is
// advanced by hand where a test depends on time.

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <utility>

#include "Common/Color.h"
#include "GameEngine2D/Animation/AnimationManager.h"
#include "GameEngine2D/Animation/CustomAnimation.h"
#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "GameEngine2D/Input/EventManager.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Scene/TextsNode.h"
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
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Engine.h"
#include "SzeneTestSupport.h"
#include "visualiser/Data/DataLabels.h"
#include "visualiser/Data/DataProcessor.h"
#include "visualiser/Data/IStyleable.h"
#include "visualiser/Data/RecordSession.h"
#include "visualiser/Data/StyleChanger.h"
#include "visualiser/Data/StyleData.h"
#include "visualiser/Data/StyleManager.h"
#include "visualiser/GUI.h"
#include "visualiser/GuiLabels.h"
#include "visualiser/GuiModifier.h"
#include "visualiser/GuiStyle.h"
#include "visualiser/GuiStyleColor.h"
#include "visualiser/ViewData.h"
#include "visualiser/ViewModifier.h"
#include "visualiser/System/Screen.h"
#include "visualiser/System/ScreenPic.h"
#include "visualiser/Visuals/FBdDots.h"
#include "visualiser/Visuals/FBdPlane.h"
#include "visualiser/WaveNode.h"

using Common::Point3D;
using GameEngine2D::Checkbox;
using GameEngine2D::Frame;
using GameEngine2D::Label;
using Vistrel::Data;
using Vistrel::GUI;

namespace {

// Runs during static initialisation, before any test builds the engine, so OpenAL Soft picks its
// null back end and the tests need no sound hardware; the overwrite flag 1 replaces a value set in
// the environment. The result is checked in SetUp, so a failed setenv stops every test instead of
// silently using a real driver.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

// Points are compared as strings with two decimals, so float noise below 0.005 cannot fail a
// comparison; a point (3, 3, 0) reads "3.00;3.00;0.00".
std::string S(Point3D p) { return p.ToString(";", 2); }
// Gives a colour as "r,g,b,a", for example "200,32,32,240" for the message red, so colours compare
// as one readable string.
std::string C(Common::Color c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a);
}

// Looks the control up by name in the frame's main group and casts it to the wanted widget type. A
// missing name or a wrong type records a non-fatal failure naming the control and returns null, so
// the caller carries on with a null pointer.
template <typename T>
std::shared_ptr<T> Get(const std::shared_ptr<Frame>& frame, const std::string& name) {
    auto control = std::dynamic_pointer_cast<T>(frame->GetMainGroup()->GetControl(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// The text of a label's text node, as the panel would draw it.
std::string LabelText(const std::shared_ptr<Frame>& frame, const std::string& name) {
    return Get<Label>(frame, name)->GetTextNode()->Text();
}

// An entry of the "Objects" list.
std::shared_ptr<Checkbox> Item(const std::shared_ptr<Frame>& main, const std::string& name) {
    // Looks the entry up by name inside the list and casts it to a checkbox; unlike Get, a missing
    // entry returns null without an expectation failing.
    return std::dynamic_pointer_cast<Checkbox>(Get<GameEngine2D::List>(main, "liVisuals")->GetControl(name));
}

// Sends the click straight to the control's OnEvent at (0, 0), so neither the event manager nor
// hit testing take part and the control's own click handling runs even where the control is
// hidden.
void Click(const std::shared_ptr<GameEngine2D::Control>& control) {
    control->OnEvent(true, GameEngine2D::EventType::MouseClick, nullptr, Common::Point2D(0, 0));
}

// Each test calls Start (or StartWithVideoPanel) itself, after it has written any files the
// application must find at start-up; gui is set only by Start.
class GuiGl : public SzeneTest::Fixture {
protected:
    // The display check comes first, so without a display nothing of the fixture is built; the
    // null-output check stops the test before any audio device is opened.
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(g_nullOutput);
        SzeneTest::Fixture::SetUp();
    }
    // The engine must exist before the scene and the scene before its GUI is fetched. With
    // clockRuns false the scene's clock stops, so its time moves only through Advance and timed
    // behaviour does not depend on how fast the test runs.
    void Start(bool clockRuns = true, Common::Point2D window = Common::Point2D(1024, 768)) {
        StartEngine(window);
        StartSzene();
        gui = szene->GetGui();
        ASSERT_NE(gui, nullptr);
        // The default window is 1024 by 768, the size the layout expectations are written for.
        if (!clockRuns) szene->GetClock()->Stop();
        // The first update only sets the clock's origin.
        szene->AnimationManager()->Update(ticks);
    }
    // The application scene's clock, in steps the clock takes as they are.
    void Advance(uint32_t ms) {
        // Steps of 100 ms are fed one by one, so anything that checks the clock on each update
        // sees every step. A count that is not a multiple of 100 rounds up: Advance(150) makes two
        // steps and moves the clock by 200.
        for (uint32_t done = 0; done < ms; done += 100) {
            ticks += 100;
            szene->AnimationManager()->Update(ticks);
        }
    }
    // The animation manager's time, in the same milliseconds Advance adds.
    uint32_t Now() const { return szene->AnimationManager()->Time(); }
    // Builds a zeroed SDL mouse-motion event and hands it to the engine's event manager, as SDL
    // itself would, so the GUI sees the mouse at (x, y) in window coordinates.
    void MouseAt(int x, int y) {
        SDL_Event e;
        std::memset(&e, 0, sizeof(e));
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<uint16_t>(x);
        e.motion.y = static_cast<uint16_t>(y);
        engine->EventManager()->HandleEvent(e);
    }
    // True when any printed log line, reduced by SzeneTest::Text, equals the text exactly; a
    // longer line that merely contains it does not count.
    bool Logged(const std::string& text) const {
        const auto lines = log.Printed();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return SzeneTest::Text(l) == text; });
    }
    // The message line's current text, whether or not it is visible.
    std::string Message() const { return gui->GetMessageLine()->Text(); }
    // The message line's colour as "r,g,b,a".
    std::string MessageColour() const { return C(gui->GetMessageLine()->Color()); }
    // Creates the frames folder in the test directory and writes a settings file whose Record
    // section points SaveVideoFramesTo at it, with CRLF line ends; callers do this before Start.
    void PrepareFramesFolder() {
        std::filesystem::create_directory(dir.Path() / "frames");
        WriteSettings("[Record]\r\nSaveVideoFramesTo = " + dir.File("frames") + "\r\n");
    }
    // Writes an 8-bit mono WAV at 16000 samples per second, so every sample is one byte: 125.5
    // seconds make 2,008,000 bytes, about 1.91 MB, and 100/16000 seconds make exactly 100 samples.
    void PrepareSession(const std::string& wave, double seconds) {
        PrepareFramesFolder();
        TestSupport::WriteBytes(dir.File(wave), AudioTestFixtures::WavBytes(
                                                    1, 16000, 8, AudioTestFixtures::Tone8(16000, seconds, 2000.0)));
    }

    // One frame of the control panel alone on black, up to (not including)
    // the swap, so that its pixels can be read back.
    void DrawPanel() {
        // Clears to opaque black and lets only the GUI update and draw, so the pixels read
        // afterwards come from the panel and not from the application scene. The buffer is not
        // swapped, which keeps the frame readable with glReadPixels.
        auto& renderer = *engine->Video();
        renderer.SetClearColor(Common::Color(0, 0, 0, 255));
        renderer.InitFrame();
        // Each drawn frame moves the GUI's own time on by 20 ms; the animation manager's clock is
        // left where it is.
        ticks += 20;
        gui->Update(ticks);
    }
    // Pixels of the message's red in the box [x0, x1) x [y0, y1).
    std::vector<unsigned char> Pixels(int x0, int x1, int y0, int y1) const {
        const int w = x1 - x0;
        const int h = y1 - y0;
        std::vector<unsigned char> rgb(static_cast<size_t>(w * h * 3));
        // Alignment 1 makes rows tightly packed, so the buffer of w * h * 3 bytes fits whatever
        // the width is.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        const int height = static_cast<int>(gui->GetScreenResolution().y);
        glReadPixels(x0, height - y1, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }
    // A pixel counts as red when its red is above 150 and green and blue both stay below 80; the
    // message red 200,32,32 passes, while white text, grey text and blue-grey boxes fail.
    static bool IsRed(const unsigned char* rgb) { return rgb[0] > 150 && rgb[1] < 80 && rgb[2] < 80; }
    // Counts red pixels in the box; used both as a yes or no and, compared between two draws, as a
    // measure of how much text was drawn.
    int RedPixels(int x0, int x1, int y0, int y1) const {
        const auto rgb = Pixels(x0, x1, y0, y1);
        int count = 0;
        for (size_t i = 0; i < rgb.size(); i += 3) {
            if (IsRed(&rgb[i])) ++count;
        }
        return count;
    }
    // The rightmost column and the top row with red in the box; -1 for none.
    std::pair<int, int> RedReach(int x0, int x1, int y0, int y1) const {
        const auto rgb = Pixels(x0, x1, y0, y1);
        const int w = x1 - x0;
        int right = -1;
        int top = -1;
        for (int row = 0; row < y1 - y0; ++row) {  // from the bottom row up
            for (int col = 0; col < w; ++col) {
                if (!IsRed(&rgb[static_cast<size_t>((row * w + col) * 3)])) continue;
                right = std::max(right, x0 + col);
                top = y1 - 1 - row;
            }
        }
        return {right, top};
    }
    // The brightest green among the pixels: red text on a dark ground has
    // little, a panel's white text or blue-grey box much.
    int MostGreen(int x0, int x1, int y0, int y1) const {
        const auto rgb = Pixels(x0, x1, y0, y1);
        int most = 0;
        for (size_t i = 1; i < rgb.size(); i += 3) most = std::max(most, static_cast<int>(rgb[i]));
        return most;
    }

    // The default window with the video panel open, where the red lines of
    // "1. Load" and of a stopped recording show.
    void StartWithVideoPanel() {
        PrepareFramesFolder();
        Start(false, Common::Point2D(900, 600));
        // SetCheckedValidated runs the checkbox's change handling, which is what opens the video
        // panel here.
        Get<Checkbox>(gui->GetMainFrame(), "opVideo")->SetCheckedValidated(true);
        ASSERT_TRUE(gui->GetVideoSpace()->IsVisible());
    }

    // The application scene's GUI, set by Start and shared by all fixture helpers.
    std::shared_ptr<GUI> gui;
    // Start's first update uses this value as the clock's origin; Advance and DrawPanel then add
    // to it.
    uint32_t ticks = 1000;
};

// Reaches the handlers that no control is bound to.
struct Handlers : GUI {
    using Handler = void (GUI::*)(GameEngine2D::TextEdit*);
    static Handler ShowDotInfo() { return &Handlers::OnShowDotInfo; }
    static Handler PicRotation() { return &Handlers::OnScreenPicRotationChanged; }
    static Handler PicScale() { return &Handlers::OnScreenPicScaleChanged; }
    static Handler PicPosition() { return &Handlers::OnScreenPicPositionChanged; }
};

}  // namespace

// An empty optional in a case means the text must be refused. The cases show that surrounding
// spaces and tabs are allowed, while any trailing character, a comma as decimal mark, an
// incomplete exponent, an overflowing value, nan, inf and hex are refused.
TEST(GuiNumbers, FieldsReadOnlyAWholeNumber) {
    struct Case {
        const char* text;
        std::optional<float> value;
    } cases[] = {{"2.0", 2.0f},   {" 1.5 ", 1.5f}, {"-3", -3.0f},        {"+.5", 0.5f},       {"1e2", 100.0f},
                 {"7.", 7.0f},    {"", {}},        {"  ", {}},           {"abc", {}},         {"1.5x", {}},
                 {"1,5", {}},     {"1e", {}},      {"1e999", {}},        {"nan", {}},         {"inf", {}},
                 {"0x10", {}},    {".", {}},       {"-", {}},            {"1 2", {}},         {"\t4\t", 4.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(GUI::ReadNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

// Checks the layout built at start-up for the default 1024 by 768 window, where the message line
// starts at x 135 and sits lh + 3 above the bottom edge.
TEST_F(GuiGl, IsBuiltAfterTheApplicationSceneWithItsPanelsInPlace) {
    Start();
    ASSERT_GE(engine->Scenes().size(), 2u);
    EXPECT_EQ(engine->Scenes()[0], szene);
    EXPECT_EQ(engine->Scenes()[1], gui);
    EXPECT_EQ(gui->Name(), "GUI");
    EXPECT_TRUE(Logged("GUI initialized"));

    const float lh = gui->GetLineHeight();
    ASSERT_GT(lh, 0.0f);
    // L is the line step of the video panel, one line height plus 10; the record button is placed
    // at 3 * L - 6.
    const float L = lh + 10.0f;
    EXPECT_EQ(S(gui->GetMessageLine()->Position()), S(Point3D(135, 768 - lh - 3, 0)));

    struct FrameCase {
        std::shared_ptr<GameEngine2D::Node> frame;
        const char* name;
        Point3D position;
        Point3D size;
        bool visible;
    } frames[] = {
        {gui->GetMainFrame(), "main", {0, 0, 0}, {132, 768, 0}, true},
        {gui->GetBackgroundFrame(), "background", {141, 0, 0}, {360, 100, 0}, false},
        {gui->GetStyleFrame(), "styleFrame", {141, 0, 0}, {350, 600, 0}, false},
        {gui->GetAudioFrame(), "audio", {412, 184, 0}, {200, 400, 0}, false},
        {gui->GetColourEditor(), "guiStyleColor", {496, 0, 0}, {300, 150, 0}, false},
        {gui->GetModifierEditor(), "guiModifier", {496, 0, 0}, {300, 150, 0}, false},
        {gui->GetInfoSpace(), "infoSpace", {758, 662, 0}, {260, 100, 0}, false},
        {gui->GetVideoSpace(), "videoSpace", {506, 558, 0}, {512, 98, 0}, false},
        {gui->GetDevSpace(), "devSpace", {758, 6, 0}, {260, 80, 0}, false},
        {gui->GetViewDataLimited(), "viewDataLimited", {602, 681, 0}, {0, 0, 0}, false},
        {gui->GetViewDataRaw(), "viewDataRaw", {602, 725, 0}, {0, 0, 0}, false},
        {gui->GetViewModifier(), "viewModifier", {602, 6, 0}, {0, 0, 0}, false},
        {gui->GetLabelEditor(), "guiLabels", {141, 0, 0}, {0, 0, 0}, false},
    };
    for (const auto& f : frames) {
        ASSERT_NE(f.frame, nullptr) << f.name;
        EXPECT_EQ(f.frame->Name(), f.name);
        EXPECT_EQ(S(f.frame->Position()), S(f.position)) << f.name;
        // A size of zero in the table means the size is not checked, only the position.
        if (f.size.X() > 0) {
            EXPECT_EQ(S(f.frame->Size()), S(f.size)) << f.name;
        }
        EXPECT_EQ(f.frame->IsVisible(), f.visible) << f.name;
        // Every frame hangs directly under the GUI's root node, not under the main frame.
        EXPECT_EQ(f.frame->Parent(), gui->Root().get()) << f.name;
    }
    EXPECT_EQ(gui->GetStyleFrame()->GetColourEditor(), gui->GetColourEditor());
    EXPECT_EQ(gui->GetStyleFrame()->GetModifierEditor(), gui->GetModifierEditor());
    EXPECT_FALSE(gui->GetViewDataLimited()->IsRaw());
    EXPECT_TRUE(gui->GetViewDataRaw()->IsRaw());
    ASSERT_NE(gui->GetWaveNode(), nullptr);
    EXPECT_EQ(gui->GetWaveNode()->Parent(), gui->GetVideoSpace().get());

    // Controls whose places follow the line height.
    const auto main = gui->GetMainFrame();
    const auto styles = Get<GameEngine2D::List>(main, "liStyles");
    EXPECT_EQ(S(styles->Position()), "3.00;3.00;0.00");
    EXPECT_EQ(S(Get<GameEngine2D::NumberEdit>(main, "neFadeStyle")->Position()), "53.00;260.00;0.00");
    EXPECT_EQ(Get<GameEngine2D::NumberEdit>(main, "neFadeStyle")->GetText(), "2.0");
    // The objects list starts one line below the fade field at y 260, plus a gap of 6. With a line
    // height of 16, for example, y2 is 276, the list sits at 282 and opDev at 282 + 80 + 18 + 2 *
    // 22 = 424.
    const float y2 = 260.0f + lh;
    EXPECT_EQ(S(Get<GameEngine2D::List>(main, "liVisuals")->Position()), S(Point3D(3, y2 + 6, 0)));
    EXPECT_EQ(S(Get<Checkbox>(main, "opDev")->Position()), S(Point3D(3, y2 + 6 + 80 + 18 + 2 * (lh + 6), 0)));
    // The end button keeps lh + 36 from the bottom edge of the 768-high window.
    EXPECT_EQ(S(Get<GameEngine2D::Button>(main, "btnEnd")->Position()), S(Point3D(3, 768 - lh - 36, 0)));
    const auto video = gui->GetVideoSpace();
    EXPECT_EQ(S(Get<GameEngine2D::Button>(video, "btnRecVideo")->Position()), S(Point3D(400, 3 * L - 6, 0)));
    // Labels and recording stay disabled until a song has been loaded and then the labels
    // confirmed.
    EXPECT_FALSE(Get<GameEngine2D::Button>(video, "btnLabels")->IsEnabled());
    EXPECT_FALSE(Get<GameEngine2D::Button>(video, "btnRecVideo")->IsEnabled());
    EXPECT_FALSE(Get<Label>(video, "laRecordProgress")->IsVisible());
    EXPECT_EQ(Get<GameEngine2D::TextEdit>(video, "teWavePath")->GetText(), Data::Get().GetWaveFile());
    const auto info = gui->GetInfoSpace();
    EXPECT_TRUE(Get<Checkbox>(info, "opAutoVolume")->IsChecked());
    EXPECT_EQ(Get<GameEngine2D::NumbersEdit>(info, "neLimiter")->GetText(), "2.0;1.0;1.0");
    // The first style's decay has reached the speed bars.
    EXPECT_FLOAT_EQ(Get<GameEngine2D::ValueBar>(info, "vbSpeedSin")->GetValue(), Data::Get().GetMemoryDecay().x);
    EXPECT_FLOAT_EQ(Get<GameEngine2D::ValueBar>(info, "vbSpeed2Sin")->GetValue(), Data::Get().GetMemoryDecay().y);

    // Every style is listed; the first is checked and applied at once.
    auto* manager = Data::Get().GetStyleManager();
    const auto all = manager->GetStyles();
    ASSERT_GE(all.size(), 2u);
    ASSERT_EQ(styles->Items().size(), all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(styles->Items()[i]->IsChecked(), i == 0) << i;
        EXPECT_EQ(std::dynamic_pointer_cast<GameEngine2D::TextNode>(styles->Items()[i]->GetLabelNode())->Text(),
                  all[i]->GetName());
    }
    EXPECT_EQ(gui->GetCurrentStyleName(), all[0]->GetName());
    EXPECT_EQ(manager->GetCurrentStyle()->GetName(), all[0]->GetName());
    // The first style is applied directly, so no change is in progress right after start-up.
    EXPECT_FALSE(Data::Get().GetStyleChanger().IsChanging());
    EXPECT_EQ(gui->GetStyleFrame()->GetStyle(), manager->GetCurrentStyle());

    // The start-up message is on the panel, red without a capture device.
    EXPECT_EQ(Message(), "Error starting realtime mode: default audio capture device not found");
    // Error red; the same value is expected wherever an error is shown in these tests.
    EXPECT_EQ(MessageColour(), "200,32,32,240");
    EXPECT_TRUE(gui->GetMessageLine()->IsVisible());
}

// Boxes and buttons get a background, a highlight and a check part, while labels get none.
TEST_F(GuiGl, PaintsButtonsAndBoxesWithThreePartsAndLabelsWithNone) {
    Start();
    const auto box = Get<Checkbox>(gui->GetMainFrame(), "opInfo");
    ASSERT_NE(box->GetBackgroundNode(), nullptr);
    ASSERT_NE(box->GetHighlightNode(), nullptr);
    ASSERT_NE(box->GetCheckNode(), nullptr);
    EXPECT_EQ(box->GetBackgroundNode()->Name(), "ctrl_opInfo_bg");
    EXPECT_EQ(box->GetHighlightNode()->Name(), "ctrl_opInfo_bgHighlight");
    // The check node carries the background's name, "ctrl_opInfo_bg", and is compared as such.
    EXPECT_EQ(box->GetCheckNode()->Name(), "ctrl_opInfo_bg");
    EXPECT_FALSE(box->GetHighlightNode()->IsVisible());
    // Every part is 5 wider and 3 taller than the control and placed at (-2, -1), so a 100 by 20
    // box gets parts of 105 by 23 that reach 2 pixels left and 1 above it.
    const Point3D grown(box->Size().X() + 5, box->Size().Y() + 3, 0);
    for (const auto& part : {box->GetBackgroundNode(), box->GetHighlightNode(), box->GetCheckNode()}) {
        EXPECT_EQ(S(part->Size()), S(grown));
        EXPECT_EQ(S(part->Position()), "-2.00;-1.00;0.00");
    }
    EXPECT_EQ(Get<Label>(gui->GetInfoSpace(), "laFps")->GetBackgroundNode(), nullptr);
    EXPECT_NE(Get<GameEngine2D::TextEdit>(gui->GetVideoSpace(), "teWavePath")->GetBackgroundNode(), nullptr);
    // The GUI makes no node for these kinds: a button gets no sound node and a text edit no
    // highlight.
    EXPECT_EQ(gui->CreateWidgetNode(GameEngine2D::WidgetType::Button, GameEngine2D::WidgetNodeType::Sound, *box),
              nullptr);
    EXPECT_EQ(gui->CreateWidgetNode(GameEngine2D::WidgetType::TextEdit, GameEngine2D::WidgetNodeType::Highlight, *box),
              nullptr);
}

// Runs on a stopped clock, so only Advance moves the time the message's age is measured in.
TEST_F(GuiGl, MessagesTakeTheirKindsColourAndGoAfterFiveSecondsOfTheSceneClock) {
    Start(false);
    // An ok flag wins over the error flag: both set give the ok green, neither gives neutral grey.
    struct Case {
        bool isError, isOk;
        const char* colour;
    } cases[] = {{false, false, "200,200,200,240"},
                 {true, false, "200,32,32,240"},
                 {false, true, "32,200,32,240"},
                 {true, true, "32,200,32,240"}};
    for (const auto& c : cases) {
        gui->ShowMessage("hallo", c.isError, c.isOk);
        EXPECT_EQ(MessageColour(), c.colour) << c.isError << c.isOk;
        EXPECT_EQ(Message(), "hallo");
    }

    // The refresh at 1000 fixes the once-a-second rhythm of later refreshes before the message is
    // shown.
    Advance(1000);
    gui->UpdateValues();  // a refresh at 1000
    gui->ShowMessage("Nachricht", false, false);
    const uint32_t shown = Now();
    // Refreshes come at most once a second: at 2000, ..., 6000 and 7000.
    bool hiddenAt = false;
    // The message must go after more than 5000 ms and by 6100, which allows the hiding to wait for
    // the next once-a-second refresh plus one 100 ms step of Advance.
    while (Now() < shown + 7000) {
        Advance(100);
        gui->UpdateValues();
        if (!gui->GetMessageLine()->IsVisible()) {
            hiddenAt = true;
            EXPECT_GT(Now() - shown, 5000u);
            EXPECT_LE(Now() - shown, 6100u);
            break;
        }
    }
    EXPECT_TRUE(hiddenAt);
    // A new message after hiding makes the line visible again.
    gui->ShowMessage("wieder", false, false);
    EXPECT_TRUE(gui->GetMessageLine()->IsVisible());
}

// Turning on opInfo also shows both view-data panels.
TEST_F(GuiGl, RefreshShowsFramesLevelAndBlockOnceASecond) {
    Start(false);
    const auto info = gui->GetInfoSpace();
    Get<Checkbox>(gui->GetMainFrame(), "opInfo")->SetCheckedValidated(true);
    ASSERT_TRUE(info->IsVisible());
    EXPECT_TRUE(gui->GetViewDataRaw()->IsVisible());
    EXPECT_TRUE(gui->GetViewDataLimited()->IsVisible());

    Advance(1000);
    // Each UpdateValues call counts as a frame, and the call that refreshes counts too: the first
    // of these three refreshes, and the other two with the one at 2000 make the 3 shown.
    for (int i = 0; i < 3; ++i) gui->UpdateValues();  // the first refreshes
    Advance(1000);
    gui->UpdateValues();
    EXPECT_EQ(LabelText(info, "laFps"), "fps: 3");
    // The volume is checked only for its form, a signed number with three decimals, since its
    // value comes from the null device.
    EXPECT_TRUE(std::regex_match(LabelText(info, "laLevel"), std::regex(R"(volume: -?\d+\.\d{3})")))
        << LabelText(info, "laLevel");
    EXPECT_EQ(LabelText(info, "laAudio"), "wave: 0, spec: not used");

    // A block of 800 samples gives the full spectrum.
    szene->GetDataProcessor()->Process(std::vector<uint8_t>(800, 128));
    szene->GetDataProcessor()->GetSpectrum();  // as the clock asks for it
    Advance(1000);
    gui->UpdateValues();
    EXPECT_TRUE(std::regex_match(LabelText(info, "laAudio"), std::regex(R"(wave: 800, spec: 46 \(\d+x\d+\))")))
        << LabelText(info, "laAudio");

    // The count is reset while the panel is hidden, too.
    Get<Checkbox>(gui->GetMainFrame(), "opInfo")->SetCheckedValidated(false);
    EXPECT_FALSE(info->IsVisible());
    for (int i = 0; i < 5; ++i) gui->UpdateValues();
    Advance(1000);
    gui->UpdateValues();
    // The label still shows the last refresh before hiding, which counted only its own call.
    EXPECT_EQ(LabelText(info, "laFps"), "fps: 1");  // not refreshed while hidden
    Get<Checkbox>(gui->GetMainFrame(), "opInfo")->SetCheckedValidated(true);
    gui->UpdateValues();
    Advance(1000);
    gui->UpdateValues();
    // After showing again, one call before and one at the refresh make 2.
    EXPECT_EQ(LabelText(info, "laFps"), "fps: 2");
}

// The song file must exist before Start, since the running clock starts the application after
// about a second and a half.
TEST_F(GuiGl, MainPanelShowsAtStartThenFollowsTheMouseAndHidesWhileRecording) {
    PrepareSession("song.wav", 1.0);
    Start();
    const auto main = gui->GetMainFrame();
    MouseAt(500, 300);
    gui->OnBeforeRender();
    // Before the application has started the panel stays visible whatever the mouse does.
    EXPECT_TRUE(main->IsVisible());  // not started yet

    Advance(1600);
    ASSERT_TRUE(szene->IsStarted());
    struct Case {
        int x;
        bool shown;
    } cases[] = {{0, true}, {163, true}, {164, false}, {900, false}};
    for (const auto& c : cases) {
        MouseAt(c.x, 300);
        gui->OnBeforeRender();
        EXPECT_EQ(main->IsVisible(), c.shown) << c.x;
    }
    // An open style editor keeps it.
    Item(main, "liFBdPlane")->SetCheckedValidated(true);
    ASSERT_TRUE(gui->GetStyleFrame()->IsVisible());
    gui->OnBeforeRender();
    EXPECT_TRUE(main->IsVisible());

    // Recording hides it whatever else holds.
    Data::Get().GetRecordSession()->SetWaveFile(dir.File("song.wav"));
    MouseAt(10, 300);
    szene->ToggleRecording();
    ASSERT_TRUE(szene->IsRecording());
    gui->OnBeforeRender();
    EXPECT_FALSE(main->IsVisible());
    // Stopping the recording lets the mouse rule again, so the panel returns.
    szene->ToggleRecording();
    gui->OnBeforeRender();
    EXPECT_TRUE(main->IsVisible());
}

// Selecting an object opens the style editor on that object, and the GUI's own selection and the
// editor's follow it together.
TEST_F(GuiGl, ObjectsOpenAndCloseTheStyleEditorAndTheLabelEditorClosesIt) {
    Start();
    const auto main = gui->GetMainFrame();
    auto plane = Item(main, "liFBdPlane");
    plane->SetCheckedValidated(true);
    EXPECT_TRUE(gui->GetStyleFrame()->IsVisible());
    EXPECT_EQ(gui->GetSelectedStyleable(), static_cast<Vistrel::IStyleable*>(szene->GetVisual().get()));
    EXPECT_EQ(gui->GetStyleFrame()->GetSelectedObject(), static_cast<Vistrel::IStyleable*>(szene->GetVisual().get()));

    // Unchecking leaves nothing chosen: the editor and its helpers close.
    gui->GetColourEditor()->SetVisible(true);
    gui->GetModifierEditor()->SetVisible(true);
    plane->SetCheckedValidated(false);
    EXPECT_EQ(gui->GetSelectedStyleable(), nullptr);
    EXPECT_FALSE(gui->GetStyleFrame()->IsVisible());
    EXPECT_FALSE(gui->GetColourEditor()->IsVisible());
    EXPECT_FALSE(gui->GetColourEditor()->GetFrameArray()->IsVisible());
    EXPECT_FALSE(gui->GetModifierEditor()->IsVisible());

    // Selecting the screen object makes it the styleable.
    Item(main, "liScreen")->SetCheckedValidated(true);
    EXPECT_EQ(gui->GetSelectedStyleable(), static_cast<Vistrel::IStyleable*>(szene->GetScreen().get()));
    gui->GetColourEditor()->SetVisible(true);
    // Opening the label editor unchecks the chosen object and closes the style editor with its
    // helpers, leaving nothing selected.
    gui->ShowLabels();
    EXPECT_TRUE(gui->GetLabelEditor()->IsVisible());
    EXPECT_EQ(gui->GetLabelEditor()->GetLabels(), Data::Get().GetDataLabels());
    EXPECT_FALSE(Item(main, "liScreen")->IsChecked());
    EXPECT_FALSE(gui->GetStyleFrame()->IsVisible());
    EXPECT_FALSE(gui->GetColourEditor()->IsVisible());
    EXPECT_EQ(gui->GetSelectedStyleable(), nullptr);
}

// The clock is stopped, so a started fade stays in progress and IsChanging tells whether one
// began. An unreadable field falls back to a two-second fade and logs a warning; zero and negative
// values apply the style at once; spaces around a number are accepted without a warning.
TEST_F(GuiGl, ChoosingAStyleFadesByTheFieldAndAnUnreadableFieldFadesTwoSeconds) {
    Start(false);
    const auto styles = Get<GameEngine2D::List>(gui->GetMainFrame(), "liStyles");
    const auto fade = Get<GameEngine2D::NumberEdit>(gui->GetMainFrame(), "neFadeStyle");
    auto& changer = Data::Get().GetStyleChanger();
    auto* manager = Data::Get().GetStyleManager();
    struct Case {
        const char* text;
        bool fades;
        bool warns;
    } cases[] = {{"abc", true, true}, {"0", false, false}, {"-1", false, false}, {"1.5x", true, true},
                 {" 0.5 ", true, false}};
    // Items 1 and 2 are chosen in turn, so every case switches to a style that is not already
    // current.
    size_t item = 1;
    for (const auto& c : cases) {
        fade->SetText(c.text);
        const std::string name = manager->GetStyles()[item]->GetName();
        styles->Items()[item]->SetCheckedValidated(true);
        EXPECT_EQ(gui->GetCurrentStyleName(), name);
        EXPECT_EQ(manager->GetCurrentStyle()->GetName(), name);
        EXPECT_EQ(changer.IsChanging(), c.fades) << c.text;
        EXPECT_EQ(Logged(std::string("Can't convert to float from '") + c.text + "'"), c.warns) << c.text;
        EXPECT_EQ(Message(), "Setting Style " + name);
        EXPECT_EQ(MessageColour(), "200,200,200,240");
        EXPECT_EQ(gui->GetStyleFrame()->GetStyle(), manager->GetCurrentStyle());
        item = item == 1 ? 2 : 1;
    }
}

// With a fade of 0 the first remaining style is applied at once, without a change in progress.
TEST_F(GuiGl, DeletingTheCheckedStyleAppliesTheFirstRemainingAtOnce) {
    Start(false);
    auto* manager = Data::Get().GetStyleManager();
    const auto before = manager->GetStyles();
    const auto styles = Get<GameEngine2D::List>(gui->GetMainFrame(), "liStyles");
    // The fade field is set to zero so that the replacement style is applied without a fade.
    Get<GameEngine2D::NumberEdit>(gui->GetMainFrame(), "neFadeStyle")->SetText("0");
    const std::string doomed = before[0]->GetName();
    // Deletes the currently checked style, which is the first one after start-up.
    gui->DeleteStyle();
    EXPECT_EQ(Message(), "Style '" + doomed + "' deleted");
    EXPECT_EQ(MessageColour(), "32,200,32,240");
    ASSERT_EQ(manager->GetStyles().size(), before.size() - 1);
    EXPECT_EQ(styles->Items().size(), before.size() - 1);
    EXPECT_TRUE(styles->Items()[0]->IsChecked());
    EXPECT_EQ(gui->GetCurrentStyleName(), before[1]->GetName());
    EXPECT_EQ(manager->GetCurrentStyle()->GetName(), before[1]->GetName());
    EXPECT_FALSE(Data::Get().GetStyleChanger().IsChanging());
}

// The gain is first set to 1.25, so an unchanged 1.25 shows that an input was refused.
TEST_F(GuiGl, AudioControlsSetGainShapeAndDecay) {
    Start(false);
    const auto info = gui->GetInfoSpace();
    auto* processor = szene->GetDataProcessor();
    const auto level = Get<GameEngine2D::NumberEdit>(info, "neManLevel");
    const auto use = Get<GameEngine2D::Button>(info, "btnUseManVolume");
    info->SetVisible(true);
    processor->SetGain(1.25f);
    struct Case {
        const char* text;
        float gain;
    } cases[] = {{"-1.432", 1.25f}, {"abc", 1.25f}, {"", 1.25f}, {"2", 2.0f}, {"0.5", 0.5f}};
    for (const auto& c : cases) {
        level->SetText(c.text);
        Click(use);
        EXPECT_FLOAT_EQ(processor->GetGain(), c.gain) << c.text;
    }

    const auto limiter = Get<GameEngine2D::NumbersEdit>(info, "neLimiter");
    // Three values set the memory shape's three components.
    limiter->SetText("3;0.5;0.25");
    EXPECT_EQ(S(Point3D(Data::Get().GetMemoryShape().x, Data::Get().GetMemoryShape().y,
                        Data::Get().GetMemoryShape().z)),
              "3.00;0.50;0.25");
    // Two values for three fields are ignored and logged nowhere.
    limiter->SetText("1;2");  // incomplete: nothing, silently
    EXPECT_FLOAT_EQ(Data::Get().GetMemoryShape().x, 3.0f);

    const auto speed = Get<GameEngine2D::ValueBar>(info, "vbSpeedSin");
    const auto speed2 = Get<GameEngine2D::ValueBar>(info, "vbSpeed2Sin");
    Data::Get().SetMemoryDecay(Common::Vector3(0.1f, 0.2f, 0.03f));
    // Setting a bar with notification writes its value into one component of the decay and leaves
    // the third untouched.
    speed->SetValue(0.9f, true);
    EXPECT_FLOAT_EQ(Data::Get().GetMemoryDecay().x, 0.9f);
    speed2->SetValue(0.4f, true);
    EXPECT_FLOAT_EQ(Data::Get().GetMemoryDecay().y, 0.4f);
    EXPECT_FLOAT_EQ(Data::Get().GetMemoryDecay().z, 0.03f);
    // A style's decay reaches the bars without an echo.
    Data::Get().ApplyMemoryDecay(Common::Vector3(1.1f, 0.7f, 0.01f));
    EXPECT_FLOAT_EQ(speed->GetValue(), 1.1f);
    EXPECT_FLOAT_EQ(speed2->GetValue(), 0.7f);

    auto format = Get<GameEngine2D::CheckBoxGroup>(gui->GetVideoSpace(), "cbgPictureFormat");
    // Choosing PNG turns BMP capture off in the engine, and choosing BMP turns it on again.
    std::dynamic_pointer_cast<Checkbox>(format->GetControl("opSavePNG"))->SetCheckedValidated(true);
    EXPECT_FALSE(engine->IsBmpCapture());
    std::dynamic_pointer_cast<Checkbox>(format->GetControl("opSaveBMP"))->SetCheckedValidated(true);
    EXPECT_TRUE(engine->IsBmpCapture());
}

// A 125.5-second song and a 100-sample one are written before Start; the clock is stopped.
TEST_F(GuiGl, RecordRoadLoadsTheSongThenTheLabelsThenEnablesRecording) {
    PrepareSession("song.wav", 125.5);
    PrepareSession("short.wav", 100.0 / 16000.0);
    Start(false);
    const auto video = gui->GetVideoSpace();
    const auto path = Get<GameEngine2D::TextEdit>(video, "teWavePath");
    const auto labels = Get<GameEngine2D::Button>(video, "btnLabels");
    const auto record = Get<GameEngine2D::Button>(video, "btnRecVideo");

    // Nothing happens while the panel is hidden.
    path->SetText("song.wav");
    gui->LoadWaveFile();
    EXPECT_EQ(Data::Get().GetRecordSession()->GetWaveReader(), nullptr);
    EXPECT_FALSE(labels->IsEnabled());

    Get<Checkbox>(gui->GetMainFrame(), "opVideo")->SetCheckedValidated(true);
    ASSERT_TRUE(video->IsVisible());
    // Without the information panel the video panel sits lower, at y 664; with it, it moves to
    // 558.
    EXPECT_EQ(S(video->Position()), "506.00;664.00;0.00");  // no information panel below it
    gui->LoadWaveFile();
    // The length reads 2min 5sec with 1.91 MB for the 2,008,000 one-byte samples.
    EXPECT_EQ(LabelText(video, "laWavFile"), "length: 2min 5sec, 1.91 MB - .bmp space needed: 0.68 GB");
    EXPECT_EQ(LabelText(video, "laTimeLine"), "timeline:  [song: 125.500] ");
    EXPECT_TRUE(std::regex_match(LabelText(video, "laRecInfo"), std::regex(R"(volume-Level to max: \d+\.\d\d)")))
        << LabelText(video, "laRecInfo");
    // After a load only the labels step is open; recording waits for the label editor.
    EXPECT_TRUE(labels->IsEnabled());
    EXPECT_FALSE(record->IsEnabled());
    EXPECT_FALSE(gui->IsWaveLoaded());

    // The label editor's OK completes the time line; the space counts the
    // frames of its lead-in and tail too.
    auto title = Data::Get().GetDataLabels()->AddTextLabel("Vera.ttf", 16, "Titel", Common::Vector3(1, 1, 1));
    title->SetFadeInData(Common::Vector3(-2.0f, 0.5f, 0.0f));
    title->SetFadeOutData(Common::Vector3(126.0f, 1.0f, 0.0f));
    // UpdateTimeLine(true) acts as the label editor's OK: it completes the time line and enables
    // recording.
    gui->UpdateTimeLine(true);
    EXPECT_EQ(LabelText(video, "laTimeLine"), "timeline: 2.000 [song: 125.500] 1.500");
    EXPECT_EQ(LabelText(video, "laWavFile"), "length: 2min 5sec, 1.91 MB - .bmp space needed: 0.70 GB");
    EXPECT_TRUE(labels->IsEnabled());
    EXPECT_TRUE(record->IsEnabled());
    EXPECT_TRUE(gui->IsWaveLoaded());

    // A new load goes through the labels again; a too short song is refused.
    path->SetText("short.wav");
    gui->LoadWaveFile();
    // The song has only 100 samples, below the 512 a load needs.
    EXPECT_EQ(Message(), "Wave-File too short: 100 samples, at least 512");
    EXPECT_EQ(MessageColour(), "200,32,32,240");
    EXPECT_FALSE(labels->IsEnabled());
    EXPECT_FALSE(record->IsEnabled());
    path->SetText("missing.wav");
    gui->LoadWaveFile();
    EXPECT_EQ(Message(), "Datei missing.wav ist nicht vorhanden");
    EXPECT_EQ(MessageColour(), "200,32,32,240");
    EXPECT_FALSE(labels->IsEnabled());
    EXPECT_FALSE(record->IsEnabled());
    // A full field may have cut what was typed; one character less was typed whole.
    for (const size_t length : {63u, 64u}) {
        const std::string typed = "songs/" + std::string(length - 10, 'x') + ".wav";
        path->SetText(typed);
        gui->LoadWaveFile();
        const std::string refusal = "Datei " + typed + " ist nicht vorhanden";
        EXPECT_EQ(Message(), length < 64 ? refusal
                                         : refusal + " (the song field holds 64 characters: the path may have "
                                                     "been cut there)")
            << length;
        // Each refusal is also logged as a warning with the same text.
        EXPECT_TRUE(log.PrintedEndsWith("Warning| " + Message())) << "the refusal is logged";
    }

    // The session's progress on the panel.
    const auto progress = Get<Label>(video, "laRecordProgress");
    // The progress label is shown with one decimal, so 2.25 of 130 reads 2.3/130.0.
    gui->ShowRecordProgress(130.0f, 2.25f);
    EXPECT_TRUE(progress->IsVisible());
    EXPECT_EQ(progress->GetTextNode()->Text(), "recording... 2.3/130.0");
    // 62.75 of 125.5 seconds is half the song, so the wave node's progress covers 256 of its 512
    // pixels.
    gui->SetWaveProgress(125.5f, 62.75f);
    EXPECT_EQ(gui->GetWaveNode()->GetProgressWidth(), 256);
    // A finished recording hides the progress, fills the wave bar to 512 and reports in green.
    gui->OnRecordingDone();
    EXPECT_FALSE(progress->IsVisible());
    EXPECT_EQ(gui->GetWaveNode()->GetProgressWidth(), 512);
    EXPECT_EQ(Message(), "recording done");
    EXPECT_EQ(MessageColour(), "32,200,32,240");

    // A stopped recording says so in red across the panel until the next
    // recording or "1. Load".
    const auto recordInfo = Get<Label>(video, "laRecInfo")->GetTextNode();
    const std::string level = recordInfo->Text();
    const std::string white = C(recordInfo->Color());
    // The red record line is cleared once by a new recording and once by loading the song again.
    for (const bool byLoad : {false, true}) {
        SCOPED_TRACE(byLoad ? "until loaded" : "until recorded");
        gui->ShowRecordProgress(130.0f, 3.0f);
        const std::string failure = "Fehler beim Schreiben von frames/10090.bmp: Input/output error";
        // The failure is shortened to the file name and cause for the record line, while the
        // message keeps the full text.
        gui->OnRecordingFailed(failure);
        EXPECT_FALSE(progress->IsVisible());
        EXPECT_EQ(recordInfo->Text(), "recording stopped at 10090.bmp: Input/output error");
        EXPECT_EQ(C(recordInfo->Color()), "200,32,32,240");
        EXPECT_EQ(Message(), failure);
        // After 7000 ms the message is gone, while the red record line stays.
        Advance(7000);
        gui->UpdateValues();
        EXPECT_FALSE(gui->GetMessageLine()->IsVisible());
        EXPECT_EQ(recordInfo->Text(), "recording stopped at 10090.bmp: Input/output error");
        if (byLoad) {
            gui->LoadWaveFile();
        } else {
            gui->ShowRecordProgress(130.0f, 0.0f);
        }
        EXPECT_EQ(recordInfo->Text(), level);
        EXPECT_EQ(C(recordInfo->Color()), white);
    }

    // With the information panel shown the video panel stacks above it.
    Get<Checkbox>(gui->GetMainFrame(), "opInfo")->SetCheckedValidated(true);
    EXPECT_EQ(S(video->Position()), "506.00;558.00;0.00");
}

// Runs on a stopped clock, so nothing time-driven changes the picture or the dot index between
// cases.
TEST_F(GuiGl, HandlersWithoutControlsPickTheDotLineOrMoveTheBackgroundPictureAndNothingElse) {
    Start(false);
    auto& dev = *gui->GetDevSpace()->GetMainGroup();
    // The dev panel has no dot field of its own, so one with three fields, a range of -2000 to
    // 2000 and two decimals is added for the handlers to read.
    dev.AddNumbersEdit("neDotInfo", Common::Rect(Point3D(3, 40, 0), Point3D(100, 16, 0)), 3,
                       GameEngine2D::NumberRange{-2000.0f, 2000.0f, 2}, {0.0f, 0.0f, 0.0f});
    const auto field = Get<GameEngine2D::NumbersEdit>(gui->GetDevSpace(), "neDotInfo");
    const auto picture = szene->GetScreen()->GetScreenPic();
    // Describes the background picture by position, rotation and scale, with "none" for a picture
    // that has no scale.
    const auto pictureState = [&] {
        return S(picture->Position()) + " | " + S(picture->Rotation()) + " | " +
               (picture->Scale() ? S(*picture->Scale()) : std::string("none"));
    };
    const std::string unmoved = pictureState();
    const std::string rotation0 = S(picture->Rotation());
    const std::string scale0 = picture->Scale() ? S(*picture->Scale()) : std::string("none");
    // No dot is chosen before the first valid input.
    EXPECT_EQ(gui->GetDotInfoIndex(), -1);

    // The cases run in order and build on each other: dots 1 to 46 are taken, any other whole
    // number is refused and keeps 46, text that is no whole number logs a conversion warning.
    // Picture values need all three components, and the last accepted state carries into the next
    // case.
    const std::string refused = "OnShowDotInfo from ctrl_neDotInfo fail: invalid input";
    const std::string moved = "10.00;-20.50;0.00 | " + rotation0 + " | " + scale0;
    const std::string turned = "10.00;-20.50;0.00 | 0.00;0.00;45.00 | " + scale0;
    const std::string scaled = "10.00;-20.50;0.00 | 0.00;0.00;45.00 | 2.00;3.00;1.00";
    struct Case {
        Handlers::Handler handler;
        const char* text;
        int32_t dot;
        std::string picture;
        std::string logged;  // empty: none of the refusals
    } cases[] = {
        {Handlers::ShowDotInfo(), "5", 5, unmoved, ""},
        {Handlers::ShowDotInfo(), "1", 1, unmoved, ""},
        {Handlers::ShowDotInfo(), " 46 ", 46, unmoved, ""},
        {Handlers::ShowDotInfo(), "47", 46, unmoved, refused},
        {Handlers::ShowDotInfo(), "0", 46, unmoved, refused},
        {Handlers::ShowDotInfo(), "-3", 46, unmoved, refused},
        {Handlers::ShowDotInfo(), "1.5", 46, unmoved, "Invalid Input '1.5'"},
        {Handlers::ShowDotInfo(), "", 46, unmoved, "Invalid Input ''"},
        {Handlers::PicPosition(), "1;2", 46, unmoved, ""},
        {Handlers::PicPosition(), "10;-20.5;0", 46, moved, ""},
        {Handlers::PicRotation(), "0;0;45", 46, turned, ""},
        {Handlers::PicRotation(), "", 46, turned, ""},
        {Handlers::PicScale(), "2;3;1", 46, scaled, ""},
        {Handlers::PicScale(), "5;5", 46, scaled, ""},
    };
    for (const auto& c : cases) {
        // Only log lines printed by this case are searched, so an earlier refusal cannot satisfy a
        // later expectation.
        const size_t before = log.Printed().size();
        // The text is set without notification, so only the handler called next reacts to it.
        field->SetTextNotify(c.text, false);
        (gui.get()->*c.handler)(field.get());
        EXPECT_EQ(gui->GetDotInfoIndex(), c.dot) << c.text;
        EXPECT_EQ(pictureState(), c.picture) << c.text;
        const std::vector<std::string> lines(log.Printed().begin() + static_cast<std::ptrdiff_t>(before),
                                             log.Printed().end());
        const auto said = [&](const std::string& text) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::string& l) { return SzeneTest::Text(l) == text; });
        };
        // The range refusal must appear exactly in the cases that expect it, and in no other.
        EXPECT_EQ(said(refused), c.logged == refused) << c.text;
        if (!c.logged.empty()) {
            EXPECT_TRUE(said(c.logged)) << c.text;
        }
        // Inputs that are no whole number also log the int conversion warning with the text as
        // typed.
        if (c.logged.rfind("Invalid Input", 0) == 0) {
            EXPECT_TRUE(said(std::string("Can't convert to int from '") + c.text + "'")) << c.text;
        }
    }

    // The panel has no dot line: the refresh finds none and goes on.
    Get<Checkbox>(gui->GetMainFrame(), "opDev")->SetCheckedValidated(true);
    EXPECT_NO_THROW(gui->UpdateValues());
    // Given one, it shows dot 46's place while the panel is shown.
    dev.AddLabel("-", Point3D(3, 60, 0), "laDotInfo", true);
    gui->UpdateValues();
    const auto dotLine = Get<Label>(gui->GetDevSpace(), "laDotInfo");
    EXPECT_EQ(dotLine->GetTextNode()->Text(),
              szene->GetVisual()->GetDots()->GetDotNode(45)->Position().ToString(";", 7));
    // Once the panel is hidden the refresh leaves the label alone, so the reset text stays.
    dotLine->GetTextNode()->SetText("-");
    Get<Checkbox>(gui->GetMainFrame(), "opDev")->SetCheckedValidated(false);
    gui->UpdateValues();
    EXPECT_EQ(dotLine->GetTextNode()->Text(), "-");

    // The hidden background frame's controls do nothing.
    const auto back = gui->GetBackgroundFrame();
    const std::string before = pictureState();
    const auto fill = picture->IsFill();
    const auto hAlign = picture->GetHAlign();
    const auto vAlign = picture->GetVAlign();
    const std::string message = Message();
    Click(Get<GameEngine2D::Button>(back, "btnChangeBackPosX"));
    Click(Get<GameEngine2D::Button>(back, "btnChangeBackPosY"));
    Get<Checkbox>(back, "opPicScaleOption")->SetCheckedValidated(false);
    EXPECT_FALSE(Get<Checkbox>(back, "opPicScaleOption")->IsChecked());
    EXPECT_EQ(pictureState(), before);
    EXPECT_EQ(picture->IsFill(), fill);
    EXPECT_EQ(picture->GetHAlign(), hAlign);
    EXPECT_EQ(picture->GetVAlign(), vAlign);
    EXPECT_EQ(Message(), message);
}

// Each button shows one target of the visual's two frame buffers in a 256 by 256 picture under the
// dev panel.
TEST_F(GuiGl, HelperTexturesShowTheChosenTargetBelowThePanel256PixelsWide) {
    Start(false);
    Get<Checkbox>(gui->GetMainFrame(), "opDev")->SetCheckedValidated(true);
    const auto visual = szene->GetVisual();
    // Each target cleared to a colour of its own, so the picture tells which one it shows.
    struct Case {
        const char* button;
        std::shared_ptr<GameEngine2D::FrameBufferNode> frameBuffer;
        int target;
        std::array<int, 3> colour;
    } cases[] = {
        {"btnDevShowDotS", visual->GetFboTexCoord(), 0, {250, 40, 40}},
        {"btnDevShowDotT", visual->GetFboTexCoord(), 1, {40, 250, 40}},
        {"btnDevShowQuadS", visual->GetFbo(), 0, {40, 40, 250}},
        {"btnDevShowQuadT", visual->GetFbo(), 1, {250, 250, 40}},
    };
    // Clears each target to its own colour with plain OpenGL, then binds the window's back buffer
    // again so DrawPanel draws to the screen. It runs before every draw, so the shown texture
    // holds a known colour.
    const auto fillTargets = [&] {
        for (const auto& c : cases) {
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, c.frameBuffer->Fbo()->fboId);
            glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT + static_cast<GLenum>(c.target));
            glClearColor(c.colour[0] / 255.0f, c.colour[1] / 255.0f, c.colour[2] / 255.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glDrawBuffer(GL_BACK);
    };
    // The picture is expected at the dev panel's left edge, 3 pixels below its bottom.
    const int left = static_cast<int>(gui->GetDevSpace()->Position().X());
    const int top = static_cast<int>(gui->GetDevSpace()->Position().Y() + gui->GetDevSpace()->Size().Y() + 3);
    // Reads a window pixel at top-down coordinates in the 768-high default window.
    const auto pixel = [](int x, int y) { return GlTest::Rgb(GlTest::PixelAt(x, y, 768)); };
    for (const auto& c : cases) {
        Click(Get<GameEngine2D::Button>(gui->GetDevSpace(), c.button));
        const auto picture = gui->GetDevPicture();
        ASSERT_NE(picture, nullptr) << c.button;
        EXPECT_EQ(picture->Parent(), gui->GetDevSpace().get());
        EXPECT_EQ(S(picture->Size()), "256.00;256.00;0.00") << c.button;  // the targets are square
        fillTargets();
        DrawPanel();
        // All four corners, one pixel inside the 256 square, show the target's colour.
        for (const auto& [x, y] : {std::pair{left + 1, top + 1}, std::pair{left + 254, top + 1},
                                   std::pair{left + 1, top + 254}, std::pair{left + 254, top + 254}}) {
            EXPECT_EQ(pixel(x, y), c.colour) << c.button << " at " << x << "," << y;
        }
        // Points two pixels past the right and bottom edges and five above the top show something
        // else, so the picture is no larger than 256.
        for (const auto& [x, y] : {std::pair{left + 258, top + 128}, std::pair{left + 128, top + 258},
                                   std::pair{left + 128, top - 5}}) {
            EXPECT_NE(pixel(x, y), c.colour) << c.button << " at " << x << "," << y;
        }
    }
}

// Message text must be drawn over every panel and over any node added later.
TEST_F(GuiGl, MessagesAreDrawnOverEveryPanelEditorAndLaterNode) {
    // In a smaller window the style editor and the video panel reach over the message line.
    Start(false, Common::Point2D(800, 600));
    Item(gui->GetMainFrame(), "liFBdPlane")->SetCheckedValidated(true);
    Get<Checkbox>(gui->GetMainFrame(), "opVideo")->SetCheckedValidated(true);
    ASSERT_TRUE(gui->GetStyleFrame()->IsVisible());
    ASSERT_TRUE(gui->GetVideoSpace()->IsVisible());
    const auto line = gui->GetMessageLine();
    const int y0 = static_cast<int>(line->Position().Y());
    const int y1 = y0 + static_cast<int>(gui->GetLineHeight());
    const auto style = gui->GetStyleFrame();
    const auto video = gui->GetVideoSpace();
    ASSERT_GT(style->Position().Y() + style->Size().Y(), y1);
    ASSERT_LT(video->Position().Y(), y0);
    // An opaque box added later, over the line's start.
    auto cover = gui->CreateColouredQuad("cover", Point3D(55, 40, 0), Common::Color(0, 0, 255, 255));
    cover->SetPosition(Point3D(140, static_cast<float>(y0 - 10), 0));

    // Grown to 200 characters or more, the message runs across the style editor and the video
    // panel.
    std::string text = "Datei song.wav ist nicht vorhanden";
    while (text.size() < 200) text += " - Wave-File too short";
    gui->ShowMessage(text, true, false);
    DrawPanel();
    gui->AddNode(cover);
    // The second draw comes after the box is added, and the message line must still be the root's
    // last child, drawn last.
    DrawPanel();
    EXPECT_EQ(gui->Root()->Children().back(), line);

    const int styleRight = static_cast<int>(style->Position().X() + style->Size().X());
    const int videoLeft = static_cast<int>(video->Position().X());
    const int videoRight = static_cast<int>(videoLeft + video->Size().X());
    // Red must show over the added box, over the style editor, and over the video panel.
    EXPECT_GT(RedPixels(141, 199, y0, y1), 20) << "over the added box";
    EXPECT_GT(RedPixels(205, videoLeft, y0, y1), 20) << "over the style editor";
    EXPECT_GT(RedPixels(styleRight + 2, videoRight - 2, y0, y1), 20) << "over the video panel";
    // On a dark backing of its own: nothing of the panels below shows
    // through between the letters.
    EXPECT_LT(MostGreen(static_cast<int>(line->Position().X()), 800, y0, y1), 60);
}

// A 64-character path gets the cut-path note, and that message is wider than the 900-pixel window.
TEST_F(GuiGl, AMessageTooWideForTheWindowBreaksAtSpacesIntoLinesAboveTheMessageLine) {
    ASSERT_NO_FATAL_FAILURE(StartWithVideoPanel());
    const int W = 900;
    const int H = 600;
    const auto line = gui->GetMessageLine();
    const std::string typed = "songs/" + std::string(54, 'x') + ".wav";
    Get<GameEngine2D::TextEdit>(gui->GetVideoSpace(), "teWavePath")->SetText(typed);
    gui->LoadWaveFile();
    ASSERT_EQ(Message(), "Datei " + typed +
                             " ist nicht vorhanden (the song field holds 64 characters: the path may have been cut "
                             "there)");
    ASSERT_GT(line->Position().X() + line->Size().X(), W);
    DrawPanel();
    // All red drawn in the window, counted once for comparison with the reference.
    const int drawn = RedPixels(0, W, 0, H);

    // The last line stays on the message line's row, the others above it,
    // all on black: nothing of the video panel behind shows between the letters.
    const int x = static_cast<int>(line->Position().X());
    const int y0 = static_cast<int>(line->Position().Y());
    const int y1 = y0 + static_cast<int>(gui->GetLineHeight());
    // The last line of the wrapped message stays on the message row, and the earlier lines appear
    // above it.
    EXPECT_GT(RedPixels(x, W, y0, y1), 20);
    EXPECT_GT(RedPixels(x, W, 0, y0), 20);
    // The rightmost red column and the top red row bound the wrapped text for the backing check.
    const auto [right, top] = RedReach(x, W, 0, y1);
    ASSERT_GT(right, x);
    EXPECT_LT(MostGreen(x, right + 1, top, y1), 60);

    // Every letter is inside the window: the message has as much red as
    // its words drawn one under another.
    std::string words = Message();
    std::replace(words.begin(), words.end(), ' ', '\n');
    auto reference =
        gui->NodeFactory()->CreateTextsNode("reference", Point3D(150, 20, 0), Data::Get().GetFont(), words);
    reference->SetColor(line->Color());
    line->SetVisible(false);
    gui->AddNode(reference);
    DrawPanel();
    EXPECT_GT(drawn, 500);
    EXPECT_EQ(drawn, RedPixels(0, W, 0, H));
}

// A red record line sharing the message's row must not show beside the message while the message
// is visible.
TEST_F(GuiGl, WhileAMessageShowsNoLineBehindItShowsBesideItOnItsRow) {
    ASSERT_NO_FATAL_FAILURE(StartWithVideoPanel());
    const int W = 900;
    const auto line = gui->GetMessageLine();
    const auto record = Get<Label>(gui->GetVideoSpace(), "laRecInfo")->GetTextNode();
    gui->OnRecordingFailed("Fehler beim Schreiben von frames/10090.bmp: No space left on device");
    const int y0 = static_cast<int>(line->Position().Y());
    const int y1 = y0 + static_cast<int>(gui->GetLineHeight());
    // The area checked starts 4 pixels after the message's end.
    const int beside = static_cast<int>(line->Position().X() + line->Size().X()) + 4;
    const Point3D at = record->AbsolutePosition();
    // The record line starts left of the message's end and runs on past it, on the same row.
    ASSERT_LT(at.X(), beside);
    ASSERT_GT(at.X() + record->Size().X(), beside + 20);
    ASSERT_LT(at.Y(), y1);
    ASSERT_GT(at.Y() + record->Size().Y(), y0);
    const int top = std::min(y0, static_cast<int>(at.Y()));
    const int bottom = std::max(y1, static_cast<int>(at.Y() + record->Size().Y()));

    DrawPanel();
    // While the message shows, no red from the record line appears beside it.
    EXPECT_EQ(RedPixels(beside, W, top, bottom), 0);
    Advance(7000);
    // Seven seconds on, the refresh during this draw hides the message, and the record line's red
    // shows beside where it was.
    DrawPanel();  // its refresh hides the message
    ASSERT_FALSE(line->IsVisible());
    EXPECT_GT(RedPixels(beside, W, top, bottom), 20) << "the record line again";
}
