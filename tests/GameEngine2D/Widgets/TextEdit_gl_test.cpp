// Text fields fed as the program feeds them: SDL key and mouse events
// pushed, polled and dispatched by the engine's event manager to the frame
// and on to the focused field; drawn for real under Xvfb.

#include <SDL/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Clipboard.h"
#include "Common/Helper.h"
#include "GameEngine2D/Animation/AnimationManager.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Video/SurfaceManager.h"
#include "GameEngine2D/Video/TextFactory.h"
#include "GameEngine2D/Video/Texture.h"
#include "GameEngine2D/Widgets/TextEdit.h"
#include "TextEditRig.h"

using namespace GameEngine2D;
using Common::Point3D;
using Common::Rect;

namespace {

// Modifier masks handed raw to Key's mod argument.
constexpr uint32_t kLeftCtrl = KMOD_LCTRL;
constexpr uint32_t kRightCtrl = KMOD_RCTRL;

// One decimal per axis, so positions compare without tiny float differences.
std::string Pos(const Point3D& p) {
    return Common::Helper::FloatToString(p.X(), 1) + "," + Common::Helper::FloatToString(p.Y(), 1) + "," +
           Common::Helper::FloatToString(p.Z(), 1);
}

class TextEditGl : public WidgetRig::Rig {
protected:
    void TearDown() override {
        // Cleared so a reader holding one test's string does not outlive that test.
        Common::Clipboard::SetReader(nullptr);
        Rig::TearDown();
    }

    // A field at (10, 10) of the frame, drawn once so that it takes input.
    std::shared_ptr<TextEdit> AddField(const std::string& name, const std::string& text,
                                       Rect rect = Rect(Point3D(10, 10, 0), Point3D(200, 20, 0))) {
        Main().AddTextEdit(name, rect, text);
        auto field = std::dynamic_pointer_cast<TextEdit>(Main().GetControls().back());
        // Both notifications record their sender so tests can check which field fired.
        field->OnChanged().Add(this, "changed", [this](TextEdit* f) { changed.push_back(f); });
        field->OnEnter().Add(this, "enter", [this](TextEdit* f) { entered.push_back(f); });
        Draw();
        return field;
    }

    std::vector<TextEdit*> changed;
    std::vector<TextEdit*> entered;
};

// One key press: starting text and cursor, the key's symbol, unicode and modifiers, the clipboard
// text, then the expected text, cursor and counts of change and enter notifications.
struct KeyCase {
    const char* what;
    std::string text;
    int cursor;
    uint32_t sym;
    uint16_t unicode;
    uint32_t mod;
    std::string clip;
    std::string wantText;
    int wantCursor;
    int wantChanged;
    int wantEnter;
};

TEST_F(TextEditGl, KeysEditByCharacterAtTheCursor) {
    const std::string a64(64, 'a');
    const std::string b31(31, 'b');
    // Cursors count characters, not bytes. Backspace at 0 and delete at the end still send one
    // change. Typing stops at the 64 limit, yet a paste of up to 31 bytes goes past it while 32 is
    // refused.
    const KeyCase cases[] = {
        {"backspace", "abc", 2, SDLK_BACKSPACE, 8, 0, "", "ac", 1, 1, 0},
        {"backspace at 0", "abc", 0, SDLK_BACKSPACE, 8, 0, "", "abc", 0, 1, 0},
        {"delete", "abc", 1, SDLK_DELETE, 127, 0, "", "ac", 1, 1, 0},
        {"delete at the end", "abc", 3, SDLK_DELETE, 127, 0, "", "abc", 3, 1, 0},
        {"left", "abc", 2, SDLK_LEFT, 0, 0, "", "abc", 1, 0, 0},
        {"left at 0", "abc", 0, SDLK_LEFT, 0, 0, "", "abc", 0, 0, 0},
        {"right", "abc", 1, SDLK_RIGHT, 0, 0, "", "abc", 2, 0, 0},
        {"right at the end", "abc", 3, SDLK_RIGHT, 0, 0, "", "abc", 3, 0, 0},
        {"return", "abc", 1, SDLK_RETURN, 13, 0, "", "abc", 1, 0, 1},
        {"typed", "abc", 1, SDLK_x, 'x', 0, "", "axbc", 2, 1, 0},
        {"typed at the end", "ab", 2, SDLK_1, '1', 0, "", "ab1", 3, 1, 0},
        {"v without ctrl is typed", "ab", 1, SDLK_v, 'v', 0, "", "avb", 2, 1, 0},
        {"backspace takes a whole umlaut", "äöü", 2, SDLK_BACKSPACE, 8, 0, "", "äü", 1, 1, 0},
        {"delete takes a whole umlaut", "äöü", 0, SDLK_DELETE, 127, 0, "", "öü", 0, 1, 0},
        {"typed umlaut between characters", "aü", 1, SDLK_WORLD_68, 228, 0, "", "aäü", 2, 1, 0},
        {"ctrl+v pastes at the cursor", "ab", 1, SDLK_v, 22, kLeftCtrl, "12", "a12b", 3, 1, 0},
        {"right ctrl pastes too", "ab", 2, SDLK_v, 22, kRightCtrl, "xy", "abxy", 4, 1, 0},
        {"paste counts characters", "ab", 1, SDLK_v, 22, kLeftCtrl, "äö", "aäöb", 3, 1, 0},
        {"paste drops control characters", "ab", 1, SDLK_v, 22, kLeftCtrl, "x\ty\r\nz\x7f\xC2\x85", "axyzb", 4, 1, 0},
        {"paste of 31 bytes ignores maxLength", a64, 64, SDLK_v, 22, kLeftCtrl, b31, a64 + b31, 95, 1, 0},
        {"paste of 32 bytes is refused", "ab", 1, SDLK_v, 22, kLeftCtrl, b31 + "b", "ab", 1, 0, 0},
        {"typing stops at maxLength", a64, 64, SDLK_x, 'x', 0, "", a64, 64, 0, 0},
        {"ctrl with another letter types nothing", "ab", 1, SDLK_a, 1, kLeftCtrl, "", "ab", 1, 0, 0},
        {"a key without character types nothing", "ab", 1, SDLK_F1, 0, 0, "", "ab", 1, 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto field = AddField("f", c.text);
        field->SetFocused(true);
        // Split into characters, because the cursor counts umlauts as one even though they take
        // two bytes.
        const int count = static_cast<int>(TextFactory::SplitCharacters(c.text).size());
        // A new field's cursor starts at the end, so each Left press moves it one character back
        // to the case's start.
        for (int i = c.cursor; i < count; ++i) Key(SDLK_LEFT);
        ASSERT_EQ(field->GetCursor(), c.cursor);
        const std::string clip = c.clip;
        // The reader captures its own copy of the clipboard text.
        Common::Clipboard::SetReader([clip] { return clip; });
        changed.clear();
        entered.clear();

        Key(c.sym, c.unicode, c.mod);
        EXPECT_EQ(field->GetText(), c.wantText);
        EXPECT_EQ(field->GetCursor(), c.wantCursor);
        EXPECT_EQ(static_cast<int>(changed.size()), c.wantChanged);
        EXPECT_EQ(static_cast<int>(entered.size()), c.wantEnter);
        for (TextEdit* f : changed) EXPECT_EQ(f, field.get());
        for (TextEdit* f : entered) EXPECT_EQ(f, field.get());
        // Just left of the character at the cursor.
        EXPECT_EQ(Pos(field->GetCursorNode()->Position()),
                  Pos(Point3D(field->GetTextNode()->TextWidth(c.wantCursor) - 1.0f, 2, 0.6f)));
        // Removed so that the next case's field is again the only and last control.
        Main().RemoveControl(field);
    }
}

TEST_F(TextEditGl, ALongPasteIsRefusedWithAWarning) {
    auto field = AddField("f", "ab");
    field->SetFocused(true);
    // 40 bytes, beyond the 31 a paste may bring.
    Common::Clipboard::SetReader([] { return std::string(40, 'c'); });
    TestSupport::LogCapture log;
    Key(SDLK_v, 22, kLeftCtrl);
    EXPECT_EQ(field->GetText(), "ab");
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Clipboard text too long"));
}

TEST_F(TextEditGl, OnlyTheFocusedVisibleFieldEdits) {
    auto field = AddField("f", "ab");
    // The field is not focused yet, so the key is ignored.
    Type('x');
    EXPECT_EQ(field->GetText(), "ab");
    field->SetFocused(true);
    // Keys reach the frame's focused field wherever the mouse is.
    MoveTo(5, 5);
    Type('x');
    EXPECT_EQ(field->GetText(), "abx");
    // A hidden field ignores typing, backspace and Return even while focused; only the earlier 'x'
    // counted as a change.
    field->SetVisible(false);
    Type('y');
    Key(SDLK_BACKSPACE, 8);
    Key(SDLK_RETURN, 13);
    EXPECT_EQ(field->GetText(), "abx");
    EXPECT_EQ(changed.size(), 1u);
    EXPECT_TRUE(entered.empty());
}

TEST_F(TextEditGl, AClickFocusesAndPutsTheCursorWhereTheTextIsNow) {
    auto field = AddField("f", "abcd");
    auto text = field->GetTextNode();
    // TextWidth(n) is the width of the first n characters.
    const float w1 = text->TextWidth(1);
    const float w2 = text->TextWidth(2);
    // On the second character: the cursor goes after it.
    Click(100 + 10 + static_cast<int>((w1 + w2) / 2), 50 + 20);
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(field->GetCursor(), 2);
    EXPECT_EQ(Pos(field->GetCursorNode()->Position()), Pos(Point3D(w2 - 1.0f, 2, 0.6f)));
    Type('x');
    EXPECT_EQ(field->GetText(), "abxcd");

    // Moved with its frame: the click is measured from where the text is drawn now.
    frame->SetPosition(Point3D(160, 120, 0));
    // UpdateArea and a frame drawn so the hit areas follow the new position.
    frame->UpdateArea();
    Draw();
    // Middle of the first character, so the cursor lands at 1.
    Click(160 + 10 + static_cast<int>(w1 / 2), 120 + 20);
    EXPECT_EQ(field->GetCursor(), 1);
    Type('y');
    EXPECT_EQ(field->GetText(), "aybxcd");

    // A click elsewhere in the frame takes the focus away.
    Click(160 + 300, 120 + 150);
    EXPECT_FALSE(field->IsFocused());
    Type('z');
    EXPECT_EQ(field->GetText(), "aybxcd");
}

TEST_F(TextEditGl, TheCursorBlinksOnTheClockWhileFocused) {
    auto field = AddField("f", "ab");
    auto cursor = field->GetCursorNode();
    AnimationManager& clock = *scene->AnimationManager();
    // Unfocused: the cursor stays hidden and no tick handler is registered.
    EXPECT_FALSE(cursor->IsVisible());
    for (int i = 0; i < 5; ++i) Draw();
    EXPECT_FALSE(cursor->IsVisible());
    EXPECT_EQ(clock.TickHandlerCount(), 0);

    field->SetFocused(true);
    std::vector<int> alphas;
    for (int i = 0; i < 30; ++i) {
        Draw();
        alphas.push_back(cursor->Alpha());
    }
    // In over 15 frames of 16 ms, out over 14, in again.
    EXPECT_EQ(std::vector<int>(alphas.begin(), alphas.begin() + 3), (std::vector<int>{3, 10, 21}));
    EXPECT_EQ(alphas[13], 253);
    EXPECT_EQ(alphas[14], 255);
    EXPECT_EQ(alphas[15], 251);
    EXPECT_EQ(alphas[27], 19);
    EXPECT_EQ(alphas[28], 0);
    EXPECT_EQ(alphas[29], 3);
    // Exactly one tick handler drives the blink while focused.
    EXPECT_EQ(clock.TickHandlerCount(), 1);

    // Without the focus it fades out and stays hidden.
    field->SetFocused(false);
    // Forty frames are more than the 14 it takes to fade out.
    for (int i = 0; i < 40; ++i) Draw();
    EXPECT_FALSE(cursor->IsVisible());
    EXPECT_EQ(clock.TickHandlerCount(), 0);

    // Disposed while blinking: the clock lets it go.
    field->SetFocused(true);
    Draw();
    EXPECT_EQ(clock.TickHandlerCount(), 1);
    // Captured so the removal's log line can be checked.
    TestSupport::LogCapture log;
    Main().RemoveControl(field);
    EXPECT_EQ(clock.TickHandlerCount(), 0);
    EXPECT_TRUE(TestSupport::LogCapture::RingEndsWith("Dispose te end"));
    // Further frames must run cleanly with the handler gone.
    for (int i = 0; i < 30; ++i) Draw();
}

TEST_F(TextEditGl, AFieldDisposedDuringADispatchIgnoresTheRestOfIt) {
    auto first = AddField("first", "a");
    auto second = AddField("second", "b", Rect(Point3D(10, 40, 0), Point3D(200, 20, 0)));
    first->SetFocused(true);
    // Both fields are focused, so one Return is dispatched to each in turn.
    second->SetFocused(true);
    // The first field's enter handler removes the second before the dispatch reaches it.
    first->OnEnter().Add(this, "drop", [&](TextEdit*) { Main().RemoveControl(second); });
    Key(SDLK_RETURN, 13);
    // Only the first field's enter is recorded; the second, disposed mid-dispatch, did not react.
    EXPECT_EQ(entered, (std::vector<TextEdit*>{first.get()}));
    EXPECT_TRUE(second->IsDisposed());

    // A field that removes itself on a change stops there.
    first->OnChanged().Add(this, "self", [&](TextEdit* f) {
        // The field removes itself once its text becomes "ax".
        if (f->GetText() == "ax") Main().RemoveControl(first);
    });
    Type('x');
    EXPECT_TRUE(first->IsDisposed());
    // The disposed field ignores later keys.
    Type('y');
    EXPECT_EQ(first->GetText(), "ax");
}

TEST_F(TextEditGl, TextFromCodeKeepsTheCursorInsideAndRightAlignedTextEndsAtTheEdge) {
    auto field = AddField("f", "abcd");
    // A new field has its cursor at the end, takes text input and allows 64 characters.
    EXPECT_EQ(field->GetCursor(), 4);
    EXPECT_TRUE(field->IsTextInput());
    EXPECT_EQ(field->GetMaxLength(), 64);
    // SetText notifies and clamps the cursor to the new length of 2.
    field->SetText("ab");
    EXPECT_EQ(field->GetCursor(), 2);
    EXPECT_EQ(changed.size(), 1u);
    // With notification off nothing is sent; the cursor 2 still lies inside "xyz", so it stays.
    field->SetTextNotify("xyz", false);
    EXPECT_EQ(field->GetText(), "xyz");
    EXPECT_EQ(field->GetCursor(), 2);
    EXPECT_EQ(changed.size(), 1u);

    field->SetMaxLength(4);
    field->SetFocused(true);
    Type('1');
    Type('2');
    // With a limit of 4, '1' goes in at cursor 2 and '2' is refused.
    EXPECT_EQ(field->GetText(), "xy1z");

    // Right alignment moves the text node so the text ends at the field's right edge.
    field->SetLeftAligned(false);
    EXPECT_EQ(Pos(field->GetTextNode()->Position()), "197.0,0.0,0.1");
    // Raised again so the typing below is allowed.
    field->SetMaxLength(64);
    // The cursor is drawn at the right end, and a click puts it there.
    Click(100 + 10 + 5, 50 + 20);
    EXPECT_EQ(Pos(field->GetCursorNode()->Position()), "197.0,2.0,0.5");
    Type('q');
    EXPECT_EQ(field->GetText(), "xy1zq");
    field->SetLeftAligned(true);
    EXPECT_EQ(Pos(field->GetTextNode()->Position()), "0.0,0.0,0.1");
}

TEST_F(TextEditGl, UnchangedTextMakesNoNewTextureAndKnownCharactersComeFromTheCache) {
    auto field = AddField("f", "aa");
    auto text = field->GetTextNode();
    // Setting the same text keeps the same texture list, and later frames do not rebuild it.
    const auto before = text->Textures();
    field->SetText("aa");
    EXPECT_EQ(text->Textures(), before);
    for (int i = 0; i < 3; ++i) Draw();
    EXPECT_EQ(text->Textures(), before);

    SurfaceManager& cache = *engine->Video()->GetSurfaceManager();
    // The cache key of the character 'a' in this font; its count is the number of users.
    const std::string key = "[genericFont|vera14|a";
    const int users = cache.GetCount(key);
    // GL texture of the first 'a'.
    const uint32_t glId = before[0]->GetSurfaces()->GetSurfaces()[0]->GetGlTextureId();
    field->SetFocused(true);
    Type('a');
    // One texture per character: three for "aaa".
    ASSERT_EQ(text->Textures().size(), 3u);
    // The new 'a' adds a user to the cached entry instead of rendering it again.
    EXPECT_EQ(cache.GetCount(key), users + 1);
    for (const auto& texture : text->Textures()) {
        // All three share the one GL texture.
        EXPECT_EQ(texture->GetSurfaces()->GetSurfaces()[0]->GetGlTextureId(), glId);
    }
}

// Lit pixels of the field's row in [x0, x1) of the window.
int Lit(int x0, int x1) {
    int lit = 0;
    // Rows 60 to 79: frame y 50 plus field y 10, over the field's height of 20.
    for (int y = 60; y < 80; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The clear colour is black, so only drawn text and cursor exceed 128 in red.
            if (GlTest::PixelAt(x, y, WidgetRig::kHeight)[0] > 128) ++lit;
        }
    }
    return lit;
}

TEST_F(TextEditGl, TheFieldIsDrawnWithItsTextAndCursor) {
    engine->Video()->SetClearColor(Common::Color(0, 0, 0, 255));
    auto field = AddField("f", "WWW");
    // Window x where the three characters end.
    const int end = 100 + 10 + static_cast<int>(field->GetTextNode()->TextWidth(3));
    field->SetFocused(true);
    // Fifteen frames bring the cursor's alpha to 255.
    for (int i = 0; i < 15; ++i) Draw();
    ASSERT_EQ(field->GetCursorNode()->Alpha(), 255);
    // Text pixels are lit, the cursor fills the next 6 pixels and nothing is drawn beyond them.
    EXPECT_GT(Lit(110, end), 30);
    EXPECT_GT(Lit(end, end + 6), 5);
    EXPECT_EQ(Lit(end + 6, 400), 0);

    field->SetFocused(false);
    for (int i = 0; i < 20; ++i) Draw();
    // Once faded out, nothing right of the text is lit.
    EXPECT_EQ(Lit(end, 400), 0);
}

}  // namespace
