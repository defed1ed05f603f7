// The style editor of the real vistrel program, used through its window as a
// person would: open it for the plane, edit a number or a colour of an array,
// save, rename, delete, and find a saved style again after a restart.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramWindowSupport.h"

using namespace ProgramWindowSupport;

namespace {

class EditorProgram : public ProgramWindow {
protected:
    bool Logged(const std::string& text) { return Out().find(text) != std::string::npos; }
    size_t TimesLogged(const std::string& text) {
        const std::string out = Out();
        size_t n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
        return n;
    }
};

// Places at 1000 x 700 with Vera 12 (lines of 15 px); the editor's frame
// starts at x 141.
constexpr int ScaleX = 360, ScaleY = 91;
constexpr int DeleteX = 290, SaveOverX = 440;
constexpr int ExitX = 14, ExitY = 656;
// The "..." of the dots' source colours, in the editor's last group.
constexpr int ColoursX = 278, ColoursY = 492;
// The colour-array editor right of the style editor, from x 496: its bars
// run from x 499 to 699.
constexpr int NextX = 526, NextY = 10;
constexpr int BarRightX = 697, RedBarY = 48, GreenBarY = 58, BlueBarY = 68;
constexpr int SwatchX = 711, SwatchY = 48;
// The dots' positions, and the picker below the editor: 512 px at x 498,
// y 155, 5.12 px a unit, y up. Aurora's first dot is at 50;54.379.
constexpr int PositionsX = 278, PositionsY = 453;
constexpr int PickerX = 498, PickerY = 155;
constexpr int FirstDotX = PickerX + 256, FirstDotY = PickerY + 234;
constexpr int DropX = 800, DropY = 560;
// The dots' own colours, below their source colours; and the "+m" right of
// the plane's rotation.
constexpr int DotColoursX = 278, DotColoursY = 511;
constexpr int RotationModX = 466, RotationModY = 73;
// The colour-array editor's entry count and the current entry's spreading.
constexpr int ResizeX = 740, ResizeEditX = 786, ResizeY = 10;
constexpr int SpreadingX = 596, SpreadingY = 28;
// The modifier editor in the same place: "+" and the factor.
constexpr int NewModifierX = 661, NewModifierY = 10;
constexpr int FactorX = 620, FactorY = 70;

}  // namespace

TEST_F(EditorProgram, EditsThePlanesStyleSavesRenamesDeletesAndExits) {
    Start();
    Started();
    ASSERT_NO_FATAL_FAILURE(OpenPlaneEditor());
    ASSERT_TRUE(Logged("OnVisualSelected End"));

    // A bigger plane changes the picture right of the editor; without sound
    // the picture is still, so a few hundred pixels are a change.
    const auto picture = [&] { return Grab(495, 0, 500, 670); };
    const double calm = OwnMotion(picture);
    const auto first = picture();
    Retype(ScaleX, ScaleY, "2;2;1");
    double moved = 0.0;
    EXPECT_TRUE(WaitFor([&] { return (moved = ShareChanged(first, picture())) > std::max(0.001, 3.0 * calm); }, Patience))
        << "calm " << calm << ", after " << moved;

    // "Save New" under a new name writes the style and lists it.
    Retype(NameX, NameY, "mine");
    ClickAt(SaveNewX, ButtonY, [] { return true; });
    ASSERT_TRUE(WaitFor([&] { return Logged("Adding Style mine"); }, Patience)) << Out();
    ASSERT_TRUE(fs::exists(run / "styles" / "mine.txt"));
    EXPECT_NE(ReadText(run / "styles" / "mine.txt").find("Scale#0 = 2.0000000;2.0000000;1.0000000"),
              std::string::npos);

    // "Save Over" with another name moves the file.
    Retype(NameX, NameY, "ours");
    ClickAt(SaveOverX, ButtonY, [] { return true; });
    ASSERT_TRUE(WaitFor([&] { return Logged("Adding Style ours"); }, Patience)) << Out();
    EXPECT_TRUE(fs::exists(run / "styles" / "ours.txt"));
    EXPECT_FALSE(fs::exists(run / "styles" / "mine.txt"));

    // "Delete" removes the current style and its file.
    ClickAt(DeleteX, ButtonY, [] { return true; });
    ASSERT_TRUE(WaitFor([&] { return !fs::exists(run / "styles" / "ours.txt"); }, Patience)) << Out();
    EXPECT_TRUE(Logged("DeleteStyle: ours"));
    EXPECT_TRUE(fs::exists(run / "styles" / "aurora.txt"));

    ClickAt(ExitX, ExitY, [] { return true; });
    EXPECT_TRUE(WaitFor([&] { return ended; }, Patience)) << Out() << Stacks();
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(EditorProgram, AColourOfTheDotsSourceColoursChangesThePicture) {
    Start();
    Started();
    ASSERT_NO_FATAL_FAILURE(OpenPlaneEditor());

    // The swatch shows the current entry: aurora's first source colour is
    // 0.02;0.05;0.12, its second 0.08;0.02;0.12.
    const auto swatch = [&] { return Mean(SwatchX, SwatchY, 40, 15); };
    const auto shows = [&](const Rgb& colour) { return [&, colour] { return swatch().Distance(colour) < 10.0; }; };
    ClickAt(ColoursX, ColoursY, [] { return true; });
    const Rgb firstEntry{5, 13, 31}, secondEntry{20, 5, 31}, redder{253, 5, 31};
    ClickAt(NextX, NextY, shows(firstEntry));
    ASSERT_TRUE(WaitFor(shows(secondEntry), Patience)) << "second entry";

    const auto picture = [&] { return Grab(495, 160, 500, 510); };
    const double calm = OwnMotion(picture);
    const auto before = picture();
    ClickAt(BarRightX, RedBarY, [] { return true; });
    ASSERT_TRUE(WaitFor(shows(redder), Patience)) << "entry made red";
    EXPECT_TRUE(Logged("OnGUIHelpValuesChanged, updating: Dots -> ColorSource"));
    double moved = 0.0;
    EXPECT_TRUE(WaitFor([&] { return (moved = ShareChanged(before, picture())) > std::max(0.001, 3.0 * calm); }, Patience))
        << "calm " << calm << ", after " << moved;
}

TEST_F(EditorProgram, ADotDraggedInThePickerMovesItsSavedPosition) {
    Start();
    ASSERT_NO_FATAL_FAILURE(OpenPlaneEditor());

    const auto picker = [&] { return Mean(PickerX, PickerY, 300, 500); };
    const Rgb pickerBefore = picker();
    ClickAt(PositionsX, PositionsY, [] { return true; });
    ASSERT_TRUE(WaitFor([&] { return picker().Distance(pickerBefore) > 10.0; }, Patience)) << "picker shown";
    MouseAt(FirstDotX, FirstDotY);
    Xdo("mousedown 1");
    MouseAt(DropX, DropY);
    Xdo("mouseup 1");

    Retype(NameX, NameY, "moved");
    ClickAt(SaveNewX, ButtonY, [] { return true; });
    ASSERT_TRUE(WaitFor([&] { return Logged("Adding Style moved"); }, Patience)) << Out();
    const std::string saved = ReadText(run / "styles" / "moved.txt");
    const size_t dots = saved.find("[FBdPlane.Dots]");
    ASSERT_NE(dots, std::string::npos) << saved;
    const size_t at = saved.find("Position#0 = ", dots);
    ASSERT_NE(at, std::string::npos) << saved;
    float x = 0.0f, y = 0.0f;
    ASSERT_EQ(std::sscanf(saved.c_str() + at, "Position#0 = %f;%f", &x, &y), 2) << saved.substr(at, 60);
    // Dropped at (800 - 498) / 5.12 and (512 - (560 - 155)) / 5.12.
    EXPECT_NEAR(x, 58.98f, 0.5f);
    EXPECT_NEAR(y, 20.90f, 0.5f);
}

TEST_F(EditorProgram, ANewStyleWithAResizedColourArrayAndAModifierIsThereAfterARestart) {
    const std::string starter = ReadText(run / "styles" / "calm.txt");
    Start();
    MouseAt(PlaneX, PlaneY);
    const Rgb shown = DrawnPanelStrip();
    const auto panelShown = [&] { return PanelStrip().Distance(shown) < 6.0; };
    // Calm keeps its dots' 46 colours without spreading.
    const size_t changes = TimesLogged("Style Changed");
    ClickAt(StyleItemX, StyleItemY[1], panelShown);
    ASSERT_TRUE(WaitFor([&] { return TimesLogged("Style Changed") > changes; }, Patience)) << "calm applied";
    const auto editor = [&] { return Mean(150, 30, 330, 540); };
    const Rgb editorBefore = editor();
    ClickAt(PlaneX, PlaneY, panelShown);
    ASSERT_TRUE(WaitFor([&] { return editor().Distance(editorBefore) > 10.0; }, Patience)) << "editor shown";

    // Three entries instead of 46: red, green at a quarter, blue.
    const auto swatch = [&] { return Mean(SwatchX, SwatchY, 40, 15); };
    const auto shows = [&](const Rgb& colour) { return [&, colour] { return swatch().Distance(colour) < 10.0; }; };
    const Rgb black{0, 0, 0}, red{253, 0, 0}, green{0, 253, 0}, blue{0, 0, 253};
    const auto swatchBefore = swatch();
    ClickAt(DotColoursX, DotColoursY, [] { return true; });
    ASSERT_TRUE(WaitFor([&] { return swatch().Distance(swatchBefore) > 10.0; }, Patience)) << "colour editor shown";
    Retype(ResizeEditX, ResizeY, "3");
    ClickAt(ResizeX, ResizeY, [] { return true; });
    ClickAt(BarRightX, RedBarY, shows(black));
    ClickAt(NextX, NextY, shows(red));
    Retype(SpreadingX, SpreadingY, "0.25");
    ClickAt(BarRightX, GreenBarY, shows(black));
    ClickAt(NextX, NextY, shows(green));
    ClickAt(BarRightX, BlueBarY, shows(black));
    ASSERT_TRUE(WaitFor(shows(blue), Patience)) << "third entry blue";

    // A modifier on the rotation, in the modifier editor that takes the
    // colour editor's place.
    const auto bars = [&] { return Mean(499, 44, 200, 30); };
    const Rgb barsShown = bars();
    ClickAt(RotationModX, RotationModY, [] { return true; });
    ClickAt(NewModifierX, NewModifierY, [&] { return bars().Distance(barsShown) > 10.0; });
    ASSERT_TRUE(WaitFor([&] { return Logged("SetCurrentModifier 0 modifier.size= 1"); }, Patience)) << Out();
    Retype(FactorX, FactorY, "0;0;45");

    Retype(NameX, NameY, "mine");
    ClickAt(SaveNewX, ButtonY, [] { return true; });
    ASSERT_TRUE(WaitFor([&] { return Logged("Adding Style mine"); }, Patience)) << Out();
    ClickAt(ExitX, ExitY, [] { return true; });
    ASSERT_TRUE(WaitFor([&] { return ended; }, Patience)) << Out() << Stacks();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The file holds the edit; the starter it came from is untouched.
    EXPECT_EQ(ReadText(run / "styles" / "calm.txt"), starter);
    const std::string saved = ReadText(run / "styles" / "mine.txt");
    const size_t dots = saved.find("[FBdPlane.Dots]");
    ASSERT_NE(dots, std::string::npos) << saved;
    std::vector<std::string> colourLines;
    for (size_t at = saved.find("\r\nColor#", dots); at != std::string::npos; at = saved.find("\r\nColor#", at + 2)) {
        colourLines.push_back(saved.substr(at + 2, saved.find("\r\n", at + 2) - at - 2));
    }
    ASSERT_EQ(colourLines.size(), 6u) << saved.substr(dots);
    const Rgb expected[] = {red, green, blue};
    const char* spread[] = {"0.0000000", "0.2500000", "1.0000000"};
    for (int i = 0; i < 3; ++i) {
        const std::string key = "Color#" + std::to_string(i);
        float r = -1.0f, g = -1.0f, b = -1.0f;
        ASSERT_EQ(std::sscanf(colourLines[2 * i].c_str(), (key + " = %f;%f;%f").c_str(), &r, &g, &b), 3)
            << colourLines[2 * i];
        EXPECT_NEAR(r * 255.0f, expected[i].r, 3.0f) << colourLines[2 * i];
        EXPECT_NEAR(g * 255.0f, expected[i].g, 3.0f) << colourLines[2 * i];
        EXPECT_NEAR(b * 255.0f, expected[i].b, 3.0f) << colourLines[2 * i];
        EXPECT_EQ(colourLines[2 * i + 1], key + "spread = " + spread[i]);
    }
    EXPECT_NE(saved.find("\r\nRotation#0modifier#0 = 0;1;46;0.0000000;0.0000000;0.0000000;0.0000000;45.0000000;"
                         "0.0000000;0.0000000;0.0000000;0.0000000;0.0000000;0.0000000\r\n"),
              std::string::npos)
        << saved;

    // After a fresh start the new style is listed after calm; chosen, it
    // paints the picture differently from calm.
    ASSERT_NO_FATAL_FAILURE(StartAgain());
    EXPECT_TRUE(Logged("Adding Style mine"));
    MouseAt(PlaneX, PlaneY);
    const Rgb again = DrawnPanelStrip();
    const auto picture = [&] { return Grab(300, 50, 650, 550); };
    // The picture once it stands still: the dots go on moving for a while
    // after a change of style has ended.
    const auto settled = [&] { return SettledGrab(picture); };
    const auto choose = [&](int item) {
        const size_t before = TimesLogged("Style Changed");
        MouseAt(900, 300);
        ClickInPanel(StyleItemX, StyleItemY[item], again);
        EXPECT_TRUE(WaitFor([&] { return TimesLogged("Style Changed") > before; }, Patience)) << item;
        return settled();
    };
    const auto calm = choose(1);
    const auto mine = choose(2);
    EXPECT_TRUE(Logged("Setting Style mine"));
    EXPECT_GT(ShareChanged(calm, mine), 0.03);
}
