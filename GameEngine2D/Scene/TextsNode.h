#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/Color.h"
#include "GameEngine2D/Scene/EmptyNode.h"

namespace GameEngine2D {

class Font;
class NodeFactory;
class TextNode;

// A text of several lines as a column of text nodes, one per line.
class TextsNode : public EmptyNode {
public:
    // Throws Common::IllegalArgument "factory is null".
    TextsNode(const std::string& name, const Common::Point3D& position, std::shared_ptr<Font> font,
              const std::string& text, NodeFactory* factory);

    // Rebuilds every line node; lines end at "\n", a "\r" before it is dropped.
    virtual void ChangeText(const std::string& text);
    virtual void SetColor(Common::Color color);

    const std::vector<std::shared_ptr<TextNode>>& Lines() const { return lines_; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    std::shared_ptr<Font> font_;
    std::vector<std::shared_ptr<TextNode>> lines_;
    NodeFactory* factory_;
    Common::Color color_{255, 255, 255, 255};
};

}  // namespace GameEngine2D
