/*
 * Implements a one-line text field whose text lives in a text node and whose cursor is a character
 * index. Each key press reaching HandleKey splits the UTF-8 text into characters with
 * TextFactory::SplitCharacters, edits that vector, writes it back joined and fires changed.
 * PlaceCursor then moves the "l" cursor node. Focus changes start the blink, and each finished
 * fade calls OnBlink, which picks the next fade, so the cursor alternates only while the field is
 * focused.
 */
#include "GameEngine2D/Widgets/TextEdit.h"

#include <algorithm>

#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Helper/NodeFadeTransparent.h"
#include "GameEngine2D/Input/EventManager.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Video/TextFactory.h"
#include "GameEngine2D/Widgets/Frame.h"

namespace GameEngine2D {

using Common::MyLog;
using Common::Point3D;

namespace {

// A paste is refused from this many bytes on.
constexpr size_t kClipboardLimit = 32;

// C0 and C1 controls and DEL: pasted line ends and tabs must not end up in
// a one-line field.
bool IsControlCharacter(const std::string& character) {
    // Single bytes below 0x20 and 0x7F are dropped, as are the two-byte UTF-8 forms of U+0080 to
    // U+009F, which start with 0xC2. "\xC2\xA0", a no-break space, is kept.
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return lead < 0x20 || lead == 0x7F;
    return character.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

std::string Join(const std::vector<std::string>& characters) {
    std::string text;
    for (const auto& c : characters) text += c;
    return text;
}

int32_t CountOf(const std::vector<std::string>& characters) { return static_cast<int32_t>(characters.size()); }

}  // namespace

TextEdit::TextEdit(Frame* frame, const std::string& name, const Common::Rect& rect, const std::string& text)
    : Control(frame, WidgetType::TextEdit, true, -1, name, rect.Position(), rect.Size()) {
    Scene* scene = frame->GetScene();
    NodeFactory& factory = *scene->NodeFactory();
    textNode_ = factory.CreateTextNode(name, Point3D(0.0f, 0.0f, 0.1f), frame->GetFont(), text);
    cursorNode_ = factory.CreateTextNode(name + "_cursor", Point3D(0.0f, 0.0f, 0.1f), frame->GetFont(), "l");
    cursorNode_->SetVisible(false);
    blink_ = std::make_shared<NodeFadeTransparent>(scene, cursorNode_, 0, 22.0f, 22.0f, false);
    blink_->OnFadeFinished().Add(this, &TextEdit::OnBlink);
    AddChild(textNode_, true);
    AddChild(cursorNode_, true);
    OnFocusChanged().Add(this, &TextEdit::OnFocus);
    // The cursor starts after the last character, counted in code points, not bytes.
    cursor_ = CountOf(TextFactory::SplitCharacters(text));
}

TextEdit::~TextEdit() {
    // The running blink outlives the field on the scene's clock.
    blink_->OnFadeFinished().Remove(this, &TextEdit::OnBlink);
}

void TextEdit::Dispose(GameEngine& engine) {
    MyLog::Info("Dispose te");
    // Removed here as in the destructor, so a blink still running after disposal no longer calls
    // back into the field.
    blink_->OnFadeFinished().Remove(this, &TextEdit::OnBlink);
    blink_->Stop();
    enter_.RemoveAllHandlers();
    changed_.RemoveAllHandlers();
    Control::Dispose(engine);
    MyLog::Info("Dispose te end");
}

bool TextEdit::IsCharAllowed(const std::string&) const { return true; }

std::string TextEdit::GetText() const { return textNode_->Text(); }

void TextEdit::SetText(const std::string& text) { SetTextNotify(text, true); }

void TextEdit::SetTextNotify(const std::string& text, bool notify) {
    textNode_->SetText(text);
    // This only ever moves the cursor back: at 5 with a new text "abc" it becomes 3.
    cursor_ = std::min(cursor_, CountOf(TextFactory::SplitCharacters(text)));
    PlaceCursor();
    if (notify) changed_.Fire(this);
}

void TextEdit::SetLeftAligned(bool value) {
    textNode_->SetLeftAligned(value);
    textNode_->SetPosition(value ? Point3D(0.0f, 0.0f, 0.1f) : Point3D(Size().X() - 3.0f, 0.0f, 0.1f));
}

void TextEdit::OnEvent(bool inArea, EventType kind, const KeyStateArray* keys, const Common::Point2D& mouse) {
    if (IsDisposed()) return;
    Control::OnEvent(inArea, kind, keys, mouse);
    // Handlers of the base's events may have disposed the field.
    if (IsDisposed() || !IsVisible()) return;
    if (IsFocused() && kind == EventType::KeyPress) {
        MyLog::Info("OnEvent EventType.KeyPress " + Name());
        HandleKey();
        if (IsDisposed()) return;
    }
    if (inArea && kind == EventType::MouseClick) {
        if (textNode_->IsLeftAligned()) {
            // The index of the character under the click, measured from the text node's own left
            // edge on screen.
            cursor_ = textNode_->TextureIndexAt(mouse.x - textNode_->AbsolutePosition().X());
        } else {
            // The cursor of a right-aligned text is drawn at its end: typing goes there.
            cursor_ = CountOf(TextFactory::SplitCharacters(GetText()));
        }
        PlaceCursor();
    }
}

void TextEdit::HandleKey() {
    // The key of the event being dispatched, not the held keys: a key
    // pressed and released within one frame still counts.
    EventManager* events = GetFrame()->GetScene()->EventManager();
    const Keys key = events ? events->EventKey() : Keys::Unknown;
    const uint16_t modifiers = events ? events->EventModifiers() : 0;
    std::vector<std::string> characters = TextFactory::SplitCharacters(GetText());
    // Clamped first so the iterator at lies within begin and end for the erase and insert below.
    cursor_ = std::clamp(cursor_, 0, CountOf(characters));
    const auto at = characters.begin() + cursor_;

    // Backspace and Delete fire changed even when nothing was removed.
    if (key == Keys::Backspace) {
        if (cursor_ > 0) {
            characters.erase(at - 1);
            --cursor_;
            SetNodeText(characters);
        } else {
            cursor_ = 0;
        }
        changed_.Fire(this);
    } else if (key == Keys::Delete) {
        if (cursor_ < CountOf(characters)) {
            characters.erase(at);
            SetNodeText(characters);
        }
        changed_.Fire(this);
    } else if (key == Keys::V && HasModifier(modifiers, KeyMod::Ctrl)) {
        const std::string clip = Common::Helper::GetClipboardText();
        // Pastes of 31 bytes or fewer go in. Control characters are dropped after splitting, so
        // pasted line breaks vanish and the cursor advances only by what remains.
        if (clip.size() < kClipboardLimit) {
            std::vector<std::string> pasted = TextFactory::SplitCharacters(clip);
            std::erase_if(pasted, IsControlCharacter);
            characters.insert(at, pasted.begin(), pasted.end());
            cursor_ += CountOf(pasted);
            SetNodeText(characters);
            changed_.Fire(this);
        } else {
            MyLog::Warning("Clipboard text too long");
        }
    } else if (key == Keys::Return) {
        enter_.Fire(this);
    } else if (key == Keys::Left) {
        // Left and Right may leave the range here; PlaceCursor below clamps, so Left at 0 stays at
        // 0.
        --cursor_;
    } else if (key == Keys::Right) {
        ++cursor_;
    } else {
        const std::string typed = events ? events->TypedText() : std::string();
        // The limit is checked against the byte length before inserting, and IsCharAllowed lets
        // subclasses refuse a character.
        if (!typed.empty() && static_cast<int64_t>(maxLength_) > static_cast<int64_t>(GetText().size()) &&
            IsCharAllowed(typed)) {
            characters.insert(at, typed);
            ++cursor_;
            SetNodeText(characters);
            changed_.Fire(this);
        }
    }
    // A changed or enter handler may have disposed the field.
    if (IsDisposed()) return;
    PlaceCursor();
}

void TextEdit::SetNodeText(const std::vector<std::string>& characters) { textNode_->SetText(Join(characters)); }

void TextEdit::PlaceCursor() {
    cursor_ = std::clamp(cursor_, 0, CountOf(TextFactory::SplitCharacters(GetText())));
    // Left-aligned, the cursor sits 1 pixel before the width of the first cursor_ characters, 2
    // down and 0.5 in front of the text. Right-aligned, it always stands at the text's end.
    if (textNode_->IsLeftAligned()) {
        cursorNode_->SetPosition(
            textNode_->Position().Add(Point3D(textNode_->TextWidth(cursor_) - 1.0f, 2.0f, 0.5f)));
    } else {
        cursorNode_->SetPosition(Point3D(Size().X() - 3.0f, 2.0f, 0.5f));
    }
}

void TextEdit::OnFocus() {
    if (IsDisposed()) return;
    if (IsFocused()) {
        // Starts a fade toward the opposite of the cursor's current visibility; OnBlink keeps
        // alternating from there.
        blink_->SetTargetAlpha(cursorNode_->IsVisible() ? 0 : 255);
        PlaceCursor();
    } else if (cursorNode_->IsVisible()) {
        // On losing focus a visible cursor fades out; a hidden one is left as it is.
        blink_->SetTargetAlpha(0);
    }
}

void TextEdit::OnBlink(std::shared_ptr<Node> node) {
    if (IsFocused()) {
        // Each finished fade starts the next one toward the other state while focused. Once focus
        // is lost, the cursor ends hidden and no further fade starts.
        blink_->SetTargetAlpha(node->IsVisible() ? 0 : 255);
    } else if (node->IsVisible()) {
        blink_->SetTargetAlpha(0);
    }
}

}  // namespace GameEngine2D
