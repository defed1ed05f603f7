#pragma once

#include <memory>
#include <string>

#include "Common/Point3D.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Widgets/_common.h"

namespace GameEngine2D {
class Font;
class Frame;
class Scene;
}  // namespace GameEngine2D

namespace Vistrel {

// The colour-array editor (300 x 150) beside the style editor. For now only
// its node and its frame "frameArray", shown and hidden together; the entry
// editing comes later.
class GuiStyleColor : public GameEngine2D::EmptyNode {
public:
    static constexpr const char* NodeName = "guiStyleColor";
    static constexpr float Width = 300.0f;
    static constexpr float Height = 150.0f;

    // The name is not used: the node is always "guiStyleColor".
    GuiStyleColor(const std::string& name, const Common::Point3D& position, GameEngine2D::Scene* scene,
                  std::shared_ptr<GameEngine2D::Font> font, float lineHeight,
                  GameEngine2D::WidgetNodeFactory createNode, std::shared_ptr<GameEngine2D::Font> infoFont = nullptr);

    void SetVisible(bool value) override;

    std::shared_ptr<GameEngine2D::Frame> GetFrameArray() const { return frameArray_; }

private:
    std::shared_ptr<GameEngine2D::Frame> frameArray_;
    float lineHeight_;
};

}  // namespace Vistrel
