// A frame of real widgets (Vera text, pictures) in a window under Xvfb. Input
// is pushed as SDL events and taken in by the engine's frame loop or its
// event manager; nothing calls a handler directly.

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/FileSystem/SavePicture.h"
#include "Common/Rect.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Input/EventManager.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/ColorNode.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Font.h"
#include "GameEngine2D/Widgets/Button.h"
#include "GameEngine2D/Widgets/CheckBoxGroup.h"
#include "GameEngine2D/Widgets/Checkbox.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/Group.h"
#include "GameEngine2D/Widgets/Label.h"
#include "GameEngine2D/Widgets/List.h"
#include "GameEngine2D/Widgets/Space.h"
#include "../Video/GlTestSupport.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

using namespace GameEngine2D;
using namespace WidgetTest;
using Common::Point2D;
using Common::Rect;
using V = std::vector<std::string>;

namespace {

// Every test's Font loads this file, so the tests need the system's Vera.ttf at this path.
const char* const kVera = "/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf";

// Returns the message of any std::exception the action throws, or "<no error>" when it returns
// normally.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

// A space that notes the events it receives, frame updates left out.
class Probe : public Space {
public:
    Probe(Frame* frame, const std::string& name, const Rect& rect) : Space(frame, name, rect, "") {}
    // Records each event as its numeric kind, in or out of the area and whether focused, then
    // hands it on to Space so the usual focus and hover handling still runs. Frame updates are
    // left out because one arrives every frame and would swamp the record.
    void OnEvent(bool inArea, EventType kind, const KeyStateArray* keys, const Point2D& mouse) override {
        if (kind != EventType::FrameUpdate) {
            seen.push_back(std::to_string(static_cast<int>(kind)) + (inArea ? " in" : " out") +
                           (IsFocused() ? " focused" : ""));
        }
        Space::OnEvent(inArea, kind, keys, mouse);
    }
    V seen;
};

// One GameEngine serves the whole suite: it is created on the first SetUpTestSuite that finds a
// display and is closed and deleted by a global environment after all tests. Each test builds its
// own scene, font and frame on it.
class FrameGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Without DISPLAY no engine is made; a later call finds engine_ already set and returns.
        if (!TestSupport::Missing("DISPLAY").empty() || engine_) return;
        // SDL's dummy audio driver, set before the engine starts SDL, so no sound device is
        // needed.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine_ = new GameEngine(VideoSettings(Point2D(320, 240), 32, false, false, 4096), "Vistrel widgets", false);
        GlTest::PinGlDriver();
        // gtest owns environments passed to AddGlobalTestEnvironment and runs their TearDown after
        // all tests, so the shared engine outlives every test's scene.
        struct Closer : ::testing::Environment {
            void TearDown() override {
                engine_->Close();
                delete engine_;
                engine_ = nullptr;
            }
        };
        ::testing::AddGlobalTestEnvironment(new Closer);
    }

    // The frame sits at (50,40) in the 320×240 window with size 200×150, so a control at (x,y) in
    // the main group is at window (50+x, 40+y); the positions in the tests' comments are worked
    // out this way.
    void SetUp() override {
        REQUIRE_DISPLAY();
        // Fails the test when a display is set but the engine was not created.
        ASSERT_NE(engine_, nullptr);
        engine = engine_;
        scene = std::make_shared<Scene>("ui", engine);
        scene->Camera()->Set2D(true);
        font = std::make_shared<Font>("vera12", kVera, 12, Color(255, 255, 255, 255));
        frame = std::make_shared<Frame>("panel", Rect(Point3D(50, 40, 0), Point3D(200, 150, 0)), scene.get(), font,
                                        quads.Callback());
        scene->Root()->AddChild(frame, true);
    }
    void TearDown() override {
        // scene is null if SetUp stopped before creating it, so only a scene that was built is
        // disposed.
        if (scene) scene->Dispose();
    }

    // One picture of the scene: registrations and hit areas follow.
    void Draw() {
        engine->Video()->InitFrame();
        scene->Update(1000);
    }
    // Pushes the events and lets the event manager take them from SDL's queue.
    void Pump(const std::vector<SDL_Event>& events) {
        // Each event is copied because SDL_PushEvent takes a non-const pointer. The loop then
        // drains SDL's whole queue through HandleEvent, so the events' effects are visible when
        // Pump returns; any other pending SDL events are handled too.
        for (auto e : events) SDL_PushEvent(&e);
        SDL_Event e;
        while (SDL_PollEvent(&e)) engine->EventManager()->HandleEvent(e);
    }
    void Watch(Control& control) {
        // Logs the control's name without its first five characters, "ctrl_a" becoming "a",
        // followed by + on entering and - on leaving; the handler is registered with this test as
        // owner and the control's name as key.
        control.OnMouseOver().Add(this, control.Name(), [this](Control* c, bool inside) {
            log.push_back(c->Name().substr(5) + (inside ? "+" : "-"));
        });
    }
    std::shared_ptr<Group> Main() { return frame->GetMainGroup(); }
    std::string Picture(const std::string& name, int w, int h) {
        // A w×h image of three bytes per pixel, all 200, saved as PNG; the path is returned so
        // buttons can load it.
        Common::SavePicture::SavePng(dir.File(name), std::vector<uint8_t>(static_cast<size_t>(w * h * 3), 200), w, h);
        return dir.File(name);
    }

    // static inline: one pointer shared by all tests of the suite, with no separate definition
    // needed; engine holds the same pointer per test.
    static inline GameEngine* engine_ = nullptr;
    GameEngine* engine = nullptr;
    std::shared_ptr<Scene> scene;
    std::shared_ptr<Font> font;
    // Declared before frame, so it is constructed before the frame that takes its callback and
    // destroyed after it.
    QuadFactory quads;
    std::shared_ptr<Frame> frame;
    TestSupport::TempDir dir;
    V log;
};

}  // namespace

// The one test that runs the engine's frame loop (a stopped loop does not
// start again): each frame checks what the last one's events did and pushes
// the next.
TEST_F(FrameGl, InputThroughTheFrameLoop) {
    // Counts presses of the button that is disabled below; it must stay 0.
    int clicks = 0;
    Main()->AddSpace("a", Rect(Point3D(10, 10, 0), Point3D(40, 20, 0)))  // at 60,50 .. 100,70
        .AddSpace("b", Rect(Point3D(50, 10, 0), Point3D(40, 20, 0)))     // at 100,50 .. 140,70
        .AddButton("Aus", Point3D(10, 40, 0), [&] { ++clicks; });        // at 60,80
    // The radio group at (10,70) puts r1 at window (60,110).
    auto radios = Main()->AddCheckBoxGroup("radios", Rect(Point3D(10, 70, 0), Point3D(150, 60, 0)), false, false,
                                           nullptr);
    radios->AddRadioButton("r1", "Eins", Point3D(0, 0, 0), 1, false);  // at 60,110
    auto probe = std::make_shared<Probe>(frame.get(), "probe", Rect(Point3D(100, 40, 0), Point3D(40, 20, 0)));
    Main()->AddChild(probe, true);  // at 150,80 .. 190,100
    const auto a = Main()->GetControl("a");
    const auto b = Main()->GetControl("b");
    const auto off = std::static_pointer_cast<GameEngine2D::Button>(Main()->GetControl("Aus"));
    const auto r1 = std::static_pointer_cast<Checkbox>(radios->GetControl("r1"));
    // The cast gives all three the same element type for the braced list.
    for (const auto& c : {a, b, std::static_pointer_cast<Control>(probe)}) Watch(*c);
    // Disabled before the first frame, so every click on it is ignored.
    off->SetEnabled(false);
    // Handler count before the scene joins the engine; the last step expects it again once the
    // frame is gone.
    const int baseline = engine->EventManager()->HandlerCount();

    using Step = std::function<std::vector<SDL_Event>()>;
    // Each step runs in one frame: it checks what the events pushed by the previous step did and
    // returns the next events, which the engine's loop takes from SDL's queue in the following
    // frame. The first step only moves the mouse.
    const std::vector<Step> steps = {
        [&] { return std::vector<SDL_Event>{Motion(70, 60)}; },
        [&] {
            EXPECT_EQ(log, V{"a+"});
            EXPECT_TRUE(a->GetHighlightNode()->IsVisible());
            log.clear();
            // (120,60) lies inside b only.
            return std::vector<SDL_Event>{Motion(120, 60)};
        },
        [&] {
            // One motion: the leave and the enter in registration order.
            EXPECT_EQ(log, (V{"a-", "b+"}));
            EXPECT_FALSE(a->GetHighlightNode()->IsVisible());
            log.clear();
            return std::vector<SDL_Event>{Motion(100, 60)};
        },
        [&] {
            // The shared border lies in neither area.
            EXPECT_EQ(log, V{"b-"});
            // A click inside b focuses it.
            return Click(120, 60);
        },
        [&] {
            EXPECT_TRUE(b->IsFocused());
            EXPECT_FALSE(a->IsFocused());
            // (160,90) lies inside the probe, which spans 150..190 by 80..100.
            return Click(160, 90);
        },
        [&] {
            EXPECT_TRUE(probe->IsFocused());
            EXPECT_FALSE(b->IsFocused()) << "a click elsewhere in the frame takes the focus";
            log.clear();
            probe->seen.clear();
            // (10,10) and (20,20) lie outside the frame, which starts at (50,40); the key stroke
            // sits between the two moves.
            std::vector<SDL_Event> events{Motion(10, 10)};
            for (const auto& e : KeyStroke(SDLK_x, 'x')) events.push_back(e);
            events.push_back(Motion(20, 20));
            return events;
        },
        [&] {
            // The first event outside reaches the controls, key presses
            // always do, further moves outside do not.
            EXPECT_EQ(log, V{"probe-"});
            EXPECT_EQ(probe->seen, (V{"1 out focused", "3 out focused"}));
            // (65,117) lies on the radio button r1 at (60,110).
            return Click(65, 117);
        },
        [&] {
            EXPECT_TRUE(r1->IsChecked());
            EXPECT_TRUE(r1->IsFocused());
            // (10,10) is outside the frame again.
            return Click(10, 10);
        },
        [&] {
            EXPECT_FALSE(r1->IsFocused()) << "a click outside unfocuses nested controls";
            EXPECT_FALSE(b->IsFocused());
            EXPECT_TRUE(r1->IsChecked());
            // The motion comes first so the button knows the mouse is inside when the click
            // arrives at (65,87), on the button at (60,80).
            std::vector<SDL_Event> events{Motion(65, 87)};
            for (const auto& e : Click(65, 87)) events.push_back(e);
            return events;
        },
        [&] {
            EXPECT_EQ(clicks, 0) << "a disabled button ignores clicks";
            EXPECT_FALSE(off->IsFocused());
            EXPECT_TRUE(off->IsMouseInside());
            EXPECT_FALSE(off->GetHighlightNode()->IsVisible());
            // A disabled button reports alpha 100 and shows no highlight even with the mouse
            // inside.
            EXPECT_EQ(off->Alpha(), 100);
            // The probe is removed before the controls are disposed; afterwards the frame's input
            // manager has neither handlers nor queued additions. Removing the frame from the root
            // leaves the engine's own count to be checked one frame later, after another motion.
            Main()->RemoveChild(probe, *engine);
            EXPECT_NO_THROW(frame->DisposeControls());
            EXPECT_EQ(frame->GetInputManager().HandlerCount(), 0);
            EXPECT_EQ(frame->GetInputManager().PendingAdditionCount(), 0);
            scene->Root()->RemoveChild(frame, *engine);
            return std::vector<SDL_Event>{Motion(70, 60)};
        },
        [&] {
            // Back at the baseline: nothing the frame registered is left with the engine.
            EXPECT_EQ(engine->EventManager()->HandlerCount(), baseline);
            return std::vector<SDL_Event>{};
        },
    };

    size_t next = 0;
    int frames = 0;
    // Pushes the current step's events each frame; Stop ends Run once all steps have run or after
    // 100 frames, so a step whose events never arrive cannot hang the test.
    engine->OnFrame().Add(this, "script", [&] {
        ++frames;
        if (next < steps.size()) {
            SCOPED_TRACE("step " + std::to_string(next));
            // SCOPED_TRACE names the step in any failure inside it.
            for (auto e : steps[next++]()) SDL_PushEvent(&e);
        }
        if (next == steps.size() || frames > 100) engine->Stop();
    });
    engine->AddScene(scene);
    engine->Run();
    // The callback is removed because the engine outlives this test; the check below fails if the
    // 100-frame limit stopped the loop early.
    engine->OnFrame().Remove(this, "script");
    EXPECT_EQ(next, steps.size());
}

TEST_F(FrameGl, ButtonsLabelsAndCheckBoxesOfTextAndPictures) {
    // A 30×20 picture for the buttons and an 8×8 one as check mark.
    const std::string picture = Picture("pic.png", 30, 20);
    const std::string mark = Picture("mark.png", 8, 8);
    // The label takes the name ctrl_ plus its text, while its text node keeps the bare text.
    Main()->AddLabel("Hallo", Point3D(5, 5, 0), "", true)
        .AddPictureButton(picture, Point3D(10, 30, 0), nullptr, "both", "Hilfe", "Go")
        .AddPictureButton(picture, Point3D(10, 60, 0), nullptr, "", "", "");
    const auto label = std::static_pointer_cast<Label>(Main()->GetControl("Hallo"));
    EXPECT_EQ(label->Name(), "ctrl_Hallo");
    EXPECT_EQ(label->GetTextNode()->Name(), "Hallo");
    EXPECT_GT(label->Size().X(), 20.0f);
    EXPECT_EQ(label->Size().X(), label->GetTextNode()->Size().X());
    EXPECT_EQ(label->Size().Y(), label->GetTextNode()->Size().Y());

    // Text 6 pixels right of the picture, centred on it; hit area the text's.
    const auto both = std::static_pointer_cast<GameEngine2D::Button>(Main()->GetControl("both"));
    const auto text = both->GetTextNode();
    EXPECT_EQ(text->Name(), "btn_Go_panel");
    // 36 is the picture's width 30 plus the 6-pixel gap; the y offset centres the text on the
    // 20-pixel picture, (20 - text height) / 2.
    EXPECT_EQ(text->Position().X(), 36.0f);
    EXPECT_EQ(text->Position().Y(), (20.0f - text->Size().Y()) / 2.0f);
    EXPECT_EQ(both->Size().X(), text->Size().X());
    EXPECT_EQ(both->Size().Y(), text->Size().Y());
    EXPECT_EQ(both->GetInfoText(), "Hilfe");
    // Children: background, highlight, text, picture.
    EXPECT_EQ(both->Child(2), text);
    EXPECT_EQ(both->Child(3), both->GetPictureNode());
    // A button with a picture but no text and no name is found under the picture's path and takes
    // the picture's size.
    const auto pictureOnly = Main()->GetControl(picture);
    EXPECT_EQ(pictureOnly->Size().X(), 30.0f);
    EXPECT_EQ(pictureOnly->Size().Y(), 20.0f);
    // A button with neither text nor picture is refused at creation.
    EXPECT_EQ(ErrorOf([&] { Main()->AddButton("", Point3D(0, 0, 0), nullptr, "leer"); }),
              "Button leer kann nicht erstellt werden, es ist weder Text noch Bild angegeben.");

    // A check picture replaces the label while checked.
    auto box = Main()->AddCheckboxWithId("opt", "Option", Point3D(10, 90, 0), nullptr, WidgetType::Checkbox, 5, false,
                                         "", mark);
    // The label node is named after the id with "_text" appended, and the box's size is the
    // label's.
    EXPECT_EQ(box->GetLabelNode()->Name(), "opt_text");
    EXPECT_EQ(box->Size().X(), box->GetLabelNode()->Size().X());
    box->SetChecked(true);
    EXPECT_TRUE(box->GetCheckNode()->IsVisible());
    EXPECT_FALSE(box->GetLabelNode()->IsVisible());
    box->SetChecked(false);
    EXPECT_TRUE(box->GetLabelNode()->IsVisible());

    // Labels take no input: they never register, so never focus or hover.
    Draw();
    EXPECT_EQ(label->GetInputHandler(), nullptr);
    ASSERT_NE(both->GetInputHandler(), nullptr);
    // The info line shows the hovered control's info text and is cleared on leaving.
    frame->ShowInfo(Point3D(0, 130, 0));
    Draw();
    // (70,75) is 10,5 inside the picture button at window (60,70); moving to (5,5), outside the
    // frame, clears the text.
    Pump({Motion(70, 75)});
    EXPECT_EQ(frame->GetInfoNode()->Text(), "Hilfe");
    EXPECT_EQ(frame->GetInfoNode()->Name(), "panel_info");
    Pump({Motion(5, 5)});
    EXPECT_EQ(frame->GetInfoNode()->Text(), "");
}

TEST_F(FrameGl, ListsPageByHeight) {
    std::vector<std::string> reports;
    // The list fills 120×100 from the main group's corner at window (50,40) and reports the first
    // selected id, or "-" when none is selected.
    auto list = Main()->AddList("list", "Titel", Rect(Point3D(0, 0, 0), Point3D(120, 100, 0)), false, false,
                                [&](const std::vector<uint16_t>& ids) {
                                    reports.push_back(ids.empty() ? "-" : std::to_string(ids[0]));
                                });
    const auto caption = list->GetControl("Titel");
    const auto pageLabel = std::static_pointer_cast<Label>(list->GetControl("pageInfo"));
    const auto prev = list->GetControl("<");
    const auto next = list->GetControl(">");
    EXPECT_EQ(pageLabel->Position().X(), 76.0f);
    EXPECT_EQ(prev->Position().X(), 86.0f);
    EXPECT_EQ(next->Position().X(), 107.0f);
    EXPECT_FALSE(pageLabel->GetTextNode()->IsLeftAligned());
    EXPECT_EQ(pageLabel->GetTextNode()->Color().a, 191);
    EXPECT_EQ(pageLabel->GetTextNode()->Color().r, 255);
    EXPECT_EQ(caption->Name(), "ctrl_Titel");

    const float labelHeight = pageLabel->Size().Y();
    // Items start 8 below the page line, whose height depends on the font.
    const float y0 = labelHeight + 8.0f;
    // Items 20 high with gaps of 4, from y0, as long as their bottom stays within 100.
    int perPage = 0;
    while (y0 + 24.0f * static_cast<float>(perPage) + 20.0f <= 100.0f) ++perPage;
    ASSERT_GE(perPage, 2);
    // Two more than a page holds: page 1 is full and page 2 holds two items.
    const int count = perPage + 2;
    for (int i = 0; i < count; ++i) {
        // The x of 7 set here is kept; the list only sets y.
        list->AddNodeItem(std::make_shared<ColorNode>("item" + std::to_string(i),
                                                      Rect(Point3D(7, 0, 0), Point3D(30, 20, 0)),
                                                      Color(1, 2, 3, 255)),
                          static_cast<uint16_t>(100 + i), false);
    }
    ASSERT_EQ(list->Items().size(), static_cast<size_t>(count));
    EXPECT_EQ(pageLabel->GetTextNode()->Text(), "Seite 1 von 2");
    EXPECT_FALSE(prev->IsEnabled());
    EXPECT_TRUE(next->IsEnabled());
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const auto& item = list->Items()[static_cast<size_t>(i)];
        EXPECT_EQ(item->IsVisible(), i < perPage);
        EXPECT_EQ(item->Position().X(), 7.0f) << "items keep their x";
        if (i < perPage) {
            EXPECT_EQ(item->Position().Y(), y0 + 24.0f * static_cast<float>(i));
        }
    }
    // Ids must be unique within the list's group; a repeat is refused and the message names the
    // group.
    EXPECT_EQ(ErrorOf([&] { list->AddNodeItem(std::make_shared<EmptyNode>("dup", Point3D(0, 0, 0), std::nullopt),
                                              100, false); }),
              "ControlId 100 already in Group: ctrl_list");

    // The page buttons, clicked: page 2 counts from y0 again.
    std::vector<std::string> hovers;
    list->OnItemMouseOver().Add(this, "hover", [&](uint16_t id, bool in) {
        hovers.push_back(std::to_string(id) + (in ? "+" : "-"));
    });
    // Draw first, since hit areas follow the drawn picture; the click lands 2,3 pixels into the >
    // button.
    Draw();
    const Point3D at = next->AbsolutePosition();
    Pump(Click(static_cast<int>(at.X()) + 2, static_cast<int>(at.Y()) + 3));
    EXPECT_EQ(list->GetCurrentPage(), 2);
    EXPECT_EQ(pageLabel->GetTextNode()->Text(), "Seite 2 von 2");
    EXPECT_TRUE(prev->IsEnabled());
    EXPECT_FALSE(next->IsEnabled());
    const auto& first = list->Items()[0];
    const auto& onPage2 = list->Items()[static_cast<size_t>(perPage)];
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(onPage2->IsVisible());
    // On page 2 positions count from y0 again, so its first item takes the place item 0 had.
    EXPECT_EQ(onPage2->Position().Y(), y0);

    // The shown item has the place a hidden one was last drawn at: a click
    // toggles only the shown one.
    Draw();
    const Point3D itemAt = onPage2->AbsolutePosition();
    // Moving first gives the hover report; the click then toggles and selects only the shown item.
    Pump({Motion(static_cast<int>(itemAt.X()) + 5, static_cast<int>(itemAt.Y()) + 5)});
    Pump(Click(static_cast<int>(itemAt.X()) + 5, static_cast<int>(itemAt.Y()) + 5));
    EXPECT_TRUE(std::static_pointer_cast<Checkbox>(onPage2)->IsChecked());
    EXPECT_FALSE(std::static_pointer_cast<Checkbox>(first)->IsChecked());
    EXPECT_EQ(reports, V{std::to_string(100 + perPage)});
    EXPECT_EQ(hovers, V{std::to_string(100 + perPage) + "+"});

    // Clearing keeps the page and the selection.
    list->Clear();
    EXPECT_TRUE(list->Items().empty());
    // The page stays 2 while the page count drops to 1, so < stays enabled and > disabled.
    EXPECT_EQ(pageLabel->GetTextNode()->Text(), "Seite 2 von 1");
    EXPECT_TRUE(prev->IsEnabled());
    EXPECT_FALSE(next->IsEnabled());
    EXPECT_EQ(list->GetSelectedIds(), (std::vector<uint16_t>{static_cast<uint16_t>(100 + perPage)}));
    EXPECT_EQ(list->GetControls().size(), 4u);
    list->ShowPageInfo(false);
    EXPECT_FALSE(pageLabel->IsVisible());

    // Disposing the list with the frame leaves no handler behind.
    Draw();
    Pump({Motion(60, 60)});
    EXPECT_NO_THROW(frame->DisposeControls());
}

TEST_F(FrameGl, FieldsBarsAndColourEditorsJoinTheGroup) {
    // Added first, so it is controls[0] below.
    auto nested = Main()->AddCheckBoxGroup("nested", Rect(Point3D(0, 0, 0), Point3D(200, 150, 0)), true, true, nullptr);
    // Each Add returns the group itself, so the calls chain and end on the main group.
    Group& chained = Main()->AddTextEdit("text", Rect(Point3D(0, 0, 0), Point3D(80, 16, 0)), "abc")
                         .AddNumberEdit("number", Rect(Point3D(0, 20, 0), Point3D(80, 16, 0)), "12")
                         .AddNumbersEdit("numbers", Rect(Point3D(0, 40, 0), Point3D(80, 16, 0)), 2,
                                         NumberRange{0.0f, 9.0f, 1}, {1.0f, 2.0f})
                         .AddValueBar("bar", Rect(Point3D(0, 60, 0), Point3D(80, 10, 0)), 1.0f, nullptr);
    EXPECT_EQ(&chained, Main().get());
    const auto controls = Main()->GetControls();
    ASSERT_EQ(controls.size(), 5u);
    EXPECT_EQ(controls[1]->Name(), "ctrl_text");
    EXPECT_EQ(controls[2]->Name(), "ctrl_number");
    EXPECT_EQ(controls[3]->Name(), "ctrl_numbers");
    EXPECT_EQ(controls[4]->GetWidgetType(), WidgetType::ValueBar);

    // The colour editor is no control: its bars go to the main group.
    Group& same = nested->AddColorEdit("colour", Rect(Point3D(10, 80, 0), Point3D(135, 36, 0)), nullptr);
    EXPECT_EQ(&same, nested.get());
    EXPECT_TRUE(nested->GetControls().empty());
    // The editor adds two children to the nested group but no control; its three value bars are
    // found from the main group, and the editor itself under its name from the frame.
    EXPECT_EQ(nested->ChildCount(), 2);
    EXPECT_NE(Main()->FindControl("vb_Red"), nullptr);
    EXPECT_NE(Main()->FindControl("vb_Green"), nullptr);
    EXPECT_NE(Main()->FindControl("vb_Blue"), nullptr);
    EXPECT_NE(frame->FindChild("colour"), nullptr);

    Draw();
    // A frame and a motion before disposal, as in the list test.
    Pump({Motion(60, 45)});
    EXPECT_NO_THROW(frame->DisposeControls());
}
