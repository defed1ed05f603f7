/*
 * Translates SDL events into the engine's input kinds and dispatches them. Before each dispatch it
 * updates its own key table, mouse buttons and position, so handlers see the state that includes
 * the current event. It also keeps the key symbol, modifiers and character of the last event for
 * EventKey, EventModifiers and TypedText.
 */
#include "GameEngine2D/Input/EventManager.h"

#include <SDL.h>

#include <cstring>

#include "Common/MyLog.h"

namespace GameEngine2D {

EventManager::EventManager() : inputManager_("Main Input Handler") {
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(300, 40);
}

std::shared_ptr<InputHandler> EventManager::AddInputHandler(const std::string& name,
                                                            std::optional<Common::Rect> space,
                                                            InputHandler::Callback onInput) {
    return inputManager_.AddInputHandler(name, std::move(space), std::move(onInput));
}

void EventManager::RemoveInputHandler(const std::shared_ptr<InputHandler>& handler) {
    inputManager_.RemoveInputHandler(handler);
}

void EventManager::HandleEvent(const SDL_Event& event) {
    EventType kind = EventType::MouseMove;
    bool dispatch = false;

    // These are reset for every event, so a mouse event leaves Unknown, 0 and no typed text.
    lastWasKey_ = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
    lastKey_ = Keys::Unknown;
    lastModifiers_ = 0;
    lastUnicode_ = 0;
    if (lastWasKey_) {
        // Read as plain numbers: a synthetic event may carry values that are
        // no member of SDL's enums.
        uint32_t sym = 0;
        uint32_t mod = 0;
        static_assert(sizeof(sym) == sizeof(event.key.keysym.sym) && sizeof(mod) == sizeof(event.key.keysym.mod));
        std::memcpy(&sym, &event.key.keysym.sym, sizeof(sym));
        std::memcpy(&mod, &event.key.keysym.mod, sizeof(mod));
        lastModifiers_ = static_cast<uint16_t>(mod);
        lastUnicode_ = event.key.keysym.unicode;
        // A symbol at or past the table size leaves lastKey_ Unknown and the key table untouched.
        if (sym < keyState_.size()) {
            lastKey_ = static_cast<Keys>(sym);
            keyState_[sym] = event.type == SDL_KEYDOWN ? 1 : 0;
        }
    }

    switch (event.type) {
        // Only a left press is dispatched; a right press only sets its flag, and other buttons do
        // nothing on press.
        case SDL_MOUSEBUTTONDOWN:
            // The press keeps the position of the last motion or release.
            if (event.button.button == SDL_BUTTON_LEFT) {
                leftDown_ = true;
                kind = EventType::MouseDown;
                dispatch = true;
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                rightDown_ = true;
            }
            break;
        // Wheel steps are taken from the release. A right-button release is dispatched with the
        // default kind, MouseMove.
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) leftDown_ = false;
            if (event.button.button == SDL_BUTTON_RIGHT) rightDown_ = false;
            mousePosition_ = Common::Point2D(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            dispatch = true;
            if (event.button.button == SDL_BUTTON_WHEELUP) {
                kind = EventType::MouseWheelUp;
            } else if (event.button.button == SDL_BUTTON_WHEELDOWN) {
                kind = EventType::MouseWheelDown;
            } else if (event.button.button == SDL_BUTTON_LEFT) {
                kind = EventType::MouseClick;
            }
            break;
        case SDL_MOUSEMOTION:
            mousePosition_ = Common::Point2D(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            dispatch = true;
            break;
        // A key release updates the key table but is not dispatched.
        case SDL_KEYDOWN:
            kind = EventType::KeyPress;
            dispatch = true;
            break;
        default:
            break;
    }

    if (dispatch) inputManager_.Dispatch(kind, &keyState_, mousePosition_);
}

void EventManager::DispatchFrame() { inputManager_.Dispatch(EventType::FrameUpdate, &keyState_, mousePosition_); }

std::string EventManager::TypedText() const {
    if (!lastWasKey_) return "";
    const unsigned code = lastUnicode_;
    Common::MyLog::Info("Unicode: " + std::to_string(code));
    // Codes 0 to 31 and 123 to 159 give no text.
    if (code >= 32 && code <= 122) return std::string(1, static_cast<char>(code));
    if (code >= 160 && code <= 255) {
        std::string text;
        // Two-byte UTF-8 for a code below 256: 233 gives 0xC0|3 = 0xC3, then 0x80|(233&0x3F) =
        // 0x80|0x29 = 0xA9.
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
        return text;
    }
    return "";
}

}  // namespace GameEngine2D
