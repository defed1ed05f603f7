#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Common/Point2D.h"
#include "Common/Rect.h"
#include "GameEngine2D/Input/InputManager.h"
#include "GameEngine2D/Input/_common.h"

union SDL_Event;

namespace GameEngine2D {

// Turns SDL events into the input kinds and hands them to its input manager.
// It keeps its own key state from key-down and key-up events, so a key
// pressed and released between two frames is still seen while dispatched,
// and synthetic events behave like real ones.
class EventManager {
public:
    // Turns on key characters and key repeat (300 ms, then every 40 ms).
    EventManager();

    std::shared_ptr<InputHandler> AddInputHandler(const std::string& name, std::optional<Common::Rect> space,
                                                  InputHandler::Callback onInput);
    void RemoveInputHandler(const std::shared_ptr<InputHandler>& handler);

    void HandleEvent(const SDL_Event& event);
    // Dispatches FrameUpdate with the current key state and mouse position.
    void DispatchFrame();

    // NaN in both components until the first motion or button release.
    Common::Point2D MousePosition() const { return mousePosition_; }
    const KeyStateArray& KeyState() const { return keyState_; }
    bool IsLeftButtonDown() const { return leftDown_; }
    bool IsRightButtonDown() const { return rightDown_; }
    int HandlerCount() const { return inputManager_.HandlerCount(); }
    InputManager& GetInputManager() { return inputManager_; }

    // The character of the last handled event when it was a key event: one
    // byte for 32 to 122, two UTF-8 bytes for 160 to 255, else "".
    std::string TypedText() const;
    // Key symbol and modifier bits of the last handled key event (Keys::Unknown
    // and 0 when the last event was no key event; Unknown for a symbol
    // outside the key table).
    Keys EventKey() const { return lastKey_; }
    uint16_t EventModifiers() const { return lastModifiers_; }

private:
    Common::Point2D mousePosition_;
    KeyStateArray keyState_{};
    bool leftDown_ = false;
    bool rightDown_ = false;
    InputManager inputManager_;
    bool lastWasKey_ = false;
    Keys lastKey_ = Keys::Unknown;
    uint16_t lastModifiers_ = 0;
    uint16_t lastUnicode_ = 0;
};

}  // namespace GameEngine2D
