#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Common/Point2D.h"
#include "Common/Rect.h"
#include "GameEngine2D/Input/_common.h"

namespace GameEngine2D {

// One registration for input: a name, an optional screen area and the
// callback that receives every dispatch.
class InputHandler {
public:
    // inArea: the mouse lies strictly inside the area (false without one);
    // keys may be null when a caller has no key state to pass.
    using Callback =
        std::function<void(bool inArea, EventType kind, const KeyStateArray* keys, const Common::Point2D& mouse)>;

    // Throws Common::IllegalArgument "onInput" for an empty callback.
    InputHandler(std::string name, std::optional<Common::Rect> space, Callback onInput);

    const std::string& Name() const { return name_; }
    const std::optional<Common::Rect>& Space() const { return space_; }
    void SetSpace(std::optional<Common::Rect> space) { space_ = std::move(space); }

    // Strictly inside the area: a point on the border or a NaN position is outside.
    bool Contains(const Common::Point2D& mouse) const;

    void Invoke(bool inArea, EventType kind, const KeyStateArray* keys, const Common::Point2D& mouse) const {
        onInput_(inArea, kind, keys, mouse);
    }

private:
    std::string name_;
    std::optional<Common::Rect> space_;
    Callback onInput_;
};

}  // namespace GameEngine2D
