#pragma once

// Synthetic SDL input and a node callback that builds coloured quads for the
// decorative parts of controls and notes what it was asked for.

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/Color.h"
#include "Common/Rect.h"
#include "GameEngine2D/Scene/ColorNode.h"
#include "GameEngine2D/Widgets/Control.h"
#include "GameEngine2D/Widgets/_common.h"

namespace WidgetTest {

using namespace GameEngine2D;
using Common::Color;
using Common::Point3D;

inline SDL_Event Motion(int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<uint16_t>(x);
    e.motion.y = static_cast<uint16_t>(y);
    return e;
}

inline SDL_Event MouseButton(uint8_t type, int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<uint16_t>(x);
    e.button.y = static_cast<uint16_t>(y);
    return e;
}

// A left click: press and release.
inline std::vector<SDL_Event> Click(int x, int y) {
    return {MouseButton(SDL_MOUSEBUTTONDOWN, x, y), MouseButton(SDL_MOUSEBUTTONUP, x, y)};
}

inline std::vector<SDL_Event> KeyStroke(SDLKey sym, uint16_t unicode) {
    SDL_Event down;
    std::memset(&down, 0, sizeof(down));
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = sym;
    down.key.keysym.unicode = unicode;
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    return {down, up};
}

// Background: the control's area; highlight: a 3-pixel strip along its
// bottom; check mark: 6 x 6 left of the control. Colours per part.
struct QuadFactory {
    Color background{60, 60, 200, 255};
    Color highlight{250, 250, 0, 255};
    Color checkMark{0, 220, 0, 255};
    bool soundNode = false;
    // Groups get parts too unless told otherwise.
    bool decorateGroups = true;
    // "type/part ctrl_name" for every request.
    std::vector<std::string> asked;

    WidgetNodeFactory Callback() {
        return [this](WidgetType type, WidgetNodeType part, Control& control) -> std::shared_ptr<Node> {
            asked.push_back(std::to_string(static_cast<int>(type)) + "/" + std::to_string(static_cast<int>(part)) +
                            " " + control.Name());
            const Point3D size = control.Size();
            if (type == WidgetType::Group && !decorateGroups) return nullptr;
            switch (part) {
                case WidgetNodeType::Background:
                    return std::make_shared<ColorNode>(control.Name() + "_bg",
                                                       Common::Rect(Point3D(0, 0, 0), size), background);
                case WidgetNodeType::Highlight:
                    return std::make_shared<ColorNode>(
                        control.Name() + "_hl",
                        Common::Rect(Point3D(0, size.Y() - 3, 0), Point3D(size.X(), 3, 0)), highlight);
                case WidgetNodeType::CheckMark:
                    return std::make_shared<ColorNode>(control.Name() + "_check",
                                                       Common::Rect(Point3D(-10, 2, 0), Point3D(6, 6, 0)), checkMark);
                case WidgetNodeType::Sound:
                    if (soundNode) {
                        return std::make_shared<ColorNode>("sound", Common::Rect(Point3D(0, 0, 0), size), background);
                    }
                    return nullptr;
            }
            return nullptr;
        };
    }
};

}  // namespace WidgetTest
