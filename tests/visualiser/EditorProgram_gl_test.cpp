// The style editor of the real vistrel program, used through its window as a
// person would: open it for the plane, edit a number or a colour of an array,
// save, rename, delete.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramWindowSupport.h"

using namespace ProgramWindowSupport;

namespace {

class EditorProgram : public ProgramWindow {
protected:
    // A field's old text out, ours in.
    void Retype(int x, int y, const std::string& text) {
        ClickAt(x, y, [] { return true; });
        Xdo("key End");
        Xdo("key --repeat 40 --delay 5 BackSpace");
        Xdo("type --delay 20 '" + text + "'");
    }
    bool Logged(const std::string& text) { return Out().find(text) != std::string::npos; }
};

// Places at 1000 x 700 with Vera 12 (lines of 15 px); the editor's frame
// starts at x 141.
constexpr int PlaneX = 20, PlaneY = 330;
constexpr int NameX = 270, NameY = 13;
constexpr int ScaleX = 360, ScaleY = 91;
constexpr int DeleteX = 290, SaveNewX = 362, SaveOverX = 440, ButtonY = 585;
constexpr int ExitX = 14, ExitY = 656;
// The "..." of the dots' source colours, in the editor's last group.
constexpr int ColoursX = 278, ColoursY = 492;
// The colour-array editor right of the style editor, from x 496: its bars
// run from x 499 to 699.
constexpr int NextX = 526, NextY = 10;
constexpr int RedBarRightX = 697, RedBarY = 48;
constexpr int SwatchX = 711, SwatchY = 48;
// The dots' positions, and the picker below the editor: 512 px at x 498,
// y 155, 5.12 px a unit, y up. Aurora's first dot is at 50;54.379.
constexpr int PositionsX = 278, PositionsY = 453;
constexpr int PickerX = 498, PickerY = 155;
constexpr int FirstDotX = PickerX + 256, FirstDotY = PickerY + 234;
constexpr int DropX = 800, DropY = 560;

// The share of pixels that differ.
double Changed(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return static_cast<double>(n) / static_cast<double>(std::max<size_t>(a.size(), 1));
}

}  // namespace

TEST_F(EditorProgram, EditsThePlanesStyleSavesRenamesDeletesAndExits) {
    Start();
    MouseAt(PlaneX, PlaneY);
    const Rgb shown = DrawnPanelStrip();
    // The editor's area, once the frame with the editor is drawn.
    const auto editor = [&] { return Mean(150, 30, 330, 540); };
    const Rgb editorBefore = editor();
    ClickAt(PlaneX, PlaneY, [&] { return PanelStrip().Distance(shown) < 6.0; });
    ASSERT_TRUE(WaitFor([&] { return editor().Distance(editorBefore) > 10.0; }, 20s)) << "editor shown";
    ASSERT_TRUE(Logged("OnVisualSelected End"));

    // A bigger plane changes the picture right of the editor; without sound
    // the picture is still, so a few hundred pixels are a change.
    const auto picture = [&] { return Grab(495, 0, 500, 670); };
    const auto first = picture();
    std::this_thread::sleep_for(500ms);
    const double calm = Changed(first, picture());
    Retype(ScaleX, ScaleY, "2;2;1");
    double moved = 0.0;
    EXPECT_TRUE(WaitFor([&] { return (moved = Changed(first, picture())) > std::max(0.001, 3.0 * calm); }, 20s))
        << "calm " << calm << ", after " << moved;

    // "Save New" under a new name writes the style and lists it.
    Retype(NameX, NameY, "mine");
    ClickAt(SaveNewX, ButtonY, [] { return true; });
    ASSERT_TRUE(WaitFor([&] { return Logged("Adding Style mine"); }, 20s)) << Out();
    ASSERT_TRUE(fs::exists(run / "styles" / "mine.txt"));
    EXPECT_NE(ReadText(run / "styles" / "mine.txt").find("Scale#0 = 2.0000000;2.0000000;1.0000000"),
              std::string::npos);

    // "Save Over" with another name moves the file.
    Retype(NameX, NameY, "ours");
    ClickAt(SaveOverX, ButtonY, [] { return true; });
    ASSERT_TRUE(WaitFor([&] { return Logged("Adding Style ours"); }, 20s)) << Out();
    EXPECT_TRUE(fs::exists(run / "styles" / "ours.txt"));
    EXPECT_FALSE(fs::exists(run / "styles" / "mine.txt"));

    // "Delete" removes the current style and its file.
    ClickAt(DeleteX, ButtonY, [] { return true; });
    ASSERT_TRUE(WaitFor([&] { return !fs::exists(run / "styles" / "ours.txt"); }, 20s)) << Out();
    EXPECT_TRUE(Logged("DeleteStyle: ours"));
    EXPECT_TRUE(fs::exists(run / "styles" / "aurora.txt"));

    ClickAt(ExitX, ExitY, [] { return true; });
    EXPECT_TRUE(WaitFor([&] { return ended; }, 30s)) << Out() << Stacks();
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(EditorProgram, AColourOfTheDotsSourceColoursChangesThePicture) {
    Start();
    MouseAt(PlaneX, PlaneY);
    const Rgb shown = DrawnPanelStrip();
    const auto editor = [&] { return Mean(150, 30, 330, 540); };
    const Rgb editorBefore = editor();
    ClickAt(PlaneX, PlaneY, [&] { return PanelStrip().Distance(shown) < 6.0; });
    ASSERT_TRUE(WaitFor([&] { return editor().Distance(editorBefore) > 10.0; }, 20s)) << "editor shown";

    // The swatch shows the current entry: aurora's first source colour is
    // 0.02;0.05;0.12, its second 0.08;0.02;0.12.
    const auto swatch = [&] { return Mean(SwatchX, SwatchY, 40, 15); };
    const auto shows = [&](const Rgb& colour) { return [&, colour] { return swatch().Distance(colour) < 10.0; }; };
    ClickAt(ColoursX, ColoursY, [] { return true; });
    const Rgb firstEntry{5, 13, 31}, secondEntry{20, 5, 31}, redder{253, 5, 31};
    ClickAt(NextX, NextY, shows(firstEntry));
    ASSERT_TRUE(WaitFor(shows(secondEntry), 20s)) << "second entry";

    const auto picture = [&] { return Grab(495, 160, 500, 510); };
    const auto before = picture();
    std::this_thread::sleep_for(500ms);
    const double calm = Changed(before, picture());
    ClickAt(RedBarRightX, RedBarY, [] { return true; });
    ASSERT_TRUE(WaitFor(shows(redder), 20s)) << "entry made red";
    EXPECT_TRUE(Logged("OnGUIHelpValuesChanged, updating: Dots -> ColorSource"));
    double moved = 0.0;
    EXPECT_TRUE(WaitFor([&] { return (moved = Changed(before, picture())) > std::max(0.001, 3.0 * calm); }, 20s))
        << "calm " << calm << ", after " << moved;
}

TEST_F(EditorProgram, ADotDraggedInThePickerMovesItsSavedPosition) {
    Start();
    MouseAt(PlaneX, PlaneY);
    const Rgb shown = DrawnPanelStrip();
    const auto editor = [&] { return Mean(150, 30, 330, 540); };
    const Rgb editorBefore = editor();
    ClickAt(PlaneX, PlaneY, [&] { return PanelStrip().Distance(shown) < 6.0; });
    ASSERT_TRUE(WaitFor([&] { return editor().Distance(editorBefore) > 10.0; }, 20s)) << "editor shown";

    const auto picker = [&] { return Mean(PickerX, PickerY, 300, 500); };
    const Rgb pickerBefore = picker();
    ClickAt(PositionsX, PositionsY, [] { return true; });
    ASSERT_TRUE(WaitFor([&] { return picker().Distance(pickerBefore) > 10.0; }, 20s)) << "picker shown";
    MouseAt(FirstDotX, FirstDotY);
    Xdo("mousedown 1");
    MouseAt(DropX, DropY);
    Xdo("mouseup 1");

    Retype(NameX, NameY, "moved");
    ClickAt(SaveNewX, ButtonY, [] { return true; });
    ASSERT_TRUE(WaitFor([&] { return Logged("Adding Style moved"); }, 20s)) << Out();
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
