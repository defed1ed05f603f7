/*
 * Holds one handler's name, optional area and callback, rejects an empty callback, and tests a
 * mouse position against the area.
 */
#include "GameEngine2D/Input/InputHandler.h"

#include "Common/Error.h"

namespace GameEngine2D {

InputHandler::InputHandler(std::string name, std::optional<Common::Rect> space, Callback onInput)
    : name_(std::move(name)), space_(std::move(space)), onInput_(std::move(onInput)) {
    if (!onInput_) throw Common::IllegalArgument("onInput");
}

bool InputHandler::Contains(const Common::Point2D& mouse) const {
    if (!space_) return false;
    const Common::Point3D& position = space_->Position();
    const Common::Point3D& size = space_->Size();
    // All four sides are strict: for an area at (10,10) of size (20,20), x = 10 is outside and x =
    // 15 inside. A NaN coordinate fails every comparison.
    return position.X() < mouse.x && mouse.x < position.X() + size.X() && position.Y() < mouse.y &&
           mouse.y < position.Y() + size.Y();
}

}  // namespace GameEngine2D
