// The style and modifier editors on the real control panel under Xvfb:
// most input is pushed as SDL events and taken in by the engine's frame loop.

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <utility>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../GameEngine2D/Widgets/WidgetTestSupport.h"
#include "Common/Color.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Widgets/Button.h"
#include "GameEngine2D/Widgets/Checkbox.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/Group.h"
#include "GameEngine2D/Widgets/Label.h"
#include "GameEngine2D/Widgets/List.h"
#include "GameEngine2D/Widgets/NumbersEdit.h"
#include "GameEngine2D/Widgets/TextEdit.h"
#include "SzeneTestSupport.h"
#include "support/TestSupport.h"
#include "visualiser/Data/DataMemory.h"
#include "visualiser/Data/IStyleable.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/Data/StyleData.h"
#include "visualiser/Data/StyleManager.h"
#include "visualiser/Data/StyleModifier.h"
#include "visualiser/GUI.h"
#include "visualiser/GuiModifier.h"
#include "visualiser/GuiStyle.h"
#include "visualiser/GuiStyleColor.h"

namespace fs = std::filesystem;
using Common::Point3D;
using Common::Vector3;
using Vistrel::Data;
using Vistrel::GuiStyle;
using Vistrel::StyleDataItem;

namespace {

// Runs during static initialisation, before any test starts the engine, and points OpenAL Soft at
// its null output driver so the audio side needs no sound device. setenv returns 0 on success,
// which SetUp asserts for every test.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

// Message colours: ExpectMessage compares only r, g and b, so the alpha of 240 is never checked.
const Common::Color Red(200, 32, 32, 240);
const Common::Color Green(32, 200, 32, 240);
const Common::Color Grey(200, 200, 200, 240);

// Positions and sizes are compared as the text ToString gives with these arguments, so a mismatch
// prints both points readably.
std::string S(Point3D p) { return p.ToString(";", 2); }

// Compares each component within 1e-4, which absorbs float rounding from parsing typed text and
// from the modifier arithmetic.
void ExpectVector(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Drives the control panel through recorded steps. Then() queues closures, and Play() runs one of
// them each time the engine's frame loop asks for its stop condition. Clicks and keys are pushed
// as SDL events inside a step and only take effect in the following frame, so every input helper
// also queues an empty step. That gives the frame loop a turn before any check runs.
class GuiStyleGl : public SzeneTest::Fixture {
protected:
    // REQUIRE_DISPLAY comes first, so the base fixture is never set up without a display.
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(g_nullOutput);
        SzeneTest::Fixture::SetUp();
    }
    // Every test must call this before queueing steps that use gui, editor or modifier. It starts
    // the engine and the scene, then takes the style editor and the modifier editor from the
    // scene's GUI.
    void Start() {
        StartEngine();
        StartSzene();
        gui = szene->GetGui();
        ASSERT_NE(gui, nullptr);
        editor = gui->GetStyleFrame();
        modifier = gui->GetModifierEditor();
    }

    // Looks a control up by name in the style editor's main group. The names are built from the
    // style's group and item ids, such as "ne_Standard.Scale".
    std::shared_ptr<GameEngine2D::Control> Control(const std::string& name) const {
        return editor->GetMainGroup()->GetControl(name);
    }
    // Same lookup as Control, but in the modifier editor's frame.
    std::shared_ptr<GameEngine2D::Control> ModControl(const std::string& name) const {
        return modifier->GetFrame()->GetMainGroup()->GetControl(name);
    }
    // Reads the shown text: a TextEdit's own text, otherwise the text node of a Button, otherwise
    // that of a Label.
    std::string TextOf(const std::shared_ptr<GameEngine2D::Control>& control) const {
        if (auto edit = std::dynamic_pointer_cast<GameEngine2D::TextEdit>(control)) return edit->GetText();
        if (auto button = std::dynamic_pointer_cast<GameEngine2D::Button>(control)) {
            return button->GetTextNode()->Text();
        }
        return std::dynamic_pointer_cast<GameEngine2D::Label>(control)->GetTextNode()->Text();
    }
    // The GUI's shared message line, where save, delete and wait messages land.
    std::string Message() const { return gui->GetMessageLine()->Text(); }
    Common::Color MessageColour() const { return gui->GetMessageLine()->Color(); }
    Vistrel::StyleManager& Manager() const { return *Data::Get().GetStyleManager(); }
    // The live styleable object for the Visual id. Point() reads from it, so checks through Point
    // see what the scene object actually holds.
    Vistrel::IStyleable& Visual() const { return *Data::Get().GetStyleable(Vistrel::VT_ObjectID::Visual); }
    // Connect data on the object's side of a group and id; contrast with Item(), which reads the
    // editor's working copy of the style.
    Vistrel::StyleConnectDataPtr Point(const std::string& group, const std::string& id) const {
        return Visual().GetStyleConnector()->GetConnectGroup(group)->GetConnectData(id);
    }
    // The item in the style the editor currently holds. That style is a copy, distinct from the
    // one the StyleManager stores until a save.
    Vistrel::StyleDataItemPtr Item(const std::string& group, const std::string& id) const {
        return editor->GetStyle()->GetVisual(Vistrel::VT_ObjectID::Visual)->GetGroup(group)->GetItem(id);
    }
    // Takes value 0 and assumes the item holds Vector3 values.
    Vector3 Vec3Item(const std::string& group, const std::string& id) const {
        return std::dynamic_pointer_cast<StyleDataItem<Vector3>>(Item(group, id))->GetValue(0);
    }

    // Only records the step; nothing runs until Play().
    void Then(std::function<void()> step) { steps.push_back(std::move(step)); }
    // Loops over copies because SDL_PushEvent takes a non-const pointer. SDL copies the event into
    // its queue, so the loop variable may go out of scope afterwards.
    void Push(const std::vector<SDL_Event>& events) {
        for (auto e : events) SDL_PushEvent(&e);
    }
    // find is called when the step runs, not when it is queued, because the controls it names may
    // only exist after earlier steps, such as the rows built after ChoosePlane. The click lands 3
    // px below the top edge and either 3 px in from the left or 4 px short of the right end. For a
    // field at x 130 and 180 wide that is x 133 or x 306.
    void ClickAt(std::function<std::shared_ptr<GameEngine2D::Control>()> find, bool rightEnd = false) {
        Then([this, find, rightEnd] {
            const auto control = find();
            ASSERT_NE(control, nullptr);
            const auto p = control->AbsolutePosition();
            // Clicking near the right end puts a text field's cursor near the end of its text,
            // which Type then clears.
            const float x = rightEnd ? p.X() + control->Size().X() - 4 : p.X() + 3;
            Push(WidgetTest::Click(static_cast<int>(x), static_cast<int>(p.Y() + 3)));
        });
        // An empty step so the frame loop handles the click before the next step looks up controls
        // or pushes keys.
        Then([] {});
    }
    void ClickOn(const std::string& name, bool rightEnd = false) {
        ClickAt([this, name] { return Control(name); }, rightEnd);
    }
    void ClickOnMod(const std::string& name, bool rightEnd = false) {
        ClickAt([this, name] { return ModControl(name); }, rightEnd);
    }
    // SDL 1.2 queues at most 128 events: keys go in batches, one per frame.
    void Keys(const std::vector<std::pair<SDLKey, uint16_t>>& strokes) {
        // Strokes go in batches of 25, one batch per step. Type("600") makes 50 deletes, 50
        // backspaces and 3 digits, 103 strokes in all, which become five batches of 25, 25, 25, 25
        // and 3.
        for (size_t at = 0; at < strokes.size(); at += 25) {
            const std::vector<std::pair<SDLKey, uint16_t>> batch(
                strokes.begin() + static_cast<std::ptrdiff_t>(at),
                strokes.begin() + static_cast<std::ptrdiff_t>(std::min(strokes.size(), at + 25)));
            Then([this, batch] {
                for (const auto& [sym, unicode] : batch) Push(WidgetTest::KeyStroke(sym, unicode));
            });
        }
        // Lets the last batch be processed before any following check.
        Then([] {});
    }
    // Clears the focused field, wherever the click left its cursor, and types text.
    void Type(const std::string& text) {
        std::vector<std::pair<SDLKey, uint16_t>> strokes;
        // 50 deletes then 50 backspaces empty a field holding up to 50 characters on each side of
        // the cursor; text beyond that would survive.
        for (int i = 0; i < 50; ++i) strokes.emplace_back(SDLK_DELETE, 0);
        for (int i = 0; i < 50; ++i) strokes.emplace_back(SDLK_BACKSPACE, 8);
        // Each character is used both as the key symbol and as its unicode value, which works for
        // the ASCII digits, letters and punctuation these tests type.
        for (char c : text) strokes.emplace_back(static_cast<SDLKey>(c), static_cast<uint16_t>(c));
        Keys(strokes);
    }
    // Clicks the right end so the cursor starts after the old text before Type clears it.
    void TypeInto(const std::string& name, const std::string& text) {
        ClickOn(name, true);
        Type(text);
    }
    void TypeIntoMod(const std::string& name, const std::string& text) {
        ClickOnMod(name, true);
        Type(text);
    }
    // "Plane" in the "Objects" list, clicked.
    void ChoosePlane() {
        // The list item is looked up at run time, inside the main frame's "liVisuals" list.
        ClickAt([this] {
            auto list = std::dynamic_pointer_cast<GameEngine2D::List>(
                gui->GetMainFrame()->GetMainGroup()->GetControl("liVisuals"));
            return list->GetControl("liFBdPlane");
        });
    }
    // Finds a style in the "liStyles" list by the text of its label node, not by control name.
    void ChooseStyle(const std::string& name) {
        ClickAt([this, name] {
            auto list = std::dynamic_pointer_cast<GameEngine2D::List>(
                gui->GetMainFrame()->GetMainGroup()->GetControl("liStyles"));
            for (const auto& item : list->Items()) {
                auto text = std::dynamic_pointer_cast<GameEngine2D::TextNode>(item->GetLabelNode());
                if (text && text->Text() == name) return std::static_pointer_cast<GameEngine2D::Control>(item);
            }
            // With no match, the failure is recorded and null is returned, so ClickAt's ASSERT_NE
            // ends that step without pushing a click.
            ADD_FAILURE() << "no style " << name;
            return std::shared_ptr<GameEngine2D::Control>();
        });
    }
    void ExpectMessage(const std::string& text, Common::Color colour) {
        // The text must match exactly; the colour only in r, g and b.
        Then([this, text, colour] {
            EXPECT_EQ(Message(), text);
            const auto c = MessageColour();
            EXPECT_TRUE(c.r == colour.r && c.g == colour.g && c.b == colour.b) << text;
        });
    }
    // Each time RunUntil calls the predicate, exactly one queued step runs and false is returned.
    // true comes only once all steps have run, so n steps need n + 1 calls. next is captured by
    // reference and outlives every call, because RunUntil returns before Play does.
    void Play() {
        size_t next = 0;
        const bool done = RunUntil(
            [&] {
                if (next < steps.size()) {
                    steps[next++]();
                    return false;
                }
                return true;
            },
            std::chrono::seconds(120));
        // On a timeout of 120 s, the message says how many steps never ran.
        EXPECT_TRUE(done) << "steps left: " << steps.size() - next;
    }
    // Names in the order the manager returns its styles; the tests compare whole lists against it.
    std::vector<std::string> StyleNames() const {
        std::vector<std::string> names;
        for (const auto& style : Manager().GetStyles()) names.push_back(style->GetName());
        return names;
    }

    // Set by Start() and shared by every step closure through this.
    std::shared_ptr<Vistrel::GUI> gui;
    std::shared_ptr<GuiStyle> editor;
    std::shared_ptr<Vistrel::GuiModifier> modifier;
    // Filled during test setup, then consumed in order by Play(); a step queued while Play is
    // running would still run, since the size is read on each call.
    std::vector<std::function<void()>> steps;
};

TEST_F(GuiStyleGl, ChoosingPlaneBuildsOneRowPerConnectPointFilledFromTheStyle) {
    Start();
    // Choosing the plane fills the style editor with rows for the Visual object.
    ChoosePlane();
    Then([this] {
        ASSERT_TRUE(editor->IsVisible());
        EXPECT_EQ(editor->GetSelectedObjectId(), Vistrel::VT_ObjectID::Visual);
        const float lh = editor->GetLineHeight();
        EXPECT_EQ(TextOf(Control("teStyleName")), gui->GetCurrentStyleName());
        // The name field sits at x 60, y 6. The rows below are placed from this y and the line
        // height.
        EXPECT_EQ(S(Control("teStyleName")->Position()), S(Point3D(60, 6, 0)));

        // "Standard": SourceType's row stays empty, the others take rows 1 to 4.
        const float y = 6.0f + lh + 3.0f;
        // Neither a numbers field nor a label exists for SourceType, though its row index 0 is
        // still counted, which is why Position is on row 1.
        EXPECT_EQ(editor->GetMainGroup()->FindControl("ne_Standard.SourceType"), nullptr);
        EXPECT_EQ(editor->GetMainGroup()->FindControl("SourceType"), nullptr);
        struct Row {
            const char* id;
            int r;
        };
        // Row r is offset (lh + 4) times r. With lh 20, y is 29 and Position on row 1 is offset
        // 24. Its label then sits at y 58, and its field and modifier button at y 56.
        for (const Row row : {Row{"Position", 1}, Row{"Rotation", 2}, Row{"Scale", 3}, Row{"Speed", 4}}) {
            const float step = (lh + 4.0f) * static_cast<float>(row.r);
            EXPECT_EQ(S(Control(row.id)->Position()), S(Point3D(3, y + 5.0f + step, 0))) << row.id;
            const auto field = std::dynamic_pointer_cast<GameEngine2D::NumbersEdit>(
                Control(std::string("ne_Standard.") + row.id));
            ASSERT_NE(field, nullptr) << row.id;
            EXPECT_EQ(S(field->Position()), S(Point3D(130, y + 3.0f + step, 0)));
            EXPECT_EQ(S(field->Size()), S(Point3D(180, lh, 0)));
            // Three numbers per field, one per Vector3 component; the info text lists the connect
            // point's component names.
            EXPECT_EQ(field->GetCount(), 3);
            EXPECT_EQ(field->GetInfoText(), Point("Standard", row.id)->GetComponentNames());
            const auto values = field->GetValues();
            ASSERT_TRUE(values.has_value());
            ExpectVector(Vector3((*values)[0], (*values)[1], (*values)[2]), Vec3Item("Standard", row.id));
            const auto button = Control(std::string("modStandard.") + row.id);
            EXPECT_EQ(S(button->Position()), S(Point3D(320, y + 3.0f + step, 0)));
            EXPECT_EQ(button->GetInfoText(), "edit Modifier");
            const int count = Item("Standard", row.id)->GetModifierCount();
            // The button shows a bare "+" without modifiers, otherwise "+" followed by the count,
            // such as "+2".
            EXPECT_EQ(TextOf(button), count == 0 ? "+" : "+" + std::to_string(count));
        }
        // The next group starts below the last control of this one.
        const float dotY = Control("modStandard.Speed")->Position().Y() + lh + 7.0f;
        EXPECT_EQ(S(Control("ne_Dot.Visibility")->Position()), S(Point3D(130, dotY + 3.0f, 0)));
        // Texts get a text field, Vector3 arrays a "..." button.
        EXPECT_EQ(TextOf(Control("te_Dot.Textures")),
                  std::dynamic_pointer_cast<StyleDataItem<std::string>>(Item("Dot", "Textures"))->GetValue(0));
        // Vector3 arrays get a "..." button with the "coA" prefix and, as the next line checks, no
        // modifier button.
        EXPECT_EQ(TextOf(Control("coADots.Position")), "...");
        EXPECT_EQ(editor->GetMainGroup()->FindControl("modDots.Position"), nullptr);

        // The bottom buttons share one row, lh + 7 above y 600, at fixed x positions 137, 201 and
        // 276.
        const float by = 600.0f - lh - 7.0f;
        EXPECT_EQ(S(Control("btnDelStyle")->Position()), S(Point3D(137, by, 0)));
        EXPECT_EQ(S(Control("btnSaveNew")->Position()), S(Point3D(201, by, 0)));
        EXPECT_EQ(S(Control("btnSaveOver")->Position()), S(Point3D(276, by, 0)));
        EXPECT_EQ(TextOf(Control("btnSaveOver")), "Save Over");
    });
    Play();
}

TEST_F(GuiStyleGl, TypedValuesReachTheStyleAndTheObjectAndBadInputChangesNothing) {
    Start();
    ChoosePlane();
    // Typing happens key by key, so the item is checked only after the whole text is in.
    TypeInto("ne_Standard.Scale", "1.5;2;0.25");
    Then([this] {
        EXPECT_EQ(TextOf(Control("ne_Standard.Scale")), "1.5;2;0.25");
        ExpectVector(Vec3Item("Standard", "Scale"), Vector3(1.5f, 2, 0.25f));
        // The connect point reflects the typed value at once, without any save.
        ExpectVector(Point("Standard", "Scale")->AsSingle<Vector3>().GetValue(), Vector3(1.5f, 2, 0.25f));
        // The stored style is untouched until a save.
        const auto stored = Manager().GetStyle(editor->GetStyle()->GetName());
        // Pointer inequality: the editor edits its own copy, and the manager's stored style object
        // is a different one.
        EXPECT_NE(stored, editor->GetStyle());
    });
    // A fourth number is no Vector3.
    ClickOn("ne_Standard.Scale", true);
    Keys({{SDLK_SEMICOLON, ';'}, {SDLK_7, '7'}});
    Then([this] {
        EXPECT_EQ(TextOf(Control("ne_Standard.Scale")), "1.5;2;0.25;7");
        // Each keystroke is parsed on its own. The trailing ";" and then the fourth number are
        // both logged as invalid, and neither changes the item or the object.
        EXPECT_TRUE(log.PrintedEndsWith("Invalid Input '1.5;2;0.25;'"));
        EXPECT_TRUE(log.PrintedEndsWith("Invalid Input '1.5;2;0.25;7'"));
        ExpectVector(Vec3Item("Standard", "Scale"), Vector3(1.5f, 2, 0.25f));
        ExpectVector(Point("Standard", "Scale")->AsSingle<Vector3>().GetValue(), Vector3(1.5f, 2, 0.25f));
    });
    // A text item takes the semicolon list as one string; it is not split like the numbers fields.
    TypeInto("te_Dot.Textures", "a.png;b.png;c.png;d.png");
    Then([this] {
        EXPECT_EQ(std::dynamic_pointer_cast<StyleDataItem<std::string>>(Item("Dot", "Textures"))->GetValue(0),
                  "a.png;b.png;c.png;d.png");
    });
    Play();
}

TEST_F(GuiStyleGl, SaveNewWritesTheFileAndListsTheStyleAndRefusesBadNames) {
    Start();
    ChoosePlane();
    std::string original;
    // original is read inside a step because the editor's style only exists after ChoosePlane has
    // run. The lambdas capture it by reference, which holds because Play() runs before this
    // function returns.
    Then([&] { original = editor->GetStyle()->GetName(); });
    ClickOn("btnSaveNew");
    // Save New with the unchanged name is refused before any file is written.
    ExpectMessage("please change style name to save as new", Red);
    TypeInto("teStyleName", "calm");
    ClickOn("btnSaveNew");
    // "calm" is one of the styles already present, so the name collides.
    ExpectMessage("please choose another name, style 'calm' already exist", Red);
    // Dot-leading, slash, backslash and empty names are all refused. After each refusal the editor
    // keeps its original name and the manager still has its 5 styles.
    for (const std::string bad : {".hidden", "a/b", "a\\b", ""}) {
        TypeInto("teStyleName", bad);
        ClickOn("btnSaveNew");
        Then([this, bad, &original] {
            EXPECT_EQ(Message(), "Style name '" + bad + "' can't be used as a file name");
            EXPECT_EQ(editor->GetStyle()->GetName(), original);
            EXPECT_EQ(Manager().GetStyles().size(), 5u);
        });
    }
    // The scale is changed before saving so the later check can see that the saved copy carries
    // edited values.
    TypeInto("ne_Standard.Scale", "3;3;1");
    TypeInto("teStyleName", "mine");
    ClickOn("btnSaveNew");
    ExpectMessage("Style 'mine' saved", Green);
    Then([this] {
        EXPECT_TRUE(fs::exists(dir.File("styles/mine.txt")));
        EXPECT_EQ(StyleNames().back(), "mine");
        EXPECT_EQ(gui->GetCurrentStyleName(), "mine");
        // The editor goes on with a fresh copy of what was saved.
        EXPECT_EQ(editor->GetStyle()->GetName(), "mine");
        // After saving, the editor holds a new copy, not the manager's stored object, so further
        // edits don't leak into the saved style before the next save.
        EXPECT_NE(editor->GetStyle(), Manager().GetStyle("mine"));
        ExpectVector(Vec3Item("Standard", "Scale"), Vector3(3, 3, 1));
        EXPECT_EQ(TextOf(Control("teStyleName")), "mine");
    });
    Play();
}

TEST_F(GuiStyleGl, SaveOverRenamesDeleteRemovesAndBothRefuseInRed) {
    Start();
    ChoosePlane();
    // "rope" becomes the style in the editor; the Save Over steps below act on it.
    ChooseStyle("rope");
    TypeInto("teStyleName", "pulse");
    ClickOn("btnSaveOver");
    // Save Over under a name another style already has is refused.
    ExpectMessage("can't SaveOverStyle, style 'pulse' already exists", Red);
    TypeInto("teStyleName", "../up");
    ClickOn("btnSaveOver");
    // The file-name check catches the "../" path as well, and the editor's name stays "rope".
    ExpectMessage("Style name '../up' can't be used as a file name", Red);
    Then([this] { EXPECT_EQ(editor->GetStyle()->GetName(), "rope"); });
    TypeInto("ne_Standard.Rotation", "0;0;45");
    TypeInto("teStyleName", "twisted");
    ClickOn("btnSaveOver");
    ExpectMessage("Style 'twisted' saved", Green);
    Then([this] {
        EXPECT_TRUE(fs::exists(dir.File("styles/twisted.txt")));
        // Save Over with a new name renames: the new file exists and the old one is gone.
        EXPECT_FALSE(fs::exists(dir.File("styles/rope.txt")));
        // The manager now lists the styles in this order, with "twisted" in place of "rope".
        EXPECT_EQ(StyleNames(), (std::vector<std::string>{"aurora", "calm", "nebula", "pulse", "twisted"}));
        EXPECT_EQ(gui->GetCurrentStyleName(), "twisted");
        ExpectVector(Vec3Item("Standard", "Rotation"), Vector3(0, 0, 45));
    });
    // Deleting the current style removes its file, and "aurora", first in the list, becomes
    // current and is shown in the name field.
    ClickOn("btnDelStyle");
    ExpectMessage("Style 'twisted' deleted", Green);
    Then([this] {
        EXPECT_FALSE(fs::exists(dir.File("styles/twisted.txt")));
        EXPECT_EQ(StyleNames(), (std::vector<std::string>{"aurora", "calm", "nebula", "pulse"}));
        EXPECT_EQ(gui->GetCurrentStyleName(), "aurora");
        EXPECT_EQ(TextOf(Control("teStyleName")), "aurora");
    });
    Play();
}

TEST_F(GuiStyleGl, TheLastStyleIsNeverDeletedAndTheRefusalsCountUntilASave) {
    // Runs before Start(), so only "rope" is there to be loaded and the delete button meets the
    // last-style case.
    for (const char* name : {"aurora", "calm", "nebula", "pulse"}) fs::remove(dir.File(std::string("styles/") + name + ".txt"));
    Start();
    ChoosePlane();
    // Seven deletes give these messages in order. The fourth to seventh repeat "sigh... ", but the
    // seventh shows in green.
    const std::vector<std::pair<std::string, Common::Color>> expected = {
        {"can't delete last style", Red},
        {"what do you expect to see without any style?", Red},
        {"sigh... ", Red},
        {"sigh... ", Red},
        {"sigh... ", Red},
        {"sigh... ", Red},
        {"sigh... ", Green},
    };
    for (const auto& [text, colour] : expected) {
        ClickOn("btnDelStyle");
        ExpectMessage(text, colour);
    }
    // After a successful save, the next delete shows the first refusal message again, and the
    // style and its file stay.
    ClickOn("btnSaveOver");
    ExpectMessage("Style 'rope' saved", Green);
    ClickOn("btnDelStyle");
    ExpectMessage("can't delete last style", Red);
    Then([this] {
        EXPECT_TRUE(fs::exists(dir.File("styles/rope.txt")));
        EXPECT_EQ(Manager().GetStyles().size(), 1u);
    });
    Play();
}

TEST_F(GuiStyleGl, AModifierAddedToAValueMakesItFollowTheBands) {
    Start();
    ChoosePlane();
    // A fade far longer than any slow frame: the editor must still be
    // waiting for it when the modifier button is clicked.
    ClickAt([this] { return gui->GetMainFrame()->GetMainGroup()->GetControl("neFadeStyle"); }, true);
    Type("600");
    // The rope's scale has no modifier of its own.
    ChooseStyle("rope");
    std::shared_ptr<Vistrel::StyleDataItemBase> item;
    // Checked before the click so that the refusal below is known to come from the running fade.
    Then([] { EXPECT_TRUE(Data::Get().GetStyleChanger().IsChanging()); });
    ClickOn("modStandard.Scale");
    // While the changer is running, the click gives a grey wait message and the modifier editor
    // stays closed.
    ExpectMessage("Please wait till style changed", Grey);
    Then([&] { EXPECT_FALSE(modifier->IsVisible()); });
    Then([] {
        // The fade of the list click runs 600 s of scene time.
        Data::Get().GetStyleChanger().Update(601000);
    });
    ClickOn("modStandard.Scale");
    Then([&] {
        ASSERT_TRUE(modifier->IsVisible());
        EXPECT_FALSE(gui->GetColourEditor()->IsVisible());
        item = Item("Standard", "Scale");
        EXPECT_EQ(modifier->GetItem(), item);
        // With no modifier, the info reads "0 / 0" and mode shows -1.
        EXPECT_EQ(TextOf(ModControl("laModInfo")), "0 / 0");
        EXPECT_EQ(TextOf(ModControl("neMode")), "-1");
    });
    // Input without a modifier goes nowhere.
    TypeIntoMod("neMode", "2");
    Then([&] { EXPECT_EQ(modifier->GetCurrent(), -1); });
    // A new modifier starts with mode avgRaw and bands 1 to 46, and registers the item with the
    // style modifier for that point.
    ClickOnMod("btnNewModID");
    Then([&] {
        EXPECT_EQ(TextOf(ModControl("laModInfo")), "1 / 1");
        ASSERT_EQ(item->GetModifierCount(), 1);
        const auto& m = dynamic_cast<const Vistrel::StyleDataModifier&>(*item->GetModifiers()->front());
        EXPECT_EQ(m.GetMode(), Vistrel::Modifier_Mode::avgRaw);
        EXPECT_EQ(m.GetBandFrom(), 1);
        EXPECT_EQ(m.GetBandTo(), 46);
        EXPECT_TRUE(Data::Get().GetStyleModifier().IsInModifier(Point("Standard", "Scale"), item));
    });
    TypeIntoMod("neFromSpec", "3");
    // Every keystroke is an edit: "4" is taken, "46" and "460" lie beyond the last band.
    TypeIntoMod("neToSpec", "460");
    // Of the three keystrokes only "4" was in bounds, so it is the one kept.
    Then([&] { EXPECT_EQ(item->GetModifiers()->front()->GetBandTo(), 4); });
    TypeIntoMod("neToSpec", "5");
    // Mode 4 is outside 0 to 3, so the mode stays avgRaw, as the next check confirms.
    TypeIntoMod("neMode", "4");
    TypeIntoMod("neValue", "1;2;0");
    Then([&] {
        const auto& m = dynamic_cast<const Vistrel::StyleDataModifier&>(*item->GetModifiers()->front());
        EXPECT_EQ(m.GetMode(), Vistrel::Modifier_Mode::avgRaw);
        EXPECT_EQ(m.GetBandFrom(), 3);
        EXPECT_EQ(m.GetBandTo(), 5);
        ExpectVector(m.GetFactor(), Vector3(1, 2, 0));
        // Band values fed into the analysis move the value.
        const Vector3 base = std::dynamic_pointer_cast<StyleDataItem<Vector3>>(item)->GetValue(0);
        auto& memory = Data::Get().GetDataMemory();
        // For each level, bands 3 and 4 are set and index 5 gets 1.0. The expected change uses
        // only the processed values of bands 3 and 4, so a modifier that also read index 5 would
        // fail. EXPECT_GT keeps the check from passing on a zero average.
        for (const float level : {0.2f, 0.6f}) {
            std::vector<float> spectrum(46, 0.0f);
            spectrum[3] = level;
            spectrum[4] = level;
            spectrum[5] = 1.0f;  // outside the range
            memory.Update(&spectrum, 0);
            const float v = (memory.GetCurrent()[3] + memory.GetCurrent()[4]) / 2.0f;
            EXPECT_GT(v, 0.0f);
            Data::Get().GetStyleModifier().Update(0);
            // The factor (1, 2, 0) scales the average per component. With v 0.3, x grows by 0.3
            // and y by 0.6, while z is unchanged.
            ExpectVector(Point("Standard", "Scale")->AsSingle<Vector3>().GetValue(),
                         Vector3(base.x + v, base.y + 2.0f * v, base.z));
        }
    });
    // Monitor opens the dev space.
    ClickOnMod("btnMonitor");
    Then([&] {
        EXPECT_TRUE(gui->GetDevSpace()->IsVisible());
    });
    // Deleting the only modifier empties the list and unregisters the item from the style
    // modifier.
    ClickOnMod("btnDelModID");
    Then([&] {
        EXPECT_EQ(TextOf(ModControl("laModInfo")), "0 / 0");
        EXPECT_EQ(item->GetModifierCount(), 0);
        EXPECT_FALSE(Data::Get().GetStyleModifier().IsInModifier(Point("Standard", "Scale"), item));
    });
    // A modifier is added again just before the style switch, so the editor is open with a
    // modifier when the other style arrives.
    ClickOnMod("btnNewModID");
    // Another style object closes the editor: its item belongs to the old one.
    ChooseStyle("pulse");
    Then([&] {
        EXPECT_FALSE(modifier->IsVisible());
        // The editor keeps the old item, while Item now reads from the "pulse" copy, so the two
        // differ.
        EXPECT_NE(modifier->GetItem(), Item("Standard", "Scale"));
    });
    Play();
}

TEST_F(GuiStyleGl, TheModifierButtonCountsTheModifiersAsTheModifierEditorAddsAndRemovesThem) {
    Start();
    ChoosePlane();
    // The first style's plane position has no modifier.
    Then([this] {
        ASSERT_EQ(Item("Standard", "Position")->GetModifierCount(), 0);
        EXPECT_EQ(TextOf(Control("modStandard.Position")), "+");
    });
    // Opens the modifier editor on the position row; the table below then counts clicks from this
    // open state.
    ClickOn("modStandard.Position");
    struct Step {
        bool inModifierEditor;
        const char* click;
        const char* caption;
    };
    // Each entry gives where to click and the caption expected afterwards. OK closes the editor
    // but keeps the count. Reopening shows "+2" unchanged, and the two deletes count back down to
    // a bare "+".
    const Step clicks[] = {
        {true, "btnNewModID", "+1"},
        {true, "btnNewModID", "+2"},
        {true, "btnOK", "+2"},
        {false, "modStandard.Position", "+2"},  // open again
        {true, "btnDelModID", "+1"},
        {true, "btnDelModID", "+"},
    };
    for (const Step& step : clicks) {
        if (step.inModifierEditor) {
            ClickOnMod(step.click);
        } else {
            ClickOn(step.click);
        }
        Then([this, step] {
            SCOPED_TRACE(step.click);
            EXPECT_EQ(TextOf(Control("modStandard.Position")), step.caption);
            // The editor is visible after every click except OK.
            EXPECT_EQ(modifier->IsVisible(), std::string(step.click) != "btnOK");
        });
    }
    Play();
}

// Plain functions so WholeCase can hold a pointer to a reader; Mode turns the enum into a number
// comparable with the typed text.
int Mode(const Vistrel::StyleDataModifier& m) { return static_cast<int>(m.GetMode()); }
int BandFrom(const Vistrel::StyleDataModifier& m) { return m.GetBandFrom(); }
int BandTo(const Vistrel::StyleDataModifier& m) { return m.GetBandTo(); }

TEST_F(GuiStyleGl, ModifierFieldsTakeOnlyInputWithinTheirBoundsAndShowTheirDecimals) {
    // Runs without steps or Play(): SetValues and SetTextNotify act directly, and the checks
    // follow at once.
    Start();
    // An item with one modifier whose every value differs from what is typed.
    const auto open = [this] {
        auto m = std::make_shared<Vistrel::StyleDataModifier>(
            Vistrel::Style_DataType::type_vector3, Vistrel::Modifier_Mode::maxRaw, 2, 20, 0.5f, 0.25f,
            Vector3(1.23456f, -2, 900), Vector3(0.26f, -0.74f, 3), Vector3(4, 5, 6));
        auto item = std::make_shared<StyleDataItem<Vector3>>("Scale",
                                                             std::make_shared<std::vector<Vector3>>(1, Vector3(1, 1, 1)));
        item->SetModifiers(std::make_shared<std::vector<Vistrel::StyleDataModifierPtr>>(1, m));
        modifier->SetValues({"Standard", "Scale"}, Point("Standard", "Scale"), item);
        return m;
    };
    const auto field = [this](const std::string& name) {
        return std::dynamic_pointer_cast<GameEngine2D::TextEdit>(ModControl(name));
    };

    open();
    EXPECT_EQ(TextOf(ModControl("laModInfo")), "1 / 1");
    // maxRaw shows as 1, its number in the mode field.
    EXPECT_EQ(field("neMode")->GetText(), "1");
    EXPECT_EQ(field("neFromSpec")->GetText(), "2");
    EXPECT_EQ(field("neToSpec")->GetText(), "20");
    // The factor shows three decimals and the random bounds one, so 1.23456 reads 1.235, 0.26
    // reads 0.3 and -0.74 reads -0.7.
    EXPECT_EQ(field("neValue")->GetText(), "1.235;-2.000;900.000");
    EXPECT_EQ(field("neRndFrom")->GetText(), "0.3;-0.7;3.0");
    EXPECT_EQ(field("neRndTo")->GetText(), "4.0;5.0;6.0");
    // Room for three of the range's longest numbers and two separators.
    EXPECT_EQ(field("neValue")->GetMaxLength(), 3 * 8 + 2);
    EXPECT_EQ(field("neRndFrom")->GetMaxLength(), 3 * 6 + 2);

    struct WholeCase {
        const char* field;
        int (*read)(const Vistrel::StyleDataModifier&);
        const char* text;
        std::optional<int> expected;  // none: the modifier keeps its value
    };
    // Mode takes 0 to 3 and both band fields take 0 to 45. Anything outside, or a non-integer like
    // "1.5", leaves the modifier's value as it was.
    const WholeCase wholes[] = {
        {"neMode", Mode, "0", 0},
        {"neMode", Mode, "3", 3},
        {"neMode", Mode, "4", {}},
        {"neMode", Mode, "-1", {}},
        {"neMode", Mode, "1.5", {}},
        {"neFromSpec", BandFrom, "0", 0},
        {"neFromSpec", BandFrom, "45", 45},
        {"neFromSpec", BandFrom, "46", {}},
        {"neFromSpec", BandFrom, "-1", {}},
        {"neToSpec", BandTo, "0", 0},
        {"neToSpec", BandTo, "45", 45},
        {"neToSpec", BandTo, "46", {}},
        {"neToSpec", BandTo, "-1", {}},
    };
    for (const WholeCase& c : wholes) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.text + "'");
        const auto m = open();
        // before is read from the fresh modifier, so value_or falls back to the value open() set.
        const int before = c.read(*m);
        // Sets the text directly rather than through key events, so the whole string is judged at
        // once, unlike Type's keystroke-by-keystroke edits.
        field(c.field)->SetTextNotify(c.text, true);
        EXPECT_EQ(c.read(*m), c.expected.value_or(before));
    }

    using Read = const Vector3& (Vistrel::StyleDataModifier::*)() const;
    struct ListCase {
        const char* field;
        Read read;
        const char* text;
        std::optional<Vector3> expected;  // none: the modifier keeps its value
    };
    const Read factor = &Vistrel::StyleDataModifier::GetFactor;
    const Read randomFrom = &Vistrel::StyleDataModifier::GetRandomFrom;
    const Read randomTo = &Vistrel::StyleDataModifier::GetRandomTo;
    // Numbers beyond ±900 are clamped: 950 gives 900 and -901 gives -900. A list with other than
    // three numbers, or an empty one, is rejected, and the value stays.
    const ListCase lists[] = {
        {"neValue", factor, "1;2;3", Vector3(1, 2, 3)},
        {"neValue", factor, "950;-901;0.5", Vector3(900, -900, 0.5f)},
        {"neValue", factor, "1;2", {}},
        {"neValue", factor, "1;2;3;4", {}},
        {"neRndFrom", randomFrom, "-950;0;1", Vector3(-900, 0, 1)},
        {"neRndFrom", randomFrom, "7;8", {}},
        {"neRndTo", randomTo, "901;2;3", Vector3(900, 2, 3)},
        {"neRndTo", randomTo, "", {}},
    };
    for (const ListCase& c : lists) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.text + "'");
        const auto m = open();
        // The fallback is read before the edit, since the read after it is what is being checked.
        const Vector3 expected = c.expected.value_or(((*m).*c.read)());
        field(c.field)->SetTextNotify(c.text, true);
        ExpectVector(((*m).*c.read)(), expected);
    }
}

TEST_F(GuiStyleGl, TheArrayButtonOpensTheColourEditorWhoseValuesReachItemAndObject) {
    Start();
    ChoosePlane();
    // The modifier editor is opened first so the test can check that the colour editor replaces
    // it.
    ClickOn("modStandard.Scale");
    ClickOn("coADots.Color");
    Then([this] {
        const auto colour = gui->GetColourEditor();
        ASSERT_TRUE(colour->IsVisible());
        EXPECT_FALSE(modifier->IsVisible());
        const auto item = std::dynamic_pointer_cast<StyleDataItem<Vector3>>(Item("Dots", "Color"));
        const auto point = Point("Dots", "Color");
        const size_t entries = colour->GetEntries().size();
        ASSERT_GT(entries, 0u);
        // The change must land in the item and in the object before the following checks.
        colour->SetCurrentVector(Vector3(0.25f, 0.5f, 0.75f), true);
        // The item keeps the editor's entries; the object gets its own count.
        EXPECT_EQ(item->GetValues()->size(), entries);
        EXPECT_EQ(item->GetDataSpreading() != nullptr, static_cast<int32_t>(entries) != point->GetCount());
        const auto values = point->AsArray<Vector3>().GetValues();
        ASSERT_EQ(static_cast<int32_t>(values->size()), point->GetCount());
    });
    Play();
}

TEST_F(GuiStyleGl, ArrayValuesOfAnotherCountAreSpreadOverTheObjectAndAFittingCountIsTakenAsItIs) {
    Start();
    ChoosePlane();
    const auto item = [this] { return std::dynamic_pointer_cast<StyleDataItem<Vector3>>(Item("Dots", "Position")); };
    // Five values placed unevenly over the 46 dots, at 0, 11.5, 17.25, 34.5 and 46.
    Then([&] {
        // The five values with their spreading fractions multiplied by 46 give the positions noted
        // above. The values at 11.5 and at 46 are equal, so the last stretch comes back.
        item()->SetValues(std::make_shared<std::vector<Vector3>>(std::vector<Vector3>{
            Vector3(9, 9, 0), Vector3(23, 100, 0), Vector3(11.5f, 77, 0), Vector3(46, 8, 0), Vector3(23, 100, 0)}));
        item()->SetDataSpreading(
            std::make_shared<std::vector<float>>(std::vector<float>{0, 0.25f, 0.375f, 0.75f, 1}));
    });
    ClickOn("coADots.Position");
    Then([&] {
        const auto colour = gui->GetColourEditor();
        ASSERT_TRUE(colour->IsVisible());
        ASSERT_FALSE(colour->IsColour());
        // The editor's current entry is the first one, so value 0 becomes (0, 100, 0), while the
        // count and the spreading stay.
        colour->SetCurrentVector(Vector3(0, 100, 0), true);

        ASSERT_EQ(item()->GetValues()->size(), 5u);
        ExpectVector((*item()->GetValues())[0], Vector3(0, 100, 0));
        ASSERT_NE(item()->GetDataSpreading(), nullptr);
        EXPECT_EQ(*item()->GetDataSpreading(), (std::vector<float>{0, 0.25f, 0.375f, 0.75f, 1}));
        // Dot i lies between the two positions around it (strictly below i
        // counts as before it); the last position, 46, is never reached.
        const float x[46] = {0,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22,                          // 0 to 11.5
                             22, 20, 18, 16, 14, 12,                                                  // to 17.25
                             13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39, 41, 43, 45,  // to 34.5
                             45, 43, 41, 39, 37, 35, 33, 31, 29, 27, 25};                             // to 46
        // Traced for dot 12: t = (12 - 11.5) / 5.75 ≈ 0.087 between (23, 100) and (11.5, 77),
        // giving x 22 and y 98. For dot 35: t = 0.5 / 11.5 between (46, 8) and (23, 100), giving x
        // 45 and y 12.
        const float y[46] = {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
                             98,  94,  90,  86,  82,  78,
                             74,  70,  66,  62,  58,  54,  50,  46,  42,  38,  34,  30,  26, 22, 18, 14, 10,
                             12,  20,  28,  36,  44,  52,  60,  68,  76,  84,  92};
        const auto dots = Point("Dots", "Position")->AsArray<Vector3>().GetValues();
        ASSERT_EQ(dots->size(), 46u);
        for (size_t i = 0; i < 46; ++i) {
            EXPECT_NEAR((*dots)[i].x, x[i], 1e-3f) << "dot " << i;
            EXPECT_NEAR((*dots)[i].y, y[i], 1e-3f) << "dot " << i;
            EXPECT_EQ((*dots)[i].z, 0.0f) << "dot " << i;
        }
    });
    // 46 values fit the dots: they are taken as they are and the item
    // drops its spreading.
    std::vector<Vector3> fitting;
    // Dot i gets (i, 100 - 2i, 0), so any reordering or spreading would show as a mismatch.
    for (int i = 0; i < 46; ++i) fitting.emplace_back(float(i), float(100 - 2 * i), 0.0f);
    Then([&] {
        item()->SetValues(std::make_shared<std::vector<Vector3>>(fitting));
        std::vector<float> reversed;
        // A reversed spreading is set on purpose: with a fitting count it must be dropped, not
        // applied.
        for (int i = 45; i >= 0; --i) reversed.push_back(float(i) / 45.0f);
        item()->SetDataSpreading(std::make_shared<std::vector<float>>(reversed));
    });
    ClickOn("coADots.Position");
    Then([&] {
        gui->GetColourEditor()->SetCurrentVector(Vector3(70, 30, 0), true);
        // The local expectation is updated to the edit, because the editor changes value 0 only.
        fitting[0] = Vector3(70, 30, 0);
        EXPECT_EQ(item()->GetDataSpreading(), nullptr);
        ASSERT_EQ(item()->GetValues()->size(), 46u);
        const auto dots = Point("Dots", "Position")->AsArray<Vector3>().GetValues();
        ASSERT_EQ(dots->size(), 46u);
        for (size_t i = 0; i < 46; ++i) {
            ExpectVector((*item()->GetValues())[i], fitting[i]);
            ExpectVector((*dots)[i], fitting[i]);
        }
    });
    Play();
}

TEST_F(GuiStyleGl, AStyleSavedThroughTheEditorLoadsAgainWithTheSameValues) {
    Start();
    ChoosePlane();
    // One edit in each kind of item is made before saving: Vector3 fields in two groups, a text
    // item and a modifier on Speed.
    TypeInto("ne_Standard.Position", "0.5;-0.25;1");
    TypeInto("ne_Physic.Mass", "1.5;0.5;0.125");
    TypeInto("te_Dot.Textures", "w.png;x.png;y.png;z.png");
    ClickOn("modStandard.Speed");
    ClickOnMod("btnNewModID");
    TypeIntoMod("neRndTo", "0.5;1;1.5");
    // neRaster sets the modifier's step, checked below as 0.25.
    TypeIntoMod("neRaster", "0.25");
    TypeInto("teStyleName", "roundtrip");
    ClickOn("btnSaveNew");
    Then([this] {
        ASSERT_TRUE(fs::exists(dir.File("styles/roundtrip.txt")));
        const auto saved = Manager().GetStyle("roundtrip");
        ASSERT_NE(saved, nullptr);
        Data& data = Data::Get();
        // A second StyleManager built over the same Data must also hold "roundtrip", so the
        // comparison below sets values read back against the first manager's stored object.
        Vistrel::StyleManager fresh([&data](Vistrel::VT_ObjectID id) { return data.GetStyleable(id); },
                                    data.GetStyleChanger(), data.GetStyleModifier());
        const auto loaded = fresh.GetStyle("roundtrip");
        ASSERT_NE(loaded, nullptr);
        // Walks every visual, group and item of the saved style and finds its twin by object id,
        // group name and data id.
        for (const auto& visual : saved->GetVisuals()) {
            const auto other = loaded->GetVisual(visual->GetObjectId());
            ASSERT_NE(other, nullptr);
            for (const auto& group : visual->GetGroups()) {
                for (const auto& item : group->GetItems()) {
                    const auto twin = other->GetGroup(group->GetName())->GetItem(item->GetDataId());
                    const std::string where = group->GetName() + "." + item->GetDataId();
                    ASSERT_EQ(twin->GetCount(), item->GetCount()) << where;
                    for (int i = 0; i < item->GetCount(); ++i) {
                        // float and Vector3 items are compared within tolerance; any other item is
                        // taken to hold strings and compared exactly.
                        if (auto f = std::dynamic_pointer_cast<StyleDataItem<float>>(item)) {
                            EXPECT_NEAR(std::dynamic_pointer_cast<StyleDataItem<float>>(twin)->GetValue(i),
                                        f->GetValue(i), 1e-6f) << where;
                        } else if (auto v = std::dynamic_pointer_cast<StyleDataItem<Vector3>>(item)) {
                            ExpectVector(std::dynamic_pointer_cast<StyleDataItem<Vector3>>(twin)->GetValue(i),
                                         v->GetValue(i));
                        } else {
                            EXPECT_EQ(std::dynamic_pointer_cast<StyleDataItem<std::string>>(twin)->GetValue(i),
                                      std::dynamic_pointer_cast<StyleDataItem<std::string>>(item)->GetValue(i))
                                << where;
                        }
                    }
                    ASSERT_EQ(twin->GetModifierCount(), item->GetModifierCount()) << where;
                    for (int m = 0; m < item->GetModifierCount(); ++m) {
                        // Modifiers are compared in their stored order, field by field.
                        const auto& a = dynamic_cast<const Vistrel::StyleDataModifier&>(*(*item->GetModifiers())[m]);
                        const auto& b = dynamic_cast<const Vistrel::StyleDataModifier&>(*(*twin->GetModifiers())[m]);
                        EXPECT_EQ(a.GetMode(), b.GetMode());
                        EXPECT_EQ(a.GetBandFrom(), b.GetBandFrom());
                        EXPECT_EQ(a.GetBandTo(), b.GetBandTo());
                        EXPECT_NEAR(a.GetStep(), b.GetStep(), 1e-6f);
                        EXPECT_NEAR(a.GetThreshold(), b.GetThreshold(), 1e-6f);
                        ExpectVector(a.GetFactor(), b.GetFactor());
                        ExpectVector(a.GetRandomFrom(), b.GetRandomFrom());
                        ExpectVector(a.GetRandomTo(), b.GetRandomTo());
                    }
                }
            }
        }
        const auto position = std::dynamic_pointer_cast<StyleDataItem<Vector3>>(
            loaded->GetVisual(Vistrel::VT_ObjectID::Visual)->GetGroup("Standard")->GetItem("Position"));
        // The spot checks tie the loaded values back to what was typed.
        ExpectVector(position->GetValue(0), Vector3(0.5f, -0.25f, 1));
        const auto speed = loaded->GetVisual(Vistrel::VT_ObjectID::Visual)->GetGroup("Standard")->GetItem("Speed");
        ASSERT_EQ(speed->GetModifierCount(), 1);
        const auto& m = dynamic_cast<const Vistrel::StyleDataModifier&>(*speed->GetModifiers()->front());
        ExpectVector(m.GetRandomTo(), Vector3(0.5f, 1, 1.5f));
        EXPECT_FLOAT_EQ(m.GetStep(), 0.25f);
    });
    Play();
}

}  // namespace
