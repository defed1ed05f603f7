#include "visualiser/GuiModifier.h"

#include "Common/Rect.h"
#include "GameEngine2D/Video/Font.h"
#include "GameEngine2D/Widgets/Frame.h"

namespace Vistrel {

using Common::Point3D;

GuiModifier::GuiModifier(const Point3D& position, GameEngine2D::Scene* scene, std::shared_ptr<GameEngine2D::Font> font,
                         float lineHeight, GameEngine2D::WidgetNodeFactory createNode)
    : EmptyNode(NodeName, position, Point3D(Width, Height, 0.0f)), lineHeight_(lineHeight) {
    frameModifier_ = std::make_shared<GameEngine2D::Frame>(
        "frameModifier", Common::Rect(Point3D(0.0f, 0.0f, 0.0f), Point3D(Width, Height, 0.0f)), scene,
        std::move(font), std::move(createNode));
    AddChild(frameModifier_, true);
}

void GuiModifier::SetVisible(bool value) {
    EmptyNode::SetVisible(value);
    frameModifier_->SetVisible(value);
}

}  // namespace Vistrel
