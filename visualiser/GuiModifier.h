#pragma once

#include <memory>

#include "Common/Point3D.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Widgets/_common.h"

namespace GameEngine2D {
class Font;
class Frame;
class Scene;
}  // namespace GameEngine2D

namespace Vistrel {

// The modifier editor (300 x 150) beside the style editor. For now only its
// node and its frame "frameModifier", shown and hidden together; the
// modifier rows come later.
class GuiModifier : public GameEngine2D::EmptyNode {
public:
    static constexpr const char* NodeName = "guiModifier";
    static constexpr float Width = 300.0f;
    static constexpr float Height = 150.0f;

    GuiModifier(const Common::Point3D& position, GameEngine2D::Scene* scene, std::shared_ptr<GameEngine2D::Font> font,
                float lineHeight, GameEngine2D::WidgetNodeFactory createNode);

    void SetVisible(bool value) override;

    std::shared_ptr<GameEngine2D::Frame> GetFrame() const { return frameModifier_; }

private:
    std::shared_ptr<GameEngine2D::Frame> frameModifier_;
    float lineHeight_;
};

}  // namespace Vistrel
