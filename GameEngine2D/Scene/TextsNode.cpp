/*
 * Builds a multi-line text as child TextNodes. ChangeText disposes the old children, splits the
 * text at newlines and creates one line node per piece through the factory. It stacks the lines
 * downwards by each line's height and sizes this node to the widest line and the summed height.
 * SetColor stores the colour for later lines and passes it to the current ones.
 */
#include "GameEngine2D/Scene/TextsNode.h"

#include <algorithm>
#include <utility>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Scene/NodeFactory.h"
#include "GameEngine2D/Scene/TextNode.h"

namespace GameEngine2D {

using Common::MyLog;
using Common::Point3D;

TextsNode::TextsNode(const std::string& name, const Point3D& position, std::shared_ptr<Font> font,
                     const std::string& text, NodeFactory* factory)
    : EmptyNode(name, position, Point3D(0.0f, 0.0f, 0.0f)), font_(std::move(font)), factory_(factory) {
    if (!factory_) throw Common::IllegalArgument("factory is null");
    ChangeText(text);
}

void TextsNode::ChangeText(const std::string& text) {
    MyLog::Info("TextsNode, ChangeText: " + text);
    // The log line above is written even when the text is unchanged and nothing is rebuilt.
    if (text == text_) return;
    DisposeChildren(*factory_->GameEngine());
    lines_.clear();

    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        size_t cut = end;
        if (cut > start && text[cut - 1] == '\r') --cut;
        lines.push_back(text.substr(start, cut - start));
        start = end + 1;
    }
    // The piece after the last newline is always added, so "a\n" gives two lines (the second one
    // empty) and "" gives one empty line.
    lines.push_back(text.substr(start));

    Point3D pos(0.0f, 0.0f, 0.0f);
    float widest = 0.0f;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto line = factory_->CreateTextNode(Name() + "_" + Common::Helper::IntToString(static_cast<int64_t>(i), 0),
                                             Point3D(0.0f, 0.0f, 0.0f), font_, "");
        line->SetColor(color_);
        lines_.push_back(line);
        AddChild(line, true);
        // Each line is created empty and then given its text. For an empty piece, SetText returns
        // at once and the line keeps the height measured at construction.
        line->SetText(lines[i]);
        line->SetPosition(pos);
        const float h = line->Size().Y();
        MyLog::Info("Line: " + lines[i] + ", hight: " + Common::Helper::FloatToString(h, 0));
        pos = pos.Add(Point3D(0.0f, h, 0.0f));
        widest = std::max(widest, line->Size().X());
    }
    text_ = text;
    SetSize(Point3D(widest, pos.Y(), 0.0f));
    MyLog::Info("TextsNode, ChangedText: " + text_);
}

void TextsNode::SetColor(Common::Color color) {
    color_ = color;
    for (const auto& line : lines_) line->SetColor(color);
}

}  // namespace GameEngine2D
