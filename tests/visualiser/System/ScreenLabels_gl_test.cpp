// The label overlay of the application scene on the real engine under Xvfb:
// nodes for text and picture labels, their schedule, failures that leave a
// label out, and style labels against the scene's own style manager.

#include "visualiser/GUI.h"
#include "visualiser/System/ScreenLabels.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/Vector3.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "visualiser/SzeneTestSupport.h"
#include "visualiser/Data/DataLabels.h"
#include "visualiser/Data/StyleData.h"
#include "visualiser/Data/StyleManager.h"

using Common::Point3D;
using Common::Vector3;
using Vistrel::Data;
using Vistrel::DataLabels;
using Vistrel::ScreenLabels;

namespace {

// Must hold before OpenAL starts.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

// Positions are compared as text with two decimals, so float noise below that doesn't fail.
std::string S(Point3D p) { return p.ToString(";", 2); }

// Starts the engine and the application scene for each test, with two empty styles written beside
// those of the data folder; tests inspect the node tree and the captured log.
class ScreenLabelsGl : public SzeneTest::Fixture {
protected:
    // Skips without a display; the null audio driver must have been set before OpenAL starts.
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(g_nullOutput);
        SzeneTest::Fixture::SetUp();
        // Two empty styles of our own beside those of the data folder.
        std::filesystem::create_directories(dir.Path() / "styles");
        TestSupport::WriteBytes(dir.File("styles/lblQuiet.txt"), "");
        TestSupport::WriteBytes(dir.File("styles/lblLoud.txt"), "");
        StartEngine();
        StartSzene();
        // Every test begins with lblQuiet applied, so a switch to lblLoud can be seen.
        Styles().SetStyle("lblQuiet", 0.0f);
        overlay = szene->GetScreenLabels();
        ASSERT_NE(overlay, nullptr);
    }

    // Counts captured log lines equal to text, so a message printed more than once is caught.
    int Count(const std::string& text) const {
        const auto texts = log.PrintedTexts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
    static Vistrel::StyleManager& Styles() { return *Data::Get().GetStyleManager(); }
    static std::string CurrentStyle() {
        const auto current = Styles().GetCurrentStyle();
        return current ? current->GetName() : "<none>";
    }

    DataLabels labels;
    std::shared_ptr<ScreenLabels> overlay;
};

}  // namespace

// The overlay has two parents: it is the last child of both the video scale node and the GUI root,
// and Parent() reports the GUI root.
TEST_F(ScreenLabelsGl, HangsUnderTheVideoScaleNodeAndOnTheControlPanel) {
    EXPECT_EQ(overlay->Name(), "screenLabels");
    EXPECT_EQ(szene->GetVideoScaleNode()->Children().back(), overlay);
    // Its second parent: the control panel draws it over the window.
    EXPECT_EQ(overlay->Parent(), szene->GetGui()->Root().get());
    EXPECT_EQ(szene->GetGui()->Root()->Children().back(), overlay);
}

// Labels are numbered in the order added, and a style label takes a number but no node, so index 1
// finds nothing while the picture is index 2. The text colour follows TextColor: (1, 0.5, 0)
// becomes 255, 127, 0 with alpha 255.
TEST_F(ScreenLabelsGl, TextAndPictureLabelsGetNodesAndStyleLabelsNone) {
    auto text = labels.AddTextLabel("Vera.ttf", 20, "Hallo Welt", Vector3(1.0f, 0.5f, 0.0f));
    text->SetPosition(Vector3(10, 20, 1));
    labels.AddStyleLabel("lblLoud");
    auto pic = labels.AddPicLabel("textures//shape//dot.png");
    pic->SetPosition(Vector3(30, 40, 0));
    overlay->SetDataLabels(labels);

    EXPECT_EQ(overlay->ChildCount(), 2);
    EXPECT_EQ(overlay->FindLabelNode(1), nullptr);
    const auto textNode = std::dynamic_pointer_cast<GameEngine2D::TextNode>(overlay->FindLabelNode(0));
    ASSERT_NE(textNode, nullptr);
    EXPECT_EQ(textNode->Text(), "Hallo Welt");
    EXPECT_EQ(S(textNode->Position()), "10.00;20.00;1.00");
    const auto color = textNode->Color();
    EXPECT_EQ(std::vector<int>({color.r, color.g, color.b, color.a}), std::vector<int>({255, 127, 0, 255}));
    const auto picNode = std::dynamic_pointer_cast<GameEngine2D::PictureNode>(overlay->FindLabelNode(2));
    ASSERT_NE(picNode, nullptr);
    EXPECT_EQ(S(picNode->Position()), "30.00;40.00;0.00");
    EXPECT_EQ(overlay->GetTextNodes().size(), 1u);
    EXPECT_EQ(overlay->GetPictureNodes().size(), 1u);

    // Moved labels move their nodes.
    text->SetPosition(Vector3(5, 6, 0));
    pic->SetPosition(Vector3(7, 8, 0));
    // UpdatePositions copies the current label positions into their nodes.
    overlay->UpdatePositions();
    EXPECT_EQ(S(textNode->Position()), "5.00;6.00;0.00");
    EXPECT_EQ(S(picNode->Position()), "7.00;8.00;0.00");

    // A rebuild disposes the old nodes and numbers the new ones afresh.
    overlay->ShowLabel(pic, 0);
    EXPECT_TRUE(textNode->IsDisposed());
    EXPECT_TRUE(picNode->IsDisposed());
    EXPECT_EQ(overlay->ChildCount(), 1);
    EXPECT_NE(std::dynamic_pointer_cast<GameEngine2D::PictureNode>(overlay->FindLabelNode(0)), nullptr);
    // Clear drops all nodes and empties the lists of text and picture nodes.
    overlay->Clear();
    EXPECT_EQ(overlay->ChildCount(), 0);
    EXPECT_TRUE(overlay->GetPictureNodes().empty());
}

// The same schedule as the math tests, applied to the node's visibility and alpha; hidden steps
// expect alpha 0.
TEST_F(ScreenLabelsGl, NodesFadeInShowOpaqueFadeOutAndHide) {
    auto text = labels.AddTextLabel("Vera.ttf", 12, "t", Vector3(1, 1, 1));
    text->SetFadeInData(Vector3(2, 1, 0));
    text->SetFadeOutData(Vector3(10, 2, 0));
    overlay->SetDataLabels(labels);
    const auto node = overlay->FindLabelNode(0);
    ASSERT_NE(node, nullptr);

    struct Step {
        float t;
        bool visible;
        int alpha;
    };
    for (const Step& s : {Step{2.0f, false, 0}, Step{2.5f, true, 128}, Step{3.0f, true, 255}, Step{6.0f, true, 255},
                          Step{11.0f, true, 127}, Step{12.0f, false, 0}}) {
        overlay->UpdateLabels(s.t);
        EXPECT_EQ(node->IsVisible(), s.visible) << s.t;
        EXPECT_EQ(node->Alpha(), s.alpha) << s.t;
    }
    // UpdateLabels logs its count and time and the fade alphas, and each of these lines appears
    // exactly once across the steps.
    EXPECT_EQ(Count("UpdateLabels count: 1 - time: 2.50"), 1);
    EXPECT_EQ(Count("fadeIn: 128"), 1);
    EXPECT_EQ(Count("fadeOut: 127"), 1);
}

// A label whose picture or font fails to load keeps its index but has no node, and each failure is
// logged once by SetDataLabels. Position and schedule updates then skip the missing nodes; at t =
// 7 the kept label, whose window ends at 6, is hidden.
TEST_F(ScreenLabelsGl, MissingPictureOrFontLeavesTheLabelOutWithOneWarning) {
    auto pic = labels.AddPicLabel("textures//nowhere.png");
    auto text = labels.AddTextLabel("Missing.ttf", 12, "lost", Vector3(1, 1, 1));
    auto good = labels.AddTextLabel("Vera.ttf", 12, "kept", Vector3(1, 1, 1));
    for (const auto& label : {Vistrel::LabelPtr(pic), Vistrel::LabelPtr(text), Vistrel::LabelPtr(good)}) {
        label->SetFadeInData(Vector3(0, 1, 0));
        label->SetFadeOutData(Vector3(5, 1, 0));
    }
    overlay->SetDataLabels(labels);

    EXPECT_EQ(overlay->FindLabelNode(0), nullptr);
    EXPECT_EQ(overlay->FindLabelNode(1), nullptr);
    ASSERT_NE(overlay->FindLabelNode(2), nullptr);
    EXPECT_EQ(Count("Error loading textures//nowhere.png"), 1);
    EXPECT_EQ(Count("File 'Missing.ttf' not found"), 1);

    pic->SetPosition(Vector3(1, 2, 0));
    EXPECT_NO_THROW(overlay->UpdatePositions());
    for (float t : {0.5f, 3.0f, 5.5f, 7.0f}) EXPECT_NO_THROW(overlay->UpdateLabels(t)) << t;
    EXPECT_FALSE(overlay->FindLabelNode(2)->IsVisible());
    // Later updates don't retry the font, so the warning still appears only once.
    EXPECT_EQ(Count("File 'Missing.ttf' not found"), 1);
}

// The style label, with a window from 5 to 9, applies lblLoud once when the window opens, logging
// a duration of 2.00 that equals its fade-in length, and does not apply it again while it holds.
TEST_F(ScreenLabelsGl, StyleLabelChangesTheStyleOnceWhenItsTimeComesAndHoldsIt) {
    ASSERT_EQ(CurrentStyle(), "lblQuiet");
    auto style = labels.AddStyleLabel("lblLoud");
    style->SetFadeInData(Vector3(5, 2, 0));
    style->SetFadeOutData(Vector3(8, 1, 0));
    overlay->SetDataLabels(labels);
    const std::string change = "Setting Style lblLoud duration: 2.00";

    overlay->UpdateLabels(4.9f);
    EXPECT_EQ(CurrentStyle(), "lblQuiet");
    overlay->UpdateLabels(5.05f);
    EXPECT_EQ(CurrentStyle(), "lblLoud");
    for (float t : {5.1f, 6.0f, 7.0f}) overlay->UpdateLabels(t);
    EXPECT_EQ(Count(change), 1);

    // Inside its window a style changed by other means is switched back...
    Styles().SetStyle("lblQuiet", 0.0f);
    // Inside the window the label reapplies itself when another style has taken over, logging a
    // second time; at 9, past the end, it leaves the style alone.
    overlay->UpdateLabels(7.5f);
    EXPECT_EQ(CurrentStyle(), "lblLoud");
    EXPECT_EQ(Count(change), 2);
    // ...after it, not.
    Styles().SetStyle("lblQuiet", 0.0f);
    overlay->UpdateLabels(9.0f);
    EXPECT_EQ(CurrentStyle(), "lblQuiet");
}

// CreateStyleManager replaces the manager with one that has no current style; the label then
// applies its style at t = 0.5, inside its window from 0 to 1.
TEST_F(ScreenLabelsGl, StyleLabelWithoutACurrentStyleApplies) {
    // A fresh manager has loaded the styles but applied none.
    Data::Get().CreateStyleManager();
    ASSERT_EQ(Styles().GetCurrentStyle(), nullptr);
    auto style = labels.AddStyleLabel("lblQuiet");
    style->SetFadeInData(Vector3(0, 0, 0));
    style->SetFadeOutData(Vector3(1, 0, 0));
    overlay->SetDataLabels(labels);
    overlay->UpdateLabels(0.5f);
    EXPECT_EQ(CurrentStyle(), "lblQuiet");
}

// A style label naming an unknown style is skipped on every update but warned about only once, and
// the current style is left as it was.
TEST_F(ScreenLabelsGl, StyleLabelNamingNoStyleIsSkippedWithOneWarning) {
    auto ghost = labels.AddStyleLabel("ghost");
    ghost->SetFadeInData(Vector3(1, 1, 0));
    ghost->SetFadeOutData(Vector3(5, 0, 0));
    overlay->SetDataLabels(labels);
    for (float t = 0.5f; t < 6.0f; t += 0.5f) EXPECT_NO_THROW(overlay->UpdateLabels(t)) << t;
    EXPECT_EQ(Count("Style 'ghost' not found"), 1);
    EXPECT_EQ(CurrentStyle(), "lblQuiet");
}
