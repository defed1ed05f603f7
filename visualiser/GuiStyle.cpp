#include "visualiser/GuiStyle.h"

#include "Common/MyLog.h"
#include "Common/Rect.h"
#include "GameEngine2D/Video/Font.h"
#include "visualiser/Data/IStyleable.h"
#include "visualiser/GuiModifier.h"
#include "visualiser/GuiStyleColor.h"

namespace Vistrel {

GuiStyle::GuiStyle(const std::string& name, const Common::Point3D& position, GameEngine2D::Scene* scene,
                   std::shared_ptr<GameEngine2D::Font> font, float lineHeight,
                   GameEngine2D::WidgetNodeFactory createNode, std::shared_ptr<GameEngine2D::Font> infoFont)
    : Frame(name, Common::Rect(position, Common::Point3D(Width, Height, 0.0f)), scene, std::move(font),
            std::move(createNode), std::move(infoFont)),
      lineHeight_(lineHeight) {}

void GuiStyle::SetEditors(std::shared_ptr<GuiStyleColor> colourEditor, std::shared_ptr<GuiModifier> modifierEditor) {
    colourEditor_ = std::move(colourEditor);
    modifierEditor_ = std::move(modifierEditor);
}

void GuiStyle::SetStyle(StyleDataPtr style) { style_ = std::move(style); }

void GuiStyle::SelectObject(IStyleable* styleable) {
    if (styleable == nullptr) {
        Common::MyLog::Info("GuiStyle, DisposeControls because no VT_ObjectID is selected");
    }
    selected_ = styleable;
}

}  // namespace Vistrel
