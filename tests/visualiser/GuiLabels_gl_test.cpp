// The label editor of the real control panel under Xvfb: input is pushed as
// SDL events and taken in by the engine's frame loop; nothing calls the
// editor's handlers directly.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../GameEngine2D/Widgets/WidgetTestSupport.h"
#include "Common/Color.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Widgets/ColorEdit.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/Group.h"
#include "GameEngine2D/Widgets/Label.h"
#include "GameEngine2D/Widgets/TextEdit.h"
#include "GameEngine2D/Widgets/ValueBar.h"
#include "SzeneTestSupport.h"
#include "support/TestSupport.h"
#include "visualiser/Data/DataLabels.h"
#include "visualiser/Data/RecordSession.h"
#include "visualiser/Data/StyleData.h"
#include "visualiser/Data/StyleManager.h"
#include "visualiser/GUI.h"
#include "visualiser/GuiLabels.h"
#include "visualiser/System/ScreenLabels.h"

using Common::Vector3;
using Vistrel::Data;
using Vistrel::GuiLabels;
using Vistrel::LabelStyle;
using Vistrel::LabelText;

namespace {

// Must hold before OpenAL starts.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

// Same float comparison per component as in the math tests.
void ExpectVector(const Vector3& actual, const Vector3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

// Each test queues steps and then calls Play, which runs one step per frame of the real engine
// loop, so a click pushed in one step has been handled by the time a later step checks its effect.
class GuiLabelsGl : public SzeneTest::Fixture {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        // The lambda that set ALSOFT_DRIVERS=null ran at static initialisation; this fails the
        // test if that setenv call did not succeed.
        ASSERT_TRUE(g_nullOutput);
        SzeneTest::Fixture::SetUp();
        // Prepare runs before StartEngine, so any settings or song file that a subclass writes
        // already exists when the engine starts.
        Prepare();
        StartEngine();
        StartSzene();
        gui = szene->GetGui();
        ASSERT_NE(gui, nullptr);
        editor = gui->GetLabelEditor();
        ASSERT_NE(editor, nullptr);
    }

    // The run folder's files, before the engine starts.
    virtual void Prepare() {}

    // Controls are looked up by name in the editor frame's main group. TextOf and Info cast
    // without checking, so the name must belong to a TextEdit or a Label respectively.
    std::shared_ptr<GameEngine2D::Control> Control(const std::string& name) const {
        return editor->GetFrame()->GetMainGroup()->GetControl(name);
    }
    std::string TextOf(const std::string& name) const {
        return std::dynamic_pointer_cast<GameEngine2D::TextEdit>(Control(name))->GetText();
    }
    std::string Info() const {
        return std::dynamic_pointer_cast<GameEngine2D::Label>(Control("laLabelInfo"))->GetTextNode()->Text();
    }
    Vistrel::DataLabels& Labels() const { return *Data::Get().GetDataLabels(); }

    // One step per frame; events pushed in a step are taken in by the next
    // frame.
    void Then(std::function<void()> step) {
        // A plain step always reports done, so it takes exactly one frame.
        steps.push_back([step = std::move(step)] {
            step();
            return true;
        });
    }
    // Frames pass until done holds.
    void WaitFor(std::function<bool()> done) { steps.push_back(std::move(done)); }
    void Push(const std::vector<SDL_Event>& events) {
        // Each event is a copy, because SDL_PushEvent takes a non-const pointer.
        for (auto e : events) SDL_PushEvent(&e);
    }
    // A click just inside the control's left (or right) end, given a frame.
    void ClickOn(const std::string& name, bool rightEnd = false) {
        Then([this, name, rightEnd] {
            const auto control = Control(name);
            const auto p = control->AbsolutePosition();
            // The click lands 3 pixels in from the left or 4 in from the right, and 3 below the
            // top. For example, a field at x=100 that is 80 wide is clicked at x=176.
            const float x = rightEnd ? p.X() + control->Size().X() - 4 : p.X() + 3;
            Push(WidgetTest::Click(static_cast<int>(x), static_cast<int>(p.Y() + 3)));
        });
        // The empty step leaves a frame for the click to be handled before the next step acts on
        // it.
        Then([] {});
    }
    // Focuses the text field at its right end, clears it and types text.
    void TypeInto(const std::string& name, const std::string& text) {
        ClickOn(name, true);
        Then([this, text] {
            std::vector<SDL_Event> keys;
            // The click put the caret at the right end, so 40 backspaces clear a field of up to 40
            // characters. Each keystroke carries 8, the backspace character, as its unicode value.
            for (int i = 0; i < 40; ++i) {
                for (const auto& e : WidgetTest::KeyStroke(SDLK_BACKSPACE, 8)) keys.push_back(e);
            }
            for (char c : text) {
                // Each character serves both as the SDL key symbol and as its unicode value, which
                // holds for the digits, letters and punctuation typed here.
                for (const auto& e : WidgetTest::KeyStroke(static_cast<SDLKey>(c), static_cast<uint16_t>(c))) {
                    keys.push_back(e);
                }
            }
            Push(keys);
        });
        Then([] {});
    }
    void Play() {
        // next points at the current step. A WaitFor step that returns false stays current for
        // another frame. If 120 seconds pass first, RunUntil reports not done and the failure
        // counts the steps left.
        size_t next = 0;
        const bool done = RunUntil(
            [&] {
                if (next < steps.size()) {
                    if (steps[next]()) ++next;
                    return false;
                }
                return true;
            },
            std::chrono::seconds(120));
        EXPECT_TRUE(done) << "steps left: " << steps.size() - next;
    }
    // Opens the editor as "2. Labels..." does and lets its controls register.
    void Open() {
        // One empty frame follows so that the editor's controls exist before any click is aimed at
        // them.
        Then([this] { gui->ShowLabels(); });
        Then([] {});
    }

    std::shared_ptr<Vistrel::GUI> gui;
    std::shared_ptr<GuiLabels> editor;
    // Steps are queued by Then, WaitFor, ClickOn and TypeInto, then run in order by Play.
    std::vector<std::function<bool()>> steps;
};

// With a song to record and a folder for its frames.
class GuiLabelsRecordGl : public GuiLabelsGl {
protected:
    // The settings point SaveVideoFramesTo at a new frames folder using CRLF lines, and a short
    // generated tone is written as song.wav for the recording test.
    void Prepare() override {
        std::filesystem::create_directory(dir.Path() / "frames");
        WriteSettings("[Record]\r\nSaveVideoFramesTo = " + dir.File("frames") + "\r\n");
        TestSupport::WriteBytes(dir.File("song.wav"), AudioTestFixtures::WavBytes(
                                                          1, 16000, 8, AudioTestFixtures::Tone8(16000, 0.2, 2000.0)));
    }
    // Counts the log lines exactly equal to text, not lines that merely contain it.
    int Count(const std::string& text) const {
        const auto texts = log.PrintedTexts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
};

TEST_F(GuiLabelsGl, EmptyListOffersNothingToEditAndTextPresetPlacesTheFirstLabel) {
    Open();
    Then([this] {
        EXPECT_TRUE(editor->IsVisible());
        EXPECT_TRUE(editor->GetFrame()->IsVisible());
        EXPECT_EQ(Info(), "0 / 0");
        EXPECT_EQ(editor->GetCurrentLabel(), -1);
        // With nothing selected, every field shows -1: the position with one decimal, the fades
        // with two.
        EXPECT_EQ(TextOf("nePosition"), "-1.0;-1.0;-1.0");
        EXPECT_EQ(TextOf("neFadeIn"), "-1.00;-1.00;-1.00");
        EXPECT_EQ(TextOf("neFadeOut"), "-1.00;-1.00;-1.00");
        for (const char* row : {"teText", "teFont", "neFontsize", "tePicfile", "teStylename"}) {
            EXPECT_FALSE(Control(row)->IsVisible()) << row;
        }
    });
    // Nothing to delete, snap or time.
    for (const char* name : {"btnDelLabel", "btnTop", "btnRig", "btnFStart", "btnFEnd", "btnLast", "btnNext"}) {
        // Each click must leave the empty list as it was, which the next step checks.
        ClickOn(name);
    }
    Then([this] {
        EXPECT_EQ(Labels().GetLabelCount(), 0);
        EXPECT_EQ(Info(), "0 / 0");
        EXPECT_EQ(TextOf("nePosition"), "-1.0;-1.0;-1.0");
    });
    ClickOn("btnNewText");
    Then([this] {
        ASSERT_EQ(Labels().GetLabelCount(), 1);
        const auto label = std::dynamic_pointer_cast<LabelText>(Labels().GetLabel(0));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), "music: Artist - Song");
        EXPECT_EQ(label->GetFont(), "Vera.ttf");
        EXPECT_EQ(label->GetFontSize(), 20);
        ExpectVector(label->GetColor(), {1, 1, 1});
        // Left edge plus the margin, vertically centred on the overlay's node.
        const auto node = szene->GetScreenLabels()->FindLabelNode(0);
        ASSERT_NE(node, nullptr);
        const float h = szene->GetScreenSize().y;
        // This mirrors Snap's VerticalCentre on the live node, since the rendered text decides the
        // height; the value is truncated to whole pixels as Snap does.
        const float centred = static_cast<float>(static_cast<int>(h / 2 - node->Size().Y() / 2));
        // x is 6 because Left applies the margin; the Text preset snaps VerticalCentre first and
        // then Left.
        ExpectVector(label->GetPosition(), {6, centred, 0});
        EXPECT_FLOAT_EQ(node->Position().X(), 6.0f);
        EXPECT_FLOAT_EQ(node->Position().Y(), centred);
        ExpectVector(label->GetFadeInData(), {-3, 1, 0});
        ExpectVector(label->GetFadeOutData(), {1, 1, 0});
        EXPECT_EQ(Info(), "1 / 1");
        EXPECT_EQ(editor->GetCurrentLabel(), 0);
        EXPECT_EQ(TextOf("teText"), "music: Artist - Song");
        EXPECT_EQ(TextOf("neFontsize"), "20");
        EXPECT_TRUE(Control("teText")->IsVisible());
        EXPECT_FALSE(Control("tePicfile")->IsVisible());
    });
    // ">" on the last label keeps it.
    ClickOn("btnLast");
    Then([this] {
        EXPECT_EQ(editor->GetCurrentLabel(), 0);
        EXPECT_EQ(Info(), "1 / 1");
    });
    // Snap right and to the bottom: the node moves with the label.
    ClickOn("btnRig");
    ClickOn("btnBot");
    Then([this] {
        const auto node = szene->GetScreenLabels()->FindLabelNode(0);
        ASSERT_NE(node, nullptr);
        const auto screen = szene->GetScreenSize();
        const auto position = Labels().GetLabel(0)->GetPosition();
        // Right and Bottom place the node 6 pixels from the far edges: screen size minus node size
        // minus 6, truncated.
        EXPECT_FLOAT_EQ(position.x, static_cast<float>(static_cast<int>(screen.x - node->Size().X() - 6)));
        EXPECT_FLOAT_EQ(position.y, static_cast<float>(static_cast<int>(screen.y - node->Size().Y() - 6)));
        EXPECT_FLOAT_EQ(node->Position().X(), position.x);
    });
    // The product line sits bottom left after the song's end (no song: at 0).
    ClickOn("btnNewVistr");
    Then([this] {
        ASSERT_EQ(Labels().GetLabelCount(), 2);
        EXPECT_EQ(Info(), "2 / 2");
        const auto label = std::dynamic_pointer_cast<LabelText>(Labels().GetLabel(1));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetFontSize(), 12);
        const auto node = szene->GetScreenLabels()->FindLabelNode(1);
        ASSERT_NE(node, nullptr);
        const float bottom = static_cast<float>(static_cast<int>(szene->GetScreenSize().y - node->Size().Y() - 6));
        ExpectVector(label->GetPosition(), {6, bottom, 0});
        // No song is loaded, so AfterSongEnd(0) applies: fade-in at -1, fade-out at 2.
        ExpectVector(label->GetFadeInData(), {-1, 1, 0});
        ExpectVector(label->GetFadeOutData(), {2, 1, 0});
    });
    // The logo: a picture node, vertically centred; only the picture row shows.
    ClickOn("btnNewPic");
    Then([this] {
        ASSERT_EQ(Labels().GetLabelCount(), 3);
        EXPECT_EQ(Info(), "3 / 3");
        EXPECT_EQ(Labels().GetLabel(2)->GetLabelType(), Vistrel::Label_Type::Picture);
        EXPECT_EQ(TextOf("tePicfile"), "daten/grafiken/logo.png");
        EXPECT_TRUE(Control("tePicfile")->IsVisible());
        EXPECT_FALSE(Control("teText")->IsVisible());
        const auto node = szene->GetScreenLabels()->FindLabelNode(2);
        ASSERT_NE(node, nullptr);
        const float centred =
            static_cast<float>(static_cast<int>(szene->GetScreenSize().y / 2 - node->Size().Y() / 2));
        ExpectVector(Labels().GetLabel(2)->GetPosition(), {6, centred, 0});
        // The picture preset uses the same BeforeSongStart timing as the text preset.
        ExpectVector(Labels().GetLabel(2)->GetFadeInData(), {-3, 1, 0});
    });
    Play();
}

TEST_F(GuiLabelsGl, StyleLabelHidesTheOtherRowsAndTypingEditsTheSelectedLabel) {
    Open();
    ClickOn("btnNewText");
    ClickOn("btnNewStyle");
    Then([this] {
        ASSERT_EQ(Labels().GetLabelCount(), 2);
        EXPECT_EQ(Info(), "2 / 2");
        EXPECT_EQ(TextOf("teStylename"), "qxCircle");
        EXPECT_TRUE(Control("teStylename")->IsVisible());
        for (const char* row : {"teText", "teFont", "neFontsize", "laText", "tePicfile", "laPicfile"}) {
            EXPECT_FALSE(Control(row)->IsVisible()) << row;
        }
        // The colour editor is found anywhere in the frame, not only in the main group; a hidden
        // red bar means colour does not apply to style labels.
        EXPECT_FALSE(std::dynamic_pointer_cast<GameEngine2D::ColorEdit>(editor->GetFrame()->FindChild("coColor"))
                         ->GetRedBar()
                         ->IsVisible());
        // Only the fade-in is editable, because a style label's fade-out is derived from it when
        // OK is pressed, as the save test shows.
        EXPECT_FALSE(Control("nePosition")->IsEnabled());
        EXPECT_FALSE(Control("neFadeOut")->IsEnabled());
        EXPECT_TRUE(Control("neFadeIn")->IsEnabled());
        // Style labels own no node.
        EXPECT_EQ(szene->GetScreenLabels()->FindLabelNode(1), nullptr);
    });
    // A snap on a style label does nothing.
    ClickOn("btnTop");
    // The position stays at the zeros a style label starts with.
    Then([this] { ExpectVector(Labels().GetLabel(1)->GetPosition(), {0, 0, 0}); });
    // Typing edits the selected label at once; no OK is needed for the name to change.
    TypeInto("teStylename", "calm");
    Then([this] {
        EXPECT_EQ(std::dynamic_pointer_cast<LabelStyle>(Labels().GetLabel(1))->GetStyleName(), "calm");
    });
    ClickOn("btnNext");
    Then([this] {
        EXPECT_EQ(Info(), "1 / 2");
        EXPECT_TRUE(Control("teText")->IsVisible());
        EXPECT_TRUE(Control("nePosition")->IsEnabled());
        EXPECT_FALSE(Control("teStylename")->IsVisible());
    });
    TypeInto("teText", "Band - Hit");
    // Clearing "20" passes "2"; the empty text and "0" then keep that size.
    TypeInto("neFontsize", "0");
    Then([this] {
        const auto label = std::dynamic_pointer_cast<LabelText>(Labels().GetLabel(0));
        EXPECT_EQ(label->GetText(), "Band - Hit");
        EXPECT_EQ(TextOf("neFontsize"), "0");
        EXPECT_EQ(label->GetFontSize(), 2);
    });
    TypeInto("neFontsize", "35");
    // The position is read as three floats separated by semicolons, and the overlay node moves
    // with it.
    TypeInto("nePosition", "10.5;20;0");
    Then([this] {
        const auto label = std::dynamic_pointer_cast<LabelText>(Labels().GetLabel(0));
        EXPECT_EQ(label->GetFontSize(), 35);
        ExpectVector(label->GetPosition(), {10.5f, 20, 0});
        const auto node = szene->GetScreenLabels()->FindLabelNode(0);
        ASSERT_NE(node, nullptr);
        EXPECT_FLOAT_EQ(node->Position().X(), 10.5f);
    });
    // A click at a quarter of the red bar.
    Then([this] {
        // Clicking a quarter of the way along the red bar should lower red to about a quarter, so
        // the check only asks for a value below 0.3, with green left at 1.
        const auto bar =
            std::dynamic_pointer_cast<GameEngine2D::ColorEdit>(editor->GetFrame()->FindChild("coColor"))->GetRedBar();
        const auto p = bar->AbsolutePosition();
        Push(WidgetTest::Click(static_cast<int>(p.X() + bar->Size().X() / 4), static_cast<int>(p.Y() + 2)));
    });
    Then([] {});
    Then([this] {
        const auto label = std::dynamic_pointer_cast<LabelText>(Labels().GetLabel(0));
        EXPECT_LT(label->GetColor().x, 0.3f);
        EXPECT_FLOAT_EQ(label->GetColor().y, 1.0f);
    });
    // Delete the text label: the style label moves up and stays selected at 0.
    ClickOn("btnDelLabel");
    Then([this] {
        ASSERT_EQ(Labels().GetLabelCount(), 1);
        EXPECT_EQ(Labels().GetLabel(0)->GetLabelType(), Vistrel::Label_Type::Style);
        EXPECT_EQ(Info(), "1 / 1");
        EXPECT_TRUE(Control("teStylename")->IsVisible());
    });
    Play();
}

TEST_F(GuiLabelsGl, OkSavesTheSessionWithAnUnknownStyleAndNamesItInAGreyNotice) {
    ASSERT_NE(Data::Get().GetStyleManager(), nullptr);
    // This is a real style name, the first one the style manager holds; at(0) throws if there are
    // none.
    const std::string styleName = Data::Get().GetStyleManager()->GetStyles().at(0)->GetName();
    Open();
    ClickOn("btnNewText");
    ClickOn("btnNewStyle");
    // The style label, added last, is selected, so this sets its fade-in.
    TypeInto("neFadeIn", "12;2;0");
    // "qxCircle" is none of our styles: the recording will pass over it.
    ClickOn("btnOK");
    Then([this] {
        EXPECT_FALSE(editor->IsVisible());
        EXPECT_FALSE(editor->GetFrame()->IsVisible());
        EXPECT_TRUE(gui->IsWaveLoaded());
        // The preview is gone.
        EXPECT_EQ(szene->GetScreenLabels()->ChildCount(), 0);
        // On OK the fade-out is derived from the fade-in: 12 + 0.1 in x, with y and z zeroed.
        ExpectVector(Labels().GetLabel(1)->GetFadeOutData(), {12.1f, 0, 0});
        const auto line = gui->GetMessageLine();
        EXPECT_TRUE(line->IsVisible());
        EXPECT_EQ(line->Text(), "Label 1: Style 'qxCircle' not found");
        const auto colour = line->Color();
        // A notice is grey and slightly translucent: RGBA 200, 200, 200, 240.
        EXPECT_EQ(std::vector<int>({colour.r, colour.g, colour.b, colour.a}), std::vector<int>({200, 200, 200, 240}));

        // What the file holds, read back through a new session.
        ASSERT_TRUE(std::filesystem::exists(Vistrel::RecordSession::SettingsFile));
        // A fresh session reads back the settings file, so these checks cover what was written to
        // disk rather than the labels in memory.
        Vistrel::RecordSession reread;
        const auto labels = reread.GetDataLabels();
        ASSERT_EQ(labels->GetLabelCount(), 2);
        const auto text = std::dynamic_pointer_cast<LabelText>(labels->GetLabel(0));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), "music: Artist - Song");
        EXPECT_EQ(text->GetFontSize(), 20);
        ExpectVector(text->GetFadeInData(), {-3, 1, 0});
        ExpectVector(text->GetFadeOutData(), {1, 1, 0});
        ExpectVector(text->GetPosition(), Labels().GetLabel(0)->GetPosition());
        const auto style = std::dynamic_pointer_cast<LabelStyle>(labels->GetLabel(1));
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->GetStyleName(), "qxCircle");
        ExpectVector(style->GetFadeInData(), {12, 2, 0});
        ExpectVector(style->GetFadeOutData(), {12.1f, 0, 0});

        // The style label's group, byte for byte.
        const auto bytes = TestSupport::ReadBytes(Vistrel::RecordSession::SettingsFile);
        const std::string file(bytes.begin(), bytes.end());
        // Floats are written with seven decimals, and 12.1f prints as 12.1000004 because a float
        // cannot hold 12.1 exactly. Lines end in CRLF.
        const std::string group = "[Label_1]\r\nLabelType = 2\r\nPosition = 0.0000000;0.0000000;0.0000000\r\n"
                                  "FadeInData = 12.0000000;2.0000000;0.0000000\r\n"
                                  "FadeOutData = 12.1000004;0.0000000;0.0000000\r\nStylename = qxCircle\r\n";
        EXPECT_NE(file.find(group), std::string::npos) << file;
    });
    // Named after one of ours, the style label goes without a notice.
    Open();
    ClickOn("btnLast");
    TypeInto("teStylename", styleName);
    // A message set before OK that is still shown afterwards proves OK wrote no notice.
    Then([this] { gui->ShowMessage("vorher", false, false); });
    ClickOn("btnOK");
    Then([this, styleName] {
        EXPECT_FALSE(editor->IsVisible());
        EXPECT_EQ(gui->GetMessageLine()->Text(), "vorher");
        Vistrel::RecordSession reread;
        const auto style = std::dynamic_pointer_cast<LabelStyle>(reread.GetDataLabels()->GetLabel(1));
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->GetStyleName(), styleName);
    });
    Play();
}

// A session file may hold any size. Below one point there is no font, and the
// overlay leaves such a label out without failing, in the preview and in a
// recording; so OK saves it and only says so.
TEST_F(GuiLabelsRecordGl, TextLabelsBelowOnePointAreLeftOutOfPreviewAndRecordingAndOkSavesThem) {
    // A song is set so that OK has a wave to load and the recording has something to play.
    Data::Get().GetRecordSession()->SetWaveFile(dir.File("song.wav"));
    // Sizes 0 and -3 go straight into the list, bypassing the editor, which would not apply them.
    Labels().AddTextLabel("Vera.ttf", 0, "tiny", Vector3(1, 1, 1));
    Labels().AddTextLabel("Vera.ttf", -3, "tinier", Vector3(1, 1, 1));
    Labels().AddTextLabel("Vera.ttf", 12, "kept", Vector3(1, 1, 1));
    // Shown in the recording's tail, after the clock's start-up pause.
    for (const auto& label : Labels().GetLabels()) {
        label->SetFadeInData(Vector3(1.6f, 0.2f, 0.0f));
        label->SetFadeOutData(Vector3(1.9f, 0.2f, 0.0f));
    }
    Open();
    Then([this] {
        const auto overlay = szene->GetScreenLabels();
        // Labels 0 and 1, with sizes 0 and -3, get no overlay node, while label 2, at size 12,
        // does.
        EXPECT_EQ(overlay->FindLabelNode(0), nullptr);
        EXPECT_EQ(overlay->FindLabelNode(1), nullptr);
        EXPECT_NE(overlay->FindLabelNode(2), nullptr);
        // Logged, though the frame loop holds the same warning back for a
        // minute after its first time.
        EXPECT_GE(Count("size <= 0"), 1);
        // The editor shows label 0's stored size as it is.
        EXPECT_EQ(TextOf("neFontsize"), "0");
    });
    ClickOn("btnOK");
    Then([this] {
        EXPECT_FALSE(editor->IsVisible());
        EXPECT_TRUE(gui->IsWaveLoaded());
        // Each invalid label is named with its index and size, joined by "; ", in list order.
        EXPECT_EQ(gui->GetMessageLine()->Text(), "Label 0: invalid Fontsize 0; Label 1: invalid Fontsize -3");
        EXPECT_EQ(gui->GetMessageLine()->Color().r, 200);
        EXPECT_EQ(gui->GetMessageLine()->Color().g, 200);
        Vistrel::RecordSession reread;
        ASSERT_EQ(reread.GetDataLabels()->GetLabelCount(), 3);
        // Sizes below one are saved unchanged.
        EXPECT_EQ(std::dynamic_pointer_cast<LabelText>(reread.GetDataLabels()->GetLabel(1))->GetFontSize(), -3);

        // Recording starts in the same step as the checks after OK.
        szene->ToggleRecording();
        EXPECT_TRUE(szene->IsRecording());
    });
    // The test polls once per frame until recording finishes, bounded by Play's 120 seconds.
    WaitFor([this] { return !szene->IsRecording(); });
    Then([this] {
        const auto overlay = szene->GetScreenLabels();
        EXPECT_EQ(overlay->FindLabelNode(0), nullptr);
        EXPECT_EQ(overlay->FindLabelNode(1), nullptr);
        EXPECT_NE(overlay->FindLabelNode(2), nullptr);
        const auto texts = log.PrintedTexts();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [](const std::string& t) { return t.rfind("fadeIn: ", 0) == 0; }));
        EXPECT_EQ(gui->GetMessageLine()->Text(), "recording done");
        // Frames were written to the folder named in the settings.
        EXPECT_FALSE(std::filesystem::is_empty(dir.Path() / "frames"));
    });
    Play();
}

}  // namespace
