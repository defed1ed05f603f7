#pragma once

#include <memory>
#include <string>

#include "Common/Point3D.h"
#include "GameEngine2D/Widgets/Control.h"

namespace GameEngine2D {

class TextNode;

// One line of text, as large as its text node; takes no input.
class Label : public Control {
public:
    // The text node is named after the text.
    Label(Frame* frame, const std::string& text, const Common::Point3D& pos, const std::string& name,
          bool leftAligned);

    virtual std::shared_ptr<TextNode> GetTextNode() const { return textNode_; }

private:
    Label(Frame* frame, std::shared_ptr<TextNode> textNode, const Common::Point3D& pos, const std::string& name);

    std::shared_ptr<TextNode> textNode_;
};

}  // namespace GameEngine2D
