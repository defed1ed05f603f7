// The colour-array editor and its dot picker inside the real control panel
// under Xvfb: mouse events go through the engine's event manager, values
// come back into the dot-plane visual through the editor's callback.

#include <SDL.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "GameEngine2D/Input/EventManager.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Scene/StaticMeshNode.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Widgets/Button.h"
#include "GameEngine2D/Widgets/Checkbox.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/Group.h"
#include "GameEngine2D/Widgets/Label.h"
#include "GameEngine2D/Widgets/List.h"
#include "GameEngine2D/Widgets/NumberEdit.h"
#include "GameEngine2D/Widgets/NumbersEdit.h"
#include "GameEngine2D/Widgets/ValueBar.h"
#include "SzeneTestSupport.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/Data/StyleData.h"
#include "visualiser/GUI.h"
#include "visualiser/GuiStyleColor.h"
#include "visualiser/GuiStyleColorHelp.h"
#include "visualiser/GuiStyleColorMath.h"
#include "visualiser/Visuals/FBdPlane.h"

using Common::Point3D;
using Common::Vector3;
using GameEngine2D::Frame;
using Vistrel::GuiStyleColor;
using Vistrel::StyleConnectDataPtr;

namespace {

// Runs at load time, before any test, so OpenAL Soft reads ALSOFT_DRIVERS and picks its null
// driver; SetUp asserts that setenv succeeded.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

// Looks up a named control in a frame's main group; a missing or differently typed control records
// a failure and returns null.
template <typename T>
std::shared_ptr<T> Get(const std::shared_ptr<Frame>& frame, const std::string& name) {
    auto control = std::dynamic_pointer_cast<T>(frame->GetMainGroup()->GetControl(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Sends a click straight to the control, past the event manager's hit testing, so the control need
// not have been drawn or laid out.
void Press(const std::shared_ptr<GameEngine2D::Control>& control) {
    control->OnEvent(true, GameEngine2D::EventType::MouseClick, nullptr, Common::Point2D(0, 0));
}

void ExpectVector(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Starts the engine and scene, selects the dot-plane visual, and offers helpers to open an item in
// the colour editor and to feed SDL mouse events through the engine.
class GuiStyleColorGl : public SzeneTest::Fixture {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(g_nullOutput);
        SzeneTest::Fixture::SetUp();
        StartEngine();
        StartSzene();
        gui = szene->GetGui();
        ASSERT_NE(gui, nullptr);
        editor = gui->GetColourEditor();
        ASSERT_NE(editor, nullptr);
        // The plane chosen in "Objects", as the user does before editing.
        auto list = std::dynamic_pointer_cast<GameEngine2D::List>(
            gui->GetMainFrame()->GetMainGroup()->GetControl("liVisuals"));
        // Checking liFBdPlane makes the scene's visual the GUI's selected styleable, which the
        // assertion then confirms.
        std::dynamic_pointer_cast<GameEngine2D::Checkbox>(list->GetControl("liFBdPlane"))->SetCheckedValidated(true);
        ASSERT_EQ(gui->GetSelectedStyleable(), static_cast<Vistrel::IStyleable*>(szene->GetVisual().get()));
    }

    // Point returns the visual's live entry in its "Dots" group; Values copies its current array,
    // so reads show what the callback wrote.
    StyleConnectDataPtr Point(const std::string& id) const {
        return szene->GetVisual()->GetStyleConnector()->GetConnectGroup("Dots")->GetConnectData(id);
    }
    std::vector<Vector3> Values(const std::string& id) const { return *Point(id)->AsArray<Vector3>().GetValues(); }

    // Opens an item of the visual's "Dots" group whose values go back into
    // the visual when their count fits, as the style editor does.
    void Open(const std::string& id, const std::vector<Vector3>& values) {
        auto point = Point(id);
        // The editor gets its own copy of the values; the visual changes only through the callback
        // below.
        auto item = std::make_shared<Vistrel::StyleDataItem<Vector3>>(id, std::make_shared<std::vector<Vector3>>(values));
        // The callback counts each send and keeps the path and positions, but applies values only
        // when their count equals the visual's, so a resized list is seen in sentPositions without
        // changing the visual.
        editor->SetOnValuesChanged([this, point](const std::vector<std::string>& path, const std::vector<Vector3>& v,
                                                 const std::vector<float>& positions) {
            ++sends;
            sentPath = path;
            sentPositions = positions;
            if (static_cast<int32_t>(v.size()) == point->GetCount()) {
                point->AsArray<Vector3>().SetValues(std::make_shared<std::vector<Vector3>>(v));
            }
        });
        // (100, 100, 0) is the extent passed to the editor, the scale the position generators work
        // in.
        editor->SetValues({"Dots", id}, point, item, Point3D(100, 100, 0));
        editor->SetVisible(true);
        // Controls take their input areas when drawn.
        editor->Update(*engine);
    }

    // Goes through the engine's event manager, so hit testing and pointer state apply as for real
    // input.
    void Send(const SDL_Event& e) { engine->EventManager()->HandleEvent(e); }
    void Motion(int x, int y) {
        SDL_Event e;
        // Zeroed so fields not set below hold no leftover bytes.
        std::memset(&e, 0, sizeof(e));
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<uint16_t>(x);
        e.motion.y = static_cast<uint16_t>(y);
        Send(e);
    }
    void Button(uint8_t type, int x, int y) {
        SDL_Event e;
        std::memset(&e, 0, sizeof(e));
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<uint16_t>(x);
        e.button.y = static_cast<uint16_t>(y);
        Send(e);
    }
    // A motion comes first so the pointer is over the target when the press and release arrive.
    void Click(const Point3D& at) {
        Motion(int(at.X()), int(at.Y()));
        Button(SDL_MOUSEBUTTONDOWN, int(at.X()), int(at.Y()));
        Button(SDL_MOUSEBUTTONUP, int(at.X()), int(at.Y()));
    }
    // A point a few pixels inside a control of the editor.
    Point3D Inside(const std::shared_ptr<Frame>& frame, const std::string& name, float dx = 4, float dy = 4) {
        const Point3D at = frame->GetMainGroup()->GetControl(name)->AbsolutePosition();
        return Point3D(at.X() + dx, at.Y() + dy, 0);
    }
    // The editor's index counts from 0, the shown numbers from 1.
    int32_t Number() { return editor->GetCurrentIndex() + 1; }
    // The label shows the entry count as "/ n".
    std::string Count() {
        return Get<GameEngine2D::Label>(editor->GetFrameArray(), "laArrayMax")->GetTextNode()->Text();
    }

    std::shared_ptr<Vistrel::GUI> gui;
    std::shared_ptr<GuiStyleColor> editor;
    int sends = 0;
    std::vector<std::string> sentPath;
    std::vector<float> sentPositions;
};

TEST_F(GuiStyleColorGl, StepsThroughTheVisualsColoursAndABarChangesTheDotColour) {
    // The visual has 46 colours; entry 1 gets a colour within the bars and entry 2 one above 1.
    std::vector<Vector3> colours = Values("Color");
    ASSERT_EQ(colours.size(), 46u);
    colours[0] = Vector3(0.2f, 0.4f, 0.6f);
    colours[1] = Vector3(2.0f, 1.0f, 0.5f);
    Open("Color", colours);
    EXPECT_TRUE(editor->IsColour());
    EXPECT_TRUE(editor->GetFrameCol()->IsVisible());
    EXPECT_FALSE(editor->GetFramePos()->IsVisible());
    EXPECT_FALSE(editor->GetColorHelp()->IsVisible());
    EXPECT_EQ(Count(), "/ 46");
    EXPECT_EQ(Number(), 1);
    auto red = Get<GameEngine2D::ValueBar>(editor->GetFrameCol(), "vb_Red");
    EXPECT_FLOAT_EQ(red->GetValue(), 0.2f);

    // ">" through the event manager shows entry 2, split into bars and factor.
    Click(Inside(editor->GetFrameArray(), "btnLast"));
    EXPECT_EQ(Number(), 2);
    // Entry 2, (2, 1, 0.5), is shown as bars (1, 0.5, 0.25) with factor "2.000".
    EXPECT_FLOAT_EQ(red->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(Get<GameEngine2D::ValueBar>(editor->GetFrameCol(), "vb_Green")->GetValue(), 0.5f);
    EXPECT_EQ(Get<GameEngine2D::NumberEdit>(editor->GetFrameCol(), "neColorFaktor")->GetText(), "2.000");
    Click(Inside(editor->GetFrameArray(), "btnNext"));
    EXPECT_EQ(Number(), 1);
    Click(Inside(editor->GetFrameArray(), "btnNext"));
    EXPECT_EQ(Number(), 1) << "stays on the first entry";
    EXPECT_EQ(sends, 0) << "navigation sends nothing";

    // A click at the red bar's left end sets red to (almost) 0 on entry 1:
    // the visual's dot 0 changes, the others keep theirs.
    const Point3D bar = red->AbsolutePosition();
    // A click 1 px into the red bar sets red to almost 0 and sends entry 1; green 0.4 is stored as
    // 102/255, since 0.4 * 255 = 102.
    Click(Point3D(bar.X() + 1, bar.Y() + 2, 0));
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(sentPath, (std::vector<std::string>{"Dots", "Color"}));
    const auto now = Values("Color");
    EXPECT_LT(now[0].x, 0.05f);
    EXPECT_NEAR(now[0].y, 102.0f / 255.0f, 1e-4f) << "stored in 1/255 steps";
    ExpectVector(now[1], Vector3(2.0f, 1.0f, 0.5f));

    // The factor multiplies what is sent.
    auto factor = Get<GameEngine2D::NumberEdit>(editor->GetFrameCol(), "neColorFaktor");
    // With notify true the field's change handler runs, and the factor 3 multiplies the stored
    // green.
    factor->SetTextNotify("3", true);
    EXPECT_NEAR(Values("Color")[0].y, 3.0f * 102.0f / 255.0f, 1e-4f);
    // "3x" cannot be read, so the last factor, 3, still applies.
    factor->SetTextNotify("3x", true);
    EXPECT_NEAR(Values("Color")[0].y, 3.0f * 102.0f / 255.0f, 1e-4f) << "an unreadable factor is ignored";

    // "OK" sends once more and closes.
    const int before = sends;
    // OK sends once more and hides both the editor and its colour frame.
    Click(Inside(editor->GetFrameArray(), "btnOK"));
    EXPECT_EQ(sends, before + 1);
    EXPECT_FALSE(editor->IsVisible());
    EXPECT_FALSE(editor->GetFrameCol()->IsVisible());
}

TEST_F(GuiStyleColorGl, EntryListGrowsShrinksAndRefusesBadSizesInRed) {
    Open("Color", {Vector3(0.1f, 0, 0), Vector3(0.2f, 0, 0), Vector3(0.3f, 0, 0), Vector3(0.4f, 0, 0),
                   Vector3(0.5f, 0, 0)});
    const auto frame = editor->GetFrameArray();
    // SelectIndex takes a 1-based number: 3 makes index 2 current, value 0.3 at position 0.5 of
    // the even spread 0, 0.25, 0.5, 0.75, 1.
    editor->SelectIndex(3);
    Press(Get<GameEngine2D::Button>(frame, "btnNewArrayID"));
    EXPECT_EQ(Count(), "/ 6");
    EXPECT_EQ(Number(), 4);
    // The copy lands at index 3, number 4, with position 0.5 + 0.01.
    ExpectVector(editor->GetEntries()[3].vec, Vector3(0.3f, 0, 0));
    EXPECT_FLOAT_EQ(sentPositions[3], 0.5f + 0.01f);
    EXPECT_EQ(Get<GameEngine2D::NumberEdit>(frame, "neSpreading")->GetText(), "0.510");

    // 99 is clamped to the last number, 6.
    editor->SelectIndex(99);
    EXPECT_EQ(Number(), 6);
    // Deleting the last entry shows the new last one.
    Press(Get<GameEngine2D::Button>(frame, "btnDelArrayID"));
    EXPECT_EQ(Count(), "/ 5");
    EXPECT_EQ(Number(), 5) << "the new last entry";

    auto resize = Get<GameEngine2D::NumberEdit>(frame, "neResize");
    // Each refused size turns the message line red (red channel 200) and leaves the five entries:
    // 47 is too large, 1 too small, "" and "4.5" are not whole numbers.
    for (const char* bad : {"47", "1", "", "4.5"}) {
        resize->SetTextNotify(bad, false);
        Press(Get<GameEngine2D::Button>(frame, "btnResize"));
        EXPECT_EQ(gui->GetMessageLine()->Color().r, 200) << bad;
        EXPECT_EQ(editor->GetEntries().size(), 5u) << bad;
    }
    resize->SetTextNotify("47", false);
    Press(Get<GameEngine2D::Button>(frame, "btnResize"));
    EXPECT_EQ(gui->GetMessageLine()->Text(), "incorrect Size value: 47");
    resize->SetTextNotify("2", false);
    Press(Get<GameEngine2D::Button>(frame, "btnResize"));
    // Resizing to 2 sends the even positions 0 and 1 and shows entry 1 again.
    ASSERT_EQ(editor->GetEntries().size(), 2u);
    EXPECT_EQ(sentPositions, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(Number(), 1);

    // A typed entry number shows that entry: the two differ in spreading.
    auto id = Get<GameEngine2D::NumberEdit>(frame, "neArrayID");
    auto spreading = Get<GameEngine2D::NumberEdit>(frame, "neSpreading");
    EXPECT_EQ(spreading->GetText(), "0.000");
    id->SetTextNotify("2", true);
    EXPECT_EQ(spreading->GetText(), "1.000");
    // One outside the list or unreadable leaves entry 2 shown and sends nothing.
    const int before = sends;
    // 0 and 3 lie outside 1..2 and "x" cannot be read.
    for (const char* bad : {"0", "3", "x"}) {
        id->SetTextNotify(bad, true);
        EXPECT_EQ(spreading->GetText(), "1.000") << bad;
    }
    EXPECT_EQ(sends, before);
    EXPECT_EQ(editor->GetEntries().size(), 2u);
}

TEST_F(GuiStyleColorGl, PositionsAreLaidOutByTheGeneratorsAndBadInputShowsRed) {
    // Position mode hides the colour frame and shows the position frame and the dot picture.
    Open("Position", std::vector<Vector3>(46, Vector3(1, 2, 0)));
    EXPECT_FALSE(editor->IsColour());
    EXPECT_TRUE(editor->GetFramePos()->IsVisible());
    EXPECT_FALSE(editor->GetFrameCol()->IsVisible());
    EXPECT_TRUE(editor->GetColorHelp()->IsVisible());
    const auto frame = editor->GetFramePos();

    // Centre (50, 50), radius 40, start 0 degrees, 90-degree steps; the button writes the layout
    // into the visual.
    Get<GameEngine2D::NumbersEdit>(frame, "neCircleData")->SetValues({50, 50, 40, 0, 90}, false);
    Press(Get<GameEngine2D::Button>(frame, "btnCircle"));
    const auto circle = Values("Position");
    ExpectVector(circle[0], Vector3(90, 50, 0));
    ExpectVector(circle[1], Vector3(50, 90, 0));
    ExpectVector(circle[2], Vector3(10, 50, 0));
    // nePosition shows the current entry as "x;y;z" with three decimals.
    EXPECT_EQ(Get<GameEngine2D::NumbersEdit>(frame, "nePosition")->GetText(), "90.000;50.000;0.000");
    // A typed entry number shows that entry's position and marks its dot.
    auto id = Get<GameEngine2D::NumberEdit>(editor->GetFrameArray(), "neArrayID");
    id->SetTextNotify("2", true);
    EXPECT_EQ(Get<GameEngine2D::NumbersEdit>(frame, "nePosition")->GetText(), "50.000;90.000;0.000");
    // GetSelected gives the marked dot's 0-based index.
    EXPECT_EQ(editor->GetColorHelp()->GetSelected(), 1);
    id->SetTextNotify("1", true);
    EXPECT_EQ(Get<GameEngine2D::NumbersEdit>(frame, "nePosition")->GetText(), "90.000;50.000;0.000");
    EXPECT_EQ(editor->GetColorHelp()->GetSelected(), 0);

    auto random = Get<GameEngine2D::NumbersEdit>(frame, "neRandomData");
    // Spans 0 and 0 let each coordinate be any whole number in 0..100.
    random->SetValues({0, 0}, false);
    Press(Get<GameEngine2D::Button>(frame, "btnRandomAllPos"));
    for (const Vector3& v : Values("Position")) {
        EXPECT_EQ(v.x, std::trunc(v.x));
        EXPECT_TRUE(v.x >= 0 && v.x <= 100 && v.y >= 0 && v.y <= 100 && v.z == 0) << v.x << ";" << v.y;
    }

    const int before = sends;
    // Each refused input below shows its message and none calls the callback, checked by the send
    // count afterwards.
    random->SetValues({51, 10}, false);
    Press(Get<GameEngine2D::Button>(frame, "btnRandomAllPos"));
    EXPECT_EQ(gui->GetMessageLine()->Text(), "incorrect random span: 51");
    EXPECT_EQ(gui->GetMessageLine()->Color().r, 200);
    random->SetTextNotify("5", false);
    Press(Get<GameEngine2D::Button>(frame, "btnRandomAllPos"));
    EXPECT_EQ(gui->GetMessageLine()->Text(), "random data is null");
    Get<GameEngine2D::NumbersEdit>(frame, "neCircleData")->SetTextNotify("1;2", false);
    Press(Get<GameEngine2D::Button>(frame, "btnCircle"));
    EXPECT_EQ(gui->GetMessageLine()->Text(), "circle data is null");
    EXPECT_EQ(sends, before) << "refused input changes nothing";

    // A typed position with three numbers moves the current entry.
    auto position = Get<GameEngine2D::NumbersEdit>(frame, "nePosition");
    // Three numbers move entry 1; "12;" gives fewer numbers and is ignored.
    position->SetTextNotify("12;34;0", true);
    ExpectVector(Values("Position")[0], Vector3(12, 34, 0));
    position->SetTextNotify("12;", true);
    ExpectVector(Values("Position")[0], Vector3(12, 34, 0));
}

TEST_F(GuiStyleColorGl, APressPicksADotAndADragMovesItsEntry) {
    std::vector<Vector3> grid;
    // A grid of 7 columns 13 apart from 5: entry i is at (5 + 13 * (i % 7), 5 + 13 * (i / 7)), so
    // entry 10 is (44, 18).
    for (int i = 0; i < 46; ++i) grid.emplace_back(5.0f + float(i % 7) * 13.0f, 5.0f + float(i / 7) * 13.0f, 0.0f);
    Open("Position", grid);
    auto help = editor->GetColorHelp();
    const Point3D area = help->GetAreaPosition();
    // The picture area starts 2 px right of the editor's left edge, at y 155.
    ExpectVector(Vector3(area.X(), area.Y(), 0), Vector3(editor->AbsolutePosition().X() + 2, 155, 0));
    EXPECT_EQ(help->GetSelected(), 0) << "the first entry is shown and marked";

    // A press 6 px right of entry 10's dot selects it and makes it current.
    const Vector3 dot = Vistrel::GuiStyleColorMath::ToPicture(grid[10]);
    const int px = int(area.X() + dot.x) + 6;
    const int py = int(area.Y() + dot.y);
    Motion(px, py);
    Button(SDL_MOUSEBUTTONDOWN, px, py);
    EXPECT_EQ(help->GetSelected(), 10);
    EXPECT_EQ(Number(), 11);
    EXPECT_TRUE(help->GetMarker()->IsVisible());
    // Released where it was pressed: the marker did not move, nothing is sent.
    const int before = sends;
    // Released where it was pressed: the dot does not move and nothing is sent.
    Button(SDL_MOUSEBUTTONUP, px, py);
    EXPECT_EQ(sends, before);

    // Dragged to pixel (256, 128) of the picture: the entry becomes (50, 75).
    Button(SDL_MOUSEBUTTONDOWN, px, py);
    Motion(int(area.X()) + 256, int(area.Y()) + 128);
    Button(SDL_MOUSEBUTTONUP, int(area.X()) + 256, int(area.Y()) + 128);
    ExpectVector(Values("Position")[10], Vector3(50, 75, 0));
    ExpectVector(editor->GetEntries()[10].vec, Vector3(50, 75, 0));
    EXPECT_EQ(Get<GameEngine2D::NumbersEdit>(editor->GetFramePos(), "nePosition")->GetText(), "50.000;75.000;0.000");

    // A press on empty space clears the selection; while the editor is
    // hidden the picker does nothing.
    Motion(int(area.X()) + 500, int(area.Y()) + 20);
    Button(SDL_MOUSEBUTTONDOWN, int(area.X()) + 500, int(area.Y()) + 20);
    EXPECT_EQ(help->GetSelected(), -1);
    editor->SetVisible(false);
    // Entry 10 now sits at picture pixel (256, 128), so this press is on a dot, yet the hidden
    // editor leaves the selection cleared.
    Motion(int(area.X()) + 256, int(area.Y()) + 128);
    Button(SDL_MOUSEBUTTONDOWN, int(area.X()) + 256, int(area.Y()) + 128);
    EXPECT_EQ(help->GetSelected(), -1);
}

TEST_F(GuiStyleColorGl, ThePictureIsDrawnOffScreenAndLeavesTheGlStateAsItWas) {
    Open("Position", std::vector<Vector3>(46, Vector3(50, 50, 0)));
    auto fbo = editor->GetColorHelp()->GetFbo();
    EXPECT_FALSE(fbo->IsActive());

    GLuint other = 0;
    // A framebuffer of the test's own, with a 64x64 texture, is made current so that a restore to
    // it, not to the default 0, can be told apart.
    glGenFramebuffersEXT(1, &other);
    GLuint colour = 0;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, other);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, colour, 0);
    glViewport(3, 4, 50, 60);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // An unusual projection, so any change by the drawing shows up in the comparison.
    glOrtho(0, 7, 9, 0, -1, 1);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glMatrixMode(GL_MODELVIEW);

    // UpdatePic renders into the picker's own framebuffer and must restore the binding, viewport,
    // blending and projection set above.
    editor->GetColorHelp()->UpdatePic({Vector3(50, 50, 0)}, "Position");

    GLint binding = 0, viewport[4] = {}, src = 0, dst = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &binding);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    GLfloat after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    EXPECT_EQ(binding, static_cast<GLint>(other));
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 4, 50, 60}));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE);
    EXPECT_TRUE(std::equal(projection, projection + 16, after));
    EXPECT_FALSE(fbo->IsActive());

    // The picture shades from blue at the top to red at the bottom.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo->Fbo()->fboId);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    unsigned char top[3] = {}, bottom[3] = {};
    // glReadPixels counts rows from the bottom, so row 511 - 30 lies near the top of the 512-pixel
    // picture; column 508 stays away from the dot at the centre.
    glReadPixels(508, 511 - 30, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, top);
    glReadPixels(508, 30, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, bottom);
    EXPECT_GT(top[2], top[0]);
    EXPECT_GT(bottom[0], bottom[2]);

    // An entry's dot sprite is drawn at its picture point, (256, 256) for (50, 50).
    const auto centre = [&] {
        std::vector<unsigned char> rgb(3);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo->Fbo()->fboId);
        glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
        glReadPixels(256, 511 - 256, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        return rgb;
    };
    const auto withDot = centre();
    editor->GetColorHelp()->UpdatePic({}, "Position");
    EXPECT_NE(centre(), withDot);

    // Unbinds and deletes only what this test created.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteFramebuffersEXT(1, &other);
    glDeleteTextures(1, &colour);
}

TEST_F(GuiStyleColorGl, WithoutThePlaneChosenThePictureOnlyWarns) {
    Open("Position", std::vector<Vector3>(46, Vector3(50, 50, 0)));
    auto list = std::dynamic_pointer_cast<GameEngine2D::List>(
        gui->GetMainFrame()->GetMainGroup()->GetControl("liVisuals"));
    // Unchecking the plane leaves no styleable selected, so UpdatePic only logs a warning.
    std::dynamic_pointer_cast<GameEngine2D::Checkbox>(list->GetControl("liFBdPlane"))->SetCheckedValidated(false);
    ASSERT_EQ(gui->GetSelectedStyleable(), nullptr);
    editor->GetColorHelp()->UpdatePic({Vector3(1, 1, 0)}, "Position");
    // Reads the lines the fixture's log captured, among them the warning.
    const auto lines = log.Printed();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return SzeneTest::Text(l) == "ColorHelpPic.UpdatePic supports FBdPlane only";
    }));
    EXPECT_EQ(editor->GetColorHelp()->GetPositions().size(), 46u) << "the old picture stays";
}

}  // namespace
