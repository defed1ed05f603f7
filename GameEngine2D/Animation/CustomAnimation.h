#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "GameEngine2D/Animation/Animation.h"

namespace GameEngine2D {

// Calls a delegate with the milliseconds since its start, on every tick or at
// most once per interval of its own running time.
class CustomAnimation : public Animation {
public:
    using Callback = std::function<void(uint32_t)>;

    // No interval: the callback runs on every counted clock update.
    CustomAnimation(Callback callback, std::optional<int32_t> interval);

    // There is no way back to calling on every tick.
    virtual void SetInterval(int32_t ms) { interval_ = ms; }

protected:
    void OnStart() override { lastCall_ = 0; }
    void Animate(uint32_t t) override;
    void OnStop() override {}

private:
    Callback callback_;
    std::optional<int32_t> interval_;
    uint32_t lastCall_ = 0;
};

}  // namespace GameEngine2D
