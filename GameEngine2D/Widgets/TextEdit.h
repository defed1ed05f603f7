#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Event.h"
#include "Common/Point2D.h"
#include "Common/Rect.h"
#include "GameEngine2D/Widgets/Control.h"

namespace GameEngine2D {

class NodeFadeTransparent;
class TextNode;

// A one-line text field: the text in a text node and a blinking "l" as the
// cursor. While focused it edits its UTF-8 text by characters (code points)
// from the key presses it receives.
class TextEdit : public Control {
public:
    // The text node is named name; the cursor node name + "_cursor".
    TextEdit(Frame* frame, const std::string& name, const Common::Rect& rect, const std::string& text);
    ~TextEdit() override;

    // Stops the blink and drops every handler.
    void Dispose(GameEngine& engine) override;
    // Edits on key presses while focused; a click places the cursor.
    void OnEvent(bool inArea, EventType kind, const KeyStateArray* keys, const Common::Point2D& mouse) override;

    virtual bool IsTextInput() const { return true; }
    // Fired after every edit and by SetText.
    virtual Common::EventAddHandler<TextEdit*>& OnChanged() { return changed_.GetAddHandler(); }
    // Fired on Return; the text is unchanged.
    virtual Common::EventAddHandler<TextEdit*>& OnEnter() { return enter_.GetAddHandler(); }
    virtual int32_t GetMaxLength() const { return maxLength_; }
    // Typing stops when the text's length in bytes reaches it.
    virtual void SetMaxLength(int32_t value) { maxLength_ = value; }
    // Whether a typed character may be inserted.
    virtual bool IsCharAllowed(const std::string& typed) const;
    virtual std::string GetText() const;
    // Keeps the cursor within the new text; fires changed.
    virtual void SetText(const std::string& text);
    virtual void SetTextNotify(const std::string& text, bool notify);
    // A right-aligned text ends 3 pixels before the field's right edge.
    virtual void SetLeftAligned(bool value);

    // The cursor as a character index.
    int32_t GetCursor() const { return cursor_; }
    const std::shared_ptr<TextNode>& GetTextNode() const { return textNode_; }
    const std::shared_ptr<TextNode>& GetCursorNode() const { return cursorNode_; }

private:
    void HandleKey();
    void PlaceCursor();
    void SetNodeText(const std::vector<std::string>& characters);
    void OnFocus();
    void OnBlink(std::shared_ptr<Node> node);

    std::shared_ptr<TextNode> textNode_;
    std::shared_ptr<TextNode> cursorNode_;
    std::shared_ptr<NodeFadeTransparent> blink_;
    int32_t maxLength_ = 64;
    Common::Event<TextEdit*> enter_;
    Common::Event<TextEdit*> changed_;
    int32_t cursor_ = 0;
};

}  // namespace GameEngine2D
