#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Common/Event.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Widgets/Control.h"

namespace GameEngine2D {

class TextNode;

// Shows a text, a picture or both and fires its click events on a click
// while it is enabled and visible.
class Button : public Control {
public:
    // Empty texts count as not given. With both a picture and a text, the
    // text sits 6 pixels right of the picture, centred on it, and the hit
    // area is the text's size at pos. Throws Common::Error "Button <name>
    // kann nicht erstellt werden, es ist weder Text noch Bild angegeben."
    // without either.
    Button(Frame* frame, const Common::Point3D& pos, std::function<void()> onClick, const std::string& name,
           const std::string& picturePath, const std::string& text, const std::string& infoText);
    // Wraps an existing node: the button takes its place and size, and the
    // node moves to the button's origin.
    Button(Frame* frame, const std::shared_ptr<Node>& node, std::function<void()> onClick);

    void Dispose(GameEngine& engine) override;
    void OnEvent(bool inArea, EventType kind, const KeyStateArray* keys, const Common::Point2D& mouse) override;

    virtual std::shared_ptr<TextNode> GetTextNode() const { return textNode_; }
    virtual std::shared_ptr<Node> GetPictureNode() const { return pictureNode_; }
    // Only the field: the node is neither attached nor detached.
    virtual void SetPictureNode(const std::shared_ptr<Node>& node) { pictureNode_ = node; }
    virtual Common::EventAddHandler<>& OnClick() { return click_.GetAddHandler(); }
    virtual Common::EventAddHandler<Button*>& OnClickButton() { return clickButton_.GetAddHandler(); }

private:
    struct Parts;
    static Parts MakeParts(Frame* frame, const std::string& name, const std::string& picturePath,
                           const std::string& text);
    Button(Frame* frame, const Common::Point3D& pos, std::function<void()> onClick, const std::string& name,
           const Parts& parts, const std::string& infoText);

    Common::Event<> click_;
    Common::Event<Button*> clickButton_;
    std::shared_ptr<TextNode> textNode_;
    std::shared_ptr<Node> pictureNode_;
};

}  // namespace GameEngine2D
