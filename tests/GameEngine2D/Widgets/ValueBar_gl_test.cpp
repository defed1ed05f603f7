// Value bars and the colour editor in a frame, clicked through SDL mouse
// events dispatched by the engine's event manager and drawn for real.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/Vector3.h"
#include "GameEngine2D/Scene/SimpleFormNode.h"
#include "GameEngine2D/Video/Data/ColoredVertex.h"
#include "GameEngine2D/Video/Data/SingleVertices.h"
#include "GameEngine2D/Widgets/ColorEdit.h"
#include "GameEngine2D/Widgets/ValueBar.h"
#include "TextEditRig.h"

using namespace GameEngine2D;
using Common::Color;
using Common::Point3D;
using Common::Rect;
using Common::Vector3;

namespace {

// The frame is at (100, 50) of the window.
constexpr int kFrameX = 100;
// Clicks are sent in window coordinates, so each click below adds kFrameX and kFrameY to a
// position inside the frame.
constexpr int kFrameY = 50;

// Scales each channel by 255 and prints three decimals, so a channel stored in whole 255ths reads
// like "63.000", while an exact 0.25 would read "63.750".
std::string Text(const Vector3& v) {
    return Common::Helper::FloatToString(v.x * 255.0f, 3) + "," + Common::Helper::FloatToString(v.y * 255.0f, 3) +
           "," + Common::Helper::FloatToString(v.z * 255.0f, 3);
}

// The fill's right edge and the four vertex colours.
float FillWidth(const SimpleFormNode& node) {
    // Casts the node's vertices to SingleVertices and reads the X of vertex 2, which these tests
    // take as the right edge of the fill.
    return std::static_pointer_cast<SingleVertices>(node.Vertices())->GetVertex(2)->GetPosition().X();
}
std::vector<Color> Colours(const SimpleFormNode& node) {
    std::vector<Color> colours;
    const auto vertices = std::static_pointer_cast<SingleVertices>(node.Vertices());
    for (int i = 0; i < vertices->GetCount(); ++i) {
        // Each vertex is cast to ColoredVertex, so this helper expects every vertex of the node to
        // carry a colour.
        colours.push_back(std::dynamic_pointer_cast<ColoredVertex>(vertices->GetVertex(i))->GetColor());
    }
    return colours;
}
std::string Rgba(const Color& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

class ValueBarGl : public WidgetRig::Rig {
protected:
    // Stops after the base setup if it failed or skipped the test. The black clear colour lets a
    // pixel next to the fill be compared with 0,0,0.
    void SetUp() override {
        Rig::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        engine->Video()->SetClearColor(Color(0, 0, 0, 255));
    }

    // A bar 200 x 10 at (20, 100) of the frame, maximum 2.
    std::shared_ptr<ValueBar> AddBar() {
        // The callback records both the bar and the value, so a test can check who reported what
        // after a click.
        Main().AddValueBar("bar", Rect(Point3D(20, 100, 0), Point3D(200, 10, 0)), 2.0f,
                           [this](ValueBar* bar, float value) {
                               bars.push_back(bar);
                               values.push_back(value);
                           });
        // The new bar is taken as the last control of the main group.
        auto bar = std::dynamic_pointer_cast<ValueBar>(Main().GetControls().back());
        // One draw registers the bar's input area. Clicks sent before any draw would reach no
        // handler.
        Draw();
        return bar;
    }
    // x is measured from the bar's left edge. y 105 is the middle of the 10-high bar at 100. For
    // example, x 50 clicks window (170, 155).
    void ClickBar(int x) { Click(kFrameX + 20 + x, kFrameY + 105); }

    std::shared_ptr<ColorEdit> AddEditor() {
        Main().AddColorEdit("ce", Rect(Point3D(10, 10, 0), Point3D(135, 36, 0)),
                            [this](const Vector3& c) { colours.push_back(c); });
        // The editor is found among the frame's children. The main group's controls hold only its
        // bars.
        auto editor = std::dynamic_pointer_cast<ColorEdit>(frame->FindChild("ce"));
        Draw();
        return editor;
    }

    std::vector<ValueBar*> bars;
    std::vector<float> values;
    std::vector<Vector3> colours;
};

TEST_F(ValueBarGl, AClickSetsTheValueByItsPositionAndDrawsTheFill) {
    auto bar = AddBar();
    auto fill = bar->GetValueNode();
    EXPECT_EQ(fill->Name(), "valueNode");
    // Until the first value the fill covers the whole bar.
    EXPECT_EQ(FillWidth(*fill), 200.0f);
    EXPECT_EQ(Colours(*fill)[0].r, 255);
    EXPECT_EQ(Colours(*fill)[1].r, 205);

    // A click 50 of 200 pixels in, with maximum 2, gives 50 / 200 * 2 = 0.5.
    ClickBar(50);
    EXPECT_EQ(bar->GetValue(), 0.5f);
    EXPECT_EQ(bars, (std::vector<ValueBar*>{bar.get()}));
    EXPECT_EQ(values, (std::vector<float>{0.5f}));
    // The fill is value / maximum * width wide: 0.5 / 2 * 200 = 50.
    EXPECT_EQ(FillWidth(*fill), 50.0f);

    Draw();
    const int top = kFrameY + 100;
    // Column 25 lies inside the 50-wide fill. Its upper pixel is redder than its lower one, in
    // line with the 255 and 205 vertex reds.
    const auto upper = GlTest::PixelAt(kFrameX + 20 + 25, top + 1, WidgetRig::kHeight);
    const auto lower = GlTest::PixelAt(kFrameX + 20 + 25, top + 8, WidgetRig::kHeight);
    EXPECT_GT(upper[0], lower[0]);
    EXPECT_GE(lower[0], 205);
    // Column 55 is past the fill's edge at 50, so the black clear colour shows there.
    EXPECT_EQ(GlTest::Rgb(GlTest::PixelAt(kFrameX + 20 + 55, top + 5, WidgetRig::kHeight)),
              (std::array<int, 3>{0, 0, 0}));

    // Moved with its frame, the bar measures from where it is now.
    frame->SetPosition(Point3D(kFrameX + 40, kFrameY, 0));
    // UpdateArea moves the frame's registered area. The next click is then measured from the new
    // place: 150 / 200 * 2 = 1.5.
    frame->UpdateArea();
    Draw();
    Click(kFrameX + 40 + 20 + 150, kFrameY + 105);
    EXPECT_EQ(bar->GetValue(), 1.5f);
}

TEST_F(ValueBarGl, OnlyAVisibleEnabledBarTakesClicksButCodeSetsItAlways) {
    auto bar = AddBar();
    // While disabled, the click leaves values empty. SetValue with true still reports to the
    // callback.
    bar->SetEnabled(false);
    ClickBar(50);
    EXPECT_TRUE(values.empty());
    bar->SetValue(0.25f, true);
    EXPECT_EQ(values, (std::vector<float>{0.25f}));

    bar->SetEnabled(true);
    bar->SetVisible(false);
    ClickBar(50);
    EXPECT_EQ(bar->GetValue(), 0.25f);

    // Not clamped: beyond the maximum the fill reaches beyond the bar.
    bar->SetValue(3.0f, false);
    EXPECT_EQ(bar->GetValue(), 3.0f);
    // 3 / 2 * 200 = 300. With false nothing is reported, so values keeps its single entry.
    EXPECT_EQ(FillWidth(*bar->GetValueNode()), 300.0f);
    EXPECT_EQ(values.size(), 1u);

    // A bar of width zero is rejected with IllegalArgument.
    EXPECT_THROW(Main().AddValueBar("flat", Rect(Point3D(0, 0, 0), Point3D(0, 10, 0)), 1.0f, nullptr),
                 Common::IllegalArgument);
}

TEST_F(ValueBarGl, TheColourEditorLaysOutThreeBarsAndASwatch) {
    auto editor = AddEditor();
    ASSERT_NE(editor, nullptr);
    // The editor adds exactly three controls, its bars, to the main group.
    EXPECT_TRUE(Main().GetControls().size() == 3u);
    const char* names[] = {"vb_Red", "vb_Green", "vb_Blue"};
    const std::shared_ptr<ValueBar> mine[] = {editor->GetRedBar(), editor->GetGreenBar(), editor->GetBlueBar()};
    // The bars sit 13 apart: each is 10 high, with a gap of 3.
    const float ys[] = {10, 23, 36};
    for (int i = 0; i < 3; ++i) {
        auto bar = std::dynamic_pointer_cast<ValueBar>(Main().GetControl(names[i]));
        EXPECT_EQ(bar, mine[i]);
        EXPECT_EQ(bar->Position().X(), 10.0f);
        EXPECT_EQ(bar->Position().Y(), ys[i]);
        EXPECT_EQ(bar->Size().X(), 100.0f);
        EXPECT_EQ(bar->Size().Y(), 10.0f);
    }
    auto swatch = editor->GetColorRect();
    EXPECT_EQ(swatch->Name(), "colorRect");
    EXPECT_EQ(swatch->Position().X(), 103.0f);
    EXPECT_EQ(swatch->Vertices()->GetCenter().X(), 32.0f);
    EXPECT_EQ(swatch->Vertices()->GetCenter().Y(), 36.0f);
    // Before any value, the swatch is mid grey at alpha 128.
    EXPECT_EQ(Rgba(Colours(*swatch)[0]), "128,128,128,128");

    // A click at a quarter of the red bar: whole 255ths, not 0.25.
    Click(kFrameX + 10 + 25, kFrameY + 15);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(Text(colours[0]), "63.000,0.000,0.000");
    EXPECT_EQ(Text(editor->GetColor()), "63.000,0.000,0.000");
    for (const Color& c : Colours(*swatch)) EXPECT_EQ(Rgba(c), "63,0,0,255");

    Draw();
    // This pixel lies inside the swatch, which is drawn in the reported red.
    EXPECT_EQ(GlTest::Rgb(GlTest::PixelAt(kFrameX + 10 + 103 + 16, kFrameY + 10 + 18, WidgetRig::kHeight)),
              (std::array<int, 3>{63, 0, 0}));
}

TEST_F(ValueBarGl, SetColorReportsTheColourAsPassedAndPaintsItsWhole255ths) {
    auto editor = AddEditor();
    // With true, the callback gets the vector exactly as passed. GetColor returns whole 255ths:
    // 0.5 * 255 = 127.5 reads 127.
    editor->SetColor(Vector3(0.25f, 0.5f, 1.0f), true);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].x, 0.25f);
    EXPECT_EQ(colours[0].y, 0.5f);
    EXPECT_EQ(colours[0].z, 1.0f);
    EXPECT_EQ(Text(editor->GetColor()), "63.000,127.000,255.000");
    EXPECT_EQ(Rgba(Colours(*editor->GetColorRect())[2]), "63,127,255,255");

    // With false there is no report.
    editor->SetColor(Vector3(0.1f, 0.2f, 0.3f), false);
    EXPECT_EQ(colours.size(), 1u);
    // Out of range from code: the swatch stays within 0..255.
    editor->SetColor(Vector3(2.0f, -1.0f, 0.5f), false);
    // 2.0 is painted as 255, -1.0 as 0, and 0.5 as 127.
    EXPECT_EQ(Rgba(Colours(*editor->GetColorRect())[0]), "255,0,127,255");
    EXPECT_EQ(colours.size(), 1u);
}

TEST_F(ValueBarGl, HidingTheEditorHidesItsBars) {
    auto editor = AddEditor();
    editor->SetVisible(false);
    for (const auto& bar : {editor->GetRedBar(), editor->GetGreenBar(), editor->GetBlueBar()}) {
        EXPECT_FALSE(bar->IsVisible());
    }
    // The red bar is hidden together with the editor, so this click reports nothing.
    Click(kFrameX + 10 + 25, kFrameY + 15);
    EXPECT_TRUE(colours.empty());
    editor->SetVisible(true);
    EXPECT_TRUE(editor->GetBlueBar()->IsVisible());
}

TEST_F(ValueBarGl, TheEditorKeepsItsOwnBarsAndLetsThemGoWhenDisposed) {
    // A control of the same name already in the main group does not take the bar's place.
    Main().AddValueBar("vb_Red", Rect(Point3D(10, 150, 0), Point3D(100, 10, 0)), 1.0f, nullptr);
    auto editor = AddEditor();
    // GetControl returns the first control of that name, which is the bar added before the editor.
    EXPECT_NE(Main().GetControl("vb_Red"), editor->GetRedBar());
    Click(kFrameX + 10 + 50, kFrameY + 15);
    ASSERT_EQ(colours.size(), 1u);
    // A click 50 of 100 pixels in gives 0.5 * 255 = 127.5, reported as 127.
    EXPECT_EQ(Text(colours[0]), "127.000,0.000,0.000");

    auto green = editor->GetGreenBar();
    frame->RemoveChild(editor, *engine);
    editor.reset();
    // The bars stay in the main group; clicking them reaches no editor.
    Click(kFrameX + 10 + 50, kFrameY + 28);
    EXPECT_EQ(green->GetValue(), 0.5f);
    EXPECT_EQ(colours.size(), 1u);

    const auto before = Main().GetControls().size();
    // An editor 35 wide is rejected, and it leaves neither controls in the group nor a child in
    // the frame.
    EXPECT_THROW(Main().AddColorEdit("narrow", Rect(Point3D(0, 0, 0), Point3D(35, 36, 0)), nullptr),
                 Common::IllegalArgument);
    EXPECT_EQ(Main().GetControls().size(), before);
    EXPECT_EQ(frame->FindChild("narrow"), nullptr);
}

}  // namespace
