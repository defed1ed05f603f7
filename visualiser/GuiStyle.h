#pragma once

#include <memory>
#include <string>

#include "Common/Point3D.h"
#include "GameEngine2D/Widgets/Frame.h"
#include "GameEngine2D/Widgets/_common.h"
#include "visualiser/Data/StyleData.h"

namespace GameEngine2D {
class Font;
class Scene;
}  // namespace GameEngine2D

namespace Vistrel {

class GuiModifier;
class GuiStyleColor;
class IStyleable;

// The style editor panel (350 x 600) beside the main panel. For now it only
// keeps what the control panel hands it: the two sub-editors, the object
// chosen in "Objects" and the style being edited; its rows come later.
class GuiStyle : public GameEngine2D::Frame {
public:
    static constexpr float Width = 350.0f;
    static constexpr float Height = 600.0f;

    GuiStyle(const std::string& name, const Common::Point3D& position, GameEngine2D::Scene* scene,
             std::shared_ptr<GameEngine2D::Font> font, float lineHeight, GameEngine2D::WidgetNodeFactory createNode,
             std::shared_ptr<GameEngine2D::Font> infoFont = nullptr);

    virtual void SetEditors(std::shared_ptr<GuiStyleColor> colourEditor, std::shared_ptr<GuiModifier> modifierEditor);
    // The copy of the style the control panel has just applied.
    virtual void SetStyle(StyleDataPtr style);
    // Null: no object chosen.
    virtual void SelectObject(IStyleable* styleable);

    StyleDataPtr GetStyle() const { return style_; }
    IStyleable* GetSelectedObject() const { return selected_; }
    std::shared_ptr<GuiStyleColor> GetColourEditor() const { return colourEditor_; }
    std::shared_ptr<GuiModifier> GetModifierEditor() const { return modifierEditor_; }
    float GetLineHeight() const { return lineHeight_; }

private:
    float lineHeight_;
    std::shared_ptr<GuiStyleColor> colourEditor_;
    std::shared_ptr<GuiModifier> modifierEditor_;
    StyleDataPtr style_;
    IStyleable* selected_ = nullptr;
};

}  // namespace Vistrel
