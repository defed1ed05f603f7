#pragma once

#include <functional>

namespace GameEngine2D {

// Keeps the callback that steers a mass; nothing creates one yet.
class MassControl {
public:
    using Callback = std::function<void(float, float)>;

    virtual ~MassControl() = default;
    virtual void SetCallback(Callback callback) { callback_ = std::move(callback); }
    const Callback& GetCallback() const { return callback_; }

protected:
    MassControl() = default;

private:
    Callback callback_;
};

}  // namespace GameEngine2D
