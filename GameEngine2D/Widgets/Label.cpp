/*
 * Builds a label by creating a text node for the text with the frame's font and attaching it as a
 * child, with the label sized to that node.
 */
#include "GameEngine2D/Widgets/Label.h"

#include "Common/Error.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Scene/TextNode.h"
#include "GameEngine2D/Widgets/Frame.h"

namespace GameEngine2D {

namespace {

std::shared_ptr<TextNode> MakeText(Frame* frame, const std::string& text, bool leftAligned) {
    // Checked here because the delegating constructor's arguments use the frame before any
    // constructor body runs.
    if (frame == nullptr) throw Common::IllegalArgument("frame is null");
    auto node = frame->GetScene()->NodeFactory()->CreateTextNode(text, Common::Point3D(0.0f, 0.0f, 0.0f),
                                                                  frame->GetFont(), text);
    node->SetLeftAligned(leftAligned);
    return node;
}

}  // namespace

Label::Label(Frame* frame, const std::string& text, const Common::Point3D& pos, const std::string& name,
             bool leftAligned)
    : Label(frame, MakeText(frame, text, leftAligned), pos, name) {}

// The size is taken from the text node at construction; the node sits at the label's origin.
Label::Label(Frame* frame, std::shared_ptr<TextNode> textNode, const Common::Point3D& pos, const std::string& name)
    : Control(frame, WidgetType::Label, false, -1, name, pos, textNode->Size()), textNode_(std::move(textNode)) {
    AddChild(textNode_, true);
}

}  // namespace GameEngine2D
