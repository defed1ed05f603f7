#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameEngine2D/Input/InputHandler.h"

namespace GameEngine2D {

// Calls every registered handler on each dispatch; nobody consumes an event.
// Registrations and removals are queued and take effect at the start of the
// next dispatch, so handlers may register and remove from inside a dispatch.
class InputManager {
public:
    explicit InputManager(std::string name);

    // Logs the registration; throws Common::IllegalArgument "onInput" for an
    // empty callback. The handler is active from the next dispatch on.
    std::shared_ptr<InputHandler> AddInputHandler(const std::string& name, std::optional<Common::Rect> space,
                                                  InputHandler::Callback onInput);
    // Inactive from the next dispatch on.
    void RemoveInputHandler(const std::shared_ptr<InputHandler>& handler);

    int HandlerCount() const { return static_cast<int>(active_.size()); }
    int PendingRemovalCount() const { return static_cast<int>(pendingRemovals_.size()); }
    int PendingAdditionCount() const { return static_cast<int>(pendingAdditions_.size()); }
    std::vector<std::shared_ptr<InputHandler>> Handlers() const { return active_; }
    const std::string& Name() const { return name_; }

    // Additions first, in the order queued; then removals (first equal entry each).
    void ApplyPending();
    void Dispatch(EventType kind, const KeyStateArray* keys, const Common::Point2D& mouse);

private:
    std::string name_;
    std::vector<std::shared_ptr<InputHandler>> active_;
    std::vector<std::shared_ptr<InputHandler>> pendingRemovals_;
    std::vector<std::shared_ptr<InputHandler>> pendingAdditions_;
};

}  // namespace GameEngine2D
