/*
 * Builds buttons from a picture file, a text or both, or by wrapping an existing node, and
 * forwards clicks to two events. The public text and picture constructor first builds and lays out
 * the child nodes in MakeParts. It then delegates to a private constructor, so the Control base
 * receives the finished size. Dispose drops every click handler before the base disposes. OnEvent
 * lets the base handle each event before it decides whether to fire.
 */
#include "GameEngine2D/Widgets/Button.h"

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/PictureNode.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Widgets/Frame.h"

namespace GameEngine2D {

using Common::MyLog;
using Common::Point3D;

// The nodes and size made before the Control base exists; either node may be null.
struct Button::Parts {
    std::shared_ptr<TextNode> text;
    std::shared_ptr<Node> picture;
    Point3D size{0.0f, 0.0f, 0.0f};
};

Button::Parts Button::MakeParts(Frame* frame, const std::string& name, const std::string& picturePath,
                        const std::string& text) {
    if (picturePath.empty() && text.empty()) {
        throw Common::Error("Button " + name + " kann nicht erstellt werden, es ist weder Text noch Bild angegeben.");
    }
    if (frame == nullptr) throw Common::IllegalArgument("frame is null");
    NodeFactory& factory = *frame->GetScene()->NodeFactory();
    Button::Parts parts;
    if (!picturePath.empty()) parts.picture = factory.CreatePictureNodeFromFile(picturePath, Point3D(0.0f, 0.0f, 0.1f));
    if (!text.empty()) {
        parts.text = factory.CreateTextNode("btn_" + text + "_" + frame->Name(), Point3D(0.0f, 0.0f, 0.1f),
                                            frame->GetFont(), text);
    }
    if (parts.picture && parts.text) {
        const Point3D picture = parts.picture->Size();
        const Point3D textSize = parts.text->Size();
        // Example: with a 32 by 32 picture and a text 20 high, the text moves by (38, 6, 0) from
        // its own position.
        parts.text->SetPosition(
            parts.text->Position().Add(Point3D(picture.X() + 6.0f, (picture.Y() - textSize.Y()) / 2.0f, 0.0f)));
    }
    // When there is a text, the picture's extent is not part of the size.
    parts.size = parts.text ? parts.text->Size() : parts.picture->Size();
    return parts;
}

namespace {

// Every argument taken from the node checks it: arguments are evaluated in no fixed order.
const Node& Checked(const std::shared_ptr<Node>& node) {
    if (!node) throw Common::IllegalArgument("node is null");
    return *node;
}

}  // namespace

Button::Button(Frame* frame, const Point3D& pos, std::function<void()> onClick, const std::string& name,
               const std::string& picturePath, const std::string& text, const std::string& infoText)
    : Button(frame, pos, std::move(onClick), name, MakeParts(frame, name, picturePath, text), infoText) {}

Button::Button(Frame* frame, const Point3D& pos, std::function<void()> onClick, const std::string& name,
               const Parts& parts, const std::string& infoText)
    : Control(frame, WidgetType::Button, true, -1, name, pos, parts.size),
      textNode_(parts.text),
      pictureNode_(parts.picture) {
    if (textNode_) AddChild(textNode_, true);
    if (pictureNode_) AddChild(pictureNode_, true);
    // An empty function adds no handler; the events still fire for handlers added later through
    // OnClick.
    if (onClick) click_.AddHandler(this, "onClick", std::move(onClick));
    if (!infoText.empty()) SetInfoText(infoText);
}

Button::Button(Frame* frame, const std::shared_ptr<Node>& node, std::function<void()> onClick)
    : Control(frame, WidgetType::Button, true, -1, Checked(node).Name(), Checked(node).Position(),
              Checked(node).Size()),
      pictureNode_(node) {
    node->SetPosition(Point3D(0.0f, 0.0f, 0.0f));
    AddChild(node, true);
    if (onClick) click_.AddHandler(this, "onClick", std::move(onClick));
}

void Button::Dispose(GameEngine& engine) {
    MyLog::Info("Dispose btn");
    // Both events lose their handlers before the base disposes, so no callback reaches the button
    // through them afterwards.
    click_.RemoveAllHandlers();
    clickButton_.RemoveAllHandlers();
    Control::Dispose(engine);
    MyLog::Info("Dispose btn end");
}

void Button::OnEvent(bool inArea, EventType kind, const KeyStateArray* keys, const Common::Point2D& mouse) {
    Control::OnEvent(inArea, kind, keys, mouse);
    // click_ fires before clickButton_, and clickButton_ passes this button to its handlers.
    if (IsEnabled() && IsVisible() && inArea && kind == EventType::MouseClick) {
        click_.Fire();
        clickButton_.Fire(this);
    }
}

}  // namespace GameEngine2D
