#include "visualiser/GuiStyleColor.h"

#include "Common/Rect.h"
#include "GameEngine2D/Video/Font.h"
#include "GameEngine2D/Widgets/Frame.h"

namespace Vistrel {

using Common::Point3D;

GuiStyleColor::GuiStyleColor(const std::string&, const Point3D& position, GameEngine2D::Scene* scene,
                             std::shared_ptr<GameEngine2D::Font> font, float lineHeight,
                             GameEngine2D::WidgetNodeFactory createNode, std::shared_ptr<GameEngine2D::Font> infoFont)
    : EmptyNode(NodeName, position, Point3D(Width, Height, 0.0f)), lineHeight_(lineHeight) {
    frameArray_ = std::make_shared<GameEngine2D::Frame>(
        "frameArray", Common::Rect(Point3D(0.0f, 0.0f, 0.0f), Point3D(Width, Height, 0.0f)), scene, std::move(font),
        std::move(createNode), std::move(infoFont));
    AddChild(frameArray_, true);
}

void GuiStyleColor::SetVisible(bool value) {
    EmptyNode::SetVisible(value);
    // The frame registers its input area only while it is shown.
    frameArray_->SetVisible(value);
}

}  // namespace Vistrel
