/*
 * A plain control of type Space over the rect, carrying an info text only when one is given.
 */
#include "GameEngine2D/Widgets/Space.h"

namespace GameEngine2D {

Space::Space(Frame* frame, const std::string& name, const Common::Rect& rect, const std::string& infoText)
    : Control(frame, WidgetType::Space, true, -1, name, rect.Position(), rect.Size()) {
    if (!infoText.empty()) SetInfoText(infoText);
}

}  // namespace GameEngine2D
