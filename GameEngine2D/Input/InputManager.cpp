/*
 * Keeps the active handler list and two queues. Dispatch first folds the queues into the list,
 * then calls each handler of a copy of it, telling each whether the mouse lies inside its area.
 */
#include "GameEngine2D/Input/InputManager.h"

#include <algorithm>

#include "Common/Error.h"
#include "Common/MyLog.h"

namespace GameEngine2D {

InputManager::InputManager(std::string name) : name_(std::move(name)) {}

std::shared_ptr<InputHandler> InputManager::AddInputHandler(const std::string& name,
                                                            std::optional<Common::Rect> space,
                                                            InputHandler::Callback onInput) {
    // The log line comes before the check, so a rejected registration is still logged.
    Common::MyLog::Info("AddInputHandler in " + name_ + ", space: " + (space ? space->ToString() : "all"));
    if (!onInput) throw Common::IllegalArgument("onInput");
    auto handler = std::make_shared<InputHandler>(name, std::move(space), std::move(onInput));
    pendingAdditions_.push_back(handler);
    return handler;
}

void InputManager::RemoveInputHandler(const std::shared_ptr<InputHandler>& handler) {
    pendingRemovals_.push_back(handler);
}

void InputManager::ApplyPending() {
    auto additions = std::move(pendingAdditions_);
    // The clear leaves the moved-from queue empty for the next registrations.
    pendingAdditions_.clear();
    // Additions go before removals, so a handler added and removed before the same dispatch never
    // runs.
    active_.insert(active_.end(), additions.begin(), additions.end());
    auto removals = std::move(pendingRemovals_);
    pendingRemovals_.clear();
    for (const auto& handler : removals) {
        // Only the first equal entry goes; a handler queued twice for addition stays active once,
        // and removing one that is not active does nothing.
        auto it = std::find(active_.begin(), active_.end(), handler);
        if (it != active_.end()) active_.erase(it);
    }
}

void InputManager::Dispatch(EventType kind, const KeyStateArray* keys, const Common::Point2D& mouse) {
    ApplyPending();
    // A snapshot: handlers stay alive and in place even if a handler
    // dispatches again or removes itself meanwhile.
    const std::vector<std::shared_ptr<InputHandler>> handlers = active_;
    for (const auto& handler : handlers) {
        handler->Invoke(handler->Contains(mouse), kind, keys, mouse);
    }
}

}  // namespace GameEngine2D
