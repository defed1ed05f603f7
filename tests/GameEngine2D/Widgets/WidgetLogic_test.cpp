// Controls, frames, groups, buttons, check boxes and radio groups against a
// renderer that draws nothing: input comes through the engine's event
// manager as SDL events, decorative parts are coloured quads.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/Rect.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Input/EventManager.h"
#include "GameEngine2D/Input/InputHandler.h"
#include "GameEngine2D/Scene/ColorNode.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Font.h"
#include "GameEngine2D/Widgets/Button.h"
#include "GameEngine2D/Widgets/CheckBoxGroup.h"
#include "GameEngine2D/Widgets/Checkbox.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/Group.h"
#include "GameEngine2D/Widgets/Space.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

using namespace GameEngine2D;
using namespace WidgetTest;
using Common::Point2D;
using Common::Rect;
using V = std::vector<std::string>;

namespace {

// A video engine with no window whose transform, alpha and quad calls do nothing, so widget logic
// runs without drawing.
class Silent : public Engine {
public:
    Silent() : Engine(VideoSettings(Point2D(320, 240), 32, false, false, 4096), nullptr, NoWindow{}) {}
    void PushTransform(const std::optional<Point3D>&, const std::optional<Point3D>&,
                       const std::optional<Point3D>&) override {}
    void PopTransform() override {}
    void PushAlpha(int) override {}
    void PopAlpha() override {}
    void DrawQuad(Point2D, Color) override {}
};

class LogicEngine : public GameEngine {
public:
    LogicEngine() : GameEngine(std::make_unique<Silent>()) {}
};

// Returns the message of any std::exception the action throws, or "<no error>". This lets a test
// check a throw and its text in one comparison.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

class WidgetLogic : public ::testing::Test {
protected:
    // The frame sits at (50, 40) of the window, so a window point is its frame point plus (50,
    // 40).
    void SetUp() override {
        scene = std::make_shared<Scene>("ui", &engine);
        font = std::make_shared<Font>("f", "Vera.ttf", 12, Color(255, 255, 255, 255));
        frame = MakeFrame("panel", Rect(Point3D(50, 40, 0), Point3D(200, 150, 0)));
    }
    void TearDown() override {
        // The scene is disposed before the engine is closed.
        scene->Dispose();
        engine.Close();
    }

    std::shared_ptr<Frame> MakeFrame(const std::string& name, const Rect& rect) {
        // The quad factory's callback supplies the decorative quads, and it records each request
        // in quads.asked.
        auto made = std::make_shared<Frame>(name, rect, scene.get(), font, quads.Callback());
        scene->Root()->AddChild(made, true);
        return made;
    }
    // One frame drawn: frames and controls register and move their areas.
    void Draw() { scene->Root()->Update(engine); }
    void Send(const std::vector<SDL_Event>& events) {
        // Each event is passed singly to the engine's event manager, which dispatches it to the
        // registered handlers.
        for (const auto& e : events) engine.EventManager()->HandleEvent(e);
    }
    void Move(int x, int y) { Send({Motion(x, y)}); }
    void ClickAt(int x, int y) { Send(Click(x, y)); }
    std::shared_ptr<ColorNode> Quad(const std::string& name, Point3D pos, Point3D size) {
        // Quads all share one colour; only the name and rect matter to these tests.
        return std::make_shared<ColorNode>(name, Rect(pos, size), Color(9, 9, 9, 255));
    }
    // Notes "name+" and "name-" for every mouseOver of the control.
    void Watch(Control& control) {
        // The listener is keyed by this fixture and the control's name.
        control.OnMouseOver().Add(this, control.Name(), [this](Control* c, bool inside) {
            log.push_back(c->Name() + (inside ? "+" : "-"));
        });
    }
    std::shared_ptr<Group> Main() { return frame->GetMainGroup(); }

    LogicEngine engine;
    std::shared_ptr<Scene> scene;
    std::shared_ptr<Font> font;
    QuadFactory quads;
    std::shared_ptr<Frame> frame;
    V log;
};

// A space that notes the events it receives.
class Probe : public Space {
public:
    Probe(Frame* frame, const std::string& name, const Rect& rect) : Space(frame, name, rect, "") {}
    // Records the event kind as a number, with in or out, then runs the optional hook before
    // passing the event on. That order lets the hook change the scene in the middle of a dispatch.
    void OnEvent(bool inArea, EventType kind, const KeyStateArray* keys, const Point2D& mouse) override {
        seen.push_back(std::to_string(static_cast<int>(kind)) + (inArea ? " in" : " out"));
        if (onEvent) onEvent();
        Space::OnEvent(inArea, kind, keys, mouse);
    }
    V seen;
    std::function<void()> onEvent;
};

}  // namespace

TEST_F(WidgetLogic, FrameAndControlSetUp) {
    // The rect is checked first: with everything null, the error still names the rect. The scene
    // is checked next, then the font.
    EXPECT_EQ(ErrorOf([&] { Frame("f", std::nullopt, scene.get(), font, nullptr); }), "rect is null");
    EXPECT_EQ(ErrorOf([&] { Frame("f", std::nullopt, nullptr, nullptr, nullptr); }), "rect is null");
    EXPECT_EQ(ErrorOf([&] { Frame("f", Rect(Point3D(0, 0, 0), Point3D(1, 1, 0)), nullptr, nullptr, nullptr); }),
              "scene is null");
    EXPECT_EQ(ErrorOf([&] { Frame("f", Rect(Point3D(0, 0, 0), Point3D(1, 1, 0)), scene.get(), nullptr, nullptr); }),
              "font is null");

    EXPECT_EQ(frame->Name(), "panel");
    EXPECT_EQ(frame->GetInputManager().Name(), "Frame_panel");
    EXPECT_EQ(frame->GetInfoFont(), font);
    EXPECT_EQ(Main()->Name(), "ctrl_panel_mainGroup");
    EXPECT_EQ(Main()->Size().X(), 200.0f);
    EXPECT_EQ(Main()->GetFrame(), frame.get());

    quads.asked.clear();
    Main()->AddSpace("s", Rect(Point3D(10, 10, 0), Point3D(40, 20, 0)), "info");
    const auto space = Main()->GetControl("s");
    // Adding a space asks the factory for three quads, all named after the control.
    EXPECT_EQ(quads.asked, (V{"7/0 ctrl_s", "7/1 ctrl_s", "7/4 ctrl_s"}));
    ASSERT_EQ(space->ChildCount(), 2);
    // Child 0 is the background and child 1 the highlight, which starts hidden.
    EXPECT_EQ(space->Child(0), space->GetBackgroundNode());
    EXPECT_EQ(space->Child(0)->Name(), "ctrl_s_bg");
    EXPECT_EQ(space->Child(1)->Name(), "ctrl_s_hl");
    EXPECT_FALSE(space->Child(1)->IsVisible());
    EXPECT_EQ(space->GetInfoText(), "info");
    // With no id given, the control id is -1.
    EXPECT_EQ(space->GetControlId(), -1);
    EXPECT_EQ(space->GetWidgetType(), WidgetType::Space);

    // Not registered before it is drawn.
    EXPECT_EQ(space->GetInputHandler(), nullptr);
    EXPECT_EQ(frame->GetSceneHandler(), nullptr);
    Draw();
    ASSERT_NE(space->GetInputHandler(), nullptr);
    // The registered area is in window coordinates: (10, 10) + (50, 40) gives (60, 50).
    EXPECT_EQ(space->GetInputHandler()->Space()->ToString(), Rect(Point3D(60, 50, 0), Point3D(40, 20, 0)).ToString());
    ASSERT_NE(frame->GetSceneHandler(), nullptr);
    frame->SetPosition(Point3D(0, 0, 0));
    Draw();
    // Controls follow every frame; the frame only through UpdateArea.
    EXPECT_EQ(space->GetInputHandler()->Space()->Position().X(), 10.0f);
    // After the frame moves to 0, the control's area follows at the next draw, but the frame's
    // area stays at 50.
    EXPECT_EQ(frame->GetSceneHandler()->Space()->Position().X(), 50.0f);
    frame->UpdateArea();
    EXPECT_EQ(frame->GetSceneHandler()->Space()->Position().X(), 0.0f);

    quads.soundNode = true;
    // With the factory in sound mode, the add fails with the factory's message, and no control of
    // that name is left in the group.
    EXPECT_EQ(ErrorOf([&] { Main()->AddSpace("loud", Rect(Point3D(0, 0, 0), Point3D(5, 5, 0))); }),
              "Beim WidgetNodeType.Sound dürfen keine grafischen Nodes erstellt werden! Node: ctrl_loud");
    EXPECT_EQ(Main()->FindControl("loud"), nullptr);
}

TEST_F(WidgetLogic, DisabledAndHiddenControls) {
    Main()->AddSpace("s", Rect(Point3D(10, 10, 0), Point3D(40, 20, 0)), "");
    const auto space = Main()->GetControl("s");
    Watch(*space);
    Draw();
    space->SetEnabled(false);
    // A disabled control has alpha 100.
    EXPECT_EQ(space->Alpha(), 100);
    // (70, 60) lies inside the space (60 to 100, 50 to 70). While disabled, it still reports the
    // enter, but shows no highlight.
    Move(70, 60);
    EXPECT_FALSE(space->GetHighlightNode()->IsVisible()) << "a disabled control shows no highlight";
    EXPECT_EQ(log, V{"ctrl_s+"});
    space->SetFocused(true);
    ClickAt(70, 60);
    EXPECT_FALSE(space->IsFocused()) << "a click on a disabled control takes its focus";

    space->SetEnabled(true);
    Move(71, 60);
    EXPECT_TRUE(space->GetHighlightNode()->IsVisible());
    log.clear();
    space->SetVisible(false);
    Move(72, 60);
    Move(73, 60);
    ClickAt(73, 60);
    // Only the first move after hiding reports the leave. The later move and the click are
    // ignored.
    EXPECT_EQ(log, V{"ctrl_s-"}) << "a hidden control reports the leave once, then ignores input";
    EXPECT_FALSE(space->IsFocused());
    space->SetEnabled(true);
    EXPECT_TRUE(space->IsVisible()) << "enabling shows the control";
}

TEST_F(WidgetLogic, InfoTextNeedsAnInfoLine) {
    Main()->AddSpace("s", Rect(Point3D(10, 10, 0), Point3D(40, 20, 0)), "Hilfe");
    Draw();
    // Hovering in a frame without an info line does nothing.
    EXPECT_NO_THROW(Move(70, 60));
    // The frame built here has no info line, so setting info text throws.
    EXPECT_EQ(ErrorOf([&] { frame->SetInfoText("x"); }), "can't set infoText, infoNode is null");
}

TEST_F(WidgetLogic, FrameActivityVisibilityAndDisposal) {
    Main()->AddSpace("s", Rect(Point3D(10, 10, 0), Point3D(40, 20, 0)));
    const auto space = Main()->GetControl("s");
    Watch(*space);
    const int before = engine.EventManager()->HandlerCount();
    Draw();
    Move(70, 60);
    // The draw registers exactly one more handler with the event manager, the frame's.
    EXPECT_EQ(engine.EventManager()->HandlerCount(), before + 1);
    EXPECT_EQ(log, V{"ctrl_s+"});

    // Deactivation: the controls see the mouse leave, then the frame unregisters.
    frame->SetActive(false);
    EXPECT_EQ(log, (V{"ctrl_s+", "ctrl_s-"}));
    EXPECT_EQ(frame->GetSceneHandler(), nullptr);
    Move(71, 60);
    EXPECT_EQ(log.size(), 2u);
    Draw();
    // Drawing does not re-register a frame while it is inactive.
    EXPECT_EQ(frame->GetSceneHandler(), nullptr) << "an inactive frame does not register when drawn";

    frame->SetActive(true);
    ClickAt(70, 60);
    EXPECT_TRUE(space->IsFocused());
    // Hiding: no leave event, the focus goes, no input until shown again.
    log.clear();
    // Hiding, unlike deactivating, sends no leave and removes the focus.
    frame->SetVisible(false);
    EXPECT_EQ(frame->GetSceneHandler(), nullptr);
    EXPECT_FALSE(space->IsFocused());
    frame->SetActive(false);
    frame->SetActive(true);
    // Toggling activity while hidden does not register the frame either.
    EXPECT_EQ(frame->GetSceneHandler(), nullptr) << "a hidden frame does not register";
    Move(55, 45);
    EXPECT_TRUE(log.empty());
    frame->SetVisible(true);
    ASSERT_NE(frame->GetSceneHandler(), nullptr);
    // (55, 45) is in the frame but left of the space. Once the frame is shown again, the space
    // reports the leave it missed while hidden.
    Move(55, 45);
    EXPECT_EQ(log, V{"ctrl_s-"});

    // Disposal unregisters without dispatching anything.
    log.clear();
    // This move re-enters the space. After removal the handler count is back to its start, and the
    // later move reaches nothing.
    Move(70, 60);
    scene->Root()->RemoveChild(frame, engine);
    EXPECT_EQ(frame->GetSceneHandler(), nullptr);
    Move(74, 60);
    EXPECT_EQ(engine.EventManager()->HandlerCount(), before);
    EXPECT_EQ(log, V{"ctrl_s+"});
}

TEST_F(WidgetLogic, ClickPositionsAreRelativeToTheFrameWhereItIsNow) {
    std::vector<Point2D> clicks;
    frame->OnClick().Add(this, "click", [&](Point2D p) { clicks.push_back(p); });
    Draw();
    ClickAt(60, 45);
    frame->SetPosition(Point3D(20, 10, 0));
    frame->UpdateArea();
    ClickAt(60, 45);
    ASSERT_EQ(clicks.size(), 2u);
    // The first click gives (60 - 50, 45 - 40) = (10, 5). After the move to (20, 10) and
    // UpdateArea, it gives (40, 35).
    EXPECT_EQ(clicks[0].x, 10.0f);
    EXPECT_EQ(clicks[0].y, 5.0f);
    EXPECT_EQ(clicks[1].x, 40.0f);
    EXPECT_EQ(clicks[1].y, 35.0f);
}

TEST_F(WidgetLogic, ControlsDisposedDuringADispatchIgnoreTheRestOfIt) {
    // The two probes overlap exactly, so one move reaches both unless one is removed.
    auto first = std::make_shared<Probe>(frame.get(), "first", Rect(Point3D(10, 10, 0), Point3D(40, 20, 0)));
    auto second = std::make_shared<Probe>(frame.get(), "second", Rect(Point3D(10, 10, 0), Point3D(40, 20, 0)));
    Main()->AddChild(first, true);
    Main()->AddChild(second, true);
    Draw();
    // The first probe's hook removes the second during the same dispatch. The second then sees
    // nothing, and afterwards only one handler remains.
    first->onEvent = [&] { Main()->RemoveChild(second, engine); };
    Move(70, 60);
    EXPECT_EQ(first->seen, V{"1 in"});
    EXPECT_TRUE(second->seen.empty());
    first->onEvent = nullptr;
    Move(71, 60);
    EXPECT_EQ(frame->GetInputManager().HandlerCount(), 1);
}

TEST_F(WidgetLogic, GroupAddsReturnsAndLookups) {
    const auto group = Main();
    // The chained adds return the group; the others the new widget.
    Group& chained = group->AddSpace("a", Rect(Point3D(0, 0, 0), Point3D(5, 5, 0)))
                         .AddNodeButton(Quad("knob", Point3D(3, 4, 0), Point3D(20, 10, 0)), nullptr)
                         .AddSpace("a", Rect(Point3D(9, 9, 0), Point3D(5, 5, 0)));
    // The chained adds, including one with a repeated name "a", all return the group itself.
    EXPECT_EQ(&chained, group.get());
    auto box = group->AddNodeCheckbox(Quad("tick", Point3D(0, 30, 0), Point3D(10, 10, 0)), nullptr,
                                      WidgetType::Checkbox, 42, true);
    // A node checkbox is named after its node with "_checkBox" appended.
    EXPECT_EQ(box->Name(), "ctrl_tick_checkBox");
    EXPECT_TRUE(box->IsChecked());
    auto nested = group->AddCheckBoxGroup("radios", Rect(Point3D(0, 50, 0), Point3D(100, 40, 0)), false, false, nullptr);
    EXPECT_EQ(nested->GetWidgetType(), WidgetType::Group);
    nested->AddNodeRadioButton(Quad("inner", Point3D(0, 0, 0), Point3D(10, 10, 0)), 7, false);

    const auto controls = group->GetControls();
    // Five controls: a, knob, a, tick and radios.
    ASSERT_EQ(controls.size(), 5u);
    EXPECT_EQ(group->ChildCount(), 2 + 5);  // background and highlight first
    EXPECT_EQ(controls[1]->Name(), "ctrl_knob");
    EXPECT_EQ(controls[1]->Position().X(), 3.0f);
    EXPECT_EQ(controls[1]->Size().X(), 20.0f);
    // Child 2 is the wrapped node, after the background and the highlight.
    EXPECT_EQ(controls[1]->Child(2)->Position().X(), 0.0f) << "the wrapped node moves to the button's origin";

    // First match wins; nested groups are not searched.
    EXPECT_EQ(group->GetControl("a"), controls[0]);
    EXPECT_EQ(group->GetControlById(42), box);
    // FindControl returns null where GetControl throws.
    EXPECT_EQ(group->FindControl("inner_checkBox"), nullptr);
    EXPECT_EQ(nested->GetControl("inner_checkBox"), nested->GetControlById(7));
    EXPECT_EQ(ErrorOf([&] { group->GetControl("inner_checkBox"); }),
              "Angefordertes Control inner_checkBox ist nicht vorhanden");
    EXPECT_EQ(ErrorOf([&] { group->GetControlById(7); }), "ControlId 7 not found in Group: ctrl_panel_mainGroup");
    // Each failing add or remove leaves the list at five controls.
    EXPECT_EQ(ErrorOf([&] { group->RemoveControl(nullptr); }), "Can't remove 'null' in this.controls");
    EXPECT_EQ(ErrorOf([&] { group->AddNodeButton(nullptr, nullptr); }), "node is null");
    EXPECT_EQ(ErrorOf([&] { group->AddNodeCheckbox(nullptr, nullptr, WidgetType::Checkbox, 1, false); }),
              "labelNode is null");
    EXPECT_EQ(group->GetControls().size(), 5u);

    // A validator may refuse the initial check.
    auto refused = group->AddNodeCheckbox(Quad("no", Point3D(0, 0, 0), Point3D(5, 5, 0)),
                                          [](Checkbox&, bool) { return false; }, WidgetType::Checkbox, 1, true);
    // The validator returns false, so the box starts unchecked although it was asked to be
    // checked.
    EXPECT_FALSE(refused->IsChecked());

    // Removing disposes the control. The lookup for "a" then finds the second control of that
    // name.
    group->RemoveControl(controls[0]);
    EXPECT_TRUE(controls[0]->IsDisposed());
    EXPECT_EQ(group->GetControl("a"), controls[2]);
}

TEST_F(WidgetLogic, DisposeControlsLeavesNoHandler) {
    Main()->AddSpace("a", Rect(Point3D(0, 0, 0), Point3D(5, 5, 0)));
    auto nested = Main()->AddCheckBoxGroup("radios", Rect(Point3D(0, 50, 0), Point3D(100, 40, 0)), false, false,
                                           nullptr);
    nested->AddNodeRadioButton(Quad("r", Point3D(0, 0, 0), Point3D(10, 10, 0)), 1, false);
    Draw();
    Move(55, 45);
    // After the draw and the move, the frame's input manager holds two handlers. DisposeControls
    // removes both and empties the list.
    EXPECT_EQ(frame->GetInputManager().HandlerCount(), 2);
    frame->DisposeControls();
    EXPECT_EQ(frame->GetInputManager().HandlerCount(), 0);
    EXPECT_TRUE(Main()->GetControls().empty());
    // Only the group's background and highlight children remain.
    EXPECT_EQ(Main()->ChildCount(), 2);

    // A control outside the group's list stays registered: that is reported.
    auto stray = std::make_shared<Probe>(frame.get(), "stray", Rect(Point3D(0, 0, 0), Point3D(5, 5, 0)));
    // Added as a child but not as a control, the probe is missed by DisposeControls. The call then
    // throws and logs the leftover handler's name.
    Main()->AddChild(stray, true);
    Draw();
    TestSupport::LogCapture capture;
    EXPECT_EQ(ErrorOf([&] { frame->DisposeControls(); }),
              "TestDisposeControls panel handler left after Dispose All Controls");
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Info| 0ctrl_stray"));
}

TEST_F(WidgetLogic, ButtonsAndCheckBoxesAnswerClicksWhenEnabledAndVisible) {
    int clicks = 0;
    std::vector<GameEngine2D::Button*> clicked;
    Main()->AddNodeButton(Quad("btn", Point3D(10, 10, 0), Point3D(40, 20, 0)), [&] { ++clicks; });
    auto button = std::static_pointer_cast<GameEngine2D::Button>(Main()->GetControl("btn"));
    button->OnClickButton().Add(this, "b", [&](GameEngine2D::Button* b) { clicked.push_back(b); });
    auto box = Main()->AddNodeCheckbox(Quad("box", Point3D(10, 40, 0), Point3D(40, 20, 0)), nullptr,
                                       WidgetType::Checkbox, -1, false);
    std::vector<bool> changes;
    box->OnChanged().Add(this, "c", [&](bool v) { changes.push_back(v); });
    Draw();

    // Cases run in order and share the button and box, so the box's checked state carries from one
    // case to the next.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        int clicks;
        std::vector<bool> changes;
    };
    // Enabled, the box turns on. Enabled again, it turns back off. While disabled or hidden, there
    // are no clicks and no changes.
    const std::vector<Case> cases = {
        {"enabled", [] {}, 1, {true}},
        {"disabled", [&] { button->SetEnabled(false); box->SetEnabled(false); }, 0, {}},
        {"enabled again", [&] { button->SetEnabled(true); box->SetEnabled(true); }, 1, {false}},
        {"hidden", [&] { button->SetVisible(false); box->SetVisible(false); }, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        clicks = 0;
        clicked.clear();
        changes.clear();
        // The button covers window (60 to 100, 50 to 70) and the box (60 to 100, 80 to 100). Of
        // these four clicks, only (70, 60) and (70, 90) land on a widget.
        ClickAt(30, 60);  // the button, at (60, 50) in the frame
        ClickAt(30, 90);
        ClickAt(70, 60);
        ClickAt(70, 90);
        EXPECT_EQ(clicks, c.clicks);
        // One pointer to the button is expected for each counted click.
        EXPECT_EQ(clicked, std::vector<GameEngine2D::Button*>(static_cast<size_t>(c.clicks), button.get()));
        EXPECT_EQ(changes, c.changes);
    }

    // Validators: one returning its argument accepts, one returning the
    // current state makes the box immovable.
    box->SetVisible(true);
    Checkbox::Validator same = [](Checkbox&, bool value) { return value; };
    Checkbox::Validator stuck = [](Checkbox& b, bool) { return b.IsChecked(); };
    // The free box covers window (150 to 170, 50 to 70) and the fixed box (150 to 170, 80 to 100),
    // which are clicked at (160, 60) and (160, 90).
    auto free = Main()->AddNodeCheckbox(Quad("free", Point3D(100, 10, 0), Point3D(20, 20, 0)), same,
                                        WidgetType::Checkbox, -1, false);
    auto fixed = Main()->AddNodeCheckbox(Quad("fixed", Point3D(100, 40, 0), Point3D(20, 20, 0)), stuck,
                                         WidgetType::Checkbox, -1, false);
    Draw();
    ClickAt(160, 60);
    ClickAt(160, 90);
    EXPECT_TRUE(free->IsChecked());
    EXPECT_FALSE(fixed->IsChecked());
    // SetCheckedValidated goes through the validator, so the stuck box stays unchecked. SetChecked
    // sets the state directly and shows the check mark.
    free->SetCheckedValidated(false);
    fixed->SetCheckedValidated(true);
    EXPECT_FALSE(free->IsChecked());
    EXPECT_FALSE(fixed->IsChecked());
    // The check mark shows the state.
    fixed->SetChecked(true);
    EXPECT_TRUE(fixed->GetCheckNode()->IsVisible());
    EXPECT_EQ(fixed->GetCheckNode()->Name(), "ctrl_fixed_checkBox_check");
}

TEST_F(WidgetLogic, RadioGroupsTurnClicksIntoSelections) {
    struct Case {
        const char* what;
        bool allowNone;
        bool multiSelect;
        // The boxes are at y 10, 40 and 70 of a group at the frame's origin, so box k is clicked
        // at window y 60 + 30k.
        std::vector<int> clicks;  // box index 0..2 (ids 10, 11, 12)
        std::vector<V> reports;   // after each click
        std::string checked;      // final states
    };
    // In single mode, clicking the selected box again reports nothing unless none is allowed; then
    // it reports an empty selection. In multiple mode, the newest id comes first, and the last box
    // cannot be cleared unless none is allowed.
    const std::vector<Case> cases = {
        {"single", false, false, {0, 1, 1, 2}, {{"10"}, {"11"}, {}, {"12"}}, "001"},
        {"single, none allowed", true, false, {0, 0, 0}, {{"10"}, {""}, {"10"}}, "100"},
        {"multiple", false, true, {0, 2, 0, 2}, {{"10"}, {"12 10"}, {"12"}, {}}, "001"},
        {"multiple, none allowed", true, true, {1, 2, 1, 2}, {{"11"}, {"12 11"}, {"12"}, {""}}, "000"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        V reports;
        auto group = Main()->AddCheckBoxGroup("g" + std::to_string(++n), Rect(Point3D(0, 0, 0), Point3D(200, 150, 0)),
                                              c.allowNone, c.multiSelect, [&](const std::vector<uint16_t>& ids) {
                                                  std::string text;
                                                  for (auto id : ids) text += (text.empty() ? "" : " ") + std::to_string(id);
                                                  reports.push_back(text);
                                              });
        // Before any selection, GetSelectedIds has no value.
        EXPECT_FALSE(group->GetSelectedIds().has_value());
        for (int i = 0; i < 3; ++i) {
            group->AddNodeRadioButton(Quad("r" + std::to_string(i), Point3D(10, 10 + 30.0f * i, 0), Point3D(40, 20, 0)),
                                      static_cast<uint16_t>(10 + i), false);
        }
        Draw();
        for (size_t k = 0; k < c.clicks.size(); ++k) {
            const size_t before = reports.size();
            ClickAt(70, 60 + 30 * c.clicks[k]);
            const V got(reports.begin() + static_cast<long>(before), reports.end());
            EXPECT_EQ(got, c.reports[k]) << "click " << k;
        }
        std::string checked;
        for (int i = 0; i < 3; ++i) {
            checked += std::static_pointer_cast<Checkbox>(group->GetControlById(10 + i))->IsChecked() ? "1" : "0";
        }
        EXPECT_EQ(checked, c.checked);
        // Every group covers the same area, so each one is removed, with a redraw, before the next
        // is made.
        Main()->RemoveControl(group);
        Draw();
    }
}

TEST_F(WidgetLogic, RadioGroupSelectionDetails) {
    V reports;
    auto group = Main()->AddCheckBoxGroup("g", Rect(Point3D(0, 0, 0), Point3D(200, 60, 0)), false, false,
                                          [&](const std::vector<uint16_t>& ids) {
                                              reports.push_back(ids.empty() ? "" : std::to_string(ids[0]));
                                          });
    // A box created checked reports nothing, but sets the selection.
    group->AddNodeRadioButton(Quad("a", Point3D(0, 0, 0), Point3D(10, 10, 0)), 1, false);
    EXPECT_FALSE(group->GetSelectedIds().has_value());
    // With nothing selected, UncheckAll reports nothing.
    group->UncheckAll();
    EXPECT_TRUE(reports.empty());
    // A box created checked sets the selection to {2} without a report.
    group->AddNodeRadioButton(Quad("b", Point3D(0, 50, 0), Point3D(10, 10, 0)), 2, true);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(group->GetSelectedIds(), (std::vector<uint16_t>{2}));
    // A repeated id throws, and the group keeps its two boxes.
    EXPECT_EQ(ErrorOf([&] { group->AddNodeRadioButton(Quad("c", Point3D(0, 0, 0), Point3D(10, 10, 0)), 2, false); }),
              "ControlId 2 already in Group: ctrl_g");
    EXPECT_EQ(group->GetControls().size(), 2u);

    // Unchecking all reports the previous selection.
    group->UncheckAll();
    EXPECT_EQ(reports, V{"2"});
    // After UncheckAll, GetSelectedIds still returns {2}.
    EXPECT_EQ(group->GetSelectedIds(), (std::vector<uint16_t>{2}));

    // Only controls whose bottom lies above the group's height stay shown.
    group->UpdateChildVisibility();
    EXPECT_TRUE(group->GetControlById(1)->IsVisible());
    EXPECT_FALSE(group->GetControlById(2)->IsVisible());
}
