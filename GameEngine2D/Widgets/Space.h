#pragma once

#include <string>

#include "Common/Rect.h"
#include "GameEngine2D/Widgets/Control.h"

namespace GameEngine2D {

// An empty area that takes input: shows an info text and catches the mouse.
class Space : public Control {
public:
    // An empty info text is none.
    Space(Frame* frame, const std::string& name, const Common::Rect& rect, const std::string& infoText);
};

}  // namespace GameEngine2D
